#include "app/ui/app.h"

#include "app/preferences.h"
#include "platform/ui/dialogs.h"

#include <QDir>

// The preferences file: read at start, rewritten by the preferences dialog.

void App::readPrefs()
{
    const PreferencesFile prefs = PreferencesFile::read(PreferencesFile::path());
    reservedLine = prefs.reservedLine;
    openTextEncoding = PreferencesFile::encodingOf(prefs.openField);
    saveTextEncoding = PreferencesFile::encodingOf(prefs.saveField);
}

void App::writePrefs()
{
    // Both names are always written, the system default under its own name,
    // so a later change of the system's default leaves the choice as it was.
    const PreferencesFile prefs {reservedLine, openTextEncoding.internetName(), saveTextEncoding.internetName()};
    const QString path = PreferencesFile::path();
    QString reason;
    if (!prefs.write(path, &reason)) {
        platform::dialogs().message(QStringLiteral("Nuvari could not save its preferences in \u201c%1\u201d.\n\n%2\n\n"
                                                   "The text encodings you chose are used until you quit Nuvari.")
                                        .arg(QDir::toNativeSeparators(path), reason));
    }
}
