/*
 * Checks navigation links, each stored in the blog document as one "label,address" string.
 * composeLink percent-encodes commas and semicolons in the address, so each link holds exactly one
 * comma and no semicolon, the document's separators. splitLink hands back the still-encoded
 * address. The label and address checks are tested against a full write and read of a BlogDocument
 * for every UTF-16 code unit. The list helpers storeLink, removeLink and moveLink report whether
 * they changed anything.
 */
#include "blog/navigationlink.h"

#include "blog/document.h"

#include <gtest/gtest.h>

TEST(NavigationLink, splitsAtTheFirstAndSecondComma)
{
    struct Case {
        const char *link;
        const char *label;
        const char *address;
    };
    // Only the first comma separates label from address, and anything after a second comma is
    // dropped: "A,b,c" gives label "A" and address "b". A link with no comma is all label.
    const Case cases[] = {
        {"A,http://x", "A", "http://x"},
        {"A,", "A", ""},
        {"A", "A", ""},
        {"A,b,c", "A", "b"},
        {",x", "", "x"},
        {"", "", ""},
        {"Shop,http://x/a%2Cb%3Bc", "Shop", "http://x/a%2Cb%3Bc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        const NavigationLink link = splitLink(QString::fromUtf8(c.link));
        EXPECT_EQ(link.label, QString::fromUtf8(c.label));
        EXPECT_EQ(link.address, QString::fromUtf8(c.address));
        EXPECT_EQ(linkLabel(QString::fromUtf8(c.link)), QString::fromUtf8(c.label));
    }
}

TEST(NavigationLink, readsBackAsItWasWritten)
{
    struct Case {
        const char *label;
        const char *address;
        const char *written;
        const char *readAddress;
    };
    const Case cases[] = {
        {"A", "http://x", "A,http://x", "http://x"},
        {"A", "", "A,", ""},
        {"Two words", "http://x/?a=1&b=2", "Two words,http://x/?a=1&b=2", "http://x/?a=1&b=2"},
        {"A", "http://x/a,b", "A,http://x/a%2Cb", "http://x/a%2Cb"},
        {"A", "http://x/a;b,c", "A,http://x/a%3Bb%2Cc", "http://x/a%3Bb%2Cc"},
        {"A", "http://x/%2C", "A,http://x/%2C", "http://x/%2C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        const QString label = QString::fromUtf8(c.label);
        const QString written = composeLink(label, QString::fromUtf8(c.address));
        EXPECT_EQ(written, QString::fromUtf8(c.written));
        // Neither separator of the document is left in the link.
        EXPECT_FALSE(written.contains(u';'));
        EXPECT_EQ(written.count(u','), 1);
        const NavigationLink read = splitLink(written);
        EXPECT_EQ(read.label, label);
        EXPECT_EQ(read.address, QString::fromUtf8(c.readAddress));
        // The stored address composes to the same link again: committing a loaded row stores nothing new.
        EXPECT_EQ(composeLink(read.label, read.address), written);
    }
}

TEST(NavigationLink, refusesSeparatorsInALabelAndBreaksAnywhere)
{
    struct Case {
        const char16_t *text;
        char16_t inLabel;
        char16_t inAddress;
    };
    // Each check returns the first refused character in the text, or a null QChar when there is
    // none. The label also refuses commas and semicolons, which the address accepts because
    // composeLink encodes them. Tab, CR, LF, U+2028 and character 15 are refused in both, while
    // characters 1, 31 and 127 pass both.
    const Case cases[] = {
        {u"Home", 0, 0},
        {u"", 0, 0},
        {u"a,b", u',', 0},
        {u"a;b", u';', 0},
        {u"a;b,c", u';', 0},
        {u"a\tb", u'\t', u'\t'},
        {u"a\nb", u'\n', u'\n'},
        {u"a\rb", u'\r', u'\r'},
        {u"a\u2028b", u'\u2028', u'\u2028'},
        {u"a\u000Fb", u'\u000F', u'\u000F'},
        {u"http://x/\u000F,a", u'\u000F', u'\u000F'},
        {u"a\u0001\u001F\u007Fb", 0, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(qPrintable(text));
        EXPECT_EQ(refusedInLabel(text), QChar(c.inLabel));
        EXPECT_EQ(refusedInAddress(text), QChar(c.inAddress));
    }
    EXPECT_EQ(characterName(u','), QStringLiteral("a comma (,)"));
    EXPECT_EQ(characterName(u';'), QStringLiteral("a semicolon (;)"));
    EXPECT_EQ(characterName(u'\t'), QStringLiteral("a tab"));
    EXPECT_EQ(characterName(u'\r'), QStringLiteral("a line break"));
    EXPECT_EQ(characterName(QChar(15)), QStringLiteral("the control character 15"));
}

// Every character a link may hold comes back from a saved document as it was:
// the checks refuse what the document would drop or change, and the document
// carries every other character.
TEST(NavigationLink, whatTheChecksPassTheDocumentKeeps)
{
    int refusedByDocument = 0;
    // Round-trips each of the 65536 UTF-16 code units through a saved document twice: once in the
    // time zone, a plain text field, and once inside the address of a second link.
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QChar c = QChar(char16_t(u));
        const QString text = QStringLiteral("a") + c + QStringLiteral("b");
        BlogDocument blog;
        blog.timeZone = text;
        blog.linkString = {QStringLiteral("Home,x"), composeLink(QStringLiteral("L"), text)};
        BlogDocument read;
        readBlogDocument(writeBlogDocument(blog), read);
        // documentCarries must say exactly whether the plain field survives the round trip.
        EXPECT_EQ(read.timeZone == text, documentCarries(c)) << "character " << u;
        // A character the label check accepts, placed in the address, must not move the point
        // where the document splits the link, so the label still reads back as "L".
        if (refusedInLabel(text).isNull()) {
            EXPECT_EQ(splitLink(read.linkString.value(1)).label, QStringLiteral("L")) << "character " << u;
        }
        if (refusedInAddress(text).isNull()) {
            EXPECT_EQ(read.linkString, blog.linkString) << "character " << u;
        } else if (!documentCarries(c)) {
            ++refusedByDocument;
        }
    }
    EXPECT_EQ(refusedByDocument, 2) << "a tab and character 15";
}

namespace {

QStringList links(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

TEST(NavigationLinks, storeReplacesAnElementOrAppendsPastTheLast)
{
    // A list holding one empty string counts as having no links; it is the form removeLink leaves
    // when the last link goes.
    QStringList none = links({""});
    EXPECT_FALSE(hasLinks(none));
    // The first link takes the place of the empty element.
    EXPECT_TRUE(storeLink(none, 0, QStringLiteral("A,x")));
    EXPECT_EQ(none, links({"A,x"}));
    EXPECT_TRUE(hasLinks(none));

    QStringList ab = links({"A,x", "B,y"});
    // storeLink returns false when the element already holds that text. An index past the end
    // appends, so 7 on a two-element list adds a third element, and a negative index changes
    // nothing.
    EXPECT_FALSE(storeLink(ab, 1, QStringLiteral("B,y")));
    EXPECT_TRUE(storeLink(ab, 1, QStringLiteral("B,z")));
    EXPECT_TRUE(storeLink(ab, 7, QStringLiteral("C,")));
    EXPECT_FALSE(storeLink(ab, -1, QStringLiteral("D,")));
    EXPECT_EQ(ab, links({"A,x", "B,z", "C,"}));
}

TEST(NavigationLinks, removeNeverLeavesTheArrayEmptyNorReachesPastIt)
{
    QStringList abc = links({"A,", "B,", "C,"});
    EXPECT_TRUE(removeLink(abc, 1));
    EXPECT_EQ(abc, links({"A,", "C,"}));
    EXPECT_FALSE(removeLink(abc, 2));
    EXPECT_FALSE(removeLink(abc, -1));
    EXPECT_EQ(abc, links({"A,", "C,"}));

    // Removing the only link leaves a single empty element rather than an empty list.
    QStringList only = links({"A,x"});
    EXPECT_TRUE(removeLink(only, 0));
    EXPECT_EQ(only, links({""}));
    EXPECT_FALSE(hasLinks(only));
    // Removing the only, empty element leaves it as it was.
    EXPECT_FALSE(removeLink(only, 0));
    EXPECT_EQ(only, links({""}));

    // An empty first element among real links is removed like any other.
    QStringList emptyFirst = links({"", "B,"});
    EXPECT_TRUE(removeLink(emptyFirst, 0));
    EXPECT_EQ(emptyFirst, links({"B,"}));
}

TEST(NavigationLinks, moveTakesTheIndexTheLinkEndsOn)
{
    struct Case {
        int from;
        int to;
        QStringList after;
        bool changed;
    };
    // The target is the index the link ends on after the move, so 0 to 2 puts A last and 0 to 9
    // does the same. A source out of range, or a source equal to the target, changes nothing and
    // returns false.
    const Case cases[] = {
        {0, 2, links({"B,", "C,", "A,"}), true},   {2, 0, links({"C,", "A,", "B,"}), true},
        {0, 1, links({"B,", "A,", "C,"}), true},   {1, 1, links({"A,", "B,", "C,"}), false},
        {0, 9, links({"B,", "C,", "A,"}), true},   {5, 0, links({"A,", "B,", "C,"}), false},
        {-1, 0, links({"A,", "B,", "C,"}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        QStringList abc = links({"A,", "B,", "C,"});
        EXPECT_EQ(moveLink(abc, c.from, c.to), c.changed);
        EXPECT_EQ(abc, c.after);
    }
}
