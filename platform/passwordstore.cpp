#include "platform/passwordstore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

PasswordStore *g_replacement = nullptr;

const QString kService = QStringLiteral("Nuvari");

// Runs a job to its end. The store answers asynchronously (and may ask the
// user to unlock it); the user's input waits meanwhile, so no command starts
// inside another.
PasswordStore::Result run(QKeychain::Job &job, const QString &key)
{
    job.setAutoDelete(false);
    // Never fall back to writing the password into a plain settings file.
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (job.error()) {
    case QKeychain::NoError:
        return PasswordStore::Result::Done;
    case QKeychain::EntryNotFound:
        return PasswordStore::Result::NotFound;
    default:
        return PasswordStore::Result::Unreachable;
    }
}

} // namespace

PasswordStore::Result PasswordStore::read(const QString &key, QString *password)
{
    QKeychain::ReadPasswordJob job(kService);
    const Result result = run(job, key);
    if (result == Result::Done)
        *password = job.textData();
    return result;
}

PasswordStore::Result PasswordStore::write(const QString &key, const QString &password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(password);
    return run(job, key);
}

PasswordStore::Result PasswordStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(kService);
    const Result result = run(job, key);
    return result == Result::NotFound ? Result::Done : result;
}

PasswordStore &passwordStore()
{
    static PasswordStore desktop;
    return g_replacement ? *g_replacement : desktop;
}

void setPasswordStore(PasswordStore *replacement)
{
    g_replacement = replacement;
}

} // namespace platform
