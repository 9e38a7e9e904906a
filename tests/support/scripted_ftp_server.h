#pragma once

// A small FTP server on a free loopback port whose failures are chosen by the
// test: it drops the line or stays silent at a chosen command, refuses a
// login after the first ones, refuses SIZE or MKD for chosen names, stops a
// file part-way as a host's limit does, and refuses some file names the way
// a common hosting server does (with encryption, it resets the passive data
// connection the client is still making its TLS handshake on, and only then
// answers the store command with its refusal). With encryption, it is
// required for the login and the data; each data connection may make a
// session of its own. Every connection it takes is logged as "** connection".

#include "tests/support/ftp_server.h"
#include "tests/support/test_certificates.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct TestScriptedFtpServerOptions {
    QString domain = QStringLiteral("example.test");
    QString user = QStringLiteral("tester");
    QString password = QStringLiteral("secret");
    bool tls = true; // encryption required; without, plain FTP only
    // A Python regular expression: a file whose name (without its folder)
    // matches it is refused by every command that names it, as a host's
    // filter of names does ("^\\." for every name beginning with a dot).
    QString refuses = QStringLiteral("^\\.");
    // What the server does at a chosen command instead of answering it.
    struct Fault {
        enum Action {
            DropsBefore, // drops the line without doing the command
            DropsAfter, // does the command (a store takes the whole file), then drops the line before its reply
            Silent, // neither does nor answers it, and says nothing more, the line kept open
            // Neither does nor answers it, reads nothing more, and keeps every
            // connection open even once the client closes its end, as a hung process does.
            Hangs,
            ClosesAfter, // does and answers the command, then closes the line
            DropsDuring, // a store takes `bytes` bytes of the file, then both connections drop, with no reply
            // The file the command names (for RNTO, the one being renamed) is
            // deleted first, as another client's rename would take it away,
            // then the command is done.
            FileGone,
            FileGoneThenDrops, // the file is deleted so, then the line drops without doing the command
            // A store takes `bytes` bytes of the file and then hangs, reading
            // nothing more and keeping every connection open.
            HangsDuring,
            // A store takes its data connection, secured where the login is,
            // and then hangs before any reply, keeping every connection open.
            HangsOpening,
            ClosesBefore, // closes the line without doing or answering the command, as a process that exits does
            // Does the command (a store takes the whole file) and never sends
            // its final reply, nor anything more, the line kept open.
            SilentAfter,
            // The file the command names (for RNTO, the one being renamed) is
            // cut to half its length first, as another client still writing
            // it would leave it, then the command is done.
            FileCut,
        };
        QString command; // "RNFR"
        QString name = QStringLiteral(".*"); // a Python regular expression the command's file name must match
        Action action = DropsBefore;
        int times = 1; // the first this many commands that match; 0, every one
        qint64 bytes = 0; // for DropsDuring
    };
    QList<Fault> faults;
    bool goneAfterDrop = false; // once it dropped the line, it closes every new connection unanswered
    int loginsTaken = 0; // logins after the first this many are refused with 530; 0, none is
    // Logins after the first this many are taken, then the first command
    // after the login meets this action, as with a server whose storage hangs
    // or that cuts every session; 0, every login is served.
    int loginsServed = 0;
    Fault::Action unservedLogin = Fault::Silent;
    bool tls13Only = false; // with encryption, it speaks nothing older than TLS 1.3
    bool renamesNothing = false; // RNFR is answered 502, as by a server that renames nothing
    QString refusesRenamingOnto; // a rename onto a name matching it is refused (550)
    QString refusesDeleting; // a name matching it is not deleted (550)
    // A name matching it is given no size, as by a server that forbids the
    // command: "550 NAME: Operation not permitted" where the file is there,
    // and "550 NAME: No such file or directory" where it is not.
    QString refusesSize;
    QString refusesMakingFolder; // a folder matching it is not made (550 with the reason)
    // A store takes this many bytes of the file, then answers with
    // storeLimitReply (lines apart by "\n"; "" answers nothing) and resets the
    // data connection, keeping the login's; 0, no limit.
    qint64 storeLimit = 0;
    // Every store's data is read at this many bytes a second, through a
    // small receive buffer, as over a slow line or a server's rate limit; 0,
    // as fast as it comes.
    qint64 storeBytesPerSecond = 0;
    // A store is answered this long after the last of its data was read, as
    // by a server that writes the file out before it replies; 0, at once.
    int storeReplyDelayMs = 0;
    QString storeLimitReply = QStringLiteral("552 Transfer aborted: file size limit of the account exceeded");
};

class TestScriptedFtpServer : public PythonTestServer {
public:
    using Options = TestScriptedFtpServerOptions;
    using Fault = Options::Fault;

