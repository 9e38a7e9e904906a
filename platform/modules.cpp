#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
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
        folder = QDir::cleanPath(folder + u'/' + module + QStringLiteral(".so"));
    return folders;
}

} // namespace

QFunctionPointer moduleFunction(const QString &module, const char *function, QString *why)
{
    // Loaded modules stay for the run, as the functions taken from them are
    // kept by their callers; the table is never destroyed, so that it still
    // holds them as the program ends.
    static auto &loaded = *new QHash<QString, QLibrary *>;
    QLibrary *library = loaded.value(module);
    if (!library) {
        const QStringList places = candidates(module);
        QString failure = QStringLiteral("The module \u201c%1\u201d is not installed (looked for %2).")
                              .arg(module, places.join(QStringLiteral(", ")));
        for (const QString &candidate : places) {
            if (!QFile::exists(candidate))
                continue;
            auto *found = new QLibrary(candidate);
            if (found->load()) {
                library = found;
                break;
            }
            failure
                = QStringLiteral("The module \u201c%1\u201d could not be loaded: %2").arg(module, found->errorString());
            delete found;
        }
        if (!library) {
            if (why)
                *why = failure;
            return nullptr;
        }
        loaded.insert(module, library);
    }
    const QFunctionPointer found = library->resolve(function);
    if (!found && why)
        *why = QStringLiteral("The module \u201c%1\u201d has no function %2.")
                   .arg(module, QString::fromLatin1(function));
    return found;
}

} // namespace platform
