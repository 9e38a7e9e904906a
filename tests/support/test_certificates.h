#pragma once

// Certificates for the tests' own FTPS servers: an authority the test hands
// the transfer to trust, and a server certificate it signed (or not).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <thread>

// Runs a tool to its end; its error output when it fails, else "". Tests
// running side by side make and remove users at the same moment: a tool
// that finds the user files locked by another is run again.
inline QString runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QString failed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForStarted(5000))
            return QStringLiteral("%1 could not be run: %2").arg(program, process.errorString());
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(30000);
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return {};
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        failed = QStringLiteral("%1 failed: %2").arg(program, output);
        if (!output.contains(QStringLiteral("lock"), Qt::CaseInsensitive))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return failed;
}

enum class TestCertificate {
    SignedForHost, // names the host, signed by the authority the test hands the transfer
    ForOtherHost, // signed by the same authority, for another host name
    SelfSigned, // names the host but signed by nobody known
};

// Makes the authority (ca.pem, ca.key) and the server's certificate
// (server.pem, server.key) in folder; why not, or "" when made.
inline QString makeTestCertificates(const QString &folder, const QString &host, TestCertificate certificate)
{
    const auto file = [&](const char *name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    const QString other = QStringLiteral("ftp.other-host.test");
    // RSA: the one cipher vsftpd offers for TLS 1.2 by default needs it.
    const QStringList key = {QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes")};
    QString failed
        = runTool(QStringLiteral("openssl"),
                  QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + key
                      + QStringList {QStringLiteral("-keyout"), file("ca.key"), QStringLiteral("-out"), file("ca.pem"),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=Test authority"),
                                     QStringLiteral("-days"), QStringLiteral("2")});
    if (!failed.isEmpty())
        return failed;
    const QString name = certificate == TestCertificate::ForOtherHost ? other : host;
    if (certificate == TestCertificate::SelfSigned)
        return runTool(QStringLiteral("openssl"),
                       QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + key
                           + QStringList {QStringLiteral("-keyout"), file("server.key"), QStringLiteral("-out"),
                                          file("server.pem"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                                          QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:") + name,
                                          QStringLiteral("-days"), QStringLiteral("2")});
    failed = runTool(QStringLiteral("openssl"),
                     QStringList {QStringLiteral("req")} + key
                         + QStringList {QStringLiteral("-keyout"), file("server.key"), QStringLiteral("-out"),
                                        file("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name});
    if (!failed.isEmpty())
        return failed;
    QFile extensions(file("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return extensions.errorString();
    extensions.write("subjectAltName=DNS:" + name.toUtf8() + '\n');
    extensions.close();
    return runTool(QStringLiteral("openssl"),
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), file("server.csr"),
                    QStringLiteral("-CA"), file("ca.pem"), QStringLiteral("-CAkey"), file("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), file("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), file("server.ext")});
}
