/*
 * Checks how an element's style string, shaped as "{font: <style> <size> <family>;
 * color:RGB(r,g,b); text-align:<align>}", is read by readElementStyle and written by
 * makeStyleString and the link-colour helpers. Reading goes by fixed position, so the cases trace
 * how stray blanks, a missing brace or unknown words shift or drop fields. Round-trip cases feed
 * what makeStyleString writes straight back into the reader. The remaining tests cover the lookup
 * tables between families, fonts, element names and indices, and the readers for typed font sizes
 * and fill colours, which accept only plain decimal numbers and clamp them.
 */
#include "blog/elementstyle.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One reader result to compare against. A nullopt flag or alignment means no known word was found,
// while an unread size is 0 and an unread font or colour text is empty. Alignment reads left as 0,
// center as 1 and right as 2.
struct Expected {
    std::optional<bool> bold;
    std::optional<bool> italic;
    int size;
    const char *font;
    RgbColor color;
    const char *colorText;
    std::optional<int> alignment;
};

// Reads the string and checks every field separately, so one run reports all mismatches. The trace
// tags each failure with its input, which is the only way to tell apart cases checked from one
// loop.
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

// Every element's default reads back fully resolved with left alignment. Link is the only bold
// one, and five of the seven share the grey built below.
TEST(ElementStyleString, theDefaultsReadAsTheirTableSays)
{
    const RgbColor grey {128, 128, 128};
    expectStyle(defaultStyleString(PageElement::Masthead), {false, false, 36, "Helvetica", grey, "128,128,128", 0});
    expectStyle(defaultStyleString(PageElement::Body), {false, false, 16, "Times New Roman", {0, 0, 0}, "0,0,0", 0});
    expectStyle(defaultStyleString(PageElement::Title), {false, false, 24, "Helvetica", {255, 0, 0}, "255,0,0", 0});
    expectStyle(defaultStyleString(PageElement::Date), {false, false, 24, "Helvetica", grey, "128,128,128", 0});
    expectStyle(defaultStyleString(PageElement::Small), {false, false, 13, "Helvetica", grey, "128,128,128", 0});
    expectStyle(defaultStyleString(PageElement::Link), {true, false, 16, "Helvetica", grey, "128,128,128", 0});
    expectStyle(defaultStyleString(PageElement::Sidebar), {false, false, 13, "Helvetica", grey, "128,128,128", 0});
}

