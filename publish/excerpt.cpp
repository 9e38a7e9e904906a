#include "publish/excerpt.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// ---- what the browser's parser knows about element names ----

QSet<QString> nameSet(std::initializer_list<const char16_t *> names)
{
    QSet<QString> set;
    for (const char16_t *name : names)
        set.insert(QString::fromUtf16(name));
    return set;
}

bool isVoid(const QString &name)
{
    static const QSet<QString> names
        = nameSet({u"area", u"base", u"basefont", u"bgsound", u"br", u"col", u"embed", u"hr", u"image", u"img",
                   u"input", u"keygen", u"link", u"meta", u"param", u"source", u"track", u"wbr"});
    return names.contains(name);
}

// Start tags the parser drops or merges into the page's own elements.
bool isIgnoredInBody(const QString &name)
{
    static const QSet<QString> names = nameSet({u"html", u"head", u"body", u"frameset", u"frame"});
    return names.contains(name);
}

bool isFormatting(const QString &name)
{
    static const QSet<QString> names = nameSet({u"a", u"b", u"big", u"code", u"em", u"font", u"i", u"nobr", u"s",
                                                u"small", u"strike", u"strong", u"tt", u"u"});
    return names.contains(name);
}

bool isSpecial(const QString &name)
{
    static const QSet<QString> names = nameSet(
        {u"address",    u"applet",     u"area",     u"article", u"aside",   u"base",      u"basefont", u"bgsound",
         u"blockquote", u"body",       u"br",       u"button",  u"caption", u"center",    u"col",      u"colgroup",
         u"dd",         u"details",    u"dialog",   u"dir",     u"div",     u"dl",        u"dt",       u"embed",
         u"fieldset",   u"figcaption", u"figure",   u"footer",  u"form",    u"frame",     u"frameset", u"h1",
         u"h2",         u"h3",         u"h4",       u"h5",      u"h6",      u"head",      u"header",   u"hgroup",
         u"hr",         u"html",       u"iframe",   u"img",     u"input",   u"keygen",    u"li",       u"link",
         u"listing",    u"main",       u"marquee",  u"menu",    u"meta",    u"nav",       u"noembed",  u"noframes",
         u"noscript",   u"object",     u"ol",       u"p",       u"param",   u"plaintext", u"pre",      u"script",
         u"search",     u"section",    u"select",   u"source",  u"style",   u"summary",   u"table",    u"tbody",
         u"td",         u"template",   u"textarea", u"tfoot",   u"th",      u"thead",     u"title",    u"tr",
         u"track",      u"ul",         u"wbr",      u"xmp"});
    return names.contains(name);
}

// Elements that end the reach of an end tag for an element below them.
bool isScopeBoundary(const QString &name)
{
    static const QSet<QString> names
        = nameSet({u"applet", u"caption", u"html", u"table", u"td", u"th", u"marquee", u"object", u"template"});
    return names.contains(name);
}

// End tags that close everything above their element unless a scope boundary
// stands between. Names some parsers do not know yet are left out: for them
// the end tag reaches less far.
bool closesInScope(const QString &name)
{
    static const QSet<QString> names
        = nameSet({u"address", u"article", u"aside",    u"blockquote", u"button",  u"center", u"details", u"dir",
                   u"div",     u"dl",      u"fieldset", u"figcaption", u"figure",  u"footer", u"header",  u"hgroup",
                   u"listing", u"main",    u"menu",     u"nav",        u"ol",      u"pre",    u"section", u"summary",
                   u"ul",      u"p",       u"li",       u"dd",         u"dt",      u"h1",     u"h2",      u"h3",
                   u"h4",      u"h5",      u"h6",       u"applet",     u"marquee", u"object"});
    return names.contains(name);
}

bool isHeading(const QString &name)
{
    return name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6';
}

// Start tags that end an open paragraph first.
bool closesParagraph(const QString &name)
{
    static const QSet<QString> names = nameSet(
        {u"address",  u"article",    u"aside",   u"blockquote", u"center", u"details", u"dir",  u"div",  u"dl",
         u"fieldset", u"figcaption", u"figure",  u"footer",     u"header", u"hgroup",  u"main", u"menu", u"nav",
         u"ol",       u"p",          u"section", u"summary",    u"ul",     u"h1",      u"h2",   u"h3",   u"h4",
         u"h5",       u"h6",         u"pre",     u"listing",    u"li",     u"dd",      u"dt",   u"hr",   u"xmp"});
    return names.contains(name);
}

// Start tags that end SVG or MathML and go back to HTML.
bool leavesForeignContent(const QString &name)
{
    static const QSet<QString> names = nameSet(
        {u"b",     u"big",   u"blockquote", u"body",   u"br",   u"center", u"code",  u"dd", u"div",  u"dl",   u"dt",
         u"em",    u"embed", u"h1",         u"h2",     u"h3",   u"h4",     u"h5",    u"h6", u"head", u"hr",   u"i",
         u"img",   u"li",    u"listing",    u"menu",   u"meta", u"nobr",   u"ol",    u"p",  u"pre",  u"ruby", u"s",
         u"small", u"span",  u"strong",     u"strike", u"sub",  u"sup",    u"table", u"tt", u"u",    u"ul",   u"var"});
    return names.contains(name);
}

bool isTableStructure(const QString &name)
{
    static const QSet<QString> names
        = nameSet({u"caption", u"col", u"colgroup", u"tbody", u"td", u"tfoot", u"th", u"thead", u"tr"});
    return names.contains(name);
}

