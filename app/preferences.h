#pragma once

#include "platform/textencoding.h"

#include <QString>

// The preferences file "blgPreferences": two lines in the system's default
// encoding. Line 1 is reserved and goes back exactly as it was read; line 2
// holds the internet names of the encoding blog documents are read in and of
// the one they are saved in, separated by a TAB.
struct PreferencesFile {
    QString reservedLine;
    QString openField;
    QString saveField;

    // Splits the file's text. Only the first two lines count; text after a
    // second TAB on line 2 is ignored.
    static PreferencesFile parse(const QString &text);
    // The two lines, each ending in a line feed.
    QString text() const;

    // The file's first two lines; all empty when it is missing or cannot be read.
    static PreferencesFile read(const QString &path);
    // Replaces the file in one step, so that a failure leaves the old file whole.
    // Returns false with the reason when it cannot be written.
    bool write(const QString &path, QString *error = nullptr) const;

    // The encoding a field names; the system default when it is empty or unknown.
    static TextEncoding encodingOf(const QString &field);

    // blgPreferences in the preferences folder.
    static QString path();
    // The user's configuration folder, or the one put in its place.
    static QString folder();
    // Puts another folder in place of the user's (tests); "" restores it.
    static void setFolder(const QString &folder);
};
