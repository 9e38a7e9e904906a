#pragma once

// A real FTP server on a free loopback port for tests and benchmarks: one
// throwaway user with a home folder of its own, a log of everything the server
// was told, stopped when the object goes away.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Whether port on the loopback address takes a connection (listen false) or
// is free to listen on (listen true).
inline bool loopbackPort(int port, bool listen)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto *where = reinterpret_cast<sockaddr *>(&address);
    const bool done = (listen ? ::bind(fd, where, sizeof address) : ::connect(fd, where, sizeof address)) == 0;
    ::close(fd);
    return done;
}

// A test server that a Python script runs: a temporary folder with the
// user's home and the server's log of everything it was told (passwords
// masked by the server itself), the process stopped by its id when the object
// goes away.
class PythonTestServer {
public:
    ~PythonTestServer() { stop(); }
    PythonTestServer(const PythonTestServer &) = delete;
    PythonTestServer &operator=(const PythonTestServer &) = delete;

    bool running() const { return m_port != 0 && m_process.state() == QProcess::Running; }
    int port() const { return m_port; }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QByteArray log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int logins() const { return static_cast<int>(log().count("<- USER ")); }
    // The commands it was sent, the login's among them.
    int commands() const { return static_cast<int>(log().count("<- ")); }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }

protected:
    PythonTestServer() { QDir(m_dir.path()).mkpath(QStringLiteral("home")); }

    // Runs the script and hands it config, with its log and home, on its
    // input (so that the password is in no argument list); it prints the
    // port it listens on, which then takes connections.
    void startScript(const char *script, QJsonObject config)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({QStringLiteral("-c"), QString::fromUtf8(script)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        config[QStringLiteral("log")] = m_dir.filePath(QStringLiteral("server.log"));
        config[QStringLiteral("home")] = home();
        m_process.write(QJsonDocument(config).toJson(QJsonDocument::Compact) + '\n');
        m_process.closeWriteChannel();
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
        const int port = m_process.readLine().trimmed().toInt();
        if (port > 0 && waitForPort(port))
            m_port = port;
    }

    QTemporaryDir m_dir;

private:
    static bool waitForPort(int port)
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (loopbackPort(port, false))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    QProcess m_process;
    int m_port = 0;
};

struct TestFtpServerOptions {
    QString user = QStringLiteral("tester");
    QString password = QStringLiteral("secret");
    bool readOnly = false; // the user may list and read but not write
    int stopAfterFiles = 0; // the process ends as this many files have arrived
    // The store command of this number, counted from the server's start, empties
    // the file it names, as a server does when it opens it, and then fails.
    int failStore = 0;
    bool mayRename = true; // without, RNFR is answered "550 Not enough privileges."
    // Hosts that differ from the common server in what they take:
    bool refusesDotNames = false; // no name beginning with "." (as hosts keep .htaccess away)
    bool renamesOntoExistingNames = true; // without, as Windows servers: RNTO onto a file in use is refused
    bool knowsRename = true; // without, RNFR is answered "502 Command not implemented."
    bool knowsSize = true; // without, SIZE is answered "502 Command not implemented."
    bool keepsWholeFiles = true; // without, keeps the first half of each file received and answers 226 all the same
    int bytesPerSecond = 0; // how fast it takes files in; 0, as fast as they come
    // Refuses the extended passive mode and names a data port nobody listens on,
    // as a server behind a firewall that blocks its data connections does.
    bool deadPassive = false;
    // A file whose name (a Python regular expression) matches is refused
    // outright by the store command (553), its old copy untouched; every
    // other command takes the name.
    QString refusesStoring;
    // Deleting a file of this name deletes it and then drops the connection
    // before the reply, as a connection lost at that moment does.
    QString dropsAfterDeleting;
    // Renaming a file onto this name renames it and then drops the connection before the reply.
    QString dropsAfterRenamingOnto;
};

class TestFtpServer : public PythonTestServer {
public:
    using Options = TestFtpServerOptions;

    explicit TestFtpServer(const Options &options = Options())
        : m_options(options)
    {
        start();
    }

