#include "publish/upload.h"

#include "platform/files.h"
#include "platform/scripts.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The current session, or null when none lives; sendItem then sends nothing.
UploadSession *g_session = nullptr;

const QString kSent = QStringLiteral("true");
const QString kFailed = QStringLiteral("failed");

using Send = SendOutcome (FtpConnection::*)(const QString &, const QString &);

// What both scripts do: check their two texts, then send the item.
QString sendItem(const QVariantList &parameters, QString *reason, Send send)
{
    if (parameters.size() != 2 || parameters.at(0).typeId() != QMetaType::QString
        || parameters.at(1).typeId() != QMetaType::QString) {
        *reason = QStringLiteral("The upload needs two texts: the item's path and the server address.");
        return kFailed;
    }
    const QString local = parameters.at(0).toString();
    const QString url = parameters.at(1).toString();
    if (!QDir::isAbsolutePath(local)) {
        *reason = QStringLiteral("\u201c%1\u201d is not an absolute path.").arg(local);
        return kFailed;
    }
    if (!url.startsWith(QStringLiteral("ftp://")) || !url.endsWith(u'/')) {
        *reason = QStringLiteral("\u201c%1\u201d is not the address of a server folder.").arg(url);
        return kFailed;
    }
    if (!g_session) {
        *reason = QStringLiteral("No FTP login is open.");
        return kFailed;
    }
    // The reason is copied even when the item was sent, so what it left on the server reaches the
    // caller.
    const SendOutcome outcome = (g_session->connection().*send)(local, url);
    *reason = outcome.reason;
    return outcome.sent ? kSent : kFailed;
}

// Scripts a test put in place stay; the program's own fill the numbers otherwise.
void storeUploadScripts()
{
    if (!platform::hasScript(kUploadFileScript))
        platform::storeScript(kUploadFileScript, [](const QVariantList &parameters, QString *reason) {
            return sendItem(parameters, reason, &FtpConnection::sendFile);
        });
    if (!platform::hasScript(kUploadFolderScript))
        platform::storeScript(kUploadFolderScript, [](const QVariantList &parameters, QString *reason) {
            return sendItem(parameters, reason, &FtpConnection::sendFolder);
        });
}

} // namespace

QString uploadFile(const QVariantList &values, QString *reason)
{
    storeUploadScripts();
    return platform::runScript(kUploadFileScript, values, reason);
}

QString uploadFolder(const QVariantList &values, QString *reason)
{
    storeUploadScripts();
    return platform::runScript(kUploadFolderScript, values, reason);
}

QString uploadFolderPath(const QString &page)
{
    const QFileInfo info(page);
    QString name = info.fileName();
    // Only the last dot counts: Travel.blog.html gives Travel.blog_files, and a name with no dot
    // stays whole, so index gives index_files.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return platform::pathInFolder(info.path(), name + QStringLiteral("_files"));
}

UploadSession::UploadSession(const FtpLogin &login)
    : m_connection(login)
    , m_previous(g_session)
{
    g_session = this;
}

UploadSession::~UploadSession()
{
    // Sessions must end in the reverse order of their creation for g_session to point at one that
    // still lives.
    g_session = m_previous;
}