TEST(ElementStyleString, isReadByPositionWhateverItHolds)
{
    const std::nullopt_t none = std::nullopt;
    struct Case {
        const char *text;
        Expected expected;
    };
    // Numbers keep only their whole part and colour components clamp to 0..255, so "12.7px" reads
    // as 12 and RGB(300,-2,7.9) as 255,0,7, while the colour text stays exactly as typed. Missing
    // components read as 0, a negative size reads as 0, and anything after the alignment's closing
    // brace is ignored.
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
        {"{font:  bold 12 serif; color:RGB(0,0,0); text-align:left}", {none, none, 0, "", {0, 0, 0}, "0,0,0", 0}},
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

// The five generic families and their fonts form a one-to-one table, so each lookup inverts the
// other.
TEST(ElementStyleString, familiesAndFontsMapBothWays)
{
    const char *pairs[][2] = {{"sans-serif", "Helvetica"},
                              {"serif", "Times New Roman"},
                              {"cursive", "Apple Chancery"},
                              {"fantasy", "Papyrus"},
                              {"monospace", "Courier"}};
    for (const auto &pair : pairs) {
        EXPECT_EQ(fontForFamily(QString::fromLatin1(pair[0])), QString::fromLatin1(pair[1]));
        EXPECT_EQ(familyForFont(QString::fromLatin1(pair[1])), QString::fromLatin1(pair[0]));
    }
    // Names outside the table give an empty string in either direction rather than a fallback.
    EXPECT_EQ(fontForFamily(u"system-ui"), QString());
    EXPECT_EQ(familyForFont(u"DejaVu Sans"), QString());
}

// The string form wraps whatever colour text it is given, even empty or malformed text. A shifted
// colour read from a style string, like "(10,20,30", is therefore written back unchanged.
TEST(ElementStyleString, theLinkColourKeepsTheColourTextAsItStands)
{
    EXPECT_EQ(linkColorString(u"128,128,128"), QStringLiteral("{color:RGB(128,128,128)}"));
    EXPECT_EQ(linkColorString(u""), QStringLiteral("{color:RGB()}"));
    EXPECT_EQ(linkColorString(u"(10,20,30"), QStringLiteral("{color:RGB((10,20,30)}"));
}

// Each case builds the string from the palette's five words, checks the exact text, then reads it
// back. The size text is written as given, so "12.5" survives in the string but reads as 12
// points.
TEST(ElementStyleString, isWrittenAsThePaletteComposesItAndReadsBackEqual)
{
    struct Words {
        const char *style;
        const char *size;
        const char *family;
        RgbColor color;
        const char *alignment;
    };
    struct Case {
        Words words;
        const char *written;
        Expected read;
    };
    // Turns the Latin-1 test words into the StyleWords the writer takes; the colour passes through
    // as it is.
    const auto styleWords = [](const Words &w) {
        return StyleWords {QString::fromLatin1(w.style), QString::fromLatin1(w.size), QString::fromLatin1(w.family),
                           w.color, QString::fromLatin1(w.alignment)};
    };
    const Case cases[] = {
        {{"normal", "36", "sans-serif", {128, 128, 128}, "left"},
         "{font: normal 36 sans-serif; color:RGB(128,128,128); text-align:left}",
         {false, false, 36, "Helvetica", {128, 128, 128}, "128,128,128", 0}},
        {{"bold", "12.5", "serif", {255, 0, 0}, "center"},
         "{font: bold 12.5 serif; color:RGB(255,0,0); text-align:center}",
         {true, false, 12, "Times New Roman", {255, 0, 0}, "255,0,0", 1}},
        {{"italic", "9", "cursive", {0, 0, 0}, "right"},
         "{font: italic 9 cursive; color:RGB(0,0,0); text-align:right}",
         {false, true, 9, "Apple Chancery", {0, 0, 0}, "0,0,0", 2}},
        {{"normal", "1000", "fantasy", {1, 22, 255}, "left"},
         "{font: normal 1000 fantasy; color:RGB(1,22,255); text-align:left}",
         {false, false, 1000, "Papyrus", {1, 22, 255}, "1,22,255", 0}},
        // An empty size leaves two blanks; the family is still the fourth word.
        {{"bold", "", "monospace", {0, 0, 255}, "center"},
         "{font: bold  monospace; color:RGB(0,0,255); text-align:center}",
         {true, false, 0, "Courier", {0, 0, 255}, "0,0,255", 1}},
    };
    for (const Case &c : cases) {
        const QString written = makeStyleString(styleWords(c.words));
        EXPECT_EQ(written, QString::fromUtf8(c.written));
        expectStyle(written, c.read);
    }
    // The defaults are what the palette writes for the defaults' own words.
    EXPECT_EQ(makeStyleString(styleWords({"bold", "16", "sans-serif", {128, 128, 128}, "left"})),
              defaultStyleString(PageElement::Link));
}

// The colour overload writes the three components comma-separated with no spaces, the same form
// the reader stores as colour text.
TEST(ElementStyleString, theLinkColourOfAColourHoldsItsThreeNumbers)
{
    EXPECT_EQ(linkColorString(RgbColor {255, 0, 0}), QStringLiteral("{color:RGB(255,0,0)}"));
    EXPECT_EQ(linkColorString(RgbColor {0, 0, 0}), QStringLiteral("{color:RGB(0,0,0)}"));
}

// Names and elements convert both ways by the element's position in this list.
TEST(ElementStyleString, elementsAreNamedAsThePaletteListsThem)
{
    const char *names[] = {"masthead", "body", "title", "date", "small", "link", "sidebar"};
    // Casting 0..6 to PageElement relies on the enum listing the seven elements in the same order
    // as names.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(elementName(PageElement(i)), QString::fromLatin1(names[i]));
        EXPECT_EQ(elementNamed(QString::fromLatin1(names[i])), PageElement(i));
    }
    // Lookup is case-sensitive, and an empty name matches nothing.
    EXPECT_EQ(elementNamed(u"Masthead"), std::nullopt);
    EXPECT_EQ(elementNamed(u""), std::nullopt);
}

// The family index follows the order of the family table, from Helvetica at 0 to Courier at 4,
// with -1 for fonts outside it.
TEST(ElementStyleString, thePaneReadsAControlsFontAndWeight)
{
    EXPECT_EQ(familyIndexForFont(u"Helvetica"), 0);
    EXPECT_EQ(familyIndexForFont(u"Courier"), 4);
    EXPECT_EQ(familyIndexForFont(u"DejaVu Sans"), -1);
    // The style index has one slot for bold and one for italic. When both are set, bold wins.
    EXPECT_EQ(styleIndex(false, false), 0);
    EXPECT_EQ(styleIndex(true, false), 1);
    EXPECT_EQ(styleIndex(false, true), 2);
    EXPECT_EQ(styleIndex(true, true), 1);
}

