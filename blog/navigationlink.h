#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// A navigation link as the blog keeps it: the label, a comma, then the
// address. The blog's links are joined by ";" in its document, so neither
// separator may stand inside a link where it would be read as one.
struct NavigationLink {
    QString label;
    QString address;
};

// The label is the text before the first comma (all of it when there is none);
// the address the text between the first comma and the next one.
NavigationLink splitLink(QStringView link);
// The label of a link as the navigation bar shows it.
QStringView linkLabel(QStringView link);

// The address as a link holds it: "," and ";" written as "%2C" and "%3B",
// which name the same address.
QString storedAddress(QStringView address);
// label "," address; the label must be one that refusedInLabel passes.
QString composeLink(QStringView label, QStringView address);

// The first character a label or an address cannot hold, or a null QChar.
// A label holds no "," or ";"; neither holds a line break nor a character
// the document cannot carry (a tab, character 15).
QChar refusedInLabel(QStringView label);
QChar refusedInAddress(QStringView address);
// How a message names a refused character: "a comma (,)", "a tab", "a line break",
// "the control character 15"…
QString characterName(QChar c);

// The blog's links in display order, as Main.linkString holds them: never
// fewer than one element, and one empty element means no links. Each change
// below answers whether it changed the array; an index outside it changes
// nothing, so a list that shows more rows than the array holds (the blog was
// replaced under it) never reaches past its end.

// Whether the array holds any link.
bool hasLinks(const QStringList &links);
// Stores link as element at; past the last element it is appended instead.
bool storeLink(QStringList &links, int at, const QString &link);
// Removes element at; removing the only one leaves one empty element.
bool removeLink(QStringList &links, int at);
// Moves element from so that it ends at index to (the last index when past it).
bool moveLink(QStringList &links, int from, int to);
