#pragma once

#include "blog/textvalues.h"

#include <QString>
#include <QStringView>

#include <optional>

// The seven elements of a page whose look the blog sets.
enum class PageElement { Masthead, Body, Title, Date, Small, Link, Sidebar };

// The element's name as the palette lists it: "masthead", "body", "title",
// "date", "small", "link", "sidebar"; and back, none for any other text.
QString elementName(PageElement element);
std::optional<PageElement> elementNamed(QStringView name);

// The style string an element has until one is chosen for it:
// "{font: normal 36 sans-serif; color:RGB(128,128,128); text-align:left}" and so on.
QString defaultStyleString(PageElement element);

// What an element's style string sets on its preview control. An attribute
// without a value is one the string does not name: the control keeps its own.
struct ElementStyle {
    std::optional<bool> bold;
    std::optional<bool> italic;
    int size = 0;
    QString fontName; // "" keeps the control's font
    RgbColor color;
    // The colour as cut out of the string, digits and commas as they stand.
    QString colorText;
    // 0 left, 1 centre, 2 right.
    std::optional<int> alignment;
};

// Reads "{font: <weight> <size> <family>; color:RGB(<r>,<g>,<b>); text-align:<alignment>}"
// by position. Any text reads: a missing part or word is empty and a word
// outside its table sets nothing.
ElementStyle readElementStyle(QStringView styleString);

// The screen font of a family word and back ("sans-serif" and "Helvetica"…);
// "" for a word or font outside the five pairs.
QString fontForFamily(QStringView family);
QString familyForFont(QStringView fontName);

// The link colour as the pages write it: "{color:RGB(" + colour text + ")}".
QString linkColorString(QStringView colorText);

// The colour as a link colour text, "{color:RGB(r,g,b)}".
QString linkColorString(const RgbColor &color);

// Writing a style string: "{font: " style " " size " " family "; color:RGB(" r ","
// g "," b "); text-align:" alignment "}", each word as the palette's popups
// hold it and the size as its field holds it.
struct StyleWords {
    QString style; // "normal", "bold" or "italic"
    QString size; // a size text as readFontSize gives it; "" leaves two blanks
    QString family; // "sans-serif", "serif", "cursive", "fantasy" or "monospace"
    RgbColor color;
    QString alignment; // "left", "center" or "right"
};
QString makeStyleString(const StyleWords &words);

// The index of a font in the family list (sans-serif first), or -1 outside it.
int familyIndexForFont(QStringView fontName);
// The style popup's index for a control's weight and slant: bold wins over italic.
int styleIndex(bool bold, bool italic);

// The largest size the style pane takes: beyond it nothing draws or prints sensibly.
constexpr int kLargestFontSize = 1000;

// A size typed into the style pane: the text to store and its whole points.
struct FontSize {
    QString text;
    int points = 0;
};
// Takes a decimal number with at most one "." ("12", "12.5", ".5"); a larger
// size than kLargestFontSize becomes that size. Anything else (a blank, a
// sign, a ";" or "}" that would break the stored string) is refused.
std::optional<FontSize> readFontSize(QStringView text);
// The size one step up or down, kept within 0 and kLargestFontSize.
int steppedFontSize(int points, int step);

// Fill colours: five elements may have a background fill, each kept in one
// slot of the blog's fill list as "r,g,b" ("" for none).
constexpr int kFillSlots = 5;
// Masthead 0, title 1, date 2, small 3, link 4; body and sidebar have none.
std::optional<int> fillSlot(PageElement element);
// The fill a slot's text gives. Three decimal numbers joined by "," read as a
// colour, each made whole and kept within 0 to 255; any other text, the empty
// one included, reads as no fill.
std::optional<RgbColor> readFillColor(QStringView value);