// Element names every parser in use knows. Some take an end tag of any
// other name for the end tag of any element of a name they do not know.
// Each has a number, by which the open elements find the nearest of a name.
constexpr const char16_t *kKnownNames[]
    = {u"a",        u"abbr",       u"acronym",  u"address",   u"applet", u"area",     u"article",  u"aside",
       u"audio",    u"b",          u"base",     u"basefont",  u"bdi",    u"bdo",      u"bgsound",  u"big",
       u"blink",    u"blockquote", u"body",     u"br",        u"button", u"canvas",   u"caption",  u"center",
       u"cite",     u"code",       u"col",      u"colgroup",  u"data",   u"datalist", u"dd",       u"del",
       u"details",  u"dfn",        u"dir",      u"div",       u"dl",     u"dt",       u"em",       u"embed",
       u"fieldset", u"figcaption", u"figure",   u"font",      u"footer", u"form",     u"frame",    u"frameset",
       u"h1",       u"h2",         u"h3",       u"h4",        u"h5",     u"h6",       u"head",     u"header",
       u"hgroup",   u"hr",         u"html",     u"i",         u"iframe", u"img",      u"input",    u"ins",
       u"kbd",      u"keygen",     u"label",    u"legend",    u"li",     u"link",     u"listing",  u"main",
       u"map",      u"mark",       u"marquee",  u"math",      u"menu",   u"meta",     u"meter",    u"nav",
       u"nobr",     u"noembed",    u"noframes", u"noscript",  u"object", u"ol",       u"optgroup", u"option",
       u"output",   u"p",          u"param",    u"plaintext", u"pre",    u"progress", u"q",        u"rb",
       u"rp",       u"rt",         u"rtc",      u"ruby",      u"s",      u"samp",     u"script",   u"section",
       u"select",   u"small",      u"source",   u"span",      u"strike", u"strong",   u"style",    u"sub",
       u"summary",  u"sup",        u"svg",      u"table",     u"tbody",  u"td",       u"template", u"textarea",
       u"tfoot",    u"th",         u"thead",    u"time",      u"title",  u"tr",       u"track",    u"tt",
       u"u",        u"ul",         u"var",      u"video",     u"wbr",    u"xmp"};
constexpr int kKnownNameCount = int(std::size(kKnownNames));

enum class TextKind { RawText, Rcdata, Script };

// Elements whose content the parser reads as text up to their own end tag.
bool isTextElement(const QString &name, TextKind *kind)
{
    static const QSet<QString> raw = nameSet({u"style", u"xmp", u"iframe", u"noembed", u"noframes"});
    if (name == u"script")
        *kind = TextKind::Script;
    else if (name == u"title" || name == u"textarea")
        *kind = TextKind::Rcdata;
    else if (raw.contains(name))
        *kind = TextKind::RawText;
    else
        return false;
    return true;
}

constexpr int knownNumber(std::u16string_view name)
{
    for (int i = 0; i < kKnownNameCount; ++i) {
        if (name == kKnownNames[i])
            return i;
    }
    return -1;
}

// A known name the reader looks for, numbered as the program is built.
struct Known {
    consteval Known(const char16_t *name)
        : number(knownNumber(name))
    {
        if (number < 0)
            throw "not a known element name";
    }
    int number;
};

// What a name makes of a tag, found once for each tag.
enum NameKind : unsigned {
    Void = 1 << 0,
    IgnoredInBody = 1 << 1,
    Formatting = 1 << 2,
    Special = 1 << 3,
    ScopeBoundary = 1 << 4,
    ClosesInScope = 1 << 5,
    ClosesParagraph = 1 << 6,
    LeavesForeignContent = 1 << 7,
    TableStructure = 1 << 8,
    TextOnly = 1 << 9,
};

unsigned kindsOf(const QString &name)
{
    TextKind text;
    const std::pair<bool, NameKind> kinds[] = {{isVoid(name), Void},
                                               {isIgnoredInBody(name), IgnoredInBody},
                                               {isFormatting(name), Formatting},
                                               {isSpecial(name), Special},
                                               {isScopeBoundary(name), ScopeBoundary},
                                               {closesInScope(name), ClosesInScope},
                                               {closesParagraph(name), ClosesParagraph},
                                               {leavesForeignContent(name), LeavesForeignContent},
                                               {isTableStructure(name), TableStructure},
                                               {isTextElement(name, &text), TextOnly}};
    unsigned all = 0;
    for (const auto &[is, kind] : kinds)
        all |= is ? unsigned(kind) : 0u;
    return all;
}

// A tag's name as the reader holds it: a known name is one string every tag
// of that name shares, so that reading a tag allocates nothing.
struct Name {
    QString name; // as the parser names it: ASCII letters in lower case
    int number = -1; // among the known names, or -1
    unsigned kinds = 0;

    bool isKnown() const { return number >= 0; }
    bool is(NameKind kind) const { return kinds & kind; }
};

Name nameOf(const QString &letters)
{
    static const QHash<QString, Name> known = [] {
        QHash<QString, Name> names;
        for (int i = 0; i < kKnownNameCount; ++i) {
            const QString name = QString::fromUtf16(kKnownNames[i]);
            names.insert(name, {name, i, kindsOf(name)});
        }
        return names;
    }();
    const auto found = known.constFind(letters);
    if (found != known.cend())
        return *found;
    const QString name(letters.constData(), letters.size());
    return {name, -1, kindsOf(name)};
}

enum class Space { Html, Svg, MathMl };

struct Element : Name {
    Space space = Space::Html;
    QString encoding; // of annotation-xml, which it makes HTML or not
    qsizetype below = -1; // the nearest open element of the same name beneath it
};

bool isHtmlIntegrationPoint(const Element &e)
{
    if (e.space == Space::Svg)
        return e.name == u"foreignobject" || e.name == u"desc" || e.name == u"title";
    if (e.space == Space::MathMl && e.name == u"annotation-xml")
        return e.encoding.compare(u"text/html", Qt::CaseInsensitive) == 0
            || e.encoding.compare(u"application/xhtml+xml", Qt::CaseInsensitive) == 0;
    return false;
}

