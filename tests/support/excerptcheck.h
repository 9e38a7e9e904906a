#pragma once

// Whether an excerpt keeps the page after it whole, judged by a real HTML5
// parser that reads tag names as browsers do (gumbo_names.h): shared by the
// tests and the fuzz target.

#include "publish/excerpt.h"
#include "tests/support/gumbo_names.h"

#include <gumbo.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace excerptcheck {

inline const char *const kMarkerId = "nuvari-excerpt-end";

inline bool isClosingTagAt(QStringView text, qsizetype at, qsizetype end)
{
    // "</name>" from `at` up to `end`, name as the parser reads one.
    if (end - at < 4 || text.at(at) != u'<' || text.at(at + 1) != u'/' || text.at(end - 1) != u'>')
        return false;
    const char16_t first = text.at(at + 2).unicode();
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
        return false;
    for (qsizetype i = at + 3; i < end - 1; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'>' || c == u'/' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
            return false;
    }
    return true;
}

// The element holding the last element with the marker's id, or nothing.
// Found by walking the tree, not by the nodes' parent links, which the
// parser does not always mend when it moves nodes.
inline const GumboNode *markerParent(const GumboNode *root)
{
    const GumboNode *found = nullptr;
    std::vector<std::pair<const GumboNode *, const GumboNode *>> todo {{root, nullptr}};
    while (!todo.empty()) {
        const auto [node, parent] = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement &element = node->v.element;
        const GumboAttribute *id = gumbo_get_attribute(&element.attributes, "id");
        if (id && std::string(id->value) == kMarkerId && element.tag == GUMBO_TAG_P)
            found = parent; // the marker is written last, so it is the last one met
        // Children pushed last first, so that they are met in document order.
        for (unsigned i = element.children.length; i > 0; --i)
            todo.push_back({static_cast<const GumboNode *>(element.children.data[i - 1]), node});
    }
    return found;
}

// Where an element written after `cut` lands in the page
// "<!DOCTYPE html><body>x" + cut + the element, as a browser builds it: the
// name of the element that holds it, "body" where the cut leaves nothing
// open, or nothing where the element is not in the page.
inline std::string landsIn(const QString &cut)
{
    const QByteArray page = QByteArrayLiteral("<!DOCTYPE html><body>x") + cut.toUtf8() + QByteArrayLiteral("<p id=")
        + QByteArray(kMarkerId) + QByteArrayLiteral("></p>");
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    const GumboNode *parent = markerParent(output->root);
    const std::string name = parent ? gumbonames::elementName(parent->v.element) : std::string();
    gumbo_destroy_output(&options, output);
    return name;
}

// Empty when excerpt(body, length) is a prefix of at most `length`
// characters of the body followed only by end tags, and a marker element
// written after it parses as a child of the page's body, outside every
// element the excerpt opened; otherwise what is wrong.
inline std::string fault(const QString &body, int length)
{
    const QString cut = excerpt(body, length);

    qsizetype common = 0;
    while (common < cut.size() && common < body.size() && cut.at(common) == body.at(common))
        ++common;
    // Peel end tags off the end until what is left is the body's own beginning.
    qsizetype prefix = cut.size();
    qsizetype smallest = prefix <= common ? prefix : -1;
    while (prefix > 0) {
        const qsizetype lt = QStringView(cut).left(prefix).lastIndexOf(u"</");
        if (lt < 0 || !isClosingTagAt(cut, lt, prefix))
            break;
        prefix = lt;
        if (prefix <= common)
            smallest = prefix;
    }
    if (smallest < 0)
        return "not a beginning of the body followed by end tags: " + cut.toStdString();
    if (smallest > 0 && smallest < body.size() && body.at(smallest - 1).isHighSurrogate()
        && body.at(smallest).isLowSurrogate())
        return "cut inside a character: " + cut.toStdString();
    const qsizetype characters = QStringView(body).left(smallest).toUcs4().size();
    if (characters > std::max(length, 0))
        return "takes " + std::to_string(characters) + " characters: " + cut.toStdString();

    const std::string where = landsIn(cut);
    if (where == "body")
        return {};
    return (where.empty() ? "the element after it is gone: " : "the element after it lands inside <" + where + ">: ")
        + cut.toStdString();
}

} // namespace excerptcheck