    // Routes the real address ftp.<domain>:21 to this server.
    QString route(const QString &domain) const
    {
        return QStringLiteral("ftp.%1:21:127.0.0.1:%2").arg(domain).arg(port());
    }

private:
    static const char *script()
    {
        return R"PY(
import json, logging, os, re, sys
from pyftpdlib.authorizers import DummyAuthorizer
import time
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

cfg = json.loads(sys.stdin.readline())
logging.basicConfig(filename=cfg["log"], level=logging.DEBUG)
authorizer = DummyAuthorizer()
authorizer.add_user(cfg["user"], cfg["password"], cfg["home"],
                    perm="elr" if cfg["readOnly"] else "elradmwMT" + ("f" if cfg["mayRename"] else ""))
received = [0]
stores = [0]

def refused_name(handler, path):
    if cfg["refusesDotNames"] and os.path.basename(path).startswith("."):
        handler.respond("550 Permission denied.")
        return True
    return False

class Handler(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        if refused_name(self, file):
            return
        if cfg["refusesStoring"] and re.search(cfg["refusesStoring"], os.path.basename(file)):
            self.respond("553 Could not create file.")
            return
        stores[0] += 1
        if stores[0] == cfg["failStore"]:
            open(file, "wb").close()
            self.respond("451 Disk full: the transfer was stopped.")
            return
        return FTPHandler.ftp_STOR(self, file, mode)

    def ftp_EPSV(self, line):
        if cfg["deadPassive"]:
            self.respond("502 EPSV not implemented.")
            return
        return FTPHandler.ftp_EPSV(self, line)

    def ftp_PASV(self, line):
        if cfg["deadPassive"]:
            self.respond("227 Entering passive mode (127,0,0,1,0,1).")
            return
        return FTPHandler.ftp_PASV(self, line)

    def ftp_RNFR(self, path):
        if not cfg["knowsRename"]:
            self.respond("502 Command not implemented.")
            return
        if refused_name(self, path):
            return
        return FTPHandler.ftp_RNFR(self, path)

    def ftp_RNTO(self, path):
        if refused_name(self, path):
            self._rnfr = None
            return
        if self._rnfr and os.path.basename(path) == cfg["dropsAfterRenamingOnto"]:
            os.replace(self._rnfr, path)
            self.close()
            return
        if not cfg["renamesOntoExisting"] and self._rnfr and os.path.exists(path):
            self._rnfr = None
            self.respond("550 Cannot create a file when that file already exists.")
            return
        return FTPHandler.ftp_RNTO(self, path)

    def ftp_DELE(self, path):
        if refused_name(self, path):
            return
        if os.path.basename(path) == cfg["dropsAfterDeleting"]:
            os.remove(path)
            self.close()
            return
        return FTPHandler.ftp_DELE(self, path)

    def ftp_SIZE(self, path):
        if not cfg["knowsSize"]:
            self.respond("502 Command not implemented.")
            return
        if refused_name(self, path):
            return
        return FTPHandler.ftp_SIZE(self, path)

    def on_file_received(self, file):
        if not cfg["keepsWhole"]:
            os.truncate(file, os.path.getsize(file) // 2)
        received[0] += 1
        if cfg["stopAfter"] and received[0] >= cfg["stopAfter"]:
            logging.shutdown()
            os._exit(0)

class SlowDTPHandler(DTPHandler):
    # Takes the file in small pieces at an even pace; the server does nothing else meanwhile.
    ac_in_buffer_size = 4096

    def recv(self, buffer_size):
        chunk = DTPHandler.recv(self, buffer_size)
        time.sleep(len(chunk) / cfg["bytesPerSecond"])
        return chunk

Handler.authorizer = authorizer
if cfg["bytesPerSecond"]:
    Handler.dtp_handler = SlowDTPHandler
Handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";
    }

    void start()
    {
        QJsonObject config;
        config[QStringLiteral("user")] = m_options.user;
        config[QStringLiteral("password")] = m_options.password;
        config[QStringLiteral("readOnly")] = m_options.readOnly;
        config[QStringLiteral("stopAfter")] = m_options.stopAfterFiles;
        config[QStringLiteral("failStore")] = m_options.failStore;
        config[QStringLiteral("mayRename")] = m_options.mayRename;
        config[QStringLiteral("deadPassive")] = m_options.deadPassive;
        config[QStringLiteral("refusesDotNames")] = m_options.refusesDotNames;
        config[QStringLiteral("renamesOntoExisting")] = m_options.renamesOntoExistingNames;
        config[QStringLiteral("knowsRename")] = m_options.knowsRename;
        config[QStringLiteral("knowsSize")] = m_options.knowsSize;
        config[QStringLiteral("keepsWhole")] = m_options.keepsWholeFiles;
        config[QStringLiteral("bytesPerSecond")] = m_options.bytesPerSecond;
        config[QStringLiteral("refusesStoring")] = m_options.refusesStoring;
        config[QStringLiteral("dropsAfterDeleting")] = m_options.dropsAfterDeleting;
        config[QStringLiteral("dropsAfterRenamingOnto")] = m_options.dropsAfterRenamingOnto;
        startScript(script(), config);
    }

    Options m_options;
};
