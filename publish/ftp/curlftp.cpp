// The transfers of an upload, through libcurl. Built as a module of its own:
// libcurl brings about a third of the libraries the program would otherwise
// load at start-up (TLS, name lookup, compression and their own), which only
// an upload needs, so the program loads it once an upload begins.

#include "publish/ftptransfer.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <type_traits>
#include <unistd.h>

#include <linux/sockios.h>

namespace {

size_t readFromFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 read = static_cast<QFile *>(file)->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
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
        // The connections go first: closing them may still ask the handle where
        // they lead. The server's answer to the goodbye is waited for a stall
        // limit at most: the connections close through a handle of the multi
        // handle's own, which takes its limits from the handle added to it last.
        if (m_curl && m_multi) {
            curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_settings.stallSeconds);
            if (curl_multi_add_handle(m_multi, m_curl) == CURLM_OK)
                curl_multi_remove_handle(m_multi, m_curl);
        }
        if (m_multi)
            curl_multi_cleanup(m_multi);
        if (m_curl)
            curl_easy_cleanup(m_curl);
        curl_slist_free_all(m_routes);
        m_settings.password.fill('\0');
    }

    bool ready() const { return m_curl; }

    FtpStored store(QFile &file, const QString &url) override
    {
        const QByteArray name = QByteArray::fromPercentEncoding(url.mid(url.lastIndexOf(u'/') + 1).toLatin1());
        prepare(url);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
        // The size is asked on the same connection right after the file, in
        // binary as the file went (some servers answer it in no other mode);
        // a server that does not know the command goes on all the same.
        const CURLcode code = performThen({"*SIZE " + name});
        FtpStored outcome;
        // A server that refuses the name outright has not opened the file; one
        // that began to take it, or failed later, may have emptied it.
        outcome.nameTouched
            = m_exchange.storeSent && !(m_exchange.storeAnswer.startsWith("55") && !m_exchange.storeBegun);
        curl_off_t sent = 0;
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (code == CURLE_ABORTED_BY_CALLBACK && file.error() != QFileDevice::NoError)
            outcome.reason = QStringLiteral("It cannot be read: %1").arg(file.errorString());
        else if (code != CURLE_OK) {
            outcome.reason = failure(code);
            outcome.stop = stopFor(code);
        } else {
            if (sent != file.size())
                outcome.reason = QStringLiteral("Only %1 of its %2 bytes were sent.").arg(sent).arg(file.size());
            else
                outcome.stored = true;
        }
        outcome.sizeOnServer = m_exchange.sizeOnServer;
        return outcome;
    }

    // Why a file's data connection was cut part-way, as far as this end can
    // tell. A host's limit ends a file by dropping its data connection; the
    // reply that says why comes on the login's connection, which libcurl
    // closes unread. Where that reply comes encrypted, libcurl may have read
    // and dropped it while closing the connection, so whether one came cannot
    // always be told.
    QString cutPartWay() const
    {
        if (m_exchange.loginLost)
            return QStringLiteral("The connection to the server was lost while it was being sent.");
        const QString why = QStringLiteral(" Servers do this when a file is too large for them, a quota is reached "
                                           "or their disk is full.");
        if (m_exchange.replyUnreadable)
            return QStringLiteral("The server stopped taking it part-way and replied on the encrypted connection, "
                                  "which was closed before its reply could be read.")
                + why;
        if (m_upload.encrypted)
            return QStringLiteral("The server stopped taking it part-way. Whether it replied to say why is not "
                                  "known: its replies come encrypted, and the connection was closed before one "
                                  "could be read.")
                + why;
        return QStringLiteral("The connection that carried it was cut part-way, and no reply came to say why.") + why;
    }

    FtpCommandsDone commands(const QString &folderUrl, const QList<QByteArray> &lines) override
    {
        prepare(folderUrl);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const CURLcode code = performThen(lines);
        if (code == CURLE_OK)
            return {true, {}, {}, {}};
        // Commands the server refused it names itself; the request may also have failed before them.
        const bool refused = code == CURLE_QUOTE_ERROR && !m_exchange.refusal.isEmpty();
        if (refused)
            return {false, m_exchange.refusedCommand, m_exchange.unanswered, serverSaid()};
        return {false, {}, m_exchange.unanswered, failure(code), stopFor(code)};
    }

    FtpHeld held(const QString &folderUrl, const QByteArray &name) override
    {
        prepare(folderUrl);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        // Asking makes no folder.
        curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
        // In binary, as some servers give sizes in no other mode; a refusal
        // is an answer here, not a failure.
        FtpHeld held;
        const CURLcode code = performThen({"TYPE I", "*SIZE " + name});
        if (code != CURLE_OK) {
            held.said = failure(code);
            held.stop = stopFor(code);
            return held;
        }
        held.said = QString::fromUtf8(m_exchange.sizeAnswer);
        if (m_exchange.sizeOnServer >= 0) {
            held.state = FtpHeld::State::Held;
            held.size = m_exchange.sizeOnServer;
        } else if (m_exchange.sizeAnswer.startsWith("55")) {
            held.state = FtpHeld::State::None;
        }
        return held;
    }

    SendOutcome makeFolder(const QString &url) override
    {
        prepare(url);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const CURLcode code = perform();
        if (code != CURLE_OK)
            return {false, failure(code), stopFor(code)};
        return {true, {}};
    }

    void arrived() override { m_upload.lostReplies = 0; }
    int lostReplies() const override { return m_upload.lostReplies; }

