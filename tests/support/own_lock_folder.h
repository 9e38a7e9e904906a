#pragma once

#include "platform/files.h"

#include <QTemporaryDir>

// Gives the test process a lock folder of its own, which the processes it
// forks share: the program keeps its locks there (one upload of a site at a
// time among the user's programs), and the test programs that run side by
// side each upload the same site, every one to a server of its own.
inline QString useOwnLockFolder()
{
    static QTemporaryDir folder;
    if (folder.isValid())
        platform::setLockFolder(folder.path());
    return folder.path();
}
