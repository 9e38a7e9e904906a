/*
 * Checks how a locale's codeset name maps to a TextEncoding. It also checks that the system
 * default can be replaced, and that storing an empty encoding brings back the one taken from the
 * locale.
 */
#include "platform/textencoding.h"

#include <gtest/gtest.h>

TEST(SystemEncoding, isTheLocalesCharacterSetWithAsciiReadAsUtf8)
{
    struct Case {
        const char *codeset, *encoding;
    };
    // Plain ASCII names, an empty name and an unknown name all fall back to UTF-8; Latin sets keep
    // their own.
    const Case cases[] = {
        {"ANSI_X3.4-1968", "UTF-8"}, // LANG=C
        {"ASCII", "UTF-8"},
        {"UTF-8", "UTF-8"},
        {"ISO-8859-1", "ISO-8859-1"},
        {"ISO-8859-15", "ISO-8859-15"},
        {"", "UTF-8"},
        {"no such set", "UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_EQ(TextEncoding::fromLocaleCodeset(QString::fromLatin1(c.codeset)),
                  TextEncoding::fromName(QString::fromLatin1(c.encoding)));
    }
}

TEST(SystemEncoding, canBeReplacedAndRestored)
{
    const TextEncoding locale = TextEncoding::systemDefault();
    ASSERT_TRUE(locale.isValid());
    TextEncoding::setSystemDefault(TextEncoding::fromName(QStringLiteral("macintosh")));
    EXPECT_EQ(TextEncoding::systemDefault().internetName(), QStringLiteral("macintosh"));
    // An empty TextEncoding does not become the default; the locale's encoding comes back.
    TextEncoding::setSystemDefault({});
    EXPECT_EQ(TextEncoding::systemDefault(), locale);
}
