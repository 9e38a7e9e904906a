#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class FtpTransfer;
namespace platform {
class ExclusiveLock;
}

// Sending a published site to an FTP server in the program's own process.

// How the program reaches FTP servers. The defaults suit every real server;
// tests route the real address to a local server through connectTo.
struct FtpSettings {
    // Each "host:port:connect-to-host:connect-to-port" sends connections meant
    // for host and port elsewhere, while the address itself stays unchanged.
    QStringList connectTo;
    long connectTimeoutSeconds = 30;
    // A server that sends or takes nothing for this long is given up.
    long stallSeconds = 60;
    // Certificates of the authorities a server's certificate must come from,
    // in one PEM file; empty, the system's own. Only tests, whose servers have
    // certificates of their own making, set it.
    QString certificateAuthorities;
    // The module that carries the transfers, loaded as an upload reads its address.
    QString module = QStringLiteral("nuvari_ftp");
};
FtpSettings &ftpSettings();

// The address of the site's folder on its server: "ftp://ftp." + domain + "/",
// the host in its ASCII form, each part of the domain's path percent-encoded.
// The login never goes into it. It is read as the transfers will read it
// (which loads their module), so that no domain makes an address that they
// would refuse or read as another server or a login. No domain, or one that
// makes no such address, gives "", and why, for the user.
QString ftpUploadUrl(const QString &domain, QString *why = nullptr);

// What names the site whose server folder folderUrl names (ending in "/"),
// however the address spells it: the host as the server knows it, the port
// (21 where none is given) and the folder the transfers ask the server for,
// so that "ftp://ftp.example.test/d/", "ftp://FTP.example.test:021/d/",
// "ftp://ftp.example.test.:21/d/" and "ftp://ftp.example.test/d/e/../" name
// one site. "" for an address the transfers cannot read, and why, for the user.
QString ftpSiteKey(const QString &folderUrl, QString *why = nullptr);

// The name a file is sent under beside its old copy on the server, before it
// takes the old one's place: the same in every upload, so that the next upload
// writes over what an interrupted one left there and renames it away. It
// begins as the file's own name does (servers that keep ".htaccess" away
// refuse every name beginning with "."), stays within the 255 bytes a name may
// have, and is none of the names taken says are in use in the same folder.
QString temporaryUploadName(const QString &name, const std::function<bool(const QString &)> &taken = {});

struct FtpLogin {
    QString user;
    QString password;
};

// What a failure leaves of the upload: a file the server refused leaves the
// others to be sent, while a refused login or a connection that cannot be had
// leaves nothing that could be.
enum class FtpStop {
    No,
    Connection,
    Login,
    // Two requests lost their replies with no file arriving between them: the
    // server takes logins but delivers no files, and nothing more is sent to it.
    Unanswered,
};

struct SendOutcome {
    bool sent = false;
    // Why not, for the user. Of an item sent, what it left on the server
    // that the user should know of; "" when nothing.
    QString reason;
    FtpStop stop = FtpStop::No;
    // With a refused login, what became of the item being sent before it,
    // for the user; "" when nothing of it had been sent.
    QString itemReason {};
};

// One connection and one login to a server, kept for every item sent through
// it. Files go in binary, replace what the server holds under their names, and
// the folders they need are made on the server.
class FtpConnection {
public:
    explicit FtpConnection(const FtpLogin &login);
    ~FtpConnection();
    FtpConnection(const FtpConnection &) = delete;
    FtpConnection &operator=(const FtpConnection &) = delete;

    // Why the login cannot be sent to any server, for the user (a user name
    // or password holding a line break or another control character); ""
    // when it can. Such a login connects nowhere: every item sent through it
    // fails with this reason, before anything is sent.
    QString loginRefusal() const { return m_loginRefusal; }

    // Takes the site whose server folder folderUrl names (ending in "/") for
    // this connection's uploads until it goes, unless another upload of that
    // site (ftpSiteKey) is running among the user's programs on this
    // computer, in this program or another, or the address names no site
    // the transfers can read: then false, and why, for the user. Every item
    // sent takes its site so first,
    // and sends nothing where it cannot: two uploads of one site at once share
    // each file's temporary name, and would mix their copies of a file.
    bool holdSite(const QString &folderUrl, QString *why);
    // Sends a file into the server folder folderUrl names (ending in "/"), under its own name.
    SendOutcome sendFile(const QString &localFile, const QString &folderUrl);
    // Sends a folder and everything in it, sub-folders included, into the
    // server folder folderUrl names, under its own name. Symbolic links are
    // neither followed nor sent. A file that fails is named in the reason, with
    // what became of it, and the others are sent all the same, until the login
    // or the connection fails.
    SendOutcome sendFolder(const QString &localFolder, const QString &folderUrl);

private:
    // Sends what the folder holds; each file or sub-folder that fails goes into
    // failures, named, and the rest are sent, until the login or the connection
    // fails. What a file that arrived left on the server goes into notes.
    SendOutcome sendContents(const QString &localFolder, const QString &remoteFolderUrl, const QString &shownPath,
                             QStringList *failures, QStringList *notes);
    // A refused login told once for the whole upload, with what the user can do about it.
    SendOutcome toldOnce(SendOutcome outcome) const;
    // Sends a file into the server folder folderUrl names, under the name given,
    // by way of the temporary name given.
    SendOutcome send(const QString &localFile, const QString &folderUrl, const QString &name, const QString &temporary);
    // The transfer, made on the first item; why not, for the user, when it cannot be.
    FtpTransfer *transfer(QString *why);

    QByteArray m_user;
    QByteArray m_password;
    QString m_loginRefusal;
    std::unique_ptr<FtpTransfer> m_transfer;
    // The sites held, by ftpSiteKey.
    std::map<QString, std::unique_ptr<platform::ExclusiveLock>> m_sites;
};
