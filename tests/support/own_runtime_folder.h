#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Gives the test process a runtime folder of its own, which the processes it
// forks share: the program keeps its locks there (one upload of a site at a
// time on a computer), and the test programs that run side by side each
// upload the same site, every one to a server of its own.
inline void useOwnRuntimeFolder()
{
    static QTemporaryDir folder;
    if (folder.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
}