    explicit TestScriptedFtpServer(const Options &options = Options())
        : m_options(options)
    {
        m_whyNot = start();
    }

    QString whyNotRunning() const { return m_whyNot; }
    QString authorityFile() const { return m_options.tls ? m_dir.filePath(QStringLiteral("ca.pem")) : QString(); }
    // Routes the real address ftp.<domain>:21 to this server.
    QString route() const { return QStringLiteral("ftp.%1:21:127.0.0.1:%2").arg(m_options.domain).arg(port()); }
    int connections() const { return static_cast<int>(log().count("** connection")); }
    // How often the server was sent a command line beginning with this.
    int sent(const QByteArray &line) const { return static_cast<int>(log().count("<- " + line)); }

private:
    static const char *script()
    {
        return R"PY(
import json, os, re, socket, ssl, struct, sys, threading, time

cfg = json.loads(sys.stdin.readline())
home = os.path.realpath(cfg["home"])
refused = re.compile(cfg["refuses"]) if cfg["refuses"] else None
if cfg["tls"]:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cfg["cert"], cfg["key"])
    if cfg["tls13Only"]:
        context.minimum_version = ssl.TLSVersion.TLSv1_3
hung = threading.Event()
log_lock = threading.Lock()
faults = [dict(f, left=f["times"] or -1) for f in cfg["faults"]]
logins = [0]
gone = [False]

def log(text):
    with log_lock:
        with open(cfg["log"], "a") as f:
            f.write(text + "\n")

def matches(pattern, name):
    return bool(pattern) and re.search(pattern, os.path.basename(name)) is not None

class Dropped(Exception):
    pass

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
        self.unserved = None
        self.bytes = 0
        self.closes = False
        self.cut = 0
        self.hangs_at = 0
        self.hangs_opening = False

