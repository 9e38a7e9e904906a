// gumbo 0.10 builds the tree otherwise than browsers in three steps that end
// elements by name. The test programs link it with the functions those steps
// go through wrapped (the linker's --wrap, tests/CMakeLists.txt), so that it
// builds the tree a browser builds:
//
// - It holds every element of a name it does not know to be of one name, so
//   that "</bar>" closes an open <foo>. A browser walks the open elements
//   from the innermost: one of the end tag's name is closed, with all inside
//   it; at one of the special kind (div, p, table ...) the end tag is
//   dropped; any other is passed. So before gumbo builds with an end tag of
//   a name it does not know, each open element it would wrongly stop at
//   lends the tag of one it passes (span), and the element a browser stops
//   at without closing it, where gumbo would not stop, lends the tag of one
//   that stops it there too. The tags are given back before the next token.
// - An end tag of a formatting element (b, i, a ...) with none of its name
//   among the active formatting elements, as after a fourth <b> inside three
//   has pushed the first out of them, is dropped; a browser walks for it as
//   for an end tag of any other name. The token then lends the tag of a name
//   gumbo does not know, and so does the element the walk closes.
// - Closing SVG and MathML elements, it compares the names as written in the
//   tags: an end tag's attributes and blanks count, a vertical tab ends a
//   start tag's name, and a NUL ends the comparison. It is handed each name
//   as the HTML tokenizer reads it instead.
//
// The first two reach into gumbo 0.10's own token and parser, laid out below
// as its sources lay them out; what is read is checked against what must
// hold, and a gumbo laid out otherwise stops the test program with a message.

#include "gumbo_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// gumbo 0.10's token and parser (its tokenizer.h, parser.h and parser.c), as
// far as they are read here.
enum TokenType : int { StartTagToken = 1, EndTagToken = 2 };

struct Token {
    int type;
    GumboSourcePosition position;
    GumboStringPiece originalText;
    union {
        GumboTag endTag;
        const char *text; // aligns the union as gumbo's, whose other members hold pointers
    } v;
};

struct ParserState {
    int insertionMode;
    int originalInsertionMode;
    GumboVector openElements;
    // Its markers are one node of gumbo's own, all zero, and so a document.
    GumboVector activeFormattingElements;
};

struct Parser {
    const GumboOptions *options;
    GumboOutput *output;
    void *tokenizerState;
    ParserState *state;
};

} // namespace

extern "C" {
bool __real_gumbo_lex(Parser *parser, Token *token);
void __real_gumbo_tokenizer_state_destroy(Parser *parser);
bool __wrap_gumbo_lex(Parser *parser, Token *token);
void __wrap_gumbo_tag_from_original_text(GumboStringPiece *tag);
void __wrap_gumbo_tokenizer_state_destroy(Parser *parser);
}

namespace {

[[noreturn]] void notGumbo010(const char *what)
{
    std::fprintf(stderr, "gumbo is not laid out as gumbo 0.10, which tests/support/gumbo_names.cpp reads: %s\n", what);
    std::abort();
}

// What is lent for the token gumbo is building with, given back before the next.
struct Lent {
    GumboElement *element;
    GumboTag tag;
};

struct Reading {
    std::vector<Lent> lent;
    // The names handed to gumbo's comparisons while it builds with one token;
    // a deque, so that the names handed out stay where they are.
    std::deque<std::string> names;

    void giveBack()
    {
        for (auto it = lent.rbegin(); it != lent.rend(); ++it)
            it->element->tag = it->tag;
        lent.clear();
        names.clear();
    }
};

thread_local Reading reading;

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view n : names) {
        if (n == name)
            return true;
    }
    return false;
}

std::string localName(const GumboElement &element)
{
    return element.tag == GUMBO_TAG_UNKNOWN ? gumbonames::tagName(element.original_tag)
                                            : std::string(gumbo_normalized_tagname(element.tag));
}

