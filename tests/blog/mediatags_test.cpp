/*
 * Checks the HTML tag builders movieTag, imageTag and linkTag. Each wraps a file name or URL in a
 * double-quoted attribute, escaping &, ", < and > so the value can never end its quotes, while the
 * text of a link is left exactly as written.
 */
#include "blog/mediatags.h"

#include <gtest/gtest.h>

using namespace mediatags;

TEST(MediaTags, movieTagCarriesTheNameTheFrameAndThePlayerSettings)
{
    struct Case {
        const char *name;
        QSize frame;
        const char *tag;
    };
    // Each expected height is the frame height plus 16 for the controller: 240 gives 256, 91 gives
    // 107, and a sound with a 0×0 frame gives 16.
    const Case cases[] = {
        {"clip.mov",
         {320, 240},
         R"(<embed src="clip.mov" width="320" height="256" controller="true" autostart="false" kioskmode="true">)"},
        // Sound only: no picture, room for the controller alone.
        {"tone.mp3",
         {0, 0},
         R"(<embed src="tone.mp3" width="0" height="16" controller="true" autostart="false" kioskmode="true">)"},
        {"Summer & \"Fall\" <cut>.mov",
         {161, 91},
         R"(<embed src="Summer &amp; &quot;Fall&quot; &lt;cut&gt;.mov" width="161" height="107" controller="true")"
         R"( autostart="false" kioskmode="true">)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(movieTag(QString::fromUtf8(c.name), c.frame), QString::fromUtf8(c.tag));
    }
}

TEST(MediaTags, imageAndLinkTagsKeepValuesInsideTheirQuotes)
{
    struct Case {
        const char *value;
        const char *wrapped;
    };
    // Single quotes stay as they are, since the value sits in double quotes. An already escaped
    // "&amp;" is escaped again, and non-ASCII text, blanks and an empty value pass through
    // unchanged.
    const Case cases[] = {
        {"photo.jpg", R"("photo.jpg")"},
        {"my photo.jpg", R"("my photo.jpg")"},
        {"Tom's \"best\".jpg", R"("Tom's &quot;best&quot;.jpg")"},
        {"a&b.jpg", R"("a&amp;b.jpg")"},
        {"&amp;.jpg", R"("&amp;amp;.jpg")"},
        {"x\" onload=\"go", R"("x&quot; onload=&quot;go")"},
        {"<script>.png", R"("&lt;script&gt;.png")"},
        {"http://example.com/a b?x=1&y=2", R"("http://example.com/a b?x=1&amp;y=2")"},
        {"Grüße ☕.jpg", R"("Grüße ☕.jpg")"},
        {"", R"("")"},
        {" ", R"(" ")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QString::fromUtf8(c.value);
        const QString wrapped = QString::fromUtf8(c.wrapped);
        // The same value must come out quoted identically in both builders.
        EXPECT_EQ(imageTag(value), QLatin1String("<img src=") + wrapped + QLatin1Char('>'));
        EXPECT_EQ(linkTag(value, QStringLiteral("more")),
                  QLatin1String("<a href=") + wrapped + QLatin1String(">more</a>"));
    }
}

TEST(MediaTags, theLinkedTextStaysAsWritten)
{
    // The entry's text is HTML the writer typed: only the URL is a value to protect.
    EXPECT_EQ(linkTag(QStringLiteral("http://a.b/"), QStringLiteral("<b>R&D</b> \"now\"")),
              QStringLiteral(R"(<a href="http://a.b/"><b>R&D</b> "now"</a>)"));
    // An empty linked text still gives a complete anchor with nothing between its tags.
    EXPECT_EQ(linkTag(QStringLiteral("http://a.b/"), {}), QStringLiteral(R"(<a href="http://a.b/"></a>)"));
}
