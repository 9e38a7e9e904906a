#include "platform/textencoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, reportsEveryCharacterItCannotRepresent)
{
    struct Case {
        const char *name;
        const char16_t *text;
        bool representable;
    };
    const Case cases[] = {
        {"UTF-8", u"\u65e5\u8a18 \u00e9", true},
        {"macintosh", u"caf\u00e9 \u2014 \u2019", true},
        {"macintosh", u"\u65e5", false},
        {"windows-1252", u"caf\u00e9 \u20ac", true},
        {"windows-1252", u"\u0100", false},
        // Qt's own Latin-1 encoder substitutes without telling.
        {"ISO-8859-1", u"caf\u00e9", true},
        {"ISO-8859-1", u"\u20ac", false},
        {"latin1", u"\u0100", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = !c.representable;
        TextEncoding::fromName(QString::fromLatin1(c.name)).encode(QString::fromUtf16(c.text), &ok);
        EXPECT_EQ(ok, c.representable);
    }
}
