#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A registered document type: the rest of the program names types by their
// name text ("image/jpeg"), several joined by ";" to make a filter.
struct FileType {
    QString name;
    QString extensions; // ".jfif;.jpe;.jpeg;.jpg;.JPG": leading dots, joined by ";"
    QString typeCode;
    QString creatorCode;

    QStringList extensionList() const;
    bool matches(const QString &path) const;
};

class FileTypes {
public:
    static const FileType *pVideoQuicktime;
    static const FileType *pImageJpeg;
    static const FileType *pAudioMp3;
    static const FileType *pVideoM4a;
    static const FileType *pTextPlain;
    static const FileType *pVideoM4v;

    // Registers the six types once, in their fixed order.
    static void Initialize();
    static const std::vector<FileType> &all();
    static const FileType *byName(const QString &name);

    // The name of the registered type a file matches by its extension, or "".
    static QString typeNameOf(const QString &path);

    // Whether a file is of one of the types a filter text names.
    // "TEXT", the text type's code, stands for any file: blog documents and
    // published pages carry no fixed extension on this system.
    static bool accepts(const QString &filter, const QString &path);

    // Name patterns for a file dialog ("*.jpg *.JPG"…); {"*"} for "TEXT".
    static QStringList namePatterns(const QString &filter);
    // A file dialog filter line for the filter text.
    static QString dialogFilter(const QString &filter);
};
