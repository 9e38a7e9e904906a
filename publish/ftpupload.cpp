#include "publish/ftpupload.h"

#include "platform/background.h"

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

size_t readFromFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 read = static_cast<QFile *>(file)->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// Lets the windows repaint while a transfer runs.
int keepWindowsDrawn(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    platform::backgroundTask();
    return 0;
}

void initialiseOnce()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

} // namespace

QString ftpUploadUrl(const QString &domain)
{
    // The host is kept as typed but can never carry a login or end early; a
    // port after ":" stays a port. Every part of the path is one folder name.
    const qsizetype slash = domain.indexOf(u'/');
    const QString host = slash < 0 ? domain : domain.left(slash);
    QString url = QStringLiteral("ftp://ftp.") + encoded(host, ":[]") + u'/';
    if (slash >= 0) {
        const QStringList parts = domain.mid(slash + 1).split(u'/', Qt::SkipEmptyParts);
        for (const QString &part : parts)
            url += encoded(part) + u'/';
    }
    return url;
}

FtpConnection::FtpConnection(const FtpLogin &login)
    : m_user(login.user.toUtf8())
    , m_password(login.password.toUtf8())
{
    initialiseOnce();
    m_multi = curl_multi_init();
    m_curl = m_multi ? curl_easy_init() : nullptr;
    for (const QString &route : ftpSettings().connectTo)
        m_routes = curl_slist_append(m_routes, route.toUtf8().constData());
}

FtpConnection::~FtpConnection()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    curl_slist_free_all(m_routes);
    m_password.fill('\0');
}

void FtpConnection::prepare(const QString &url)
{
    const FtpSettings &settings = ftpSettings();
    CURL *curl = m_curl;
    // The same handle, and so the same connection and login, serves every
    // item; each request starts from the same options.
    curl_easy_reset(curl);
    m_error[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // The login goes apart from the address, so no character of it can change where it is sent.
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    // The login is protected whenever the server offers encryption.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (m_routes)
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, m_routes);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepWindowsDrawn);
}

QString FtpConnection::failure(CURLcode code) const
{
    QString reason = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(m_error).trimmed();
    if (!detail.isEmpty() && detail != reason)
        reason += QStringLiteral(" (") + detail + u')';
    return reason;
}

CURLcode FtpConnection::perform()
{
    // Run by the connection's own loop rather than curl_easy_perform, whose
    // waits can let a passive data connection sit for a whole second before it
    // is opened: a folder of small files took a second for one file in ten.
    // The connection stays in the multi handle's cache from one item to the next.
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    // Only the transfer's own end says it went well.
    CURLcode result = CURLE_FAILED_INIT;
    while (running) {
        if (curl_multi_perform(m_multi, &running) != CURLM_OK
            || (running && curl_multi_poll(m_multi, nullptr, 0, 10, nullptr) != CURLM_OK))
            break;
    }
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl)
            result = message->data.result;
    }
    curl_multi_remove_handle(m_multi, m_curl);
    return result;
}

SendOutcome FtpConnection::send(const QString &localFile, const QString &remoteUrl)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("It cannot be read: %1").arg(file.errorString())};
    prepare(remoteUrl);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    const CURLcode code = perform();
    if (code == CURLE_ABORTED_BY_CALLBACK && file.error() != QFileDevice::NoError)
        return {false, QStringLiteral("It cannot be read: %1").arg(file.errorString())};
    if (code != CURLE_OK)
        return {false, failure(code)};
    curl_off_t sent = 0;
    curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &sent);
    if (sent != file.size())
        return {false, QStringLiteral("Only %1 of its %2 bytes were sent.").arg(sent).arg(file.size())};
    return {true, {}};
}

SendOutcome FtpConnection::makeFolder(const QString &remoteFolderUrl)
{
    // Going into the folder makes it, and any folder above it, where missing.
    prepare(remoteFolderUrl);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = perform();
    if (code != CURLE_OK)
        return {false, failure(code)};
    return {true, {}};
}

SendOutcome FtpConnection::sendFile(const QString &localFile, const QString &folderUrl)
{
    if (!m_curl)
        return {false, QStringLiteral("The connection could not be prepared.")};
    const QFileInfo info(localFile);
    if (!info.isFile())
        return {false, QStringLiteral("The file \u201c%1\u201d does not exist.").arg(localFile)};
    platform::backgroundTask();
    return send(localFile, folderUrl + encoded(info.fileName()));
}

SendOutcome FtpConnection::sendFolder(const QString &localFolder, const QString &folderUrl)
{
    if (!m_curl)
        return {false, QStringLiteral("The connection could not be prepared.")};
    const QFileInfo info(localFolder);
    if (info.isSymLink())
        return {false, QStringLiteral("\u201c%1\u201d is a link to another place, which is not followed.").arg(localFolder)};
    if (!info.isDir())
        return {false, QStringLiteral("The folder \u201c%1\u201d does not exist.").arg(localFolder)};
    const QString name = info.fileName();
    return sendContents(info.absoluteFilePath(), folderUrl + encoded(name) + u'/', name);
}

SendOutcome FtpConnection::sendContents(const QString &localFolder, const QString &remoteFolderUrl,
                                        const QString &shownPath)
{
    SendOutcome made = makeFolder(remoteFolderUrl);
    if (!made.sent) {
        // The folder being uploaded is named by the caller; those inside it are named here.
        if (shownPath.contains(u'/'))
            made.reason = QStringLiteral("\u201c%1\u201d: %2").arg(shownPath, made.reason);
        return made;
    }
    const QFileInfoList entries = QDir(localFolder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        platform::backgroundTask();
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
