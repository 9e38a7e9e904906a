#pragma once

#include "publish/site.h"
#include "publish/sitefiles.h"

#include <QByteArray>
#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A movie's frame size, or nothing when the file cannot be read as a movie.
using MovieSizer = std::function<std::optional<QSize>(const QString &path)>;

// The pages and the feed of one publish, each built as UTF-8 bytes with a
// carriage return after every line. Everything that is the same on every
// page of a kind (heads, style sheets, the sidebar) is built once.
class SitePages {
public:
    // `copier` receives every picture and movie a page shows, as the page is
    // built; without one nothing is copied.
    SitePages(const SiteBlog &site, MediaCopier *copier, MovieSizer movieSize);

    // "<blog>_files", "<blog>.html", "<blog>_archive.html".
    QString filesFolderName() const { return m_filesFolder; }
    QString frontPageName() const { return m_site.selectedBlog + QStringLiteral(".html"); }
    QString archivePageName() const { return m_archiveName; }
    // The file name of each entry's page, in list order.
    const QStringList &entryPageNames() const { return m_entryNames; }
    // Every name the site's own files take in the files folder.
    QStringList filesFolderPageNames() const;

    // Each builds its page into `page`, whose memory is reused.
    void frontPage(QByteArray &page);
    // An entry page is the bytes in `page`, then sidebar(), then those in `afterSidebar`.
    void entryPage(int row, QByteArray &page, QByteArray &afterSidebar);
    void archivePage(QByteArray &page);
    void feed(QByteArray &page);
    // The sidebar cell of the entry pages; empty without the sidebar.
    QByteArrayView sidebar() const { return m_sidebar; }

    // Each page whole, in a new buffer.
    QByteArray frontPage();
    QByteArray entryPage(int row);
    QByteArray archivePage();
    QByteArray feed();

private:
    enum class Kind { Front, Entry, Archive };
    QByteArray headStart() const;
    QByteArray headEnd(Kind kind) const;
    QByteArray styleSheet(Kind kind) const;
    QByteArray linksCell(Kind kind) const;
    QByteArray buildSidebar() const;
    void mediaCell(const QStringList &row, QByteArray &page);
    QString placed(const QString &source);
    const ExcerptCut &entryExcerpt(qsizetype row);
    QString feedDate(int row) const;

    const SiteBlog &m_site;
    MediaCopier *m_copier;
    MovieSizer m_movieSize;
    QString m_filesFolder;
    QString m_archiveName;
    QStringList m_entryNames;
    QList<QDate> m_dates;
    QStringList m_longDates;
    QList<ExcerptCut> m_excerpts;
    QByteArray m_headStart;
    QByteArray m_entryHeadEnd;
    QByteArray m_sidebar;
};

// What came of a publish.
struct PublishOutcome {
    // The front page's path, once the publish came as far as writing it.
    QString frontPage;
    // The file or folder that could not be written, and why; the publish stopped there.
    QString failedFile;
    QString reason;
    // Pictures and movies that could not be copied; the publish went on.
    QList<MediaProblem> mediaProblems;

    bool complete() const { return failedFile.isEmpty(); }
};

// Publishes the blog into a folder: the front page beside the files folder,
// and in the files folder the entry pages, the archive page, the feed (only
// with a domain) and the copies of the pictures and movies. A page that
// cannot be written stops it; the pages written before stay.
PublishOutcome publishSite(const SiteBlog &site, const QString &publishFolder, const MovieSizer &movieSize);