    def reply(self, line):
        log("-> " + line)
        if self.closes:
            # The reply and the end of the line go out together, so that the
            # client finds the line closed as soon as it has read the reply.
            self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_CORK, 1)
        self.sock.sendall((line + "\r\n").encode())

    def path(self, name):
        joined = os.path.normpath(os.path.join(self.cwd, name))
        return os.path.join(home, joined.lstrip("/"))

    def refuses(self, name):
        if refused and refused.search(os.path.basename(name)):
            self.reply("550 %s: Forbidden filename" % name)
            return True
        return False

    def fault(self, verb, arg):
        if self.unserved and verb not in ("AUTH", "USER", "PASS", "PBSZ", "PROT", "QUIT"):
            return self.unserved
        for f in faults:
            if f["command"] == verb and f["left"] != 0 and re.search(f["name"], os.path.basename(arg)):
                f["left"] -= 1
                self.bytes = f["bytes"]
                return f["action"]
        return None

    def drop(self):
        log("!! dropped")
        gone[0] = cfg["goneAfterDrop"]
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        raise Dropped()

    def passive(self):
        if self.listener:
            self.listener.close()
        self.listener = socket.socket()
        if cfg["storeBytesPerSecond"]:
            # A small window, so that what the server has not read waits at the client's end.
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 32768)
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
        first = True
        while True:
            raw = self.reader.readline()
            if not raw:
                return
            if first:
                # Counted only once it speaks: a port that is only probed is no connection.
                log("** connection")
                first = False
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
            action = self.fault(verb, arg)
            if action == "silent":
                log("!! silent")
                while self.reader.readline():
                    pass
                return
            if action == "closesBefore":
                self.sock.shutdown(socket.SHUT_RDWR)
                log("!! closed")
                return
            if action == "hangs":
                log("!! hung")
                hung.wait()
                return
            if action in ("fileGone", "fileGoneThenDrops", "fileCut"):
                taken = self.rnfr if verb == "RNTO" else self.path(arg)
                if taken and os.path.isfile(taken) and action == "fileCut":
                    os.truncate(taken, os.path.getsize(taken) // 2)
                    log("!! cut " + os.path.basename(taken))
                elif taken and os.path.isfile(taken):
                    os.remove(taken)
                    log("!! removed " + os.path.basename(taken))
            if action in ("dropsBefore", "fileGoneThenDrops"):
                self.drop()
            self.after = action == "dropsAfter"
            self.silent_after = action == "silentAfter"
            self.closes = action == "closesAfter"
            self.cut = self.bytes if action == "dropsDuring" else 0
            self.hangs_at = int(self.bytes) if action == "hangsDuring" else 0
            self.hangs_opening = action == "hangsOpening"
            if handler(arg) == "quit":
                return
            if self.closes:
                self.sock.shutdown(socket.SHUT_RDWR)
                log("!! closed")
                return

    def answer(self, line):
        # The reply to the command being done, unless the line is to drop before it.
        if self.after:
            self.drop()
        if self.silent_after:
            log("!! silent")
            while self.reader.readline():
                pass
            raise Dropped()
        self.reply(line)

    def do_AUTH(self, arg):
        if not cfg["tls"]:
            self.reply("502 AUTH not implemented")
            return
        if arg.upper() not in ("TLS", "SSL"):
            self.reply("504 AUTH %s unsupported" % arg)
            return
        self.reply("234 AUTH %s successful" % arg)
        self.sock = context.wrap_socket(self.sock, server_side=True)
        self.reader = self.sock.makefile("rb")

    def do_USER(self, arg):
        if cfg["tls"] and not isinstance(self.sock, ssl.SSLSocket):
            self.reply("550 SSL/TLS required on the control channel")
            return
        self.user = arg
        self.reply("331 Password required for %s" % arg)

    def do_PASS(self, arg):
        if self.user == cfg["user"] and arg == cfg["password"] and not (
                cfg["loginsTaken"] and logins[0] >= cfg["loginsTaken"]):
            logins[0] += 1
            self.logged_in = True
            if cfg["loginsServed"] and logins[0] > cfg["loginsServed"]:
                self.unserved = cfg["unservedLogin"]
            self.answer("230 User %s logged in" % self.user)
        else:
            self.answer("530 Login incorrect.")

    def do_PBSZ(self, arg):
        self.reply("200 PBSZ 0 successful")

    def do_PROT(self, arg):
        self.protected = arg.upper() == "P"
        self.reply("200 Protection set to %s" % arg)

    def do_PWD(self, arg):
        self.answer('257 "%s" is the current directory' % self.cwd)

    def do_CWD(self, arg):
        target = os.path.normpath(os.path.join(self.cwd, arg))
        if os.path.isdir(self.path(arg)):
            self.cwd = target
            self.answer("250 CWD command successful")
        else:
            self.answer("550 %s: No such file or directory" % arg)

    def do_MKD(self, arg):
        if matches(cfg["refusesMakingFolder"], arg):
            self.answer("550 %s: Quota of folders reached" % arg)
            return
        try:
            os.mkdir(self.path(arg))
            self.answer('257 "%s" - Directory successfully created' % arg)
        except OSError as e:
            self.answer("550 %s: %s" % (arg, e.strerror))

    def do_TYPE(self, arg):
        self.answer("200 Type set to %s" % arg)

    def do_EPSV(self, arg):
        self.answer("229 Entering Extended Passive Mode (|||%d|)" % self.passive())

    def do_PASV(self, arg):
        port = self.passive()
        self.answer("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))

    def do_STOR(self, arg):
        if self.listener is None:
            self.reply("425 Unable to build data connection")
            return
        if cfg["tls"] and refused and refused.search(os.path.basename(arg)):
            self.reset_data()
            self.reply("550 %s: Forbidden filename" % arg)
            return
        if self.refuses(arg):
            return
        if self.hangs_opening:
            conn = self.data()
            log("!! hung")
            hung.wait()
        self.reply("150 Opening BINARY mode data connection for %s" % arg)
        limit = int(self.cut or cfg["storeLimit"])
        with open(self.path(arg), "wb") as f:
            conn = self.data()
            taken = 0
            while True:
                if self.hangs_at and taken >= self.hangs_at:
                    log("!! hung")
                    hung.wait()
                wanted = 65536 if not limit else min(65536, limit - taken + 1)
                rate = cfg["storeBytesPerSecond"]
                if rate:
                    wanted = min(wanted, max(1, rate // 20))
                    time.sleep(wanted / rate)
                chunk = conn.recv(min(wanted, self.hangs_at - taken) if self.hangs_at else wanted)
                if not chunk:
                    break
                if limit and taken + len(chunk) > limit:
                    f.write(chunk[:limit - taken])
                    f.flush()
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    if self.cut:
                        # The line drops part-way: both connections go, with no reply.
                        conn.close()
                        self.drop()
                    # As a host's limit does: the reply first, then the data connection reset.
                    for line in cfg["storeLimitReply"].split("\n") if cfg["storeLimitReply"] else []:
                        self.reply(line)
                    conn.close()
                    return
                taken += len(chunk)
                f.write(chunk)
            if isinstance(conn, ssl.SSLSocket):
                try:
                    conn = conn.unwrap()
                except (OSError, ssl.SSLError):
                    pass
            conn.close()
        time.sleep(cfg["storeReplyDelayMs"] / 1000)
        self.answer("226 Transfer complete")

    def do_SIZE(self, arg):
        if self.refuses(arg):
            return
        if matches(cfg["refusesSize"], arg) and os.path.isfile(self.path(arg)):
            self.answer("550 %s: Operation not permitted" % arg)
        elif os.path.isfile(self.path(arg)):
            self.answer("213 %d" % os.path.getsize(self.path(arg)))
        else:
            self.answer("550 %s: No such file or directory" % arg)

    def do_RNFR(self, arg):
        if cfg["renamesNothing"]:
            self.reply("502 RNFR not implemented")
            return
        if self.refuses(arg):
            return
        if os.path.exists(self.path(arg)):
            self.rnfr = self.path(arg)
            self.answer("350 File or directory exists, ready for destination name")
        else:
            self.answer("550 %s: No such file or directory" % arg)

    def do_RNTO(self, arg):
        source, self.rnfr = self.rnfr, None
        if self.refuses(arg):
            return
        if source is None:
            self.reply("503 Bad sequence of commands")
            return
        if matches(cfg["refusesRenamingOnto"], arg):
            self.answer("550 %s: Rename not permitted" % arg)
            return
        if not os.path.exists(source):
            self.answer("550 %s: No such file or directory" % os.path.basename(source))
            return
        os.replace(source, self.path(arg))
        self.answer("250 Rename successful")

    def do_DELE(self, arg):
        if self.refuses(arg):
            return
        if matches(cfg["refusesDeleting"], arg):
            self.answer("550 %s: Permission denied" % arg)
            return
        try:
            os.remove(self.path(arg))
            self.answer("250 DELE command successful")
        except OSError as e:
            self.answer("550 %s: %s" % (arg, e.strerror))

    def do_QUIT(self, arg):
        self.reply("221 Goodbye.")
        return "quit"

def serve(sock):
    try:
        Session(sock).run()
    except Dropped:
        pass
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
    if gone[0]:
        log("** connection")
        client.close()
        continue
    threading.Thread(target=serve, args=(client,), daemon=True).start()
)PY";
    }

    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QJsonObject config;
        if (m_options.tls) {
            const QString failed = makeTestCertificates(m_dir.path(), QStringLiteral("ftp.") + m_options.domain,
                                                        TestCertificate::SignedForHost);
            if (!failed.isEmpty())
                return failed;
            config[QStringLiteral("cert")] = m_dir.filePath(QStringLiteral("server.pem"));
            config[QStringLiteral("key")] = m_dir.filePath(QStringLiteral("server.key"));
        }
        config[QStringLiteral("tls")] = m_options.tls;
        config[QStringLiteral("user")] = m_options.user;
        config[QStringLiteral("password")] = m_options.password;
        config[QStringLiteral("refuses")] = m_options.refuses;
        config[QStringLiteral("goneAfterDrop")] = m_options.goneAfterDrop;
        config[QStringLiteral("loginsTaken")] = m_options.loginsTaken;
        config[QStringLiteral("refusesSize")] = m_options.refusesSize;
        config[QStringLiteral("refusesDeleting")] = m_options.refusesDeleting;
        config[QStringLiteral("refusesMakingFolder")] = m_options.refusesMakingFolder;
        config[QStringLiteral("storeLimit")] = static_cast<double>(m_options.storeLimit);
        config[QStringLiteral("storeLimitReply")] = m_options.storeLimitReply;
        config[QStringLiteral("storeBytesPerSecond")] = static_cast<double>(m_options.storeBytesPerSecond);
        config[QStringLiteral("storeReplyDelayMs")] = m_options.storeReplyDelayMs;
        config[QStringLiteral("tls13Only")] = m_options.tls13Only;
        config[QStringLiteral("renamesNothing")] = m_options.renamesNothing;
        config[QStringLiteral("refusesRenamingOnto")] = m_options.refusesRenamingOnto;
        static const char *const actions[]
            = {"dropsBefore", "dropsAfter",        "silent",      "hangs",        "closesAfter",  "dropsDuring",
               "fileGone",    "fileGoneThenDrops", "hangsDuring", "hangsOpening", "closesBefore", "silentAfter",
               "fileCut"};
        config[QStringLiteral("loginsServed")] = m_options.loginsServed;
        config[QStringLiteral("unservedLogin")] = QString::fromLatin1(actions[m_options.unservedLogin]);
        QJsonArray faults;
        for (const Fault &fault : m_options.faults) {
            faults.append(QJsonObject {{QStringLiteral("command"), fault.command},
                                       {QStringLiteral("name"), fault.name},
                                       {QStringLiteral("action"), QString::fromLatin1(actions[fault.action])},
                                       {QStringLiteral("times"), fault.times},
                                       {QStringLiteral("bytes"), static_cast<double>(fault.bytes)}});
        }
        config[QStringLiteral("faults")] = faults;
        startScript(script(), config);
        return running() ? QString() : QStringLiteral("the server did not start");
    }

    Options m_options;
    QString m_whyNot;
};
