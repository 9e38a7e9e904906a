#pragma once

#include <QChar>
#include <QString>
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
// A label holds no "," or ";"; neither holds a tab or a line break.
QChar refusedInLabel(QStringView label);
QChar refusedInAddress(QStringView address);
// How a message names a refused character: "a comma (,)", "a tab", "a line break"…
QString characterName(QChar c);
