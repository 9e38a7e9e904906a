/*
 * Checks that TextEncoding::encode reports through its bool pointer whether every character could
 * be written. It also checks that, for single-byte encodings, encode writes and refuses each BMP
 * character exactly as Qt's QStringEncoder does.
 */
#include "platform/textencoding.h"

#include <QStringEncoder>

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
        // ok starts as the opposite of the expected answer, so a call that never sets it fails the
        // check.
        bool ok = !c.representable;
        TextEncoding::fromName(QString::fromLatin1(c.name)).encode(QString::fromUtf16(c.text), &ok);
        EXPECT_EQ(ok, c.representable);
    }
}

TEST(TextEncoding, writesEachCharacterAsItsConverterDoes)
{
    // Encodings of one byte a character are written through a table of their
    // own: every character must come out as the converter writes it, or be
    // refused as the converter refuses it.
    for (const char *name : {"macintosh", "windows-1252", "ISO-8859-1"}) {
        SCOPED_TRACE(name);
        const TextEncoding encoding = TextEncoding::fromName(QString::fromLatin1(name));
        // Qt's Latin-1 encoder substitutes without an error, so for Latin-1 only characters below
        // 256 are expected to encode.
        const bool latin1 = QStringConverter::encodingForName(name) == QStringConverter::Latin1;
        int differences = 0;
        // Every BMP code point is tried except surrogates, which are no characters on their own.
        // The loop stops after five differences so one bad table does not flood the output.
        for (char32_t u = 0; u < 0x10000 && differences < 5; ++u) {
            if (u >= 0xD800 && u < 0xE000)
                continue;
            const QString c = QChar(char16_t(u));
            // A fresh stateless converter for each character keeps one character's error from
            // carrying into the next check.
            QStringEncoder converter(name, QStringConverter::Flag::Stateless);
            const QByteArray expected = converter.encode(c);
            const bool expectedOk = !converter.hasError() && (!latin1 || u < 256);
            // As above, ok is preset to the wrong answer so encode must set it.
            bool ok = !expectedOk;
            const QByteArray bytes = encoding.encode(c, &ok);
            if (ok != expectedOk || (ok && bytes != expected)) {
                ++differences;
                ADD_FAILURE() << "U+" << std::hex << unsigned(u);
            }
        }
    }
}
