#pragma once

#include "blog/textvalues.h"

#include <QString>
#include <QStringView>

#include <optional>

// The seven elements of a page whose look the blog sets.
enum class PageElement { Masthead, Body, Title, Date, Small, Link, Sidebar };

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