bool isMathTextIntegrationPoint(const Element &e)
{
    static const QSet<QString> names = nameSet({u"mi", u"mo", u"mn", u"ms", u"mtext"});
    return e.space == Space::MathMl && names.contains(e.name);
}

// The elements the excerpt has opened and the parser holds open, innermost
// last. Where what the parser would do is not certain, the reader ends the
// excerpt before the tag instead. Every operation is constant time apart from
// hashing a name, so that reading stays linear in the body; as few elements
// are open in most bodies, they are held without allocating.
class OpenElements {
public:
    OpenElements() { m_nearestKnown.fill(-1); }

    bool isEmpty() const { return m_stack.isEmpty(); }
    const Element &top() const { return m_stack.last(); }

    bool topIs(QStringView name) const { return !isEmpty() && top().space == Space::Html && top().name == name; }

    // Whether the adjusted current node puts the parser into SVG or MathML.
    bool inForeignContent() const { return !isEmpty() && top().space != Space::Html; }

    // The nearest open element of the name, or -1.
    qsizetype nearest(const Name &name) const
    {
        if (name.number >= 0)
            return m_nearestKnown[name.number];
        const auto found = m_nearestOther.constFind(name.name);
        return found == m_nearestOther.cend() ? -1 : *found;
    }
    qsizetype nearest(Known name) const { return m_nearestKnown[name.number]; }

    bool isOpen(Known name) const { return nearest(name) >= 0; }

    void push(const Name &name, Space space, const QString &encoding = {})
    {
        const qsizetype at = m_stack.size();
        m_stack.append({name, space, encoding, nearest(name)});
        const Element &e = m_stack.last();
        setNearest(e, at);
        const bool html = space == Space::Html;
        if (html && !e.is(Formatting))
            m_plain.append(at);
        if (html && e.is(Formatting))
            m_formatting.append(at);
        const bool integration = isHtmlIntegrationPoint(e) || isMathTextIntegrationPoint(e)
            || (space == Space::MathMl && e.name == u"annotation-xml");
        if (html ? e.is(Special) : integration)
            m_special.append(at);
        if (html ? e.is(ScopeBoundary) : integration)
            m_boundary.append(at);
        if (html)
            m_html.append(at);
        if (html && isHeading(e.name))
            m_headings.append(at);
        if (html ? e.is(Special) && e.name != u"address" && e.name != u"div" && e.name != u"p" : integration)
            m_itemBarriers.append(at);
    }
    void push(const Element &e) { push(e, e.space, e.encoding); }

    // Closes the element at `at` and everything above it.
    void popTo(qsizetype at)
    {
        while (m_stack.size() > at) {
            setNearest(m_stack.last(), m_stack.last().below);
            m_stack.removeLast();
        }
        for (Indexes *indexes :
             {&m_formatting, &m_special, &m_boundary, &m_html, &m_plain, &m_headings, &m_itemBarriers}) {
            while (!indexes->isEmpty() && indexes->last() >= at)
                indexes->removeLast();
        }
    }

    void pop() { popTo(m_stack.size() - 1); }

    bool plainAbove(qsizetype at) const { return above(m_plain, at); }
    // Formatting elements the parser would reopen with the next text, inside
    // whatever is open then, were they closed by an end tag of another element.
    bool formattingAbove(qsizetype at) const { return above(m_formatting, at); }
    bool specialAbove(qsizetype at) const { return above(m_special, at); }
    bool boundaryAbove(qsizetype at) const { return above(m_boundary, at); }
    bool htmlAbove(qsizetype at) const { return above(m_html, at); }
    // The nearest open HTML heading of any level, or -1.
    qsizetype nearestHeading() const { return m_headings.isEmpty() ? -1 : m_headings.last(); }
    bool nameAbove(Known name, qsizetype at) const { return nearest(name) > at; }
    bool itemBarrierAbove(qsizetype at) const { return above(m_itemBarriers, at); }
    qsizetype lastSpecial() const { return m_special.isEmpty() ? -1 : m_special.last(); }

    // The open paragraph a start tag of a block ends, or -1.
    qsizetype paragraphInButtonScope() const
    {
        const qsizetype p = nearest(u"p");
        return p >= 0 && m_stack.at(p).space == Space::Html && !boundaryAbove(p) && !nameAbove(u"button", p) ? p : -1;
    }

    const Element &at(qsizetype i) const { return m_stack.at(i); }
    qsizetype size() const { return m_stack.size(); }

    // The end tags of the open elements, innermost first, in one string made at its full size.
    QString endTags() const
    {
        qsizetype size = 0;
        for (const Element &e : m_stack)
            size += e.name.size() + 3;
        QString tags;
        tags.reserve(size);
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
            tags += u"</";
            tags += m_stack.at(i).name;
            tags += u'>';
        }
        return tags;
    }

private:
    using Indexes = QVarLengthArray<qsizetype, 32>;

    static bool above(const Indexes &indexes, qsizetype at) { return !indexes.isEmpty() && indexes.last() > at; }

    void setNearest(const Element &e, qsizetype at)
    {
        if (e.number >= 0)
            m_nearestKnown[e.number] = at;
        else if (at >= 0)
            m_nearestOther.insert(e.name, at);
        else
            m_nearestOther.remove(e.name);
    }

    QVarLengthArray<Element, 32> m_stack;
    // Where the nearest open element of each name is, or -1.
    std::array<qsizetype, kKnownNameCount> m_nearestKnown;
    QHash<QString, qsizetype> m_nearestOther;
    Indexes m_formatting, m_special, m_boundary, m_html, m_headings;
    Indexes m_plain; // HTML elements other than formatting ones
    Indexes m_itemBarriers; // what keeps a new list item from ending the open one
};

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Whether letters read as the parser reads them, ASCII in lower case, are `word`.
bool isWord(QStringView letters, QStringView word)
{
    return letters.size() == word.size()
        && std::equal(letters.begin(), letters.end(), word.begin(),
                      [](QChar l, QChar w) { return asciiLower(l.unicode()) == w.unicode(); });
}

