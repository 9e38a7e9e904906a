/*
 * Writes the site's files so each appears whole or not at all. Every page and media copy goes into
 * a temporary file created in the target's own folder, which is renamed over the target on success
 * and removed on failure. createTemporary and finish bracket each write and keep a per-process
 * count of open temporaries, which mayBeWriting reads so that removeStaleTemporaryFiles spares
 * files still in progress. copyIfNewer skips any copy that is not older than its source.
 * MediaCopier records, across one publish, which source took each name and which sources failed,
 * so that mediaProblemsMessage can report them.
 */
#include "publish/sitefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include "platform/files.h"
#include "publish/site.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

QString reasonOf(int error)
{
    // strerror gives its text in the C library's locale encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

const QLatin1StringView kTemporaryStart(".nuvari-");
const QLatin1StringView kTemporaryEnd(".tmp");

// How many temporary files of this process are being written right now.
std::atomic<int> g_openTemporaries {0};

// A new file in `folder`, under a name no other file has; -1 with errno set when none can be made.
int createTemporary(const QByteArray &folder, QByteArray *name)
{
    // Shared by all threads and never reset, so one process never repeats a name. Each attempt
    // uses up a number, even one that clashes.
    static std::atomic<quint64> counter {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = folder + '/' + QFile::encodeName(temporaryFileName(getpid(), counter++));
        // O_EXCL makes open fail with EEXIST instead of reusing an existing file, so a clash with
        // a leftover or another process's file just moves on to the next number.
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            ++g_openTemporaries;
        // Any error other than a name clash, such as a missing or read-only folder, ends the
        // attempts at once with errno still set.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Whether the process that named a temporary file can still be writing it.
bool mayBeWriting(qint64 process)
{
    // Another thread of this process may be writing one now; a count of zero means none of its
    // temporaries is in progress.
    if (process == getpid())
        return g_openTemporaries.load() > 0;
    // Signal 0 only checks that the process exists. EPERM means it exists under another user, so
    // its file stays too.
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    // write may take fewer bytes than asked; the loop goes on from where it stopped and retries a
    // call interrupted before writing.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Finishes a temporary file: closes it and renames it over `target`, or removes it on failure.
bool finish(int fd, bool written, const QByteArray &temporary, const QByteArray &target, QString *why)
{
    // The first failure wins: a write error taken from errno as the caller left it, then a close
    // error, then a rename error.
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Dropped once the descriptor is closed, whatever the outcome, so mayBeWriting no longer
    // counts this file.
    --g_openTemporaries;
    // rename replaces an existing target in one step, so readers see either the old page or the
    // new one. It needs both names on one filesystem, which is why the temporary is made in the
    // target's folder.
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error == 0)
        return true;
    ::unlink(temporary.constData());
    if (why)
        *why = reasonOf(error);
    return false;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // For example, "site/a.html" gives "site", "/a.html" gives "/", and "a.html" gives ".".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

bool later(const struct stat &a, const struct stat &b)
{
    // Seconds are compared first, then nanoseconds. Equal times give false, so a copy stamped with
    // its source's time counts as up to date.
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

} // namespace

QString temporaryFileName(qint64 process, quint64 number)
{
    return kTemporaryStart + QString::number(process) + u'-' + QString::number(number) + kTemporaryEnd;
}

std::optional<qint64> temporaryFileProcess(QStringView name)
{
    if (!name.startsWith(kTemporaryStart) || !name.endsWith(kTemporaryEnd))
        return std::nullopt;
    // For example, ".nuvari-123-7.tmp" leaves "123-7", which is read as process 123 and number 7.
    const QStringView middle = name.sliced(kTemporaryStart.size()).chopped(kTemporaryEnd.size());
    const qsizetype dash = middle.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    bool processRead = false;
    bool numberRead = false;
    const qint64 process = middle.first(dash).toLongLong(&processRead);
    const quint64 number = middle.sliced(dash + 1).toULongLong(&numberRead);
    // Zero or negative process numbers are refused, since kill would then address a group of
    // processes rather than ask after one.
    if (!processRead || !numberRead || process <= 0 || process > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    // Only a name this program writes: the same numbers printed again give it back, so leading
    // zeros, signs, blanks and numbers past their range are someone else's file.
    if (temporaryFileName(process, number) != name)
        return std::nullopt;
    return process;
}

void removeStaleTemporaryFiles(const QString &folder)
{
    // Hidden is needed because every temporary name begins with "."; symbolic links are skipped,
    // so only real files are removed.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const std::optional<qint64> process = temporaryFileProcess(name);
        // A name that does not parse gives no process, and that file stays.
        if (process && !mayBeWriting(*process))
            ::unlink(QFile::encodeName(platform::pathInFolder(folder, name)).constData());
    }
}

bool writePage(const QString &path, const QByteArray &bytes, QString *why)
{
    return writePage(path, QList<QByteArrayView> {bytes}, why);
}

bool writePage(const QString &path, const QList<QByteArrayView> &pieces, QString *why)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = createTemporary(folderOf(target), &temporary);
    if (fd < 0) {
        if (why)
            *why = reasonOf(errno);
        return false;
    }
    // One call for all the pieces, as for one buffer; a short write goes on where it stopped.
    QVarLengthArray<iovec, 4> vectors;
    for (const QByteArrayView piece : pieces) {
        // Empty pieces are dropped. With no bytes at all, the loop never runs and an empty page is
        // still put in place.
        if (!piece.isEmpty())
            vectors.append({const_cast<char *>(piece.data()), static_cast<size_t>(piece.size())});
    }
    bool written = true;
    iovec *next = vectors.data();
    int left = int(vectors.size());
    while (left > 0) {
        ssize_t done = ::writev(fd, next, left);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            written = false;
            break;
        }
        // Skips the pieces the last call wrote in full. For example, with pieces of 10 and 20
        // bytes and 15 written, the second piece resumes at its byte 5 with 15 bytes to go.
        while (left > 0 && size_t(done) >= next->iov_len) {
            done -= ssize_t(next->iov_len);
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char *>(next->iov_base) + done;
            next->iov_len -= size_t(done);
        }
    }
    return finish(fd, written, temporary, target, why);
}

bool usableMedia(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Only the holding folder is checked, so a missing picture in an existing folder still passes;
    // copyIfNewer reports it later.
    return !info.isDir() && info.dir().exists();
}

bool copyIfNewer(const QString &source, const QString &folder, QString *why)
{
    // The copy's name comes from the source's file name alone, wherever the source lies, so two
    // sources can claim one name.
    const QByteArray to = QFile::encodeName(platform::pathInFolder(folder, mediaCopyName(source)));
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    struct stat sourceStat { };
    struct stat copyStat { };
    if (::stat(QFile::encodeName(source).constData(), &sourceStat) != 0)
        return fail(reasonOf(errno));
    // A pipe would never end its reading, a device might never end: only a plain file is copied.
    if (!S_ISREG(sourceStat.st_mode))
        return fail(platform::PlainFileReading::notAPlainFile());
    // When there is no copy yet, this check is skipped and the copy is made; a copy whose time is
    // earlier than the source's is replaced.
    if (::stat(to.constData(), &copyStat) == 0) {
        if (S_ISDIR(copyStat.st_mode))
            return fail(QStringLiteral("A folder of the same name is in the way."));
        if (!later(sourceStat, copyStat))
            return true;
    }
    const platform::PlainFileReading reading(source);
    if (!reading.isOpen())
        return fail(reading.reason());
    // The status is read again from the open file, so the copy gets the times of the bytes
    // actually read, even if the file changed since the first stat.
    sourceStat = reading.status();
    const int in = reading.descriptor();
    QByteArray temporary;
    const int out = createTemporary(QFile::encodeName(folder), &temporary);
    if (out < 0)
        return fail(reasonOf(errno));
    bool copied = true;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of zero bytes is the end of the file; any other negative result stops the copy as
        // failed.
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        if (!(copied = writeAll(out, buffer, got)))
            break;
    }
    // Saved before futimens can change errno, because finish takes a failed read's or write's
    // reason from errno.
    const int readError = errno;
    if (copied) {
        // The source's access and modification times go onto the copy, so the next publish finds
        // equal times and leaves it.
        const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        copied = ::futimens(out, times) == 0;
    } else {
        errno = readError;
    }
    return finish(out, copied, temporary, to, why);
}

QString mediaProblemsMessage(const QString &filesFolder, const QList<MediaProblem> &problems)
{
    QString notCopied;
    QString shared;
    // Each problem goes into one of two lists, as "• source: reason" on its own line, depending on
    // whether another file is shown in its place.
    for (const MediaProblem &problem : problems)
        (problem.shownInstead.isEmpty() ? notCopied : shared)
            += QStringLiteral("\n\u2022 %1: %2").arg(problem.source, problem.reason);
    QStringList parts;
    if (!notCopied.isEmpty())
        parts << QStringLiteral("These pictures and movies could not be copied into \u201C%1\u201D, so the pages "
                                "that show them will miss them:\n%2")
                     .arg(filesFolder, notCopied);
    if (!shared.isEmpty())
        parts << QStringLiteral("These pictures and movies have the same name as another one, and \u201C%1\u201D "
                                "holds only one file of each name:\n%2")
                     .arg(filesFolder, shared);
    // A part is added only for a list that has lines, so with no problems the text is empty.
    return parts.join(QStringLiteral("\n\n"));
}

MediaCopier::MediaCopier(const QString &folder)
    : m_folder(folder)
{
}

void MediaCopier::keepClearOf(const QStringList &pageNames)
{
    // Replaces any earlier set. place checks this set, so names given after a source was placed do
    // not affect that source.
    m_pageNames = QSet<QString>(pageNames.cbegin(), pageNames.cend());
}

QString MediaCopier::place(const QString &source)
{
    const QString name = mediaCopyName(source);
    // The first source of a name owns it for the whole publish; no later source with that name is
    // copied.
    const auto known = m_sourceOfName.constFind(name);
    if (known != m_sourceOfName.cend()) {
        // The same source placed again returns quietly, and each other source of that name is
        // reported once, however often it is placed.
        if (*known != source && !m_conflicting.contains(source)) {
            m_conflicting.insert(source);
            // ".x.jpg" and "_.x.jpg" differ as sources and meet only in their copies' name.
            const QString sameName = QFileInfo(source).fileName() == QFileInfo(*known).fileName()
                ? QStringLiteral("It has the same name as %1").arg(*known)
                : QStringLiteral("Its copy would be named \u201C%1\u201D like that of %2").arg(name, *known);
            // The one of that name was not copied either: the pages miss both.
            if (m_failed.contains(*known))
                m_problems.append({source, sameName + QStringLiteral(", which could not be copied."), {}});
            else
                m_problems.append({source, sameName + QStringLiteral(", which the pages show in its place."), *known});
        }
        return name;
    }
    // Recorded before copying, so the name stays owned even when its copy fails, and later sources
    // of that name are told so.
    m_sourceOfName.insert(name, source);
    QString why;
    // A page name in the files folder blocks the copy before any file is touched.
    if (m_pageNames.contains(name))
        m_problems.append({source, QStringLiteral("A page of the site has the same name."), {}});
    else if (!copyIfNewer(source, m_folder, &why))
        m_problems.append({source, why, {}});
    else
        return name;
    m_failed.insert(source);
    // The name is returned even on failure, so the pages still link to where the copy would be.
    return name;
}
