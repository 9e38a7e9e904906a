#include "app/preferences.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Empty stands for the user's configuration folder.
QString g_folder;
}

PreferencesFile PreferencesFile::parse(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    const QString line2 = lines.value(1);
    PreferencesFile prefs;
    prefs.reservedLine = lines.value(0);
    prefs.openField = line2.section(u'\t', 0, 0);
    prefs.saveField = line2.section(u'\t', 1, 1);
    return prefs;
}

QString PreferencesFile::text() const
{
    return reservedLine + u'\n' + openField + u'\t' + saveField + u'\n';
}

PreferencesFile PreferencesFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray head = file.readLine();
    head += file.readLine();
    return parse(TextEncoding::systemDefault().decode(head));
}

bool PreferencesFile::write(const QString &path, QString *error) const
{
    // The file is not hidden by a flag of its own: the configuration folder
    // is hidden already, and a leading dot would change the file's name.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("The folder \u201c%1\u201d cannot be made.").arg(parent));
    return platform::replaceFile(path, TextEncoding::systemDefault().encode(text()), error);
}

TextEncoding PreferencesFile::encodingOf(const QString &field)
{
    const TextEncoding named = TextEncoding::fromName(field);
    return named.isValid() ? named : TextEncoding::systemDefault();
}

QString PreferencesFile::path()
{
    return QDir(folder()).filePath(QStringLiteral("blgPreferences"));
}

QString PreferencesFile::folder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
}

void PreferencesFile::setFolder(const QString &folder)
{
    g_folder = folder;
}
