// The desktop's credential store, reached through QtKeychain. Built as a
// module of its own: only a blog with a server ever asks for a password, so
// the program loads the library on the first password read or kept.

#include "platform/passwords/request.h"

#include <QEventLoop>
#include <QString>

#include <qt6keychain/keychain.h>

using namespace passwords;

namespace {

// Runs a job to its end. The store answers asynchronously (and may ask the
// user to unlock it); the user's input waits meanwhile, so no command starts
// inside another.
Answer run(QKeychain::Job &job, const QString &key)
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
        return Done;
    case QKeychain::EntryNotFound:
        return NotFound;
    default:
        return Unreachable;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
nuvariPasswordRequest(int request, const QString *service, const QString *key, const QString *password, QString *found)
{
    switch (request) {
    case Read: {
        QKeychain::ReadPasswordJob job(*service);
        const Answer answer = run(job, *key);
        if (answer == Done)
            *found = job.textData();
        return answer;
    }
    case Write: {
        QKeychain::WritePasswordJob job(*service);
        job.setTextData(*password);
        return run(job, *key);
    }
    case Remove: {
        QKeychain::DeletePasswordJob job(*service);
        return run(job, *key);
    }
    default:
        return Unreachable;
    }
}