private:
    // Notes what goes to the server and what it replies. Of what goes to the
    // server, the login among it, only the command's name is noted, and
    // whether a file was started. A refusal the transfer went on past (an AUTH
    // a plain server does not know, a passive mode it offers another way) is
    // not the reason for what fails later.
    static int noteExchange(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        auto *transfer = static_cast<CurlTransfer *>(self);
        if (type == CURLINFO_HEADER_OUT) {
            // Only the name is read of what is sent: the rest may be the password.
            const QByteArrayView sent(data, static_cast<qsizetype>(size));
            qsizetype end = 0;
            while (end < sent.size() && end < 8 && sent[end] != ' ' && sent[end] != '\r' && sent[end] != '\n')
                ++end;
            const QByteArray command = sent.first(end).toByteArray().toUpper();
            // What the server answers to the goodbye of a connection being closed matters to nothing.
            if (command == "QUIT")
                return 0;
            if (command == "STOR")
                transfer->m_exchange.storeSent = true;
            // Past the login, the server has been reached.
            static const QList<QByteArray> loggingIn {"AUTH", "USER", "PASS", "ACCT", "PBSZ", "PROT"};
            if (!loggingIn.contains(command))
                transfer->m_exchange.reached = true;
            transfer->m_exchange.refusal.clear();
            transfer->m_exchange.awaiting.append(command);
            return 0;
        }
        // The file's own bytes, in and out, are no reply.
        if (type == CURLINFO_HEADER_IN)
            transfer->noteReply(QByteArray(data, static_cast<qsizetype>(size)).trimmed());
        if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN || type == CURLINFO_SSL_DATA_IN)
            transfer->heardFromServer();
        return 0;
    }

    // Takes the server's reply lines as they come. A reply ends on a line of
    // its three digits and a blank; one of several lines begins with "ddd-"
    // and ends on the line "ddd ". The server answers the commands in the
    // order they were sent, so each reply belongs to the oldest command still
    // waiting for one, whatever the transfer was waiting for when it read it
    // (after a data connection that failed, libcurl asks for another passive
    // mode with the store command still unanswered). A reply that comes
    // while no command waits (the greeting) answers none.
    void noteReply(const QByteArray &line)
    {
        const auto digit = [&](qsizetype i) { return line.size() > i && isdigit(static_cast<unsigned char>(line[i])); };
        const bool ends = digit(0) && digit(1) && digit(2) && (line.size() == 3 || line[3] == ' ');
        if (!m_exchange.openReply.isEmpty()) {
            if (!ends || !line.startsWith(m_exchange.openReply)) {
                keepReplyLine(line);
                return;
            }
            m_exchange.openReply.clear();
        } else if (!ends) {
            if (digit(0) && digit(1) && digit(2) && line.size() > 3 && line[3] == '-') {
                m_exchange.openReply = line.first(3);
                m_exchange.replyText.clear();
                keepReplyLine(line);
            }
            return;
        } else {
            m_exchange.replyText.clear();
        }
        keepReplyLine(line);
        // The reply as the user is told it: its code once, then what each of its lines says.
        const QByteArray said = m_exchange.replyText.join(" / ");
        const QByteArray whole = said.isEmpty() ? line.first(3) : line.first(3) + ' ' + said;
        m_exchange.replyText.clear();
        if (m_exchange.awaiting.isEmpty()) {
            m_exchange.greeted = true;
            return;
        }
        const QByteArray command = m_exchange.awaiting.first();
        // A preliminary reply: the command goes on.
        if (line[0] == '1') {
            if (command == "STOR")
                m_exchange.storeBegun = true;
            return;
        }
        m_exchange.awaiting.removeFirst();
        if (command == "STOR")
            m_exchange.storeAnswer = line;
        if (command == "SIZE") {
            m_exchange.sizeAnswer = line;
            bool read = false;
            const qint64 onServer = line.startsWith("213 ") ? line.mid(4).trimmed().toLongLong(&read) : -1;
            if (read && onServer >= 0)
                m_exchange.sizeOnServer = onServer;
        }
        if (command == "AUTH" && line.startsWith("234"))
            m_upload.encrypted = true;
        if (line[0] == '4' || line[0] == '5') {
            // Told that a folder is missing after it refused to make it, the
            // transfer fails on the folder for the reason the server gave then.
            const bool folderRefused = command == "CWD" && !m_exchange.folderRefusal.isEmpty();
            m_exchange.refusal = folderRefused ? m_exchange.folderRefusal : whole;
            m_exchange.refusedCommand = folderRefused ? QByteArray("MKD") : command;
            if (command == "MKD")
                m_exchange.folderRefusal = whole;
        }
    }

    // What one line of a reply says, without the code that begins it
    // ("451-Transfer aborted": "Transfer aborted"). A reply of many lines
    // (a banner) is kept to its first few.
    void keepReplyLine(const QByteArray &line)
    {
        QByteArray text = line;
        if (text.size() >= 4 && isdigit(static_cast<unsigned char>(text[0])) && (text[3] == ' ' || text[3] == '-'))
            text = text.mid(4);
        else if (text.size() == 3)
            text.clear();
        text = text.trimmed();
        if (!text.isEmpty() && m_exchange.replyText.size() < 8)
            m_exchange.replyText.append(text);
    }

    void prepare(const QString &url)
    {
        CURL *curl = m_curl;
        // The same handle, and so the same connection and login, serves every
        // item; each request starts from the same options.
        curl_easy_reset(curl);
        m_exchange = {};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_exchange.error);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, noteExchange);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        // The login goes apart from the address, so no character of it can change where it is sent.
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.password.constData());
        // The login is protected whenever the server offers encryption.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, sslVersion());
        if (!m_settings.certificateAuthorities.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, m_settings.certificateAuthorities.constData());
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_settings.connectTimeoutSeconds);
        // A silent server is given up by whileWaiting, from the last sign of
        // life it gave, whatever the transfer waits for; libcurl's own limits,
        // twice as long, only back that up. Were they to end the wait first,
        // a moment before whileWaiting would, the connections that go then
        // would be waited on as if the server were still alive.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 2 * m_settings.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 2 * m_settings.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        if (m_routes)
            curl_easy_setopt(curl, CURLOPT_CONNECT_TO, m_routes);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, whileWaiting);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openConnection);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeConnection);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
    }

    using Clock = std::chrono::steady_clock;

    // The server said or took something. Once the request gave up on the
    // server, nothing read afterwards makes it alive again: libcurl, closing a
    // TLS 1.3 connection, reads the session tickets the server sent when the
    // connection opened, however long before.
    void heardFromServer()
    {
        if (!m_exchange.gaveUp)
            m_exchange.lastHeard = Clock::now();
    }
    bool silentTooLong() const
    {
        return Clock::now() - m_exchange.lastHeard > std::chrono::seconds(m_settings.stallSeconds);
    }

    // Lets the windows repaint while a transfer runs, and gives up on a
    // server that has said and taken nothing for the stall limit, whatever
    // the transfer is waiting for.
    static int whileWaiting(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
    {
        auto *transfer = static_cast<CurlTransfer *>(self);
        if (uploaded != transfer->m_exchange.uploaded) {
            transfer->m_exchange.uploaded = uploaded;
            transfer->heardFromServer();
        }
        transfer->noteLoginConnection();
        if (transfer->m_settings.whileSending)
            transfer->m_settings.whileSending();
        if (!transfer->silentTooLong())
            return 0;
        transfer->m_exchange.gaveUp = true;
        return 1;
    }

    // Every connection the transfer opens is known, so that it can be ended without a goodbye.
    static curl_socket_t openConnection(void *self, curlsocktype, curl_sockaddr *address)
    {
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD)
            static_cast<CurlTransfer *>(self)->m_connections.sockets.append(socket);
        return socket;
    }

    QString failure(CURLcode code) const
    {
        if (m_upload.ended != FtpStop::No)
            return m_upload.endReason;
        // A server that refused says best itself what it refused; libcurl
        // would only restate it, and calls a file the server refused after
        // taking it in "a partial file", though the server kept none of it.
        if (!m_exchange.refusal.isEmpty())
            return serverSaid();
        if (stoppedPartWay(code))
            return cutPartWay();
        if (code == CURLE_OPERATION_TIMEDOUT && loginUnanswered()) {
            // Given up by this end, or by libcurl's limit on making a connection, which takes in the login.
            const long limit = m_exchange.gaveUp ? m_settings.stallSeconds : m_settings.connectTimeoutSeconds;
            return limit == 1 ? QStringLiteral("The server did not answer the login within a second.")
                              : QStringLiteral("The server did not answer the login within %1 seconds.").arg(limit);
        }
        if (code == CURLE_OPERATION_TIMEDOUT && m_exchange.gaveUp)
            return m_settings.stallSeconds == 1
                ? QStringLiteral("The server was silent for a second.")
                : QStringLiteral("The server was silent for %1 seconds.").arg(m_settings.stallSeconds);
        const QString detail = QString::fromUtf8(m_exchange.error).trimmed();
        // libcurl tells a connection it could no longer read or write with
        // whatever errno was left ("response reading failed (errno: 115)"),
        // which says nothing of what happened.
        static const QRegularExpression errnoOnly(QStringLiteral("\\(errno: \\d+\\)$"));
        if ((code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR) && errnoOnly.match(detail).hasMatch())
            return QStringLiteral("The connection to the server was lost.");
        QString reason = QString::fromUtf8(curl_easy_strerror(code));
        if (!detail.isEmpty() && detail != reason)
            reason += QStringLiteral(" (") + detail + u')';
        return reason;
    }

    // Whether the server took the connection and then left the login
    // unfinished: it never greeted, or left a command of the login (or the
    // handshake that secures it) unanswered.
    bool loginUnanswered() const
    {
        curl_off_t connected = 0;
        return !m_exchange.reached
            && (m_exchange.greeted
                || (curl_easy_getinfo(m_curl, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK && connected > 0));
    }

    // Whether the file being stored failed because its data connection was
    // cut part-way, the server having begun to take it and said nothing
    // against it that could be read.
    bool stoppedPartWay(CURLcode code) const
    {
        curl_off_t sent = 0;
        return code == CURLE_SEND_ERROR && m_exchange.storeBegun && m_exchange.refusal.isEmpty()
            && curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK && sent > 0 && cutShort();
    }

    // What a failed request leaves of the upload. A refused login ends it, and
    // so does a failure that is the login's or the connection's rather than
    // the request's own, so that no later request could be made either. Once
    // the server was asked to store a file, what failed is taken as that
    // file's transfer (a data connection it refused, a disk it filled), and a
    // command it was sent past the login that got no reply as the line
    // dropped: the next request finds out whether the server can still be
    // reached. The replies it lost end the upload once they are two with no
    // file arriving between them.
    FtpStop stopFor(CURLcode code) const
    {
        if (m_upload.ended != FtpStop::No)
            return m_upload.ended;
        return unreachable(code) ? FtpStop::Connection : FtpStop::No;
    }

    // Whether a request failed before it got past the login, or before it
    // sent anything there that could be left unanswered.
    bool unreachable(CURLcode code) const
    {
        if (m_exchange.storeSent || (m_exchange.reached && !m_exchange.awaiting.isEmpty()))
            return false;
        switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_USE_SSL_FAILED:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_FAILED_INIT:
        case CURLE_OUT_OF_MEMORY:
            return true;
        default:
            return false;
        }
    }

    QString serverSaid() const
    {
        return QStringLiteral("The server said: \u201c%1\u201d").arg(QString::fromUtf8(m_exchange.refusal));
    }

    // Every connection closes here, whoever closes it: libcurl, or this end dropping them.
    static int closeConnection(void *self, curl_socket_t socket)
    {
        auto *transfer = static_cast<CurlTransfer *>(self);
        transfer->readReplyLeftWaiting(socket);
        transfer->forgetConnection(socket);
        transfer->readUntilServerCloses(socket);
        return ::close(socket);
    }

    // The reply to a file being stored, which may still wait on a connection
    // libcurl closes before reading it. A connection this end already shut
    // down has nothing more to tell.
    void readReplyLeftWaiting(int socket)
    {
        if (!m_exchange.storeSent || !m_exchange.storeAnswer.isEmpty() || m_connections.dropping)
            return;
        if (!loginConnection(socket) && cutShort())
            lookAtLoginConnection();
        readWaitingReply(socket);
    }

    void forgetConnection(int socket)
    {
        m_connections.sockets.removeOne(socket);
        if (socket == m_connections.loginSocket)
            m_connections.loginSocket = CURL_SOCKET_BAD;
    }

    // libcurl hands the last of a file to the system long before a slow line
    // or a server's rate limit lets it through: megabytes may still wait to
    // leave when libcurl closes the file's connection, and the server replies
    // only once they are through. So a connection closed with bytes still on
    // their way is held open until they have left, each byte taken counting
    // as the server's progress, and given up only once nothing has left for
    // the stall limit.
    //
    // Under TLS 1.3 a server sends its tickets for later sessions after the
    // handshake, on every data connection, and libcurl never reads them. A
    // socket closed with bytes unread resets the connection, and a reset makes
    // the server drop what it has not yet read of the file: a large file then
    // fails with "426 Failure reading network stream". So there this end only
    // says that it is done sending, reads and drops whatever the server still
    // sends until the server closes its end, and closes then. A server that
    // never does is waited for as long as one that stalls.
    void readUntilServerCloses(int socket)
    {
        // Connections this end shut down itself have nothing more to deliver.
        if (m_connections.dropping)
            return;
        const bool tls13 = !m_upload.tls12Spoken;
        // What is still on its way to the server, its end of the connection aside.
        int unsent = 0;
        if (::ioctl(socket, SIOCOUTQ, &unsent) != 0)
            unsent = tls13 ? std::numeric_limits<int>::max() : 0;
        if (!tls13 && unsent == 0)
            return;
        if (::shutdown(socket, SHUT_WR) == 0)
            readUntilClosed(socket, unsent, !tls13);
    }

    // A server that stops taking a file part-way (a host's limit on its
    // size, a quota, a full disk) says why on the login's connection and
    // drops the data connection; libcurl then closes the login's connection
    // without reading the reply, which may also come a moment after the data
    // connection was lost. What comes on a connection being closed (waited
    // for a moment on the login's) is read here, and taken as replies where
    // it came in the clear.
    void readWaitingReply(int socket)
    {
        pollfd waitingFor {socket, POLLIN, 0};
        const bool login = loginConnection(socket);
        const bool mayStillCome = login && !silentTooLong() && !m_exchange.loginLooked;
        if (::poll(&waitingFor, 1, mayStillCome ? replyWait() : 0) <= 0)
            return;
        char waiting[4096];
        const ssize_t got = ::recv(socket, waiting, sizeof waiting, MSG_DONTWAIT);
        if (got <= 0)
            return;
        if (!isdigit(static_cast<unsigned char>(waiting[0]))) {
            m_exchange.replyUnreadable = m_exchange.replyUnreadable || login;
            return;
        }
        const QList<QByteArray> lines = QByteArray(waiting, got).split('\n');
        // The last piece is a whole line only when the reply ended with its line end.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            noteReply(lines[i].trimmed());
    }

    // How long a reply that may still come after a file's data connection was cut is waited for.
    int replyWait() const { return static_cast<int>(std::min(1000L, m_settings.stallSeconds * 1000)); }

    // Whether the file being stored went only part-way before its data connection closed.
    bool cutShort() const
    {
        curl_off_t sent = 0;
        curl_off_t size = -1;
        return curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK
            && curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &size) == CURLE_OK && sent < size;
    }

    // Looks, once the file's data connection was cut, at what the login's
    // connection holds before libcurl closes it (which reads and drops an
    // encrypted reply, and gives the server cause to close its end): a reply,
    // the connection closed or cut by the server, or nothing for a moment.
    void lookAtLoginConnection()
    {
        if (m_exchange.loginLooked || m_connections.loginSocket == CURL_SOCKET_BAD)
            return;
        m_exchange.loginLooked = true;
        pollfd at {m_connections.loginSocket, POLLIN | POLLRDHUP, 0};
        if (::poll(&at, 1, replyWait()) <= 0)
            return;
        char first = 0;
        const ssize_t got = ::recv(m_connections.loginSocket, &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            m_exchange.loginLost = true;
        else if (got > 0 && !isdigit(static_cast<unsigned char>(first)))
            m_exchange.replyUnreadable = true;
    }

    // Whether the socket is the login's connection (which the server's
    // replies come on) rather than a file's. Known while the transfer runs,
    // as a connection that was cut no longer tells where it led.
    bool loginConnection(int socket) const { return socket == m_connections.loginSocket || toServersPort(socket); }

    // Notes which open connection is the login's, while each still tells where it leads.
    void noteLoginConnection()
    {
        if (m_connections.loginSocket != CURL_SOCKET_BAD)
            return;
        for (const curl_socket_t socket : std::as_const(m_connections.sockets))
            if (toServersPort(socket))
                m_connections.loginSocket = socket;
    }

    // Whether the socket leads to the server's own port, as the login's connection does.
    bool toServersPort(int socket) const
    {
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        long port = 0;
        if (::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &length) != 0
            || curl_easy_getinfo(m_curl, CURLINFO_PRIMARY_PORT, &port) != CURLE_OK)
            return false;
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&peer);
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&peer);
        const int peerPort = ntohs(peer.ss_family == AF_INET6 ? v6->sin6_port : v4->sin_port);
        return port > 0 && peerPort == port;
    }

    // Reads and drops what the server sends on a connection this end is done
    // sending on, until the server closes its end, or, with untilSent, until
    // nothing this end sent is still on its way to the server. A server that
    // has been silent for the stall limit already, as after a request that
    // timed out, is not waited for again: time runs from the last sign of life
    // it gave, and what still leaves for the server is such a sign.
    void readUntilClosed(int socket, int unsent, bool untilSent)
    {
        const auto patience = std::chrono::seconds(m_settings.stallSeconds);
        if (silentTooLong())
            return;
        auto lastProgress = m_exchange.lastHeard;
        char dropped[4096];
        for (;;) {
            pollfd waiting {socket, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, untilSent ? 10 : 50);
            if (ready < 0 && errno != EINTR)
                return;
            if (ready > 0) {
                const ssize_t got = ::recv(socket, dropped, sizeof dropped, MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                    return;
            }
            // Time runs out only while the server takes none of what is still on its way to it.
            int nowUnsent = 0;
            if (::ioctl(socket, SIOCOUTQ, &nowUnsent) == 0 && nowUnsent != unsent) {
                unsent = nowUnsent;
                lastProgress = Clock::now();
                heardFromServer();
            }
            if (untilSent && unsent == 0)
                return;
            if (Clock::now() - lastProgress > patience)
                return;
            if (m_settings.whileSending)
                m_settings.whileSending();
        }
    }

    // With TLS 1.3 libcurl at times offers a data connection a session that
    // has already been used up; servers that require the data connections to
    // resume the login's session (vsftpd's default) then refuse the file.
    // TLS 1.2 resumes every time, so it is asked for while the server speaks it.
    long sslVersion() const
    {
        return m_upload.tls12Spoken
            ? static_cast<long>(CURL_SSLVERSION_DEFAULT) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2)
            : static_cast<long>(CURL_SSLVERSION_DEFAULT);
    }

    // Makes the request, then sends the command lines on the same connection.
    CURLcode performThen(const QList<QByteArray> &lines)
    {
        curl_slist *list = nullptr;
        for (const QByteArray &line : lines)
            list = curl_slist_append(list, line.constData());
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, list);
        const CURLcode code = perform();
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(list);
        return code;
    }

    CURLcode perform()
    {
        if (m_upload.ended != FtpStop::No)
            return m_upload.endedBy;
        CURLcode result = againWithoutTls12Cap(performOnce());
        result = silenceAsTimeout(result);
        if (answerUnknown(result))
            dropConnection();
        // Noted only now, as dropping the connection may have read the reply to a file.
        m_exchange.unanswered = m_exchange.awaiting.value(0);
        const bool lost = lostReply(result);
        if (lost)
            ++m_upload.lostReplies;
        if (result == CURLE_LOGIN_DENIED)
            endUpload(FtpStop::Login, result);
        else if (lost && m_upload.lostReplies >= 2 && !unreachable(result))
            endUpload(FtpStop::Unanswered, result);
        return result;
    }

    // Nothing more is sent to a server that refused the login (hosts ban
    // addresses for less) or that lost its second reply: every later request
    // fails at once, as the one that ended the upload did.
    void endUpload(FtpStop stop, CURLcode result)
    {
        m_upload.endReason = failure(result);
        m_upload.endedBy = result;
        m_upload.ended = stop;
    }

    // A server that speaks nothing older than TLS 1.3 refuses the capped
    // handshake before anything else is said; the request is made again
    // without the cap, which stays off for the rest of the upload.
    CURLcode againWithoutTls12Cap(CURLcode result)
    {
        if (result != CURLE_SSL_CONNECT_ERROR || !m_upload.tls12Spoken || m_exchange.storeSent
            || !QByteArray(m_exchange.error).contains("protocol version"))
            return result;
        m_upload.tls12Spoken = false;
        m_exchange = {};
        curl_easy_setopt(m_curl, CURLOPT_SSLVERSION, sslVersion());
        return performOnce();
    }

    // A request whileWaiting gave up on failed for the server's silence, which failure() tells.
    CURLcode silenceAsTimeout(CURLcode result)
    {
        return result == CURLE_ABORTED_BY_CALLBACK && m_exchange.gaveUp ? CURLE_OPERATION_TIMEDOUT : result;
    }

    // Whether a request that failed left the server's answer unknown: it did,
    // unless it failed by a refusal read in its place with no command left
    // unanswered. libcurl keeps a connection for the next request after some
    // failures whose replies it may have read for the wrong command; after
    // any of these (a data connection or a handshake that failed, a passive
    // mode answered unexpectedly, a reply that never came) the connection
    // goes, and the next request connects and logs in afresh.
    bool answerUnknown(CURLcode result) const
    {
        return result != CURLE_OK && !(m_exchange.awaiting.isEmpty() && refusedInPlace(result));
    }

    // Whether a request lost its reply, as Upload::lostReplies counts them.
    bool lostReply(CURLcode result) const
    {
        if (!answerUnknown(result) || result == CURLE_LOGIN_DENIED || result == CURLE_ABORTED_BY_CALLBACK)
            return false;
        // A store the server cut part-way, the login's connection still up, is
        // the server refusing that file (a host's limit), whether its reply was
        // read, seen encrypted, or never came.
        const bool storeAnswered = m_exchange.awaiting.isEmpty() && !m_exchange.storeAnswer.isEmpty();
        const bool refusedPartWay = stoppedPartWay(result) && !m_exchange.loginLost;
        return !(m_exchange.storeBegun && (storeAnswered || m_exchange.replyUnreadable || refusedPartWay));
    }

    bool refusedInPlace(CURLcode code) const
    {
        if (m_exchange.refusal.isEmpty())
            return false;
        switch (code) {
        case CURLE_QUOTE_ERROR:
        case CURLE_UPLOAD_FAILED:
        case CURLE_PARTIAL_FILE:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_LOGIN_DENIED:
            return true;
        default:
            return false;
        }
    }

    // Closes every connection the transfer keeps, so that the next request
    // makes a new one. The server is not said goodbye to, which would wait
    // for its answer: it may have stopped answering.
    void dropConnection()
    {
        for (const curl_socket_t socket : std::as_const(m_connections.sockets)) {
            if (m_exchange.storeSent && m_exchange.storeAnswer.isEmpty())
                readWaitingReply(socket);
            ::shutdown(socket, SHUT_RDWR);
        }
        m_connections.loginSocket = CURL_SOCKET_BAD;
        m_connections.dropping = true;
        if (m_multi)
            curl_multi_cleanup(m_multi);
        m_connections.dropping = false;
        m_multi = curl_multi_init();
    }

    CURLcode performOnce()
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

    // What one request sends to the server and learns from it, made afresh before each.
    struct Exchange {
        char error[CURL_ERROR_SIZE] = {}; // libcurl's own words for a failure
        QList<QByteArray> awaiting; // the names of the commands sent that no reply has answered yet
        QByteArray unanswered; // the first of them when the request ended
        QByteArray refusal; // the server's last reply of refusal
        QByteArray refusedCommand; // the name of the command that reply answered
        QByteArray folderRefusal; // the server's refusal to make a folder
        QByteArray openReply; // the code of a reply of several lines being read
        QList<QByteArray> replyText; // what the lines of the reply being read say
        bool greeted = false; // the server greeted a connection the request opened
        bool reached = false; // the request got past the login
        bool storeSent = false;
        bool storeBegun = false; // the server said it was opening the file's data connection
        QByteArray storeAnswer; // the server's final reply to the store command
        QByteArray sizeAnswer; // its final reply to SIZE
        qint64 sizeOnServer = -1; // its answer to SIZE, when it gave one
        Clock::time_point lastHeard = Clock::now(); // when the server last said or took anything
        curl_off_t uploaded = 0; // how much of the file has been sent
        bool gaveUp = false; // the server was silent for the stall limit
        bool replyUnreadable = false; // a reply came encrypted on a connection being closed
        bool loginLost = false; // the server closed or cut the login's connection as a file's was cut
        bool loginLooked = false; // what the login's connection held was looked at, once a file's was cut
    };

    // What the whole upload keeps, from its first request to its last.
    struct Upload {
        bool tls12Spoken = true; // until the server refuses a handshake capped at TLS 1.2
        bool encrypted = false; // the server's replies come encrypted
        // The requests that lost their replies since a file last arrived, or
        // since the upload began: each that failed with the server's answer
        // unknown, as when the server was silent for the stall limit, the line
        // dropped, or a connection (the login's or a file's) failed. None of
        // these lost one: a request answered, one refused with no command
        // left waiting, a refused login, a file this end could not read, and
        // a file the server stopped part-way while the login's connection
        // stayed up. Only a file that arrives sets the count back to none.
        int lostReplies = 0;
        // Once the upload can go no further, how and why (for the user), and
        // the failure of the request that ended it.
        FtpStop ended = FtpStop::No;
        QString endReason;
        CURLcode endedBy = CURLE_OK;
    };

    // What lasts while the connections do.
    struct Connections {
        QList<curl_socket_t> sockets; // those open
        curl_socket_t loginSocket = CURL_SOCKET_BAD; // the login's, once known
        bool dropping = false; // they are being closed after this end shut them down
    };

    FtpTransferSettings m_settings;
    CURLM *m_multi = nullptr;
    CURL *m_curl = nullptr;
    curl_slist *m_routes = nullptr;
    Exchange m_exchange;
    Upload m_upload;
    Connections m_connections;
};

} // namespace

