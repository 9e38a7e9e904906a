#pragma once

// A real vsftpd with FTPS on a free loopback port, with the settings real
// servers ship: encryption required for the login and the data, the data
// connections required to resume the control connection's TLS session. It
// logs in a throwaway system user made for it (vsftpd checks passwords
// through the system), whose home is in a temporary folder; the certificate
// and the authority that signed it are made here too. Everything goes when
// the object does: the process by its id, the user by its name.

#include "tests/support/ftp_server.h"
#include "tests/support/test_certificates.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

struct TestFtpsServerOptions {
    using Certificate = TestCertificate;
    QString domain = QStringLiteral("example.test");
    QString password = QStringLiteral("s3cret-Pass");
    Certificate certificate = Certificate::SignedForHost;
    QString denyFile; // names refused for every command, as vsftpd's deny_file ("{.*}": any beginning with ".")
    // Speaks TLS 1.3 and nothing older, and lets the data connections make
    // sessions of their own, as such servers must for libcurl to upload.
    bool tls13Only = false;
    // Reads what a client sends at no more than this many bytes a second (0: as fast as it comes),
    // as a server on a busy host does.
    int bytesPerSecond = 0;
};

class TestFtpsServer {
public:
    using Options = TestFtpsServerOptions;

    explicit TestFtpsServer(const Options &options = Options())
        : m_options(options)
    {
        m_whyNot = start();
        if (!m_whyNot.isEmpty())
            stop();
    }
    ~TestFtpsServer() { stop(); }

    // Why the server could not be started, or "" when it runs.
    QString whyNotRunning() const { return m_whyNot; }
    QString user() const { return m_user; }
    QString password() const { return m_options.password; }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    // The authority that signed the certificates, for the transfer to trust.
    QString authorityFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // Routes the real address ftp.<domain>:21 to this server.
    QString route() const { return QStringLiteral("ftp.%1:21:127.0.0.1:%2").arg(m_options.domain).arg(m_port); }
    // Every command and reply of the control connections, as the server saw them.
    QByteArray log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("vsftpd.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
        if (m_userMade) {
            run(QStringLiteral("userdel"), {QStringLiteral("-f"), m_user});
            m_userMade = false;
        }
    }

private:
    static QString run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        return runTool(program, arguments, input);
    }

    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A run of free ports below the range the system hands out by itself, so
    // that neither this server's nor another test's connections take them.
    static int freePorts(int count)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int first = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
            int port = first;
            while (port < first + count && loopbackPort(port, true))
                ++port;
            if (port == first + count)
                return first;
        }
        return 0;
    }

    QString start()
    {
        const QString program = QStringLiteral("/usr/sbin/vsftpd");
        if (!QFile::exists(program))
            return QStringLiteral("vsftpd is not installed");
        if (::geteuid() != 0)
            return QStringLiteral("vsftpd runs only as root, which can make the user it logs in");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // The user's sessions reach their home through the temporary folder.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("empty"));
        QString failed
            = makeTestCertificates(m_dir.path(), QStringLiteral("ftp.") + m_options.domain, m_options.certificate);
        if (!failed.isEmpty())
            return failed;

        m_user = QStringLiteral("nuvtest%1x%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(100000));
        failed = run(QStringLiteral("useradd"),
                     {QStringLiteral("-M"), QStringLiteral("-d"), home(), QStringLiteral("-s"),
                      QStringLiteral("/bin/sh"), m_user});
        if (!failed.isEmpty())
            return failed;
        m_userMade = true;
        failed = run(QStringLiteral("chpasswd"), {}, (m_user + u':' + m_options.password).toUtf8() + '\n');
        if (!failed.isEmpty())
            return failed;
        failed = run(QStringLiteral("chown"), {m_user, home()});
        if (!failed.isEmpty())
            return failed;

        const int passive = freePorts(20);
        m_port = freePorts(1);
        if (!passive || !m_port)
            return QStringLiteral("no free ports");
        QFile config(file("vsftpd.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return config.errorString();
        const QStringList lines = {
            QStringLiteral("listen=YES"),
            QStringLiteral("listen_ipv6=NO"),
            QStringLiteral("listen_address=127.0.0.1"),
            QStringLiteral("listen_port=%1").arg(m_port),
            QStringLiteral("background=NO"),
            QStringLiteral("anonymous_enable=NO"),
            QStringLiteral("local_enable=YES"),
            QStringLiteral("write_enable=YES"),
            QStringLiteral("local_umask=022"),
            QStringLiteral("pam_service_name=vsftpd"),
            QStringLiteral("secure_chroot_dir=") + file("empty"),
            QStringLiteral("ssl_enable=YES"),
            QStringLiteral("rsa_cert_file=") + file("server.pem"),
            QStringLiteral("rsa_private_key_file=") + file("server.key"),
            QStringLiteral("force_local_logins_ssl=YES"),
            QStringLiteral("force_local_data_ssl=YES"),
            QStringLiteral("require_ssl_reuse=%1")
                .arg(m_options.tls13Only ? QStringLiteral("NO") : QStringLiteral("YES")),
            QStringLiteral("pasv_enable=YES"),
            QStringLiteral("pasv_address=127.0.0.1"),
            QStringLiteral("pasv_min_port=%1").arg(passive),
            QStringLiteral("pasv_max_port=%1").arg(passive + 19),
            QStringLiteral("xferlog_enable=YES"),
            QStringLiteral("log_ftp_protocol=YES"),
            QStringLiteral("vsftpd_log_file=") + file("vsftpd.log"),
        };
        config.write(lines.join(u'\n').toUtf8() + '\n');
        if (!m_options.denyFile.isEmpty())
            config.write("deny_file=" + m_options.denyFile.toUtf8() + '\n');
        if (m_options.bytesPerSecond > 0)
            config.write("local_max_rate=" + QByteArray::number(m_options.bytesPerSecond) + '\n');
        config.close();
        if (m_options.tls13Only) {
            QFile openssl(file("openssl.cnf"));
            if (!openssl.open(QIODevice::WriteOnly))
                return openssl.errorString();
            openssl.write("openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n"
                          "[ssl_sect]\nsystem_default = system_default_sect\n"
                          "[system_default_sect]\nMinProtocol = TLSv1.3\n");
            openssl.close();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("OPENSSL_CONF"), file("openssl.cnf"));
            m_process.setProcessEnvironment(environment);
        }

        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {file("vsftpd.conf")});
        if (!m_process.waitForStarted(5000))
            return QStringLiteral("vsftpd could not be run: ") + m_process.errorString();
        for (int attempt = 0; attempt < 400; ++attempt) {
            if (m_process.state() != QProcess::Running)
                return QStringLiteral("vsftpd stopped: ") + QString::fromLocal8Bit(m_process.readAll()).trimmed();
            if (loopbackPort(m_port, false))
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return QStringLiteral("vsftpd does not answer");
    }

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_user;
    QString m_whyNot;
    bool m_userMade = false;
    int m_port = 0;
};
