/*
 * Builds a JSON configuration from the options and runs the embedded Python server through the
 * PythonTestServer base, whose folder, port and running state it also reads. The constructor
 * starts it at once and keeps any failure as text rather than throwing, so a test asks
 * whyNotRunning() before using the server. Once started, the test points its client at route() and
 * authorityFile(). Each accepted connection then runs its own session on a thread. A session must
 * take AUTH, USER and PASS before any other command.
 */
#pragma once

// A small FTPS server on a free loopback port that refuses some file names
// the way a common hosting server does: it resets the passive data connection
// the client is still making its TLS handshake on, and only then answers the
// store command with its refusal. A client that takes the reset for a passive
// mode that failed asks for another, and must not read the refusal as that
// request's reply. Encryption is required for the login and the data; each
// data connection may make a session of its own.

#include "tests/support/ftp_server.h"
#include "tests/support/test_certificates.h"

#include <QJsonObject>
#include <QString>

// Defaults a test can override field by field before constructing the server. The user and
// password are compared by the script's PASS handler, and the domain names both the certificate
// and the route.
struct TestResettingFtpsServerOptions {
    QString domain = QStringLiteral("example.test");
    QString user = QStringLiteral("tester");
    // The server's log shows this as "PASS ****", never in clear.
    QString password = QStringLiteral("secret");
    // A Python regular expression: a file whose name (without its folder)
    // matches it is refused by every command that names it, as a host's
    // filter of names does ("^\\." for every name beginning with a dot).
    QString refuses = QStringLiteral("^\\.");
};

// The folder, port(), running() and startScript() used below come from PythonTestServer.
class TestResettingFtpsServer : public PythonTestServer {
public:
    using Options = TestResettingFtpsServerOptions;

    // Starting in the constructor means a server object is either listening or holds the reason it
    // is not.
    explicit TestResettingFtpsServer(const Options &options = Options())
        : m_options(options)
    {
        m_whyNot = start();
    }

    // Empty when the server started, otherwise the first step that failed, such as "no temporary
    // folder".
    QString whyNotRunning() const { return m_whyNot; }
    // The certificate authority that makeTestCertificates writes beside the server's key; the
    // client must trust it for the handshake on ftp.<domain> to verify.
    QString authorityFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // Routes the real address ftp.<domain>:21 to this server.
    QString route() const { return QStringLiteral("ftp.%1:21:127.0.0.1:%2").arg(m_options.domain).arg(port()); }

private:
    static const char *script()
    {
        // In reset_data, peeking one byte waits until the client's handshake has begun. SO_LINGER
        // set to (1, 0) makes close send a reset instead of a normal end. The 0.3 second sleep
        // lets the reset reach the client before the 550 reply. PASV splits the port into two
        // bytes, so port 50000 is sent as 195,80 (195 × 256 + 80).
        return R"PY(
import json, os, re, socket, ssl, struct, sys, threading, time

cfg = json.loads(sys.stdin.readline())
home = os.path.realpath(cfg["home"])
refused = re.compile(cfg["refuses"])
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cfg["cert"], cfg["key"])
log_lock = threading.Lock()

def log(text):
    with log_lock:
        with open(cfg["log"], "a") as f:
            f.write(text + "\n")

class Session:
    def __init__(self, sock):
        self.sock = sock
        self.reader = sock.makefile("rb")
        self.cwd = "/"
        self.user = None
        self.logged_in = False
        self.protected = False
        self.listener = None
        self.rnfr = None

    def reply(self, line):
        log("-> " + line)
        self.sock.sendall((line + "\r\n").encode())

    def path(self, name):
        joined = os.path.normpath(os.path.join(self.cwd, name))
        return os.path.join(home, joined.lstrip("/"))

    def refuses(self, name):
        if refused.search(os.path.basename(name)):
            self.reply("550 %s: Forbidden filename" % name)
            return True
        return False

    def passive(self):
        if self.listener:
            self.listener.close()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.listener.settimeout(10)
        return self.listener.getsockname()[1]

    def data(self):
        conn, _ = self.listener.accept()
        self.listener.close()
        self.listener = None
        conn.settimeout(30)
        if self.protected:
            conn = context.wrap_socket(conn, server_side=True)
        return conn

    def reset_data(self):
        # Waits until the client has begun its handshake on the data
        # connection, then resets it, and answers the command only after.
        conn, _ = self.listener.accept()
        self.listener.close()
        self.listener = None
        conn.settimeout(5)
        try:
            conn.recv(1, socket.MSG_PEEK)
        except OSError:
            pass
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
        time.sleep(0.3)

    def run(self):
        self.reply("220 Test server ready.")
        while True:
            raw = self.reader.readline()
            if not raw:
                return
            line = raw.decode("utf-8", "surrogateescape").rstrip("\r\n")
            verb, _, arg = line.partition(" ")
            verb = verb.upper()
            log("<- " + (verb + " ****" if verb == "PASS" else line))
            handler = getattr(self, "do_" + verb, None)
            if handler is None:
                self.reply("500 %s not understood" % verb)
                continue
            if not self.logged_in and verb not in ("AUTH", "USER", "PASS", "QUIT", "FEAT"):
                self.reply("530 Please login with USER and PASS")
                continue
            if handler(arg) == "quit":
                return