// Characters of the body that follow one another, at `at`.
struct Span {
    qsizetype at = 0;
    qsizetype size = 0;

    // The characters from `from` up to `to`, which follow those taken before.
    void take(qsizetype from, qsizetype to)
    {
        if (size == 0)
            at = from;
        size += to - from;
    }
    void take(qsizetype i) { take(i, i + 1); }
};

// An attribute as it stands in the body: its name and its value.
struct Attribute {
    Span name;
    Span value;
};

struct Tag : Name {
    bool end = false;
    bool selfClosing = false;
    QVarLengthArray<Attribute, 8> attributes;

    void start(bool endTag)
    {
        end = endTag;
        selfClosing = false;
        attributes.clear();
    }

    bool has(QStringView text, QStringView wanted) const
    {
        return std::any_of(attributes.cbegin(), attributes.cend(),
                           [&](const Attribute &a) { return isWord(text.sliced(a.name.at, a.name.size), wanted); });
    }

    QString attribute(QStringView text, QStringView wanted) const
    {
        for (const Attribute &a : attributes) {
            if (isWord(text.sliced(a.name.at, a.name.size), wanted))
                return text.sliced(a.value.at, a.value.size).toString();
        }
        return {};
    }
};

bool isAsciiAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isBlank(char16_t c)
{
    // A carriage return reaches the parser as a line feed.
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}

// Counts instead of stopping at the first, so that the compiler reads many
// characters at a time.
bool hasHighSurrogate(QStringView text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += (c.unicode() & 0xfc00) == 0xd800;
    return count > 0;
}

bool isReferenceChar(QChar c)
{
    return c == u'#' || (c.unicode() < 0x80 && c.isLetterOrNumber());
}

// Reads a body the way the HTML tokenizer does, up to the cut, keeping track
// of the elements it opens.
class Reader {
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    // Where the excerpt must end so that nothing is split, at most the whole text.
    qsizetype run();
    QString endTags() const { return m_open.isEmpty() ? QString() : m_open.endTags(); }

private:
    enum class State {
        Data,
        TagOpen,
        EndTagOpen,
        TagName,
        BeforeAttributeName,
        AttributeName,
        AfterAttributeName,
        BeforeAttributeValue,
        ValueDoubleQuoted,
        ValueSingleQuoted,
        ValueUnquoted,
        AfterQuotedValue,
        SelfClosing,
        BogusComment,
        CommentStart,
        CommentStartDash,
        Comment,
        CommentEndDash,
        CommentEnd,
        CommentEndBang,
        Doctype,
        Cdata,
        CdataBracket,
        CdataEnd,
        Text,
        TextLessThan,
        TextEndTagOpen,
        TextEndTagName,
        EscapeStart,
        EscapeStartDash,
        Escaped,
        EscapedDash,
        EscapedDashDash,
        EscapedLessThan,
        DoubleEscapeStart,
        DoubleEscaped,
        DoubleEscapedDash,
        DoubleEscapedDashDash,
        DoubleEscapedLessThan,
        DoubleEscapeEnd
    };

    // What a finished tag does to the open elements; false where the excerpt
    // must end before it.
    bool finishTag();
    bool startTag();
    bool htmlStartTag();
    bool tablePart(qsizetype table);
    bool endTag();
    void newAttribute() { m_tag.attributes.append(Attribute()); }

    QStringView m_text;
    OpenElements m_open;
    State m_state = State::Data;
    qsizetype m_tagStart = 0;
    Tag m_tag;
    QString m_name; // the letters of the tag being read, in lower case
    // The text-only element being read: its name, kind and where its start tag begins.
    QString m_textElement;
    TextKind m_textKind = TextKind::RawText;
    qsizetype m_textStart = -1;
    State m_textReturn = State::Text; // where a would-be end tag that is not one goes back to
    QString m_buffer; // the letters of a would-be end tag or of "script"
    // Whether the parser holds a form start tag that no form end tag has
    // followed: it then drops further form start tags.
    bool m_formOpen = false;
    // Where the select list being read begins. Browsers read tags inside one
    // in different ways; only options are taken.
    qsizetype m_selectStart = -1;
    qsizetype m_stopAt = 0; // where the excerpt ends when a tag stops it
};

