#include "publish/ftpupload.h"

#include "platform/background.h"
#include "platform/modules.h"
#include "publish/ftptransfer.h"
#include "publish/site.h"
#include "publish/sitefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

FtpSettings &ftpSettings()
{
    static FtpSettings settings;
    return settings;
}

namespace {

QString encoded(const QString &part, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part, keep));
}

} // namespace

QString ftpUploadUrl(const QString &domain, QString *why)
{
    // The host goes in its ASCII form, as name servers know it; a port after
    // ":" stays a port. Every part of the path is one folder name.
    const DomainPlace place = domainPlace(domain);
    const QString host = QStringLiteral("ftp.") + place.host;
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    bool portRead = true;
    if (!place.port.isEmpty())
        place.port.mid(1).toUShort(&portRead);
    if (ace.isEmpty() || !portRead) {
        if (why)
            *why = QStringLiteral("The domain \u201c%1\u201d does not make a server name (\u201c%2\u201d): "
                                  "correct it in the palette's server pane. Nothing was uploaded.")
                       .arg(domain, host + place.port);
        return {};
    }
    QString url = QStringLiteral("ftp://") + ace + place.port + u'/';
    for (const QString &folder : place.folders)
        url += encoded(folder) + u'/';
    return url;
}

FtpConnection::FtpConnection(const FtpLogin &login)
    : m_user(login.user.toUtf8())
    , m_password(login.password.toUtf8())
{
}

FtpConnection::~FtpConnection()
{
    // The transfer shares the password's bytes until it goes; then they are cleared in place.
    m_transfer.reset();
    m_password.fill('\0');
}

FtpTransfer *FtpConnection::transfer(QString *why)
{
    if (m_transfer)
        return m_transfer.get();
    // libcurl and the libraries it brings come with the module, on the first item sent.
    const FtpSettings &settings = ftpSettings();
    QString notLoaded;
    const auto make
        = reinterpret_cast<MakeFtpTransfer>(platform::moduleFunction(settings.module, kMakeFtpTransfer, &notLoaded));
    if (!make) {
        *why = QStringLiteral("The FTP connection is not available. %1").arg(notLoaded);
        return nullptr;
    }
    FtpTransferSettings given;
    given.connectTo = settings.connectTo;
    given.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    given.stallSeconds = settings.stallSeconds;
    given.certificateAuthorities = QFile::encodeName(settings.certificateAuthorities);
    given.user = m_user;
    given.password = m_password;
    given.whileSending = [] { platform::backgroundTask(); };
    m_transfer.reset(make(given));
    if (!m_transfer)
        *why = QStringLiteral("The connection could not be prepared.");
    return m_transfer.get();
}

SendOutcome FtpConnection::send(const QString &localFile, const QString &remoteUrl)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("It cannot be read: %1").arg(file.errorString())};
    return m_transfer->send(file, remoteUrl);
}

SendOutcome FtpConnection::sendFile(const QString &localFile, const QString &folderUrl)
{
    QString why;
    if (!transfer(&why))
        return {false, why};
    const QFileInfo info(localFile);
    if (!info.isFile())
        return {false, QStringLiteral("The file \u201c%1\u201d does not exist.").arg(localFile)};
    platform::backgroundTask();
    return send(localFile, folderUrl + encoded(info.fileName()));
}

SendOutcome FtpConnection::sendFolder(const QString &localFolder, const QString &folderUrl)
{
    QString why;
    if (!transfer(&why))
        return {false, why};
    const QFileInfo info(localFolder);
    if (info.isSymLink())
        return {false,
                QStringLiteral("\u201c%1\u201d is a link to another place, which is not followed.").arg(localFolder)};
    if (!info.isDir())
        return {false, QStringLiteral("The folder \u201c%1\u201d does not exist.").arg(localFolder)};
    const QString name = info.fileName();
    return sendContents(info.absoluteFilePath(), folderUrl + encoded(name) + u'/', name);
}

SendOutcome FtpConnection::sendContents(const QString &localFolder, const QString &remoteFolderUrl,
                                        const QString &shownPath)
{
    SendOutcome made = m_transfer->makeFolder(remoteFolderUrl);
    if (!made.sent) {
        // The folder being uploaded is named by the caller; those inside it are named here.
        if (shownPath.contains(u'/'))
            made.reason = QStringLiteral("\u201c%1\u201d: %2").arg(shownPath, made.reason);
        return made;
    }
    const QFileInfoList entries
        = QDir(localFolder)
              .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                             QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        platform::backgroundTask();
        // A publish's unfinished files are no part of the site.
        if (!entry.isDir() && temporaryFileProcess(entry.fileName()))
            continue;
        const QString shown = shownPath + u'/' + entry.fileName();
        SendOutcome outcome = entry.isDir()
            ? sendContents(entry.absoluteFilePath(), remoteFolderUrl + encoded(entry.fileName()) + u'/', shown)
            : send(entry.absoluteFilePath(), remoteFolderUrl + encoded(entry.fileName()));
        if (!outcome.sent) {
            if (!entry.isDir())
                outcome.reason = QStringLiteral("\u201c%1\u201d: %2").arg(shown, outcome.reason);
            return outcome;
        }
    }
    return {true, {}};
}
