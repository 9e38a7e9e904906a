#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <sys/stat.h>

#include <functional>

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
    // Why it is not open: notAPlainFile() or the system's reason.
    QString reason() const { return m_reason; }
    static QString notAPlainFile() { return QStringLiteral("It is not a plain file."); }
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

// A fingerprint of a file's bytes, fed piece by piece as they are read or
// written, to tell whether a file still holds the version a window knows.
// Sizes and times would not do: a sync tool may put the old modification time
// back, and a program may write twice within one tick of the file system's
// clock; and its status changes with no new bytes (its rights, its links, the
// labels a sync tool hangs on it). It tells versions apart, not tampering, and
// holds only for this run of the program; it is quick enough to go along with
// every open and save of a large blog.
class ContentDigest {
public:
    void add(QByteArrayView bytes);
    QByteArray result() const;
    // The fingerprint of the plain file at path; empty when it cannot be read.
    static QByteArray ofFile(const QString &path);

private:
    // The same bytes give the same fingerprint however they were cut into pieces.
    static constexpr qsizetype kBlock = 64 * 1024;
    size_t m_hash = 0;
    qint64 m_size = 0;
    QByteArray m_partial; // the start of a block not yet whole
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

// A lock on a name, taken at once or not at all, and held while the object
// lives, against every other holder among the user's programs on this
// computer: another object of this program or another program. The system
// lets it go with the process that held it, so one that crashed or was killed
// holds nothing back. The names are kept as files in lockFolder(). What lies
// under a name that is not a file of the user's own (another user's file, a
// link, a pipe, a folder, a socket: left from a time others could write
// there) is never opened as the lock, followed, waited on or replaced: the
// name is passed over for the next in one fixed order (name, name.1, name.2,
// ...), so that every program of the user arrives at the same file. A file
// another program holds a lease on is passed over too, at once, never waited
// on while the system breaks the lease. Programs the holder starts do not
// keep the lock.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString &name);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;

    bool isHeld() const { return m_descriptor >= 0; }
    // Not held because another holder has it, rather than because the lock
    // could not be made at all (no folder of the user's own to keep it in).
    bool heldElsewhere() const { return m_heldElsewhere; }

private:
    int m_descriptor = -1;
    bool m_heldElsewhere = false;
};

// The folder the user's locks are kept in: ".cache/nuvari/locks" in the home
// folder the system knows for the user, whatever the program's environment
// says ($HOME, $XDG_RUNTIME_DIR), so that every program of the user finds
// the same one. Each folder on the way below the home is made where missing,
// for the user alone; one that is a link, is not the user's own, or that
// others may write to gives "", as does one that cannot be made: there are
// then no locks, and nothing is held back. No folder's rights are changed.
QString lockFolder();
// Where the user's own lock folder is, made or not.
QString usersLockFolderPath();
// Puts another home folder in place of the user's, below which the locks are
// kept (tests keep their locks apart so); "" goes back to the user's own.
void setLockHome(const QString &home);

namespace detail {
// Runs between opening a lock's file and locking it, so that a test can put
// another holder, or a cleaner that removes the file, in that moment.
void setBeforeLocking(std::function<void()> step);
} // namespace detail

// Replaces a file with the bytes in one step: the old file stays whole until
// the new one is complete on disk. False, with the reason, when that fails.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace platform
