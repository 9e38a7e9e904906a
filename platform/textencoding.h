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