qsizetype Reader::run()
{
    const qsizetype n = m_text.size();
    qsizetype i = 0;
    const auto startsWith
        = [&](QStringView word, Qt::CaseSensitivity cs) { return m_text.sliced(i).startsWith(word, cs); };
    const auto mayStillBe = [&](QStringView word, Qt::CaseSensitivity cs) {
        return n - i < word.size() && word.startsWith(m_text.sliced(i), cs);
    };
    // Where the next `c` is, or the end: states that wait for one character
    // pass over the others at once.
    const auto next = [&](char16_t c) {
        const qsizetype at = m_text.indexOf(QChar(c), i);
        return at < 0 ? n : at;
    };
    while (i < n) {
        const char16_t c = m_text.at(i).unicode();
        switch (m_state) {
        case State::Data:
            i = next(u'<');
            if (i < n) {
                m_tagStart = i;
                m_state = State::TagOpen;
                ++i;
            }
            break;
        case State::TagOpen:
            if (c == u'!') {
                ++i;
                if (startsWith(u"--", Qt::CaseSensitive)) {
                    i += 2;
                    m_state = State::CommentStart;
                } else if (startsWith(u"doctype", Qt::CaseInsensitive)) {
                    i += 7;
                    m_state = State::Doctype;
                } else if (m_open.inForeignContent() && startsWith(u"[CDATA[", Qt::CaseSensitive)) {
                    i += 7;
                    m_state = State::Cdata;
                } else if (mayStillBe(u"--", Qt::CaseSensitive) || mayStillBe(u"doctype", Qt::CaseInsensitive)
                           || mayStillBe(u"[CDATA[", Qt::CaseSensitive)) {
                    return m_selectStart >= 0 ? m_selectStart : m_tagStart; // the cut falls inside the opening
                } else {
                    m_state = State::BogusComment;
                }
            } else if (c == u'/') {
                m_state = State::EndTagOpen;
                ++i;
            } else if (isAsciiAlpha(c)) {
                m_tag.start(false);
                m_name.resize(0);
                m_state = State::TagName;
            } else if (c == u'?') {
                m_state = State::BogusComment;
            } else {
                m_state = State::Data; // a "<" before a blank, digit or sign is text
            }
            break;
        case State::EndTagOpen:
            if (isAsciiAlpha(c)) {
                m_tag.start(true);
                m_name.resize(0);
                m_state = State::TagName;
            } else if (c == u'>') {
                // Dropped by the standard, but some parsers are thrown off by it.
                return m_selectStart >= 0 ? m_selectStart : m_tagStart;
            } else {
                m_state = State::BogusComment;
            }
            break;
        case State::TagName:
            if (isBlank(c))
                m_state = State::BeforeAttributeName;
            else if (c == u'/')
                m_state = State::SelfClosing;
            else if (c == u'>') {
                if (!finishTag())
                    return m_stopAt;
            } else
                m_name += QChar(asciiLower(c));
            ++i;
            break;
        case State::BeforeAttributeName:
            if (isBlank(c)) {
                ++i;
            } else if (c == u'/' || c == u'>') {
                m_state = State::AfterAttributeName;
            } else {
                newAttribute();
                if (c == u'=') {
                    m_tag.attributes.last().name.take(i);
                    ++i;
                }
                m_state = State::AttributeName;
            }
            break;
        case State::AttributeName:
            if (isBlank(c) || c == u'/' || c == u'>') {
                m_state = State::AfterAttributeName;
            } else {
                if (c == u'=')
                    m_state = State::BeforeAttributeValue;
                else
                    m_tag.attributes.last().name.take(i);
                ++i;
            }
            break;
        case State::AfterAttributeName:
            if (isBlank(c)) {
                ++i;
            } else if (c == u'/') {
                m_state = State::SelfClosing;
                ++i;
            } else if (c == u'=') {
                m_state = State::BeforeAttributeValue;
                ++i;
            } else if (c == u'>') {
                if (!finishTag())
                    return m_stopAt;
                ++i;
            } else {
                newAttribute();
                m_state = State::AttributeName;
            }
            break;
        case State::BeforeAttributeValue:
            if (isBlank(c)) {
                ++i;
            } else if (c == u'"') {
                m_state = State::ValueDoubleQuoted;
                ++i;
            } else if (c == u'\'') {
                m_state = State::ValueSingleQuoted;
                ++i;
            } else if (c == u'>') {
                if (!finishTag())
                    return m_stopAt;
                ++i;
            } else {
                m_state = State::ValueUnquoted;
            }
            break;
        case State::ValueDoubleQuoted:
        case State::ValueSingleQuoted: {
            const qsizetype quote = next(m_state == State::ValueDoubleQuoted ? u'"' : u'\'');
            if (!m_tag.attributes.isEmpty())
                m_tag.attributes.last().value.take(i, quote);
            i = quote;
            if (i < n) {
                m_state = State::AfterQuotedValue;
                ++i;
            }
            break;
        }
        case State::ValueUnquoted:
            if (isBlank(c)) {
                m_state = State::BeforeAttributeName;
            } else if (c == u'>') {
                if (!finishTag())
                    return m_stopAt;
            } else if (!m_tag.attributes.isEmpty()) {
                m_tag.attributes.last().value.take(i);
            }
            ++i;
            break;
        case State::AfterQuotedValue:
            if (isBlank(c)) {
                m_state = State::BeforeAttributeName;
                ++i;
            } else if (c == u'/') {
                m_state = State::SelfClosing;
                ++i;
            } else if (c == u'>') {
                if (!finishTag())
                    return m_stopAt;
                ++i;
            } else {
                m_state = State::BeforeAttributeName;
            }
            break;
        case State::SelfClosing:
            if (c == u'>') {
                m_tag.selfClosing = true; // closes SVG and MathML elements, nothing in HTML
                if (!finishTag())
                    return m_stopAt;
                ++i;
            } else {
                m_state = State::BeforeAttributeName;
            }
            break;
        case State::BogusComment:
        case State::Doctype:
            if (c == u'>')
                m_state = State::Data;
            ++i;
            break;
        case State::CommentStart:
        case State::CommentStartDash:
            if (c == u'>') {
                m_state = State::Data; // "<!-->" and "<!--->" are whole comments
                ++i;
            } else if (c == u'-' && m_state == State::CommentStart) {
                m_state = State::CommentStartDash;
                ++i;
            } else if (c == u'-') {
                m_state = State::CommentEnd;
                ++i;
            } else {
                m_state = State::Comment;
            }
            break;
        case State::Comment:
            i = next(u'-');
            if (i < n) {
                m_state = State::CommentEndDash;
                ++i;
            }
            break;
        case State::CommentEndDash:
            if (c == u'-') {
                m_state = State::CommentEnd;
                ++i;
            } else {
                m_state = State::Comment;
            }
            break;
        case State::CommentEnd:
            if (c == u'>') {
                m_state = State::Data;
                ++i;
            } else if (c == u'!') {
                m_state = State::CommentEndBang;
                ++i;
            } else if (c == u'-') {
                ++i;
            } else {
                m_state = State::Comment;
            }
            break;
        case State::CommentEndBang:
            if (c == u'-') {
                m_state = State::CommentEndDash;
                ++i;
            } else if (c == u'>') {
                m_state = State::Data;
                ++i;
            } else {
                m_state = State::Comment;
            }
            break;
        case State::Cdata:
            if (c == u']')
                m_state = State::CdataBracket;
            ++i;
            break;
        case State::CdataBracket:
            if (c == u']') {
                m_state = State::CdataEnd;
                ++i;
            } else {
                m_state = State::Cdata;
            }
            break;
        case State::CdataEnd:
            if (c == u'>') {
                m_state = State::Data;
                ++i;
            } else if (c == u']') {
                ++i;
            } else {
                m_state = State::Cdata;
            }
            break;
        case State::Text:
            i = next(u'<');
            if (i < n) {
                m_state = State::TextLessThan;
                ++i;
            }
            break;
        case State::TextLessThan:
            if (c == u'/') {
                m_textReturn = State::Text;
                m_state = State::TextEndTagOpen;
                ++i;
            } else if (c == u'!' && m_textKind == TextKind::Script) {
                m_state = State::EscapeStart;
                ++i;
            } else {
                m_state = State::Text;
            }
            break;
        case State::TextEndTagOpen:
            if (isAsciiAlpha(c)) {
                m_buffer.resize(0);
                m_state = State::TextEndTagName;
            } else {
                m_state = m_textReturn;
            }
            break;
        case State::TextEndTagName: {
            const bool own = m_buffer == m_textElement;
            if (isAsciiAlpha(c)) {
                m_buffer += QChar(asciiLower(c));
                ++i;
            } else if (own && (isBlank(c) || c == u'/' || c == u'>')) {
                m_tag.start(true);
                m_name.resize(0);
                m_name += m_buffer;
                m_state = State::TagName; // reads its attributes, if any, as any end tag's
            } else {
                m_state = m_textReturn;
            }
            break;
        }
        case State::EscapeStart:
        case State::EscapeStartDash:
            if (c == u'-') {
                m_state = m_state == State::EscapeStart ? State::EscapeStartDash : State::EscapedDashDash;
                ++i;
            } else {
                m_state = State::Text;
            }
            break;
        case State::Escaped:
        case State::EscapedDash:
        case State::EscapedDashDash:
            if (c == u'-')
                m_state = m_state == State::Escaped ? State::EscapedDash : State::EscapedDashDash;
            else if (c == u'<')
                m_state = State::EscapedLessThan;
            else if (c == u'>' && m_state == State::EscapedDashDash)
                m_state = State::Text;
            else
                m_state = State::Escaped;
            ++i;
            break;
        case State::EscapedLessThan:
            if (c == u'/') {
                m_textReturn = State::Escaped;
                m_state = State::TextEndTagOpen;
                ++i;
            } else if (isAsciiAlpha(c)) {
                m_buffer.resize(0);
                m_state = State::DoubleEscapeStart;
            } else {
                m_state = State::Escaped;
            }
            break;
        case State::DoubleEscapeStart:
        case State::DoubleEscapeEnd: {
            const bool starting = m_state == State::DoubleEscapeStart;
            if (isBlank(c) || c == u'/' || c == u'>') {
                const bool script = m_buffer == u"script";
                m_state = starting == script ? State::DoubleEscaped : State::Escaped;
                ++i;
            } else if (isAsciiAlpha(c)) {
                m_buffer += QChar(asciiLower(c));
                ++i;
            } else {
                m_state = starting ? State::Escaped : State::DoubleEscaped;
            }
            break;
        }
        case State::DoubleEscaped:
        case State::DoubleEscapedDash:
        case State::DoubleEscapedDashDash:
            if (c == u'-')
                m_state = m_state == State::DoubleEscaped ? State::DoubleEscapedDash : State::DoubleEscapedDashDash;
            else if (c == u'<')
                m_state = State::DoubleEscapedLessThan;
            else if (c == u'>' && m_state == State::DoubleEscapedDashDash)
                m_state = State::Text;
            else
                m_state = State::DoubleEscaped;
            ++i;
            break;
        case State::DoubleEscapedLessThan:
            if (c == u'/') {
                m_buffer.resize(0);
                m_state = State::DoubleEscapeEnd;
                ++i;
            } else {
                m_state = State::DoubleEscaped;
            }
            break;
        }
    }
    if (m_textStart >= 0)
        return m_textStart; // a text-only element whose end tag is beyond the cut
    if (m_selectStart >= 0)
        return m_selectStart;
    return m_state == State::Data ? n : m_tagStart;
}

