#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <memory>
#include <vector>

// A text encoding known by its internet name ("UTF-8", "macintosh",
// "windows-1252"). A default-made value is no encoding.
class TextEncoding {
public:
    TextEncoding() = default;

    // The encoding of that internet name; no encoding when the name is unknown.
    static TextEncoding fromName(const QString &internetName);

    // The system's default encoding: the locale's character set, where plain
    // ASCII (as under LANG=C) counts as UTF-8.
    static TextEncoding systemDefault();
    // Puts another encoding in place of the locale's (tests); no encoding restores it.
    static void setSystemDefault(const TextEncoding &encoding);
    // The encoding a locale's character set name stands for ("ANSI_X3.4-1968",
    // "UTF-8", "ISO-8859-1"); UTF-8 for ASCII and for a set Qt does not know.
    static TextEncoding fromLocaleCodeset(const QString &codeset);

    bool isValid() const { return !m_name.isEmpty(); }
    QString internetName() const { return m_name; }

    // Converts text to bytes. ok is false when a character has no code in
    // this encoding (nothing is dropped silently by callers that check it).
    QByteArray encode(const QString &text, bool *ok = nullptr) const;
    // Converts bytes to text; ok is false for bytes that are not valid here.
    QString decode(const QByteArray &bytes, bool *ok = nullptr) const;

    // Whether every ASCII character is the one byte of its code here, so that
    // bytes may be cut after any ASCII byte and each piece converted alone.
    bool keepsAsciiBytes() const;

    bool operator==(const TextEncoding &other) const { return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0; }

private:
    explicit TextEncoding(QString name)
        : m_name(std::move(name))
    {
    }
    QString m_name;
};

// Converts text to bytes a piece at a time, into a buffer the caller reuses.
// Each piece must end between two characters.
class TextEncoder {
public:
    explicit TextEncoder(const TextEncoding &encoding);

    // Appends the bytes of text to out. False, from then on, once a character
    // had no code in the encoding.
    bool append(QStringView text, QByteArray &out);
    bool ok() const { return m_ok; }

private:
    bool appendByTable(QStringView text, QByteArray &out) const;

    QStringEncoder m_encoder;
    // For an encoding of one byte a character, the byte of each character
    // (-1: none): a look-up where the converter would take several times longer.
    std::shared_ptr<const std::vector<qint16>> m_table;
    bool m_latin1 = false;
    bool m_ok = true;
};

// Converts bytes to text a piece at a time, into a buffer the caller reuses.
// Each piece must end between two characters.
class TextDecoder {
public:
    explicit TextDecoder(const TextEncoding &encoding);

    // Appends the characters of bytes to out. False, from then on, once a byte
    // was not valid in the encoding (it reads as a replacement character).
    bool append(QByteArrayView bytes, QString &out);
    bool ok() const { return m_ok; }

private:
    QStringDecoder m_decoder;
    bool m_ok = true;
};