// The elements of the special kind, at which an end tag of another name is
// dropped, as the HTML standard has them (Chromium holds search to be of no
// special kind).
bool isSpecial(const GumboElement &element)
{
    const std::string name = localName(element);
    switch (element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG:
        return isOneOf(name, {"foreignobject", "desc", "title"});
    case GUMBO_NAMESPACE_MATHML:
        return isOneOf(name, {"mi", "mo", "mn", "ms", "mtext", "annotation-xml"});
    case GUMBO_NAMESPACE_HTML:
        break;
    }
    return isOneOf(name,
                   {"address",    "applet",   "area",   "article", "aside",     "base",     "basefont", "bgsound",
                    "blockquote", "body",     "br",     "button",  "caption",   "center",   "col",      "colgroup",
                    "dd",         "details",  "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
                    "figcaption", "figure",   "footer", "form",    "frame",     "frameset", "h1",       "h2",
                    "h3",         "h4",       "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
                    "html",       "iframe",   "img",    "input",   "keygen",    "li",       "link",     "listing",
                    "main",       "marquee",  "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
                    "object",     "ol",       "p",      "param",   "plaintext", "pre",      "script",   "search",
                    "section",    "select",   "source", "style",   "summary",   "table",    "tbody",    "td",
                    "template",   "textarea", "tfoot",  "th",      "thead",     "title",    "tr",       "track",
                    "ul",         "wbr",      "xmp"});
}

// gumbo 0.10's special kind is the same but for menuitem and isindex, which it
// holds special, and main, search (a name it does not know) and SVG's title,
// which it does not (keygen, source and track are never open).
bool isSpecialToGumbo(const GumboElement &element)
{
    const bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
    if (html && (element.tag == GUMBO_TAG_MENUITEM || element.tag == GUMBO_TAG_ISINDEX))
        return true;
    if ((html && (element.tag == GUMBO_TAG_MAIN || element.tag == GUMBO_TAG_UNKNOWN))
        || (element.tag_namespace == GUMBO_NAMESPACE_SVG && element.tag == GUMBO_TAG_TITLE))
        return false;
    return isSpecial(element);
}

GumboElement &openElement(const GumboVector &open, unsigned at)
{
    auto *node = static_cast<GumboNode *>(open.data[at]);
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        notGumbo010("an open element that is no element");
    return node->v.element;
}

void lend(GumboElement &element, GumboTag tag)
{
    reading.lent.push_back({&element, element.tag});
    element.tag = tag;
}

// Lets gumbo's "any other end tag" walk stop where a browser's stops, for an
// end tag of `name` that gumbo reads as one of a name it does not know.
void walkAsBrowsers(const Parser &parser, const std::string &name)
{
    const GumboVector &open = parser.state->openElements;
    if (open.length == 0)
        return; // before <html>: dropped
    if (open.length > open.capacity || open.data[0] != parser.output->root)
        notGumbo010("the open elements are not where they should be");
    // <html> at the bottom is special, so the walk stops at last there.
    unsigned stop = open.length - 1;
    bool closes = false;
    for (;; --stop) {
        const GumboElement &element = openElement(open, stop);
        closes = element.tag_namespace == GUMBO_NAMESPACE_HTML && localName(element) == name;
        if (closes || isSpecial(element) || stop == 0)
            break;
    }
    for (unsigned i = stop + 1; i < open.length; ++i) {
        GumboElement &element = openElement(open, i);
        const bool gumboStops = (element.tag_namespace == GUMBO_NAMESPACE_HTML && element.tag == GUMBO_TAG_UNKNOWN)
            || isSpecialToGumbo(element);
        if (gumboStops)
            lend(element, GUMBO_TAG_SPAN);
    }
    GumboElement &last = openElement(open, stop);
    if (closes && last.tag != GUMBO_TAG_UNKNOWN)
        lend(last, GUMBO_TAG_UNKNOWN);
    else if (!closes && !isSpecialToGumbo(last))
        lend(last, last.tag_namespace == GUMBO_NAMESPACE_SVG ? GUMBO_TAG_DESC : GUMBO_TAG_DIV);
}

bool isFormatting(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_I:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
        return true;
    default:
        return false;
    }
}