bool Reader::finishTag()
{
    static_cast<Name &>(m_tag) = nameOf(m_name);
    m_state = State::Data;
    m_stopAt = m_tagStart;
    if (m_selectStart >= 0) {
        if (m_tag.name == u"option" || m_tag.name == u"optgroup")
            return true;
        if (m_tag.end && m_tag.name == u"select") {
            m_selectStart = -1;
            return true;
        }
        m_stopAt = m_selectStart;
        return false;
    }
    if (!m_tag.end)
        return startTag();
    if (m_textStart >= 0 && m_tag.name == m_textElement) {
        // The whole text-only element is in: what its start tag does happens now.
        const qsizetype p = m_textElement == u"xmp" ? m_open.paragraphInButtonScope() : -1;
        if (p >= 0 && m_open.formattingAbove(p))
            return false;
        if (p >= 0)
            m_open.popTo(p);
        m_textStart = -1;
        return true;
    }
    return endTag();
}

bool Reader::startTag()
{
    const QString &name = m_tag.name;
    // A <plaintext> never ends; a <noscript> is text where scripts run and
    // markup elsewhere; a <template>'s content is read in ways parsers do not
    // agree on: nothing after them is certain.
    if (name == u"plaintext" || name == u"noscript" || name == u"template")
        return false;

    if (m_open.inForeignContent()) {
        const Element &top = m_open.top();
        const bool annotationSvg = top.space == Space::MathMl && top.name == u"annotation-xml" && name == u"svg";
        const bool html = isHtmlIntegrationPoint(top)
            || (isMathTextIntegrationPoint(top) && name != u"mglyph" && name != u"malignmark");
        if (annotationSvg) {
            if (!m_tag.selfClosing)
                m_open.push(m_tag, Space::Svg);
            return true;
        }
        if (!html) {
            const bool leaves = m_tag.is(LeavesForeignContent)
                || (name == u"font"
                    && (m_tag.has(m_text, u"color") || m_tag.has(m_text, u"face") || m_tag.has(m_text, u"size")));
            if (!leaves) {
                if (!m_tag.selfClosing)
                    m_open.push(m_tag, top.space, m_tag.attribute(m_text, u"encoding"));
                return true;
            }
            // Back to HTML: the SVG or MathML elements end, unless the
            // excerpt ends before this tag after all.
            QList<Element> ended;
            while (m_open.inForeignContent() && !isHtmlIntegrationPoint(m_open.top())
                   && !isMathTextIntegrationPoint(m_open.top())) {
                ended.prepend(m_open.top());
                m_open.pop();
            }
            if (htmlStartTag())
                return true;
            for (const Element &element : ended)
                m_open.push(element);
            return false;
        }
    }
    return htmlStartTag();
}

