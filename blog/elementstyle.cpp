/*
 * Converts between a page element's style string, "{font: weight size family; color:RGB(r,g,b);
 * text-align:word}", and its parts. It also maps element names and generic font families to fonts,
 * and checks font sizes and fill colours given as text. readElementStyle cuts the string by
 * position: three ";" pieces, then the font piece by blanks. makeStyleString builds the same shape
 * back. Lookups scan small constant tables and compare exactly.
 */
#include "blog/elementstyle.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QList>

namespace {

struct FamilyFont {
    const char16_t *family;
    const char16_t *font;
};

// The table is searched in both directions: fontForFamily matches the family column, while
// familyForFont and familyIndexForFont match the font column. familyIndexForFont returns the row
// number.
constexpr std::array<FamilyFont, 5> kFamilyFonts {{
    {u"sans-serif", u"Helvetica"},
    {u"serif", u"Times New Roman"},
    {u"cursive", u"Apple Chancery"},
    {u"fantasy", u"Papyrus"},
    {u"monospace", u"Courier"},
}};

// The order must follow PageElement's values, because elementName indexes by the enum and
// elementNamed returns PageElement(i).
constexpr std::array<const char16_t *, 7> kElementNames {u"masthead", u"body", u"title",  u"date",
                                                         u"small",    u"link", u"sidebar"};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits with at most one ".", and at least one digit after it when it stands.
bool isDecimal(QStringView text)
{
    // Examples: "12" and ".5" are true; "3.", "" and "1.2.3" are false. In the last, the fraction
    // "2.3" holds a point.
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (point >= 0 && fraction.isEmpty())
        return false;
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    return std::all_of(whole.begin(), whole.end(), isDigit) && std::all_of(fraction.begin(), fraction.end(), isDigit);
}

// Piece n (from 1) of text split at separator; "" beyond the last piece.
QStringView piece(QStringView text, QChar separator, int n)
{
    // tokenize keeps empty parts, so piece("a;;b", ';', 3) is "b".
    for (QStringView part : text.tokenize(separator)) {
        if (--n == 0)
            return part;
    }
    return {};
}

} // namespace

QString elementName(PageElement element)
{
    return QString::fromUtf16(kElementNames[std::size_t(element)]);
}

std::optional<PageElement> elementNamed(QStringView name)
{
    for (std::size_t i = 0; i < kElementNames.size(); ++i) {
        if (name == QStringView(kElementNames[i]))
            return PageElement(i);
    }
    return std::nullopt;
}

QString defaultStyleString(PageElement element)
{
    switch (element) {
    case PageElement::Masthead:
        // Each default reads back through readElementStyle. The masthead, for example, gives
        // normal weight, size 36, Helvetica, colour text "128,128,128" and alignment 0.
        return QStringLiteral("{font: normal 36 sans-serif; color:RGB(128,128,128); text-align:left}");
    case PageElement::Body:
        return QStringLiteral("{font: normal 16 serif; color:RGB(0,0,0); text-align:left}");
    case PageElement::Title:
        return QStringLiteral("{font: normal 24 sans-serif; color:RGB(255,0,0); text-align:left}");
    case PageElement::Date:
        return QStringLiteral("{font: normal 24 sans-serif; color:RGB(128,128,128); text-align:left}");
    case PageElement::Small:
    case PageElement::Sidebar:
        return QStringLiteral("{font: normal 13 sans-serif; color:RGB(128,128,128); text-align:left}");
    case PageElement::Link:
        return QStringLiteral("{font: bold 16 sans-serif; color:RGB(128,128,128); text-align:left}");
    }
    return {};
}