// Whether an end tag of the formatting element `tag` finds nothing to adopt:
// no element of its name among the active formatting elements after the last
// marker, nor a current node of its name outside them, which it would close.
bool adoptsNothing(const Parser &parser, GumboTag tag)
{
    const GumboVector &open = parser.state->openElements;
    const GumboVector &active = parser.state->activeFormattingElements;
    if (active.length > active.capacity)
        notGumbo010("the active formatting elements are not where they should be");
    const auto isActive = [&active](const void *node) {
        return std::find(active.data, active.data + active.length, node) != active.data + active.length;
    };
    if (open.length > 0) {
        const GumboElement &current = openElement(open, open.length - 1);
        if (current.tag_namespace == GUMBO_NAMESPACE_HTML && current.tag == tag
            && !isActive(open.data[open.length - 1]))
            return false;
    }
    for (unsigned i = active.length; i-- > 0;) {
        const auto *node = static_cast<const GumboNode *>(active.data[i]);
        if (node->type == GUMBO_NODE_DOCUMENT)
            break;
        if (node->type != GUMBO_NODE_ELEMENT)
            notGumbo010("an active formatting element that is no element");
        if (node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && node->v.element.tag == tag)
            return false;
    }
    return true;
}

// A name in ASCII without capitals, each byte beyond ASCII and each "%" as
// %xx: gumbo compares names with strncasecmp, which stops at a NUL and in
// some locales takes letters beyond ASCII in either case.
std::string comparable(const std::string &name)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && c != '%') {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        }
    }
    return out;
}

} // namespace

std::string gumbonames::tagName(GumboStringPiece tag)
{
    std::string name;
    if (!tag.data)
        return name;
    for (size_t i = tag.length > 1 && tag.data[1] == '/' ? 2 : 1; i < tag.length; ++i) {
        const char c = tag.data[i];
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/' || c == '>')
            break;
        if (c >= 'A' && c <= 'Z')
            name += char(c - 'A' + 'a');
        else if (c == '\0')
            name += "\xEF\xBF\xBD";
        else
            name += c;
    }
    return name;
}

std::string gumbonames::elementName(const GumboElement &element)
{
    switch (element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG:
        return "svg " + localName(element);
    case GUMBO_NAMESPACE_MATHML:
        return "math " + localName(element);
    case GUMBO_NAMESPACE_HTML:
        break;
    }
    return localName(element);
}

bool __wrap_gumbo_lex(Parser *parser, Token *token)
{
    reading.giveBack();
    const bool read = __real_gumbo_lex(parser, token);
    if (token->type != StartTagToken && token->type != EndTagToken)
        return read;
    const GumboStringPiece text = token->originalText;
    const bool end = token->type == EndTagToken;
    if (text.length < 3 || text.data[0] != '<' || text.data[text.length - 1] != '>' || (text.data[1] == '/') != end)
        notGumbo010("a tag token without its tag's text");
    if (!end)
        return read;
    const std::string name = gumbonames::tagName(text);
    if (token->v.endTag != gumbo_tagn_enum(name.data(), unsigned(name.size())))
        notGumbo010("an end tag token without its tag");
    if (isFormatting(token->v.endTag) && adoptsNothing(*parser, token->v.endTag))
        token->v.endTag = GUMBO_TAG_UNKNOWN; // gumbo's own token, read again by none but gumbo
    if (token->v.endTag == GUMBO_TAG_UNKNOWN)
        walkAsBrowsers(*parser, name);
    return read;
}

void __wrap_gumbo_tag_from_original_text(GumboStringPiece *tag)
{
    if (!tag->data)
        return;
    const std::string &name = reading.names.emplace_back(comparable(gumbonames::tagName(*tag)));
    tag->data = name.data();
    tag->length = name.size();
}

void __wrap_gumbo_tokenizer_state_destroy(Parser *parser)
{
    // The parse is over, also where it stopped at an error before the end.
    reading.giveBack();
    __real_gumbo_tokenizer_state_destroy(parser);
}
