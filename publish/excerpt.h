#pragma once

#include <QString>

// The first `length` characters of an entry's body, read as a browser reads
// HTML: cut back to before a tag, comment, character reference or text-only
// element (script, style, title ...) the cut would split, and every element it
// leaves open closed at its end, innermost first, so that the page after it
// stays outside them. Only end tags are added to what it takes of the body;
// void elements are never closed. Nothing for a length of 0 or less. Takes
// time in proportion to the body.
QString excerpt(const QString &body, int length);

// The same excerpt as where it ends in the body and what follows it, so that
// it can be written out without a copy of its own: the body's first `size`
// UTF-16 units, then `endTags`.
struct ExcerptCut {
    qsizetype size = 0;
    QString endTags;
};
ExcerptCut excerptCut(const QString &body, int length);
