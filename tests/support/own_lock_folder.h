#pragma once

#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>

// Gives the test process a home of its own to keep its locks below, which the
// processes it forks or starts share: the program keeps its locks there (one
// upload of a site at a time among the user's programs), and the test
// programs that run side by side each upload the same site, every one to a
// server of its own. A process a test starts finds the home in its environment.
inline QString useOwnLockFolder()
{
    static const char kVariable[] = "NUVARI_TEST_LOCK_HOME";
    QString home = qEnvironmentVariable(kVariable);
    if (home.isEmpty()) {
        static QTemporaryDir made;
        if (!made.isValid())
            return {};
        home = made.path();
        qputenv(kVariable, QFile::encodeName(home));
    }
    platform::setLockHome(home);
    return home;
}

// Keeps the locks below a home of the test's own while it lives, apart from
// every other test's in the process.
struct LocksBelowOwnHome {
    QTemporaryDir home;
    LocksBelowOwnHome() { platform::setLockHome(home.path()); }
    ~LocksBelowOwnHome()
    {
        platform::detail::setBeforeLocking({});
        useOwnLockFolder();
    }
    LocksBelowOwnHome(const LocksBelowOwnHome &) = delete;
    LocksBelowOwnHome &operator=(const LocksBelowOwnHome &) = delete;
    QByteArray folder() const { return QFile::encodeName(home.path() + QStringLiteral("/.cache/nuvari/locks")); }
    QByteArray path(const QByteArray &name) const { return folder() + '/' + name; }
};
