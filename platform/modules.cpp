#include "platform/modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QStringList>

namespace platform {

namespace {

// The installed module beside the program's libraries, else the one the build made.
QStringList candidates(const QString &module)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../" NUVARI_MODULE_INSTALL_DIR);
    folders << QStringLiteral(NUVARI_MODULE_BUILD_DIR);
    for (QString &folder : folders)
        folder += u'/' + module + QStringLiteral(".so");
    return folders;
}

} // namespace

QFunctionPointer moduleFunction(const QString &module, const char *function)
{
    // Loaded modules stay for the run, as the functions taken from them are kept by their callers.
    static QHash<QString, QLibrary *> loaded;
    QLibrary *library = loaded.value(module);
    if (!library) {
        for (const QString &candidate : candidates(module)) {
            if (!QFile::exists(candidate))
                continue;
            auto *found = new QLibrary(candidate);
            if (found->load()) {
                library = found;
                break;
            }
            delete found;
        }
        if (!library)
            return nullptr;
        loaded.insert(module, library);
    }
    return library->resolve(function);
}

} // namespace platform