extern "C" __attribute__((visibility("default"))) FtpTransfer *
nuvariMakeFtpTransfer(const FtpTransferSettings &settings)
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

extern "C" __attribute__((visibility("default"))) bool nuvariReadFtpAddress(const QString &url, FtpAddress *address)
{
    // An address goes to libcurl as a C string, which a NUL would cut short:
    // the rest would never reach the server, and the transfer go elsewhere.
    if (url.contains(QChar(u'\0'))) {
        address->refusal = QString::fromUtf8(curl_url_strerror(CURLUE_MALFORMED_INPUT));
        return false;
    }
    CURLU *read = curl_url();
    if (!read) {
        address->refusal = QString::fromUtf8(curl_url_strerror(CURLUE_OUT_OF_MEMORY));
        return false;
    }
    // Read with the flags a transfer reads its address with: the scheme is
    // taken as it is, and the path loses its dot segments.
    CURLUcode refused
        = curl_url_set(read, CURLUPART_URL, url.toUtf8().constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
    const auto part = [&](CURLUPart which, unsigned int flags, QString *value) {
        char *text = nullptr;
        const CURLUcode got = curl_url_get(read, which, &text, flags);
        if (got == CURLUE_OK && text)
            *value = QString::fromUtf8(text);
        curl_free(text);
        return got;
    };
    // The host and the path go to the server decoded; a transfer refuses a
    // path that decodes to a control character, as the decoding here does.
    QString port;
    if (refused == CURLUE_OK)
        refused = part(CURLUPART_HOST, CURLU_URLDECODE, &address->host);
    if (refused == CURLUE_OK)
        refused = part(CURLUPART_PORT, CURLU_DEFAULT_PORT, &port);
    if (refused == CURLUE_OK)
        refused = part(CURLUPART_PATH, CURLU_URLDECODE, &address->path);
    address->port = port.toInt();
    curl_url_cleanup(read);
    if (refused != CURLUE_OK)
        address->refusal = QString::fromUtf8(curl_url_strerror(refused));
    return refused == CURLUE_OK;
}
static_assert(std::is_same_v<decltype(&nuvariReadFtpAddress), ReadFtpAddress>);