    def do_AUTH(self, arg):
        if arg.upper() not in ("TLS", "SSL"):
            self.reply("504 AUTH %s unsupported" % arg)
            return
        self.reply("234 AUTH %s successful" % arg)
        self.sock = context.wrap_socket(self.sock, server_side=True)
        self.reader = self.sock.makefile("rb")

    def do_USER(self, arg):
        if not isinstance(self.sock, ssl.SSLSocket):
            self.reply("550 SSL/TLS required on the control channel")
            return
        self.user = arg
        self.reply("331 Password required for %s" % arg)

    def do_PASS(self, arg):
        if self.user == cfg["user"] and arg == cfg["password"]:
            self.logged_in = True
            self.reply("230 User %s logged in" % self.user)
        else:
            self.reply("530 Login incorrect.")

    def do_PBSZ(self, arg):
        self.reply("200 PBSZ 0 successful")

    def do_PROT(self, arg):
        self.protected = arg.upper() == "P"
        self.reply("200 Protection set to %s" % arg)

    def do_PWD(self, arg):
        self.reply('257 "%s" is the current directory' % self.cwd)

    def do_CWD(self, arg):
        target = os.path.normpath(os.path.join(self.cwd, arg))
        if os.path.isdir(self.path(arg)):
            self.cwd = target
            self.reply("250 CWD command successful")
        else:
            self.reply("550 %s: No such file or directory" % arg)

    def do_MKD(self, arg):
        try:
            os.mkdir(self.path(arg))
            self.reply('257 "%s" - Directory successfully created' % arg)
        except OSError as e:
            self.reply("550 %s: %s" % (arg, e.strerror))

    def do_TYPE(self, arg):
        self.reply("200 Type set to %s" % arg)

    def do_EPSV(self, arg):
        self.reply("229 Entering Extended Passive Mode (|||%d|)" % self.passive())

    def do_PASV(self, arg):
        port = self.passive()
        self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))

    def do_STOR(self, arg):
        if self.listener is None:
            self.reply("425 Unable to build data connection")
            return
        if refused.search(os.path.basename(arg)):
            self.reset_data()
            self.reply("550 %s: Forbidden filename" % arg)
            return
        self.reply("150 Opening BINARY mode data connection for %s" % arg)
        with open(self.path(arg), "wb") as f:
            conn = self.data()
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                f.write(chunk)
            if isinstance(conn, ssl.SSLSocket):
                try:
                    conn = conn.unwrap()
                except (OSError, ssl.SSLError):
                    pass
            conn.close()
        self.reply("226 Transfer complete")

    def do_SIZE(self, arg):
        if self.refuses(arg):
            return
        if os.path.isfile(self.path(arg)):
            self.reply("213 %d" % os.path.getsize(self.path(arg)))
        else:
            self.reply("550 %s: No such file or directory" % arg)

    def do_RNFR(self, arg):
        if self.refuses(arg):
            return
        if os.path.exists(self.path(arg)):
            self.rnfr = self.path(arg)
            self.reply("350 File or directory exists, ready for destination name")
        else:
            self.reply("550 %s: No such file or directory" % arg)

    def do_RNTO(self, arg):
        source, self.rnfr = self.rnfr, None
        if self.refuses(arg):
            return
        if source is None:
            self.reply("503 Bad sequence of commands")
            return
        os.replace(source, self.path(arg))
        self.reply("250 Rename successful")

    def do_DELE(self, arg):
        if self.refuses(arg):
            return
        try:
            os.remove(self.path(arg))
            self.reply("250 DELE command successful")
        except OSError as e:
            self.reply("550 %s: %s" % (arg, e.strerror))

    def do_QUIT(self, arg):
        self.reply("221 Goodbye.")
        return "quit"

def serve(sock):
    try:
        Session(sock).run()
    except (OSError, ssl.SSLError) as e:
        log("!! " + str(e))
    finally:
        sock.close()

server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(8)
print(server.getsockname()[1], flush=True)
while True:
    client, _ = server.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
)PY";
    }

    // Each step returns its reason on failure, so later steps never run without the certificate
    // files they need.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // The certificate is signed for ftp.<domain>, the same host that route() maps to the
        // loopback port, so the client's name check passes.
        const QString failed = makeTestCertificates(m_dir.path(), QStringLiteral("ftp.") + m_options.domain,
                                                    TestCertificate::SignedForHost);
        if (!failed.isEmpty())
            return failed;
        // Each key set here is read by the script as cfg[...] under the same name.
        QJsonObject config;
        config[QStringLiteral("cert")] = m_dir.filePath(QStringLiteral("server.pem"));
        config[QStringLiteral("key")] = m_dir.filePath(QStringLiteral("server.key"));
        config[QStringLiteral("user")] = m_options.user;
        config[QStringLiteral("password")] = m_options.password;
        // Passed through unchanged, and searched in the basename only. The default ^\. refuses
        // ".htaccess" in any folder, but not "a.htaccess".
        config[QStringLiteral("refuses")] = m_options.refuses;
        // The script text and configuration go to the base class, which runs them.
        startScript(script(), config);
        // A server that did not come up is reported only through this message, not an exception.
        return running() ? QString() : QStringLiteral("the server did not start");
    }

    // A copy, so the caller's options may change or go away after construction.
    Options m_options;
    // Set once by the constructor and never changed afterwards.
    QString m_whyNot;
};
