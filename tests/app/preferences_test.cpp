/*
 * Checks how the preferences file is split, decoded, rewritten and located. parse keeps the first
 * line whole as the reserved line and splits the second line at TABs into the open and save
 * fields. encodingOf turns a field into an encoding, falling back to the system default. read
 * decodes the file in that default, and write puts back exactly two lines. Tests that depend on
 * the default install Mac OS Roman through MacRomanDefault for their whole scope, and setFolder
 * redirects the file's path until it is reset with an empty folder.
 */
#include "app/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Looks an encoding up by its Latin-1 name, so every expectation below can be written as a plain C
// string.
TextEncoding named(const char *name)
{
    return TextEncoding::fromName(QString::fromLatin1(name));
}

// Gives the whole file as bytes, or the marker "<missing>" when it cannot be opened, so a missing
// file fails a comparison with a readable value instead of passing as an empty array.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open is recorded as a
// failure while the calling test carries on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The machine's default replaced by Mac OS Roman for the test's length.
struct MacRomanDefault {
    MacRomanDefault() { TextEncoding::setSystemDefault(named("macintosh")); }
    // Resetting with an empty encoding when the scope ends keeps the override from reaching later
    // tests, even when an assertion leaves the test early.
    ~MacRomanDefault() { TextEncoding::setSystemDefault({}); }
};

} // namespace

TEST(PreferencesFile, splitsTheReservedLineAndTheTwoFields)
{
    struct Case {
        const char *text, *reserved, *open, *save;
    };
    // Only the first two lines count: a TAB in the first line stays in it, while the second line's
    // third field and any later lines are dropped. A missing line or field gives an empty string,
    // and an unknown name is kept as plain text at this stage.
    const Case cases[] = {
        {"", "", "", ""},
        {"one line only", "one line only", "", ""},
        {"one line only\n", "one line only", "", ""},
        {"r\nUTF-8\n", "r", "UTF-8", ""},
        {"r\n\twindows-1252\n", "r", "", "windows-1252"},
        {"r\nUTF-8\tmacintosh\n", "r", "UTF-8", "macintosh"},
        {"r\nUTF-8\tmacintosh\tmore text\n", "r", "UTF-8", "macintosh"},
        {"r\nno-such-encoding\tUTF-8\n", "r", "no-such-encoding", "UTF-8"},
        {"r\nUTF-8\tmacintosh\nthird\tline\nfourth\n", "r", "UTF-8", "macintosh"},
        {"a\tb\nUTF-8\tmacintosh\n", "a\tb", "UTF-8", "macintosh"},
        {"\nUTF-8\tmacintosh", "", "UTF-8", "macintosh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const PreferencesFile prefs = PreferencesFile::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(prefs.reservedLine, QString::fromLatin1(c.reserved));
        EXPECT_EQ(prefs.openField, QString::fromLatin1(c.open));
        EXPECT_EQ(prefs.saveField, QString::fromLatin1(c.save));
    }
}

TEST(PreferencesFile, aFieldNamesItsEncodingOrStandsForTheSystemDefault)
{
    MacRomanDefault macRoman;
    struct Case {
        const char *field, *encoding;
    };
    // An empty or unknown field stands for the system default, here Mac OS Roman, while a known
    // name matches regardless of case, so "utf-8" gives UTF-8.
    const Case cases[] = {
        {"", "macintosh"},
        {"UTF-8", "UTF-8"},
        {"utf-8", "UTF-8"},
        {"windows-1252", "windows-1252"},
        {"macintosh", "macintosh"},
        {"ISO-8859-2", "ISO-8859-2"},
        {"no-such-encoding", "macintosh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(PreferencesFile::encodingOf(QString::fromLatin1(c.field)), named(c.encoding));
    }
}

TEST(PreferencesFile, readsTheFirstTwoLinesInTheSystemDefaultEncoding)
{
    MacRomanDefault macRoman;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blgPreferences"));

    // A file that does not exist reads as three empty fields rather than as an error.
    const PreferencesFile missing = PreferencesFile::read(path);
    EXPECT_EQ(missing.reservedLine, QString());
    EXPECT_EQ(missing.openField, QString());
    EXPECT_EQ(missing.saveField, QString());

    // The first line holds a byte outside ASCII that decodes to é only under the Mac OS Roman
    // default; the third line must be ignored.
    put(path, "Caf\x8e\nUTF-8\twindows-1252\nthird\n");
    const PreferencesFile prefs = PreferencesFile::read(path);
    EXPECT_EQ(prefs.reservedLine, QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(prefs.openField, QStringLiteral("UTF-8"));
    EXPECT_EQ(prefs.saveField, QStringLiteral("windows-1252"));

    // A folder in the file's place counts as no file.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    EXPECT_EQ(PreferencesFile::read(dir.filePath(QStringLiteral("folder"))).openField, QString());
}

TEST(PreferencesFile, aRewriteKeepsLineOneAndWritesExactlyTwoLines)
{
    MacRomanDefault macRoman;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blgPreferences"));
    // The second line has only an open field and is followed by an empty line and two more lines,
    // all of which the rewrite must discard.
    put(path, "Caf\x8e\nUTF-8\n\nthird\nfourth\n");

    PreferencesFile prefs = PreferencesFile::read(path);
    prefs.openField = QStringLiteral("windows-1252");
    prefs.saveField = QStringLiteral("macintosh");
    ASSERT_TRUE(prefs.write(path));
    // Line one goes back out in the same default encoding, byte for byte, followed by the two
    // fields joined by a TAB and one newline.
    EXPECT_EQ(contents(path), QByteArray("Caf\x8e\nwindows-1252\tmacintosh\n"));

    // With no file at start, line 1 stays empty; a missing folder is made.
    const QString fresh = dir.filePath(QStringLiteral("config/blgPreferences"));
    // Brace order is reserved line, open field, save field; the config subfolder does not exist
    // yet, so write has to create it.
    ASSERT_TRUE((PreferencesFile {{}, QStringLiteral("UTF-8"), QStringLiteral("UTF-8")}.write(fresh)));
    EXPECT_EQ(contents(fresh), QByteArray("\nUTF-8\tUTF-8\n"));
}

TEST(PreferencesFile, aFileThatCannotBeWrittenGivesTheReason)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so the write must fail, give a reason and
    // leave that file's contents unchanged.
    put(dir.filePath(QStringLiteral("plain")), "not a folder");
    QString reason;
    EXPECT_FALSE((PreferencesFile {QStringLiteral("r"), QStringLiteral("UTF-8"), QStringLiteral("UTF-8")}.write(
        dir.filePath(QStringLiteral("plain/blgPreferences")), &reason)));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("plain"))), QByteArray("not a folder"));
}

TEST(PreferencesFile, livesInTheConfigurationFolderUnlessMovedForTests)
{
    PreferencesFile::setFolder(QStringLiteral("/somewhere/else"));
    EXPECT_EQ(PreferencesFile::path(), QStringLiteral("/somewhere/else/blgPreferences"));
    // An empty folder restores the configuration folder, of which the test only requires that it
    // ends in the file name and differs from the redirected one.
    PreferencesFile::setFolder({});
    EXPECT_TRUE(PreferencesFile::path().endsWith(QStringLiteral("/blgPreferences")));
    EXPECT_NE(PreferencesFile::folder(), QStringLiteral("/somewhere/else"));
}
