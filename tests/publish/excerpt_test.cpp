#include "publish/excerpt.h"
#include "tests/support/excerptcheck.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace {

// Bodies as people write them and as they come pasted from elsewhere: text
// with entities, stray signs and characters of every width, elements nested,
// misnested and left open, comments of every shape, text-only elements, SVG.
class BodyMaker {
public:
    explicit BodyMaker(unsigned seed)
        : m_random(seed)
    {
    }

    QString body()
    {
        QString out;
        const int pieces = pick(1, 8);
        for (int i = 0; i < pieces; ++i)
            out += piece(0);
        return out;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QString oneOf(std::initializer_list<const char *> choices)
    {
        const int at = pick(0, int(choices.size()) - 1);
        return QString::fromUtf8(choices.begin()[at]);
    }

    QString piece(int depth)
    {
        switch (pick(0, depth < 4 ? 9 : 5)) {
        case 0:
        case 1:
            return oneOf({"Hello",    " ",      "a b",       "caf\u00e9", "\U0001F600", "\r\n", "Prices 3<4.",
                          "I <3 ",    "1 < 2",  "a > b",     "x<",        "<",          "&",    "&amp;",
                          "&lt;",     "&#169;", "&#x1F600;", "&notin;",   "&not ",      "AT&T", "\"quoted\"",
                          "'single'", "<-",     "< b",       "<4"});
        case 2:
            return oneOf({"<br>", "<br/>", "<img alt=\"before -> after\" src=\"harbour.jpg\">", "<hr>",
                          "<input value='>'>", "<wbr>", "<img src=a.jpg/>"});
        case 3:
            return oneOf({"<!-- note -->", "<!-->", "<!--->", "<!-- a -- b -->", "<!--x--!>", "<!---->", "<!-- <b> -->",
                          "<!x>", "<?php echo 1 ?>", "</ x>", "</>", "<!DOCTYPE html>", "<![CDATA[x]]>", "<!--", "<!"});
        case 4:
            return oneOf({"<script>var widget = 1;</script>", "<script>if (a<b) go();</script>",
                          "<script><!--<script></script>x</script>", "<script><!-- a --></script>",
                          "<style>p{color:red}</style>", "<style>a>b{}</style foo=\">\">", "<title>T &amp; <b></title>",
                          "<textarea><p>x</textarea>", "<xmp><b></xmp>", "<iframe><i></iframe>", "<noembed>x</noembed>",
                          "<noframes><i></noframes>", "<SCRIPT>x</Script >", "<script>", "<plaintext>rest",
                          "<noscript>x</noscript>"});
        case 5:
            return oneOf({"</b>", "</i>", "</p>", "</div>", "</my-element>", "</span>", "</li>", "</a>", "</svg>",
                          "</h2>", "</x-y>", "</i\x1e>"});
        default:
            return element(depth);
        }
    }

    QString element(int depth)
    {
        const bool svg = pick(0, 12) == 0;
        const QString name = svg
            ? QStringLiteral("svg")
            : oneOf({"b",    "i",    "em",     "strong", "a",          "span",       "div",    "p",
                     "ul",   "li",   "h1",     "h2",     "blockquote", "my-element", "x-y",    "pre",
                     "code", "u",    "font",   "button", "section",    "dl",         "dd",     "table",
                     "td",   "form", "select", "option", "B",          "template",   "object", "I\x1e"});
        QString out = u'<' + name;
        const int attributes = pick(0, 2);
        for (int i = 0; i < attributes; ++i)
            out += oneOf({" href=\"x.html\"", " title=\"say >hi\"", " alt='a > b'", " class=plain", " data-x=\"<b>\"",
                          " id=a/", " color=red", "/", " a=b=c", "\tlang=en"});
        out += u'>';
        const int children = pick(0, 3);
        for (int i = 0; i < children; ++i)
            out += svg ? oneOf({"<circle r=1/>", "<g>", "</g>", "<path d='M0 0'/>", "<text>t</text>",
                                "<foreignObject><div>x</div></foreignObject>", "<b>out</b>", "<title>t</title>"})
                       : piece(depth + 1);
        switch (pick(0, 9)) {
        case 0:
            break; // left open
        case 1:
            out += oneOf({"</b>", "</i>", "</div>", "</span>", "</h3>", "</my-element>", "</x-y>"}); // misnested
            break;
        default:
            out += QStringLiteral("</") + name + u'>';
        }
        return out;
    }

    std::mt19937 m_random;
};

} // namespace

