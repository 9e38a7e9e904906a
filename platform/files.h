#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <sys/stat.h>

class QFile;

namespace platform {

// Joins a name the user made (a page, a copy, a document) to a folder: the
// result always names something inside that folder. Qt takes a relative
// path beginning with ":" for one of the program's resources, so such a name
// is never used on its own.
QString pathInFolder(const QString &folder, const QString &name);

// A path the user gave, made absolute and clean: one beginning with "/" as it
// is, any other taken inside `folder`, an absolute path (a name beginning with
// ":" as well).
QString absolutePath(const QString &path, const QString &folder);

// Paths are kept as absolute path texts; "" means no file.
// An empty path, or one that names a folder, gives no file reference.
QString fileFromPath(const QString &path);

// True when the path text gives a file reference and that file exists.
bool fileExists(const QString &path);

// The last component of a path text ("" for "").
QString fileName(const QString &path);

// A file the user named, opened for reading only when it is a plain file: a
// pipe keeps whoever opens it waiting for a writer, for ever, and a device
// (/dev/zero) may never end. It is opened without waiting and checked again
// once open, should the name have come to stand for something else meanwhile.
// The file is closed with this object unless it was handed on.
class PlainFileReading {
public:
    explicit PlainFileReading(const QString &path);
    ~PlainFileReading();
    PlainFileReading(const PlainFileReading &) = delete;
    PlainFileReading &operator=(const PlainFileReading &) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // False when the name stands for a pipe, a device, a folder or the like.
    bool isPlain() const { return m_plain; }
    // Why it is not open: "It is not a plain file." or the system's reason.
    QString reason() const { return m_reason; }
    // The open file's status, as read after opening.
    const struct stat &status() const { return m_status; }
    int descriptor() const { return m_descriptor; }
    // Gives the open file to `file` (opened read-only, owning it from then on),
    // for Qt's readers. False when it is not open.
    bool handTo(QFile &file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

private:
    int m_descriptor = -1;
    bool m_plain = true;
    struct stat m_status { };
    QString m_reason;
};

// What tells one version of a file from another without reading it: where it
// is stored, its size, and when its content and its status last changed. Any
// program that writes the file changes one of them; the status time cannot be
// set back, not even by a tool that restores the modification time it copied.
struct FileStamp {
    bool exists = false;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modified[2] = {0, 0}; // seconds, nanoseconds
    qint64 changed[2] = {0, 0};

    // The file as it is now; one that is not there has a stamp that only says so.
    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &other) const = default;
};

// Replaces a file with bytes written piece by piece: the old file stays whole
// until commit() has put the complete new one in its place. Dropped without a
// commit, nothing of the new file is left.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);

    bool write(QByteArrayView bytes);
    // False, with the reason, when any write or the commit failed.
    bool commit();
    QString reason() const { return m_reason; }

private:
    QSaveFile m_file;
    bool m_ok = false;
    QString m_reason;
};

// Replaces a file with the bytes in one step: the old file stays whole until
// the new one is complete on disk. False, with the reason, when that fails.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace platform
