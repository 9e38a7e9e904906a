// The transfers of an upload, through libcurl. Built as a module of its own:
// libcurl brings about a third of the libraries the program would otherwise
// load at start-up (TLS, name lookup, compression and their own), which only
// an upload needs, so the program loads it on the first item sent.

#include "publish/ftptransfer.h"

#include <QFile>

#include <curl/curl.h>

#include <type_traits>

namespace {

size_t readFromFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 read = static_cast<QFile *>(file)->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// Lets the windows repaint while a transfer runs.
int keepWindowsDrawn(void *settings, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    if (const auto whileSending = static_cast<const FtpTransferSettings *>(settings)->whileSending)
        whileSending();
    return 0;
}

class CurlTransfer final : public FtpTransfer {
public:
    explicit CurlTransfer(const FtpTransferSettings &settings)
        : m_settings(settings)
    {
        m_multi = curl_multi_init();
        m_curl = m_multi ? curl_easy_init() : nullptr;
        for (const QString &route : m_settings.connectTo)
            m_routes = curl_slist_append(m_routes, route.toUtf8().constData());
    }

    ~CurlTransfer() override
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
        if (m_multi)
            curl_multi_cleanup(m_multi);
        curl_slist_free_all(m_routes);
        m_settings.password.fill('\0');
    }

    bool ready() const { return m_curl; }

    SendOutcome send(QFile &file, const QString &url) override
    {
        prepare(url);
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

    SendOutcome makeFolder(const QString &url) override
    {
        prepare(url);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const CURLcode code = perform();
        if (code != CURLE_OK)
            return {false, failure(code)};
        return {true, {}};
    }

private:
    void prepare(const QString &url)
    {
        CURL *curl = m_curl;
        // The same handle, and so the same connection and login, serves every
        // item; each request starts from the same options.
        curl_easy_reset(curl);
        m_error[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_error);
        curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        // The login goes apart from the address, so no character of it can change where it is sent.
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.password.constData());
        // The login is protected whenever the server offers encryption.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_settings.connectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_settings.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_settings.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        if (m_routes)
            curl_easy_setopt(curl, CURLOPT_CONNECT_TO, m_routes);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepWindowsDrawn);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_settings);
    }

    QString failure(CURLcode code) const
    {
        QString reason = QString::fromUtf8(curl_easy_strerror(code));
        const QString detail = QString::fromUtf8(m_error).trimmed();
        if (!detail.isEmpty() && detail != reason)
            reason += QStringLiteral(" (") + detail + u')';
        return reason;
    }

    CURLcode perform()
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

    FtpTransferSettings m_settings;
    CURLM *m_multi = nullptr;
    CURL *m_curl = nullptr;
    curl_slist *m_routes = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
};

} // namespace

extern "C" __attribute__((visibility("default"))) FtpTransfer *nuvariMakeFtpTransfer(const FtpTransferSettings &settings)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return nullptr;
    auto *transfer = new CurlTransfer(settings);
    if (!transfer->ready()) {
        delete transfer;
        return nullptr;
    }
    return transfer;
}
static_assert(std::is_same_v<decltype(&nuvariMakeFtpTransfer), MakeFtpTransfer>);