TEST(Excerpt, keepsThePageAfterItOutsideForBodiesPeopleWrite)
{
    // Each body at every length, judged by a real parser.
    const QStringList bodies = {
        QStringLiteral("<a href=\"x.html\" title=\"say >hi\">link</a> after"),
        QStringLiteral("<img alt=\"before -> after\" src=\"harbour.jpg\"> and <b>more</b>"),
        QStringLiteral("Prices 3<4. <script>var widget = 1;</script> After."),
        QStringLiteral("I <3 <b>this</b>"),
        QStringLiteral("1<a<b xyz>"),
        QStringLiteral("a<!-->b<!-- c -->d"),
        QStringLiteral("<my-element>custom</my-element>"),
        QStringLiteral("<plaintext>rest of it"),
        QStringLiteral("<p>one<p>two<ul><li>a<li>b</ul>"),
        QStringLiteral("<b><i>misnested</b> text</i>"),
        QStringLiteral("<svg><circle r=1/><text>t</text></svg><span/>after"),
        QStringLiteral("<script><!--<script></script>still code</script>done"),
        QStringLiteral("<h4>Day</h5><span>later</h4> rest"),
        QStringLiteral("<h4><i>x<h5>y</h4>z</i> rest"),
        QStringLiteral("<h4><table><td>x</h5>y</table>z</h2> rest"),
        QStringLiteral("<h4>Day <b>one</h5> more</b> rest"),
        // End tags of names no parser knows, which close only elements of their own name.
        QStringLiteral("<foo>a</bar>b</foo>c"),
        QStringLiteral("<foo><bar>a</foo>b</bar>c"),
        QStringLiteral("<I\x1e\0>a</i\x1e\uFFFD>b</i\x1e>c"),
        QStringLiteral("<svg><g\0a><foreignObject><svg><path></g\0b>x</svg>y</svg>z"),
        QStringLiteral("<b><foo><b><b><b>x</b></b></b></b>y"),
    };
    for (const QString &body : bodies) {
        for (int length = 0; length <= body.size() + 1; ++length)
            EXPECT_EQ(excerptcheck::fault(body, length), "") << body.toStdString() << " at " << length;
    }
}

TEST(Excerpt, isJudgedWithTagNamesReadAsBrowsersReadThem)
{
    // Hand-made cuts and where Chromium puts the element after each.
    const struct {
        QString cut;
        std::string landsIn;
    } cases[] = {
        // An end tag of a name no parser knows closes an element of that name
        // and what it holds, and passes others, but none of the special kind.
        {QStringLiteral("<foo>a</bar>"), "foo"},
        {QStringLiteral("<foo>a</foo>"), "body"},
        {QStringLiteral("<foo>a</FOO\tx=\">\">"), "body"},
        {QStringLiteral("<foo><bar>a</foo>"), "body"},
        {QStringLiteral("<foo><span>a</foo>"), "body"},
        {QStringLiteral("<table><foo>a</bar>"), "foo"},
        {QStringLiteral("<foo><div>a</foo>"), "div"},
        {QStringLiteral("<foo><main>a</foo>"), "main"},
        {QStringLiteral("<foo><svg><title>a</foo>"), "svg title"},
        // Names as the tokenizer reads them: a NUL is U+FFFD, ASCII letters are
        // in lower case, a carriage return ends the name and other controls
        // are part of it.
        {QStringLiteral("<I\x1e\0>a</i\x1e\uFFFD>"), "body"},
        {QStringLiteral("<i\x1e\0>a</i\x1e>"), "i\x1e\xEF\xBF\xBD"},
        {QStringLiteral("<foo\rx>a</foo>"), "body"},
        {QStringLiteral("<foo\vx>a</foo>"), "foo\vx"},
        // A fourth <b> inside three pushes the first out of the formatting
        // elements to adopt; its end tag then closes it as any other would.
        {QStringLiteral("<b><foo><b><b><b>x</b></b></b></b>"), "body"},
        {QStringLiteral("<b><div><b><b><b>x</b></b></b></b>"), "div"},
        // SVG elements are closed by the same names.
        {QStringLiteral("<svg><foreignObject>a</foreignObject >"), "body"},
        {QStringLiteral("<svg><g\0a><foreignObject><svg><path></g\0b>"), "svg foreignobject"},
    };
    for (const auto &[cut, landsIn] : cases)
        EXPECT_EQ(excerptcheck::landsIn(cut), landsIn) << cut.toStdString();
}

TEST(Excerpt, keepsThePageAfterItOutsideForGeneratedBodies)
{
    BodyMaker maker(20240611);
    int faults = 0;
    for (int i = 0; i < 600 && faults < 10; ++i) {
        const QString body = maker.body();
        const int characters = int(body.toUcs4().size());
        for (int length = 1; length <= characters + 1; length += 1 + characters / 12) {
            const std::string fault = excerptcheck::fault(body, length);
            if (!fault.empty()) {
                ++faults;
                ADD_FAILURE() << body.toStdString() << " at " << length << ": " << fault;
            }
        }
    }
}