// A start tag read as HTML.
bool Reader::htmlStartTag()
{
    const QString &name = m_tag.name;
    TextKind kind;
    const bool textElement = m_tag.is(TextOnly) && isTextElement(name, &kind);

    if (textElement) {
        m_textElement = name;
        m_textKind = kind;
        m_textStart = m_tagStart;
        m_state = State::Text;
        return true;
    }
    if (name == u"svg" || name == u"math") {
        if (!m_tag.selfClosing)
            m_open.push(m_tag, name == u"svg" ? Space::Svg : Space::MathMl);
        return true;
    }
    if (m_tag.is(IgnoredInBody))
        return true;
    if (name == u"isindex")
        return false; // an old element parsers build in different ways
    if (name == u"select") {
        m_selectStart = m_tagStart;
        return true;
    }
    const qsizetype table = m_open.nearest(u"table");
    const qsizetype cellOrCaption
        = std::max({m_open.nearest(u"td"), m_open.nearest(u"th"), m_open.nearest(u"caption")});
    if (m_tag.is(TableStructure))
        return tablePart(table);
    // In a table but outside its cells the parser moves content out of the
    // table in ways of its own; whether a table ends an open paragraph
    // depends on the page's document type.
    if (table > cellOrCaption || (name == u"table" && m_open.paragraphInButtonScope() >= 0))
        return false;

    // First what ends the excerpt before this tag, then what the tag closes.
    if (name == u"form" && m_formOpen)
        return true; // dropped by the parser
    const qsizetype p = m_tag.is(ClosesParagraph) || name == u"form" ? m_open.paragraphInButtonScope() : -1;
    qsizetype item = -1;
    if (name == u"li" || name == u"dd" || name == u"dt") {
        // The item open in the same list ends, unless a block of another kind stands between.
        item = name == u"li" ? m_open.nearest(m_tag) : std::max(m_open.nearest(u"dd"), m_open.nearest(u"dt"));
        if (m_open.itemBarrierAbove(item))
            item = -1;
    }
    if ((p >= 0 && m_open.formattingAbove(p)) || (item >= 0 && m_open.formattingAbove(item)))
        return false;
    const qsizetype second = name == u"button" || name == u"a" || name == u"nobr" ? m_open.nearest(m_tag) : -1;
    if (second >= 0 && second != m_open.size() - 1) {
        // A second one ends the first, unless the parser no longer reaches it.
        const bool outOfReach
            = m_open.boundaryAbove(second) && (name == u"button" || !m_open.nameAbove(u"table", second));
        if (!outOfReach)
            return false;
    }
    if (name == u"rb" || name == u"rtc" || name == u"rp" || name == u"rt") {
        const qsizetype ruby = m_open.nearest(u"ruby");
        if (ruby >= 0 && ruby != m_open.size() - 1)
            return false; // ends the ruby's open parts in ways not followed here
    }

    if (name == u"form")
        m_formOpen = true;
    if (p >= 0)
        m_open.popTo(p);
    if (item >= 0 && item < m_open.size())
        m_open.popTo(item);
    if ((isHeading(name) && !m_open.isEmpty() && m_open.top().space == Space::Html && isHeading(m_open.top().name))
        || ((name == u"option" || name == u"optgroup") && m_open.topIs(u"option")))
        m_open.pop();
    if (second >= 0 && second == m_open.size() - 1)
        m_open.popTo(second);
    if (!m_tag.is(Void))
        m_open.push(m_tag, Space::Html);
    return true;
}

