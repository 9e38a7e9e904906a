#pragma once

#include "publish/ftpupload.h"

#include <QString>
#include <QVariantList>

// The two upload scripts: each takes two texts, a local item's absolute path
// and the address of the server folder it goes into (see ftpUploadUrl), and
// answers "true" when the item was sent, else "failed" (or, when the values
// are not two texts or no login is open, something else that is not "true").
// The reason of a failure, when asked for, tells the user what went wrong;
// that of an item sent, what it left on the server that the user should know
// of (a temporary copy the server would not delete), or "".
QString uploadFile(const QVariantList &values, QString *reason = nullptr);
QString uploadFolder(const QVariantList &values, QString *reason = nullptr);

// The numbers the two scripts are stored under.
constexpr int kUploadFileScript = 168;
constexpr int kUploadFolderScript = 169;

// The folder that publishing wrote beside a page: the page's name without its
// last extension, followed by "_files" (Travel.blog.html: Travel.blog_files).
QString uploadFolderPath(const QString &page);

// While a session lives, the upload scripts send through its one connection
// and login; without one they answer with a reason and send nothing.
class UploadSession {
public:
    explicit UploadSession(const FtpLogin &login);
    ~UploadSession();
    UploadSession(const UploadSession &) = delete;
    UploadSession &operator=(const UploadSession &) = delete;

    FtpConnection &connection() { return m_connection; }

private:
    FtpConnection m_connection;
    UploadSession *m_previous;
};
