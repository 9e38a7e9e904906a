#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The files a publish writes: pages, and the copies of pictures and movies.
// Each lands under a temporary name in its own folder and is then renamed
// into place, so a failure never leaves half a file or destroys the old one.
// Nothing is synced to disk: a publish can be repeated.

// The temporary files: ".nuvari-<process id>-<number>.tmp". A publish stopped
// part-way leaves them; they are never part of the site.
QString temporaryFileName(qint64 process, quint64 number);
// The process that named a temporary file; nothing for any other name.
std::optional<qint64> temporaryFileProcess(QStringView name);

// Removes the temporary files in a folder that no running publish is writing:
// those of processes that have ended, and this process's own when it writes
// none. Those of another running process stay, it may be publishing there.
void removeStaleTemporaryFiles(const QString &folder);

// Writes one page; false, with the reason, when it cannot.
bool writePage(const QString &path, const QByteArray &bytes, QString *why);

// Writes one page from pieces laid end to end, as writePage would their joined bytes.
bool writePage(const QString &path, const QList<QByteArrayView> &pieces, QString *why);

// Whether a path can stand for a picture or movie: it is not empty, names no
// folder, and the folder it names is there. The file itself may be missing.
bool usableMedia(const QString &path);

// The one rule for copies: a missing copy is made, an older one is replaced,
// one at least as new is left as it is. The copy is named by mediaCopyName
// and keeps the source's modification time. False, with the reason, when the
// copy is not in place.
bool copyIfNewer(const QString &source, const QString &folder, QString *why);

struct MediaProblem {
    QString source;
    QString reason;
    // Set when the source was left out because another of the same name is
    // the one copied: the pages show that one in its place.
    QString shownInstead;
    bool operator==(const MediaProblem &) const = default;
};

// What a publish tells the user of its media problems, all in one text: the
// copies that failed, which the pages will miss, and the pictures and movies
// that share a name with the one copied, which the pages show in their place.
// Empty without problems.
QString mediaProblemsMessage(const QString &filesFolder, const QList<MediaProblem> &problems);

// The copies of one publish into its files folder, and what went wrong with
// them: a picture that cannot be copied does not stop a publish, it is told
// at its end.
class MediaCopier {
public:
    explicit MediaCopier(const QString &folder);

    // The names the publish gives its own files there: no copy takes one.
    void keepClearOf(const QStringList &pageNames);

    // Copies a usable source beside the pages and answers the name the pages
    // use for it: its copy's name (mediaCopyName).
    QString place(const QString &source);

    const QList<MediaProblem> &problems() const { return m_problems; }

private:
    QString m_folder;
    QSet<QString> m_pageNames;
    QHash<QString, QString> m_sourceOfName;
    QSet<QString> m_conflicting;
    QSet<QString> m_failed; // sources whose copy failed
    QList<MediaProblem> m_problems;
};