ElementStyle readElementStyle(QStringView styleString)
{
    ElementStyle style;
    const QStringView fontPart = piece(styleString, u';', 1);
    const QStringView colorPart = piece(styleString, u';', 2);
    const QStringView alignPart = piece(styleString, u';', 3);

    // Word 1 is "{font:"; two blanks in a row give an empty word and shift the rest.
    // Words compare exactly, as every text of the program does: the palette writes them in lower case.
    const QStringView weight = piece(fontPart, u' ', 2);
    // A word other than these three leaves bold and italic as ElementStyle starts them.
    const bool bold = weight == u"bold";
    const bool italic = weight == u"italic";
    if (bold || italic || weight == u"normal") {
        style.bold = bold;
        style.italic = italic;
    }
    // A negative number becomes 0.
    style.size = std::max(0, wholeNumber(piece(fontPart, u' ', 3)));
    // An unknown family gives an empty font name.
    style.fontName = fontForFamily(piece(fontPart, u' ', 4));

    // " color:RGB(" is eleven characters, and ")" closes the numbers.
    if (colorPart.size() > 12)
        style.colorText = colorPart.mid(11, colorPart.size() - 12).toString();
    style.color = colorFromText(style.colorText);

    // " text-align:left}": the word between the first ":" and the next, without the brace.
    const QStringView align = alignPart.chopped(std::min<qsizetype>(1, alignPart.size()));
    const qsizetype colon = align.indexOf(u':');
    if (colon >= 0) {
        // Cutting at a second ":" ignores whatever follows it. An unknown word leaves the
        // alignment unchanged.
        const QStringView word = piece(align.mid(colon + 1), u':', 1);
        if (word == u"left")
            style.alignment = 0;
        else if (word == u"center")
            style.alignment = 1;
        else if (word == u"right")
            style.alignment = 2;
    }
    return style;
}

QString fontForFamily(QStringView family)
{
    for (const FamilyFont &pair : kFamilyFonts) {
        if (family == QStringView(pair.family))
            return QString::fromUtf16(pair.font);
    }
    return {};
}

QString familyForFont(QStringView fontName)
{
    for (const FamilyFont &pair : kFamilyFonts) {
        if (fontName == QStringView(pair.font))
            return QString::fromUtf16(pair.family);
    }
    return {};
}

QString linkColorString(QStringView colorText)
{
    // For example, "255,0,0" gives "{color:RGB(255,0,0)}".
    return QStringLiteral("{color:RGB(%1)}").arg(colorText);
}

QString linkColorString(const RgbColor &color)
{
    return linkColorString(colorText(color));
}

QString makeStyleString(const StyleWords &words)
{
    // Builds the shape readElementStyle expects. For example, "bold", "16", "serif" and alignment
    // "center" give "{font: bold 16 serif; color:RGB(…); text-align:center}".
    return QStringLiteral("{font: ") + words.style + u' ' + words.size + u' ' + words.family
        + QStringLiteral("; color:RGB(") + colorText(words.color) + QStringLiteral("); text-align:") + words.alignment
        + u'}';
}

int familyIndexForFont(QStringView fontName)
{
    for (std::size_t i = 0; i < kFamilyFonts.size(); ++i) {
        if (fontName == QStringView(kFamilyFonts[i].font))
            return int(i);
    }
    return -1;
}

int styleIndex(bool bold, bool italic)
{
    // bold wins when both flags are set: 0 means normal, 1 bold, 2 italic.
    return bold ? 1 : italic ? 2 : 0;
}

std::optional<FontSize> readFontSize(QStringView text)
{
    // Accepts digits with at most one point and no sign; a text such as "-3" or "12pt" is refused.
    if (!isDecimal(text))
        return std::nullopt;
    // Leading zeros may make a long text of a small number: compare the number.
    const int points = wholeNumber(text);
    // A number at or above the largest is answered with the largest. Its text is the plain digits,
    // so even the largest written with leading zeros comes back rewritten.
    if (points >= kLargestFontSize && text != QString::number(kLargestFontSize))
        return FontSize {QString::number(kLargestFontSize), kLargestFontSize};
    return FontSize {text.toString(), points};
}

int steppedFontSize(int points, int step)
{
    // Keeps the stepped size within 0 through kLargestFontSize.
    return std::clamp(points + step, 0, kLargestFontSize);
}

std::optional<int> fillSlot(PageElement element)
{
    // The slots follow the order of the five fill colours BlogDocument keeps: masthead, title,
    // date, small text, links. Body and sidebar carry no fill colour.
    switch (element) {
    case PageElement::Masthead:
        return 0;
    case PageElement::Title:
        return 1;
    case PageElement::Date:
        return 2;
    case PageElement::Small:
        return 3;
    case PageElement::Link:
        return 4;
    case PageElement::Body:
    case PageElement::Sidebar:
        break;
    }
    return std::nullopt;
}

std::optional<RgbColor> readFillColor(QStringView value)
{
    // "255,0,0" passes; "255,0", "1,2,3,4" and "-1,0,0" are refused. "1.5,0,0" passes these checks
    // and goes to colorFromText as it is.
    const QList<QStringView> fields = value.split(u',');
    if (fields.size() != 3)
        return std::nullopt;
    for (QStringView field : fields) {
        if (!isDecimal(field))
            return std::nullopt;
    }
    return colorFromText(value);
}
