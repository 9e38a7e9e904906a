/*
 * Checks three palette helpers that need no window. readWholeNumber reads a field's text as a
 * whole decimal number, with spaces around it and one sign allowed, and saturates at the int range
 * instead of failing. steppedNumber adds a step, then applies an optional floor, and stays in
 * range. pictureName names a picture by its file name, says when the file is missing, and gives
 * nothing for a folder or an empty path.
 */
#include "inspector/palettevalues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using palette::pictureName;
using palette::readWholeNumber;
using palette::steppedNumber;

namespace {
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
} // namespace

// Leading zeros and a plus sign are accepted, but any fraction, even "12.0", an exponent, a hex
// prefix or a space inside the digits gives no number.
TEST(PaletteNumbers, aFieldReadsOnlyAWholeDecimalNumberAndSaturatesAtTheRange)
{
    const struct {
        const char *text;
        std::optional<int> number;
    } cases[] = {
        {"5", 5},
        {"  42 ", 42},
        {"-3", -3},
        {"+7", 7},
        {"007", 7},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999999999999999", kMax},
        {"-2147483648", kMin},
        {"-99999999999999999999999", kMin},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"12.0", std::nullopt},
        {"12.5", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"4 2", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readWholeNumber(QString::fromLatin1(c.text)), c.number) << '"' << c.text << '"';
}

// The floor is applied after the step: 30 stepped by -5 is 25, below the floor of 40, so the
// result is 40; kMin stepped by -5 also gives 40, and kMax stepped up stays at kMax.
TEST(PaletteNumbers, steppingAppliesTheFloorAfterTheStepAndStaysInRange)
{
    const struct {
        int n, step;
        std::optional<int> floor;
        int result;
    } cases[] = {
        {0, -1, 0, 0},       {3, -1, 0, 2},       {99, 1, {}, 100},   {65, 5, {}, 70},
        {42, -5, 40, 40},    {40, -5, 40, 40},    {30, -5, 40, 40},   {30, 5, {}, 35},
        {kMax, 1, {}, kMax}, {kMax, 5, {}, kMax}, {kMin, -5, 40, 40}, {kMin, -1, {}, kMin},
    };
    for (const auto &c : cases)
        EXPECT_EQ(steppedNumber(c.n, c.step, c.floor), c.result) << c.n << " by " << c.step;
}

TEST(PaletteNumbers, aPictureIsNamedByItsFileAndAMissingOneSaysSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A folder named like a picture is given an empty name, not the missing-picture text.
    QDir(dir.path()).mkdir(QStringLiteral("sub.jpg"));
    EXPECT_EQ(pictureName(file), QStringLiteral("photo.jpg"));
    EXPECT_EQ(pictureName(dir.filePath(QStringLiteral("gone.jpg"))), QStringLiteral("-image not found-"));
    EXPECT_EQ(pictureName(dir.filePath(QStringLiteral("sub.jpg"))), QString());
    EXPECT_EQ(pictureName(QString()), QString());
}
