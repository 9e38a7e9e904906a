#include "blog/elementstyle.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct FamilyFont {
    const char16_t *family;
    const char16_t *font;
};

constexpr std::array<FamilyFont, 5> kFamilyFonts {{
    {u"sans-serif", u"Helvetica"},
    {u"serif", u"Times New Roman"},
    {u"cursive", u"Apple Chancery"},
    {u"fantasy", u"Papyrus"},
    {u"monospace", u"Courier"},
}};

// Piece n (from 1) of text split at separator; "" beyond the last piece.
QStringView piece(QStringView text, QChar separator, int n)
{
    for (QStringView part : text.tokenize(separator)) {
        if (--n == 0)
            return part;
    }
    return {};
}

} // namespace

QString defaultStyleString(PageElement element)
{
    switch (element) {
    case PageElement::Masthead:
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
    const bool bold = weight == u"bold";
    const bool italic = weight == u"italic";
    if (bold || italic || weight == u"normal") {
        style.bold = bold;
        style.italic = italic;
    }
    style.size = std::max(0, wholeNumber(piece(fontPart, u' ', 3)));
    style.fontName = fontForFamily(piece(fontPart, u' ', 4));

    // " color:RGB(" is eleven characters, and ")" closes the numbers.
    if (colorPart.size() > 12)
        style.colorText = colorPart.mid(11, colorPart.size() - 12).toString();
    style.color = colorFromText(style.colorText);

    // " text-align:left}": the word between the first ":" and the next, without the brace.
    const QStringView align = alignPart.chopped(std::min<qsizetype>(1, alignPart.size()));
    const qsizetype colon = align.indexOf(u':');
    if (colon >= 0) {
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
    return QStringLiteral("{color:RGB(%1)}").arg(colorText);
}
