// A whole publish of any document into a fresh folder: nothing is written
// outside it, every entry gets its page, every address of every page leads to
// a file the run wrote (the user's own navigation links aside: where they lead
// is the user's), no copy of a picture or movie has a name beginning with "."
// (hosts refuse those), and the feed is well-formed XML.
//
// The input: one byte of switches (sidebar, movie controller), the document's
// file name up to a byte 0xFF, then the document's text. Bodies have their "<"
// made "[" so that no address comes from the user's own markup, and every
// picture or movie a document names is made as a small file of that name in a
// folder of the run's own (no fuzzed path reaches the machine's files).

#include "blog/openedblog.h"
#include "blog/navigationlink.h"
#include "publish/pages.h"
#include "publish/site.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype kMostEntries = 30;
// What every picture or movie of a run holds: no page the run writes is the same.
const QByteArray kMediaBytes("not really a picture");

[[noreturn]] void broken(const char *what, const QString &detail = {})
{
    fprintf(stderr, "property broken: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

void require(bool holds, const char *what, const QString &detail = {})
{
    if (!holds)
        broken(what, detail);
}

// A name a file can have, made of a cell's text: no "/" or zero character,
// short enough for any file system, never "." or "..".
QString fileNameOf(QString text)
{
    text.replace(u'/', u'_').remove(QChar(0));
    text.truncate(60);
    if (text == u"." || text == u"..")
        text = QStringLiteral("_");
    return text;
}

// Puts a picture or movie of the cell's name into the media folder; the cell then names it there.
void makeMedia(QString &cell, const QString &media)
{
    const QString name = fileNameOf(cell);
    if (name.isEmpty()) {
        cell.clear();
        return;
    }
    cell = media + u'/' + name;
    QFile file(cell);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(kMediaBytes);
}

// Every file and folder under a folder, as cleaned absolute paths.
QSet<QString> everythingUnder(const QString &folder)
{
    QSet<QString> paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(QDir::cleanPath(it.next()));
    return paths;
}

// An address as a browser reads it: blanks and control characters at its ends
// dropped, tabs and line breaks removed, "\" taken for "/".
QString asBrowsersRead(const QString &address)
{
    qsizetype from = 0;
    qsizetype to = address.size();
    while (from < to && address.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && address.at(to - 1).unicode() <= 0x20)
        --to;
    QString read = address.mid(from, to - from);
    read.remove(u'\t').remove(u'\n').remove(u'\r');
    read.replace(u'\\', u'/');
    return read;
}

struct PageCheck {
    QString page;
    QSet<QString> written;
    QSet<QString> usersOwn;

    void address(const QString &value) const
    {
        if (usersOwn.contains(value))
            return;
        QString read = asBrowsersRead(value);
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
        require(!scheme.match(read).hasMatch(), "an address of the site is read as a scheme", page + u' ' + value);
        require(!read.startsWith(u'/'), "an address of the site leads out of it", page + u' ' + value);
        const qsizetype end = read.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        if (end >= 0)
            read.truncate(end);
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(read.toUtf8()));
        const QString target = QDir::cleanPath(QFileInfo(page).path() + u'/' + path);
        require(written.contains(target), "an address of the site leads to no file it wrote", page + u' ' + value);
    }

    void walk(const GumboNode *node) const
    {
        if (node->type != GUMBO_NODE_ELEMENT)
            return;
        const GumboElement &element = node->v.element;
        // The feed's address on the server, made of the domain.
        if (element.tag != GUMBO_TAG_LINK) {
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
                const QByteArray name(attribute->name);
                if (name == "href" || name == "src")
                    address(QString::fromUtf8(attribute->value));
            }
        }
        for (unsigned i = 0; i < element.children.length; ++i)
            walk(static_cast<const GumboNode *>(element.children.data[i]));
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "a page the run wrote reads", path);
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const qsizetype nameEnd = input.indexOf(char(0xFF));
    QString name = fileNameOf(QString::fromUtf8(input.left(nameEnd < 0 ? 0 : nameEnd)));
    if (name.isEmpty())
        name = QStringLiteral("Fuzz.blog");
    const QString text = QString::fromUtf8(input.mid(nameEnd + 1));

    QTemporaryDir root;
    require(root.isValid(), "a scratch folder");
    const QString here = QDir::cleanPath(root.path());
    const QString cwd = here + QStringLiteral("/cwd");
    const QString media = here + QStringLiteral("/media");
    const QString site = here + QStringLiteral("/site");
    for (const QString &folder : {cwd, media, site})
        QDir().mkpath(folder);

    BlogDocumentReader records;
    records.read(text);
    BlogDocument blog = blogFromDocument(records);
    if (blog.rows.size() > kMostEntries)
        blog.rows.resize(kMostEntries);
    for (QStringList &row : blog.rows) {
        while (row.size() < 6)
            row.append(QString());
        row[3].replace(u'<', u'[');
        for (int cell : {2, 4, 5})
            makeMedia(row[cell], media);
    }
    makeMedia(blog.blogmasthead, media);
    SiteBlog siteBlog = siteOf(name, blog);
    siteBlog.useSidebar = data[0] & 1;
    siteBlog.showController = data[0] & 2;

    const QSet<QString> before = everythingUnder(here);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd);
    const PublishOutcome outcome
        = publishSite(siteBlog, site, [](const QString &) { return std::optional<QSize>(QSize(320, 240)); });
    QDir::setCurrent(previous);

    require(outcome.complete(), "a publish into a fresh folder completes", outcome.failedFile + u' ' + outcome.reason);
    const QSet<QString> written = everythingUnder(site);
    QSet<QString> after = everythingUnder(here);
    after.subtract(written);
    require(after == before, "nothing is written outside the publish folder",
            QStringList((after - before).values()).join(u' '));

    // The front page beside one folder, the files folder; in it a page an entry and the archive.
    const QStringList top = QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList folders = QDir(site).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    require(top.size() == 2 && folders.size() == 1, "the publish folder holds the front page and the files folder",
            top.join(u'|'));
    const QString frontPage = QDir::cleanPath(outcome.frontPage);
    require(written.contains(frontPage), "the front page is in the publish folder", frontPage);
    const QString files = site + u'/' + folders.first();
    // The pages are what the run wrote there beside the feed and the copies of the pictures and movies,
    // whatever their names: a picture may be named like a page.
    QSet<QString> copyNames;
    for (const QString &source : QDir(media).entryList(QDir::Files | QDir::Hidden)) {
        const QString copyName = mediaCopyName(media + u'/' + source);
        copyNames.insert(copyName);
        // Hosts tell a file's type by its extension: a copy keeps its source's.
        const qsizetype dot = source.lastIndexOf(u'.');
        const QString extension = dot > 0 ? source.mid(dot) : QString();
        require(extension.toUtf8().size() > 32 || copyName.endsWith(extension), "a copy keeps its extension",
                source + u' ' + copyName);
        require(copyName.toUtf8().size() <= 255, "a copy's name fits a file name", copyName);
    }
    QStringList pages;
    for (const QString &fileName : QDir(files).entryList(QDir::Files | QDir::Hidden)) {
        const bool copy = contents(files + u'/' + fileName) == kMediaBytes;
        require(!copy || copyNames.contains(fileName), "a copy is named after its picture or movie", fileName);
        // A host that keeps ".htaccess" out refuses every name beginning with ".".
        require(!copy || !fileName.startsWith(u'.'), "a copy is named as every host takes it", fileName);
        if (!copy && fileName != QLatin1String("rss.xml"))
            pages << fileName;
    }
    require(pages.size() == blog.rows.size() + 1, "one page an entry, and the archive",
            QString::number(pages.size()) + u' ' + QString::number(blog.rows.size()) + u' ' + pages.join(u'|'));
    for (const QString &page : pages)
        require(page.endsWith(QLatin1String(".html")), "every page is named as one", page);

    PageCheck check;
    check.written = written;
    for (const QString &link : siteBlog.blog.linkString) {
        const QString address = splitLink(link).address;
        check.usersOwn << address << QStringLiteral("../") + address;
    }
    QStringList all {frontPage};
    for (const QString &page : pages)
        all << files + u'/' + page;
    for (const QString &page : all) {
        const QByteArray bytes = contents(page);
        GumboOutput *parsed = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
        check.page = page;
        check.walk(parsed->root);
        gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    }

    const QString feed = files + QStringLiteral("/rss.xml");
    if (QFile::exists(feed)) {
        QXmlStreamReader xml(contents(feed));
        while (!xml.atEnd())
            xml.readNext();
        require(!xml.hasError(), "the feed is well-formed XML", xml.errorString());
    }
    return 0;
}
