#pragma once

#include <QByteArray>
#include <QString>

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

    bool operator==(const TextEncoding &other) const
    {
        return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0;
    }

private:
    explicit TextEncoding(QString name)
        : m_name(std::move(name))
    {
    }
    QString m_name;
};
