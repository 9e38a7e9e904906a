#include "blog/elementstyle.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Expected {
    std::optional<bool> bold;
    std::optional<bool> italic;
    int size;
    const char *font;
    RgbColor color;
    const char *colorText;
    std::optional<int> alignment;
};

void expectStyle(const QString &styleString, const Expected &e)
{
    SCOPED_TRACE(qPrintable(styleString));
    const ElementStyle style = readElementStyle(styleString);
    EXPECT_EQ(style.bold, e.bold);
    EXPECT_EQ(style.italic, e.italic);
    EXPECT_EQ(style.size, e.size);
    EXPECT_EQ(style.fontName, QString::fromUtf8(e.font));
    EXPECT_EQ(style.color, e.color);
    EXPECT_EQ(style.colorText, QString::fromUtf8(e.colorText));
    EXPECT_EQ(style.alignment, e.alignment);
}

} // namespace

TEST(ElementStyleString, theDefaultsReadAsTheirTableSays)
{
    const RgbColor grey {128, 128, 128};
    expectStyle(
        defaultStyleString(PageElement::Masthead), {false, false, 36, "Helvetica", grey, "128,128,128", 0});
    expectStyle(
        defaultStyleString(PageElement::Body), {false, false, 16, "Times New Roman", {0, 0, 0}, "0,0,0", 0});
    expectStyle(
        defaultStyleString(PageElement::Title), {false, false, 24, "Helvetica", {255, 0, 0}, "255,0,0", 0});
    expectStyle(
        defaultStyleString(PageElement::Date), {false, false, 24, "Helvetica", grey, "128,128,128", 0});
    expectStyle(
        defaultStyleString(PageElement::Small), {false, false, 13, "Helvetica", grey, "128,128,128", 0});
    expectStyle(
        defaultStyleString(PageElement::Link), {true, false, 16, "Helvetica", grey, "128,128,128", 0});
    expectStyle(
        defaultStyleString(PageElement::Sidebar), {false, false, 13, "Helvetica", grey, "128,128,128", 0});
}

TEST(ElementStyleString, isReadByPositionWhateverItHolds)
{
    const std::nullopt_t none = std::nullopt;
    struct Case {
        const char *text;
        Expected expected;
    };
    const Case cases[] = {
        {"{font: italic 20 monospace; color:RGB(0,0,255); text-align:center}",
            {false, true, 20, "Courier", {0, 0, 255}, "0,0,255", 1}},
        {"{font: bold 9 cursive; color:RGB(1,2,3); text-align:right}",
            {true, false, 9, "Apple Chancery", {1, 2, 3}, "1,2,3", 2}},
        {"{font: normal 11 fantasy; color:RGB(4,5,6); text-align:left}",
            {false, false, 11, "Papyrus", {4, 5, 6}, "4,5,6", 0}},
        {"{font: normal 12 serif; color:RGB(0,0,0); text-align:left}",
            {false, false, 12, "Times New Roman", {0, 0, 0}, "0,0,0", 0}},
        // Words outside the tables, in another letter case too, leave their attributes to the control.
        {"{font: heavy 12 gothic; color:RGB(0,0,0); text-align:justify}",
            {none, none, 12, "", {0, 0, 0}, "0,0,0", none}},
        {"{font: BOLD 12 Sans-Serif; color:RGB(0,0,0); text-align:Center}",
            {none, none, 12, "", {0, 0, 0}, "0,0,0", none}},
        // Two blanks after "{font:" shift every word by one.
        {"{font:  bold 12 serif; color:RGB(0,0,0); text-align:left}",
            {none, none, 0, "", {0, 0, 0}, "0,0,0", 0}},
        // A blank after "color:" shifts the colour text onto the "(".
        {"{font: bold 12 serif; color: RGB(10,20,30); text-align:left}",
            {true, false, 12, "Times New Roman", {0, 20, 30}, "(10,20,30", 0}},
        // Without its brace the alignment word loses its last letter.
        {"{font: bold 12 serif; color:RGB(1,1,1); text-align:left",
            {true, false, 12, "Times New Roman", {1, 1, 1}, "1,1,1", none}},
        {"{font: bold 16 sans-serif", {true, false, 16, "Helvetica", {0, 0, 0}, "", none}},
        {"{font: bold 12.7px serif; color:RGB(300,-2,7.9); text-align:x:right}",
            {true, false, 12, "Times New Roman", {255, 0, 7}, "300,-2,7.9", none}},
        {"{font: normal -3 serif; color:RGB(); text-align:right}",
            {false, false, 0, "Times New Roman", {0, 0, 0}, "", 2}},
        {"{font: normal 12 serif; color:RGB(9); text-align:right}; extra; parts}",
            {false, false, 12, "Times New Roman", {9, 0, 0}, "9", 2}},
        {"", {none, none, 0, "", {0, 0, 0}, "", none}},
        {"garbage", {none, none, 0, "", {0, 0, 0}, "", none}},
        {";;;", {none, none, 0, "", {0, 0, 0}, "", none}},
    };
    for (const Case &c : cases)
        expectStyle(QString::fromUtf8(c.text), c.expected);
}

TEST(ElementStyleString, familiesAndFontsMapBothWays)
{
    const char *pairs[][2] = {{"sans-serif", "Helvetica"}, {"serif", "Times New Roman"},
        {"cursive", "Apple Chancery"}, {"fantasy", "Papyrus"}, {"monospace", "Courier"}};
    for (const auto &pair : pairs) {
        EXPECT_EQ(fontForFamily(QString::fromLatin1(pair[0])), QString::fromLatin1(pair[1]));
        EXPECT_EQ(familyForFont(QString::fromLatin1(pair[1])), QString::fromLatin1(pair[0]));
    }
    EXPECT_EQ(fontForFamily(u"system-ui"), QString());
    EXPECT_EQ(familyForFont(u"DejaVu Sans"), QString());
}

TEST(ElementStyleString, theLinkColourKeepsTheColourTextAsItStands)
{
    EXPECT_EQ(linkColorString(u"128,128,128"), QStringLiteral("{color:RGB(128,128,128)}"));
    EXPECT_EQ(linkColorString(u""), QStringLiteral("{color:RGB()}"));
    EXPECT_EQ(linkColorString(u"(10,20,30"), QStringLiteral("{color:RGB((10,20,30)}"));
}
