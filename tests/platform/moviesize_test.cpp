/*
 * Checks platform::movieSize against media files. A movie gives its frame size and a sound-only
 * file gives 0×0. Anything that is not a readable movie gives no value. The test also covers a
 * file name that is not ASCII and checks that the movie library is mapped only after the first
 * call.
 */
#include "platform/moviesize.h"

#include "tests/support/mapped_libraries.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString media(const char *name)
{
    // NUVARI_TEST_DATA is a string literal, so it joins "/media/" at compile time.
    return QStringLiteral(NUVARI_TEST_DATA "/media/") + QString::fromLatin1(name);
}

} // namespace

TEST(MovieSize, readsTheFrameOfEachCommittedMovieAndNoneOfSound)
{
    struct Case {
        const char *file;
        int width, height;
    };
    // A file with sound but no picture still gives a value, 0×0, not nothing.
    const Case cases[] = {
        {"clip.mov", 161, 91}, // its sound track comes before the picture
        {"clip.m4v", 176, 100},
        {"tone.mp3", 0, 0}, // the cover art is no frame
        {"tone.m4a", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<QSize> size = platform::movieSize(media(c.file));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, QSize(c.width, c.height));
    }
}

TEST(MovieSize, givesNothingForWhatIsNoMovie)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile empty(dir.filePath(QStringLiteral("empty.mov")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // A file that is no movie, an empty file, a missing file, a folder and an empty path all give
    // no value.
    for (const QString &path :
         {media("notamovie.mov"), empty.fileName(), dir.filePath(QStringLiteral("gone.mov")), dir.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(platform::movieSize(path).has_value());
    }
}

TEST(MovieSize, readsAMovieWhoseNameIsNotAscii)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("Sommerfest für Jürgen.m4v"));
    ASSERT_TRUE(QFile::copy(media("clip.m4v"), copy));
    EXPECT_EQ(platform::movieSize(copy), QSize(176, 100));
}

TEST(MovieSize, loadsTheMovieLibraryOnlyWhenAMovieIsFirstMeasured)
{
    // Each test runs in a process of its own (ctest), so none measured a movie before.
    EXPECT_FALSE(libraryMapped("libavformat")) << "the program starts without it";
    // The first measurement is what maps libavformat.
    EXPECT_EQ(platform::movieSize(media("clip.m4v")), QSize(176, 100));
    EXPECT_TRUE(libraryMapped("libavformat"));
}
