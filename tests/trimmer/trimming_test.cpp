/*
 * Table-driven checks of the two trimmer helpers: panning offsets, including the wrap at both ends
 * of the 32-bit range, and which export names get ".jpg" appended.
 */
#include "trimmer/trimming.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Trimming, aPannedPictureFollowsThePointerAndWrapsAtTheEndsOfTheRange)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    struct Case {
        qint32 offset, pressed, now, expected;
    };
    // Each expected value is offset - pressed + now, for example -200 - 50 + 40 = -210.
    const Case cases[] = {
        {0, 100, 130, 30}, // right by 30
        {-200, 50, 40, -210}, // left by 10 from a negative offset
        {7, 60, 60, 7}, // released where pressed
        {kMax, 0, 1, kMin}, // one past the largest offset wraps round
        {kMin, 1, 0, kMax},
    };
    for (const Case &c : cases) {
        // Failures name their inputs, because the loop alone would not say which case broke.
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.pressed << " " << c.now);
        EXPECT_EQ(trimmer::panned(c.offset, c.pressed, c.now), c.expected);
    }
}

TEST(Trimming, anExportNameWithoutAJpegExtensionGetsDotJpg)
{
    struct Case {
        const char *chosen, *written;
    };
    // A name that already ends in a JPEG extension, in any case, stays as chosen, and an empty
    // name stays empty instead of becoming ".jpg".
    const Case cases[] = {
        {"/pics/masthead", "/pics/masthead.jpg"},
        {"/pics/masthead.jpg", "/pics/masthead.jpg"},
        {"/pics/masthead.JPEG", "/pics/masthead.JPEG"},
        {"/pics/masthead.jfif", "/pics/masthead.jfif"},
        {"/pics/masthead.png", "/pics/masthead.png.jpg"},
        {"/pics/my.folder/masthead", "/pics/my.folder/masthead.jpg"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimmer::jpegFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}
