/*
 * Checks the file work of publishing inside a throwaway folder that QTemporaryDir removes at scope
 * end. The tests cover copying a picture only when its copy is older, placing media through
 * MediaCopier, naming temporary files, putting media problems into one message, and replacing a
 * page in one step. The make helper writes a file with a set modification time so that ages
 * compare exactly. The leftovers helper looks for ".tmp" files, so each test can check that no
 * unfinished temporary file is left beside the output.
 */
#include "publish/sitefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <sys/types.h>
#include <utility>

namespace {

// A fixed instant, so that copy ages set with addSecs compare exactly rather than depending on the
// clock.
const QDateTime kNoon = QDateTime(QDate(2025, 6, 1), QTime(12, 0));

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closing after the write flushes the bytes before the time is set, so no later flush moves it.
// setFileTime needs an open file, hence the second open for reading.
void make(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList leftovers(const QString &folder)
{
    // Hidden is needed because temporary names begin with a dot, as the TemporaryFiles test shows.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp"));
}

} // namespace

// The copy is made when missing and replaced when older. An equal or newer copy keeps its bytes.
TEST(CopyIfNewer, makesAMissingCopyReplacesAnOlderOneAndLeavesOneAtLeastAsNew)
{
    struct Case {
        const char *why;
        int copyAgeSeconds; // relative to the source; no copy when absent
        bool hasCopy;
        bool replaced;
    };
    const Case cases[] = {
        {"missing copy", 0, false, true},
        {"older copy", -60, true, true},
        {"equal copy", 0, true, false},
        {"newer copy", 60, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("pic.jpg"));
        const QString folder = dir.filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkdir(folder));
        make(source, "new picture", kNoon);
        const QString copy = folder + QStringLiteral("/pic.jpg");
        if (c.hasCopy)
            make(copy, "old picture", kNoon.addSecs(c.copyAgeSeconds));

        QString why;
        EXPECT_TRUE(copyIfNewer(source, folder, &why)) << why.toStdString();
        EXPECT_EQ(contents(copy), c.replaced ? QByteArray("new picture") : QByteArray("old picture"));
        if (c.replaced) { // the copy is as new as its source, so the next publish leaves it
            // The replaced copy carries its source's time, so on the next publish it counts as
            // equal and is left in place.
            EXPECT_EQ(QFileInfo(copy).lastModified(), kNoon);
        }
        EXPECT_TRUE(leftovers(folder).isEmpty());
    }
}