// A part of a table: outside a table the parser drops it; inside one it ends
// the cell, row or section open there.
bool Reader::tablePart(qsizetype table)
{
    const QString &name = m_tag.name;
    if (table < 0)
        return true;
    // A part ends the open parts of its own kind and of those before it here.
    static constexpr Known parts[] = {u"td", u"th", u"tr", u"tbody", u"thead", u"tfoot", u"caption", u"colgroup"};
    const bool isCell = name == u"td" || name == u"th";
    const bool isSection = name == u"tbody" || name == u"thead" || name == u"tfoot";
    const int ended = isCell ? 2 : name == u"tr" ? 3 : isSection ? 6 : name == u"col" ? 7 : 8;
    qsizetype at = -1;
    for (int k = 0; k < ended; ++k)
        at = std::max(at, m_open.nearest(parts[k]));
    const qsizetype below = at > table ? at - 1 : m_open.size() - 1;
    const Element &under = m_open.at(below);
    const auto is = [&under](const char16_t *tag) { return under.space == Space::Html && under.name == tag; };
    const bool inSection = is(u"tbody") || is(u"thead") || is(u"tfoot");
    const bool fits = below == table || (isCell && (is(u"tr") || inSection)) || (name == u"tr" && inSection)
        || (name == u"col" && is(u"colgroup"));
    if (!fits)
        return false; // the parser fills in rows and sections of its own here
    if (at > table)
        m_open.popTo(at);
    if (name != u"col")
        m_open.push(m_tag, Space::Html);
    return true;
}

// Closes what the parser closes for this end tag, where that is certain;
// the excerpt ends before any end tag whose reading is not.
bool Reader::endTag()
{
    const QString &name = m_tag.name;
    const qsizetype at = m_open.nearest(m_tag);
    const bool formWasOpen = std::exchange(m_formOpen, name == u"form" ? false : m_formOpen);
    if (m_open.inForeignContent()) {
        // Closing an SVG or MathML element the parsers agree on; an end tag
        // that closes none of them is read differently by different parsers.
        if (at < 0 || m_open.at(at).space == Space::Html || m_open.htmlAbove(at))
            return false;
        m_open.popTo(at);
        return true;
    }
    if (isHeading(name)) {
        // The end tag of a heading of any level closes the nearest open
        // heading, whatever its level; with none in reach it is dropped.
        const qsizetype heading = m_open.nearestHeading();
        if (heading < 0 || m_open.boundaryAbove(heading))
            return true;
        if (m_open.formattingAbove(heading))
            return false; // the parser would open them again with the next text
        m_open.popTo(heading);
        return true;
    }
    if (at < 0) {
        // Dropped; but an end tag of a table's part ends the parts the
        // parser fills in, and some parsers take an end tag of a name they do
        // not know for that of any element of a name they do not know.
        if (m_tag.is(TableStructure) && m_open.isOpen(u"table"))
            return false;
        return m_tag.isKnown() || !m_open.plainAbove(m_open.lastSpecial());
    }
    if (m_open.at(at).space != Space::Html)
        return true; // an SVG or MathML element below HTML: out of reach
    if (name == u"form") {
        if (!formWasOpen)
            return true; // dropped by the parser
        if (at != m_open.size() - 1)
            return false; // the form leaves and what it holds stays open
    }
    if (at == m_open.size() - 1) {
        m_open.popTo(at);
        return true;
    }
    if (m_tag.is(ClosesInScope)) {
        const bool marker = name == u"applet" || name == u"marquee" || name == u"object";
        const bool blocked = m_open.boundaryAbove(at) || (name == u"p" && m_open.nameAbove(u"button", at))
            || (name == u"li" && (m_open.nameAbove(u"ol", at) || m_open.nameAbove(u"ul", at)));
        if (blocked)
            return true;
        if (!marker && m_open.formattingAbove(at))
            return false;
        m_open.popTo(at);
        return true;
    }
    if (m_tag.is(TableStructure) || name == u"table") {
        if (m_open.nameAbove(u"table", at) || (name != u"table" && m_open.nearest(u"table") < 0))
            return false;
        m_open.popTo(at);
        return true;
    }
    if (m_tag.is(Formatting)) {
        if (m_open.specialAbove(at) || m_open.formattingAbove(at))
            return false; // the parser moves elements around here
        m_open.popTo(at);
        return true;
    }
    if (m_tag.is(Special))
        return false;
    // Reaches its element past elements that are not special; some parsers
    // take it for the end tag of any other element of a name they do not know.
    if (m_open.specialAbove(at))
        return !m_open.plainAbove(m_open.lastSpecial()) || m_tag.isKnown();
    if ((m_open.plainAbove(at) && !m_tag.isKnown()) || m_open.formattingAbove(at))
        return false;
    m_open.popTo(at);
    return true;
}

} // namespace

ExcerptCut excerptCut(const QString &body, int length)
{
    if (length <= 0)
        return {};
    // Where the first `length` characters end: a pair of surrogates is one,
    // so without a high surrogate among them they are as many UTF-16 units.
    qsizetype end = std::min<qsizetype>(length, body.size());
    if (hasHighSurrogate(QStringView(body).first(end))) {
        end = 0;
        for (int counted = 0; end < body.size() && counted < length; ++counted) {
            const bool pair
                = body.at(end).isHighSurrogate() && end + 1 < body.size() && body.at(end + 1).isLowSurrogate();
            end += pair ? 2 : 1;
        }
    }
    Reader reader(QStringView(body).left(end));
    qsizetype cut = reader.run();
    if (cut == end && end < body.size()) {
        // A character reference the cut would shorten is left out whole.
        qsizetype amp = end;
        while (amp > 0 && isReferenceChar(body.at(amp - 1)))
            --amp;
        const QChar next = body.at(end);
        if (amp > 0 && body.at(amp - 1) == u'&' && (next == u';' || isReferenceChar(next)))
            cut = amp - 1;
    }
    return {cut, reader.endTags()};
}

QString excerpt(const QString &body, int length)
{
    if (length <= 0)
        return {};
    const ExcerptCut cut = excerptCut(body, length);
    if (cut.endTags.isEmpty())
        return body.left(cut.size);
    QString text;
    text.reserve(cut.size + cut.endTags.size());
    text += QStringView(body).first(cut.size);
    text += cut.endTags;
    return text;
}