// A typed size is accepted only as ASCII digits, optionally followed by a point and at least one
// more digit. Points are the whole part. Anything above 1000 is cut to exactly "1000" in both text
// and points, dropping any fraction, as "1000.5" and "5000" show.
TEST(FontSize, takesADecimalNumberOnlyAndCapsIt)
{
    // A text of nullopt means the input is rejected; points are checked only for accepted input.
    struct Case {
        const char *typed;
        std::optional<const char *> text;
        int points;
    };
    // Leading zeros survive in the text ("007") but not in the points, and a bare fraction like
    // ".5" is a valid size of 0.
    const Case cases[] = {
        {"12", "12", 12},
        {"12.5", "12.5", 12},
        {".5", ".5", 0},
        {"0", "0", 0},
        {"007", "007", 7},
        {"1000", "1000", 1000},
        {"1000.5", "1000", 1000},
        {"5000", "1000", 1000},
        {"99999999999999999999", "1000", 1000},
        {"", std::nullopt, 0},
        {".", std::nullopt, 0},
        {"12.", std::nullopt, 0},
        {"1.2.3", std::nullopt, 0},
        {"-3", std::nullopt, 0},
        {"+3", std::nullopt, 0},
        {" 12", std::nullopt, 0},
        {"12 px", std::nullopt, 0},
        {"12;", std::nullopt, 0},
        {"12}", std::nullopt, 0},
        {"1e3", std::nullopt, 0},
        {"\xd9\xa3", std::nullopt, 0}, // an Arabic-Indic three
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<FontSize> size = readFontSize(QString::fromUtf8(c.typed));
        // ASSERT ends the whole test on the first accept/reject mismatch, so the cases after it
        // are not run.
        ASSERT_EQ(size.has_value(), c.text.has_value());
        if (size) {
            EXPECT_EQ(size->text, QString::fromLatin1(*c.text));
            EXPECT_EQ(size->points, c.points);
        }
    }
}

// Stepping moves by the given amount but stays within 0 and kLargestFontSize at both ends.
TEST(FontSize, stepsWithinZeroAndTheLargestSize)
{
    EXPECT_EQ(steppedFontSize(12, 1), 13);
    EXPECT_EQ(steppedFontSize(12, -1), 11);
    EXPECT_EQ(steppedFontSize(0, -1), 0);
    EXPECT_EQ(steppedFontSize(kLargestFontSize, 1), kLargestFontSize);
}

// Only five elements take a fill colour. Their slots 0 to 4 follow the enum order with Body and
// Sidebar skipped, and those two give nullopt.
TEST(FillColor, fiveElementsHaveASlotInOrder)
{
    EXPECT_EQ(fillSlot(PageElement::Masthead), 0);
    EXPECT_EQ(fillSlot(PageElement::Title), 1);
    EXPECT_EQ(fillSlot(PageElement::Date), 2);
    EXPECT_EQ(fillSlot(PageElement::Small), 3);
    EXPECT_EQ(fillSlot(PageElement::Link), 4);
    EXPECT_EQ(fillSlot(PageElement::Body), std::nullopt);
    EXPECT_EQ(fillSlot(PageElement::Sidebar), std::nullopt);
}

// A fill must be exactly three comma-separated unsigned decimals with no blanks. Each is clamped
// to 255 and cut to its whole part, so values past any integer range still read as 255.
TEST(FillColor, readsThreeNumbersAndNothingElse)
{
    struct Case {
        const char *value;
        std::optional<RgbColor> fill;
    };
    const Case cases[] = {
        {"255,0,0", RgbColor {255, 0, 0}},
        {"255,255,255", RgbColor {255, 255, 255}},
        {"0,0,0", RgbColor {0, 0, 0}},
        {"12,34,56", RgbColor {12, 34, 56}},
        // Written by hand: clamped to a component and made whole, never spilling into the next.
        {"300,256,99999999999", RgbColor {255, 255, 255}},
        {"12.7,0.5,3", RgbColor {12, 0, 3}},
        {"007,08,9", RgbColor {7, 8, 9}},
        // Anything that is not three decimal numbers is no fill.
        {"", std::nullopt},
        {"255,0", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"1,,3", std::nullopt},
        {"red,0,0", std::nullopt},
        {"-1,0,0", std::nullopt},
        {" 1,2,3", std::nullopt},
        {"1;2;3", std::nullopt},
        {"255", std::nullopt},
    };
    // After the loop, colorText is checked to write a colour in the same comma-separated form that
    // readFillColor takes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(readFillColor(QString::fromLatin1(c.value)), c.fill);
    }
    // A fill is written as the document and the pages carry it.
    EXPECT_EQ(colorText({255, 0, 0}), QStringLiteral("255,0,0"));
}