TEST(CopyIfNewer, aFailedCopyKeepsThePreviousCopyAndTellsWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkdir(folder));
    make(folder + QStringLiteral("/pic.jpg"), "old picture", kNoon);

    // A source that is gone, and one that is newer but cannot be read through.
    const QString gone = dir.filePath(QStringLiteral("gone/pic.jpg"));
    // A folder named like the picture exists but cannot be read as a file. The gone source has no
    // parent folder at all.
    const QString unreadable = dir.filePath(QStringLiteral("pic.jpg"));
    ASSERT_TRUE(QDir().mkdir(unreadable));
    // Each failure must return false with a reason, leave the old copy's bytes intact and leave no
    // temporary file.
    for (const QString &source : {gone, unreadable}) {
        SCOPED_TRACE(source.toStdString());
        QString why;
        EXPECT_FALSE(copyIfNewer(source, folder, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(contents(folder + QStringLiteral("/pic.jpg")), QByteArray("old picture"));
        EXPECT_TRUE(leftovers(folder).isEmpty());
    }
}

// A folder in the way of the copy is reported as a failure, and it is still there afterwards.
TEST(CopyIfNewer, refusesToReplaceAFolderOfTheSameName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    make(dir.filePath(QStringLiteral("pic.jpg")), "picture", kNoon);
    const QString folder = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/pic.jpg")));
    QString why;
    EXPECT_FALSE(copyIfNewer(dir.filePath(QStringLiteral("pic.jpg")), folder, &why));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/pic.jpg")).isDir());
}

// A missing file counts as usable as long as its folder exists. A folder path, a path under a
// missing folder and an empty string do not.
TEST(UsableMedia, isAPathThatNamesNoFolderInAFolderThatIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    make(dir.filePath(QStringLiteral("pic.jpg")), "picture", kNoon);
    EXPECT_TRUE(usableMedia(dir.filePath(QStringLiteral("pic.jpg"))));
    EXPECT_TRUE(usableMedia(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(usableMedia(dir.path()));
    EXPECT_FALSE(usableMedia(dir.filePath(QStringLiteral("no folder/pic.jpg"))));
    EXPECT_FALSE(usableMedia(QString()));
}

// The first source to claim a copy name keeps it, even though second is newer. Placing the same
// source again still returns the name but is reported only once. Both missing files are reported,
// the second with no shownInstead because its namesake was never copied. A name reserved through
// keepClearOf is refused and never written.
TEST(MediaCopier, tellsEachCopyThatFailedAndPicturesThatWouldShareACopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("other"))));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString first = dir.filePath(QStringLiteral("pic.jpg"));
    const QString second = dir.filePath(QStringLiteral("other/pic.jpg"));
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    const QString missingToo = dir.filePath(QStringLiteral("other/missing.jpg"));
    const QString pageLike = dir.filePath(QStringLiteral("Rome.html"));
    make(first, "first", kNoon);
    make(second, "second", kNoon.addSecs(60));
    make(pageLike, "not a page", kNoon);

    MediaCopier copier(folder);
    copier.keepClearOf({QStringLiteral("Rome.html")});
    EXPECT_EQ(copier.place(first), QStringLiteral("pic.jpg"));
    EXPECT_EQ(copier.place(first), QStringLiteral("pic.jpg"));
    EXPECT_EQ(copier.place(second), QStringLiteral("pic.jpg"));
    EXPECT_EQ(copier.place(second), QStringLiteral("pic.jpg"));
    EXPECT_EQ(copier.place(missing), QStringLiteral("missing.jpg"));
    EXPECT_EQ(copier.place(missingToo), QStringLiteral("missing.jpg"));
    EXPECT_EQ(copier.place(pageLike), QStringLiteral("Rome.html"));

    QStringList told;
    QStringList shownInstead;
    for (const MediaProblem &problem : copier.problems()) {
        told << problem.source;
        shownInstead << problem.shownInstead;
    }
    EXPECT_EQ(told, (QStringList {second, missing, missingToo, pageLike}));
    // The pages show the copied one where they would show the other of its name; the others they
    // miss, one whose namesake was not copied either among them.
    EXPECT_EQ(shownInstead, (QStringList {first, QString(), QString(), QString()}));
    EXPECT_EQ(contents(folder + QStringLiteral("/pic.jpg")), QByteArray("first"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Rome.html")));
}

// The dotted source takes "_.x.jpg" first, so the source really named that way is refused and
// reported. The problem list is compared whole, including the exact reason text.
TEST(MediaCopier, copiesADotNameUnderALeadingUnderscoreAndTellsAPictureWhoseCopyWouldShareThatName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString dotted = dir.filePath(QStringLiteral(".x.jpg"));
    const QString underscored = dir.filePath(QStringLiteral("_.x.jpg"));
    make(dotted, "dotted", kNoon);
    make(underscored, "underscored", kNoon.addSecs(60));

    MediaCopier copier(folder);
    EXPECT_EQ(copier.place(dotted), QStringLiteral("_.x.jpg"));
    EXPECT_EQ(copier.place(underscored), QStringLiteral("_.x.jpg"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("_.x.jpg")});
    EXPECT_EQ(contents(folder + QStringLiteral("/_.x.jpg")), QByteArray("dotted"));
    const MediaProblem told {
        underscored,
        QStringLiteral(
            "Its copy would be named \u201C_.x.jpg\u201D like that of %1, which the pages show in its place.")
            .arg(dotted),
        dotted};
    EXPECT_EQ(copier.problems(), QList<MediaProblem> {told});
}

TEST(TemporaryFiles, areKnownByExactlyTheNamesThisProgramWrites)
{
    // The extremes are pid_t's largest value and quint64's largest, so a round trip at the widest
    // numbers the name can carry is checked as well.
    const qint64 largestProcess = std::numeric_limits<pid_t>::max();
    const quint64 largestNumber = std::numeric_limits<quint64>::max();
    for (const auto &[process, number] :
         {std::pair<qint64, quint64> {1, 0}, {2607, 1}, {largestProcess, largestNumber}}) {
        const QString name = temporaryFileName(process, number);
        // Each written name must parse back to the process it was made with.
        EXPECT_EQ(temporaryFileProcess(name), process) << name.toStdString();
    }

    // Near misses are the user's files, or another program's: never taken for a publish's.
    const char *others[] = {
        ".nuvari-000002607-1.tmp", // a process printed with leading zeros
        ".nuvari-2607-01.tmp", // a number printed with a leading zero
        ".nuvari-2607-12345678901234567890123.tmp", // a number past any this program counts to
        ".nuvari-2607-18446744073709551616.tmp", // one past the largest number
        ".nuvari-2147483648-1.tmp", // a process past the largest id
        ".nuvari-0-1.tmp",
        ".nuvari-+2607-1.tmp",
        ".nuvari-2607-+1.tmp",
        ".nuvari- 2607-1.tmp",
        ".nuvari-2607-1 .tmp",
        ".nuvari-2607--1.tmp",
        ".nuvari-2607-1-2.tmp",
        ".nuvari-2607.tmp",
        ".nuvari--1.tmp",
        ".nuvari-2607-.tmp",
        ".nuvari-notes.tmp",
        ".nuvari-2607-1.tmp~",
        "nuvari-2607-1.tmp",
    };
    // Only the exact form written by temporaryFileName is recognised. Leading zeros, signs,
    // blanks, extra or missing parts, numbers past quint64, process 0 or a process past pid_t, and
    // a wrong prefix or ending all give nullopt.
    for (const char *name : others)
        EXPECT_EQ(temporaryFileProcess(QString::fromLatin1(name)), std::nullopt) << name;
}

// Problems without shownInstead go under the "could not be copied" heading, and those with one go
// under "same name". The fourth case passes the shared problem first, yet the failures still come
// first. An empty list gives an empty message. Each problem is a bullet of its source, a colon and
// its reason.
TEST(MediaProblemsMessage, tellsCopiesThePagesMissApartFromPicturesTheyShowInAnothersPlace)
{
    const MediaProblem missing {QStringLiteral("/a/missing.jpg"), QStringLiteral("No such file or directory"), {}};
    const MediaProblem shared {QStringLiteral("/b/pic.jpg"),
                               QStringLiteral("It has the same name as /a/pic.jpg, which the pages show in its place."),
                               QStringLiteral("/a/pic.jpg")};
    const QString notCopied = QStringLiteral(
        "These pictures and movies could not be copied into \u201CTravel.blog_files\u201D, so the pages that show "
        "them will miss them:\n\n\u2022 /a/missing.jpg: No such file or directory");
    const QString sameName = QStringLiteral(
        "These pictures and movies have the same name as another one, and \u201CTravel.blog_files\u201D holds only "
        "one file of each name:\n\n\u2022 /b/pic.jpg: It has the same name as /a/pic.jpg, which the pages show in "
        "its place.");
    struct Case {
        const char *why;
        QList<MediaProblem> problems;
        QString message;
    };
    const Case cases[] = {
        {"nothing to tell", {}, QString()},
        {"a copy that failed", {missing}, notCopied},
        {"a picture of a name already copied", {shared}, sameName},
        {"both, each under its own heading", {shared, missing}, notCopied + QStringLiteral("\n\n") + sameName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(mediaProblemsMessage(QStringLiteral("Travel.blog_files"), c.problems), c.message);
    }
}

// The second write proves an existing page is replaced. The failures then show that a folder in
// the way or a missing parent folder gives false with a reason and no temporary file.
TEST(WritePage, replacesTheOldPageWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QString why;
    ASSERT_TRUE(writePage(page, QByteArray("first"), &why));
    ASSERT_TRUE(writePage(page, QByteArray("second"), &why));
    EXPECT_EQ(contents(page), QByteArray("second"));

    // A folder where the page should go: the write fails, says why and leaves nothing behind.
    const QString blocked = dir.filePath(QStringLiteral("blocked.html"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_FALSE(writePage(blocked, QByteArray("page"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(writePage(dir.filePath(QStringLiteral("no folder/page.html")), QByteArray("page"), &why));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}
