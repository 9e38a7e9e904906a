#include "blog/ui/main.h"

#include "blog/ui/upperlayers.h"
#include "blog/document.h"
#include "blog/openedblog.h"
#include "platform/background.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"

#include <utility>

// Writing and reading the blog document.

namespace {

TextEncoding saveEncoding()
{
    return upperLayers().saveTextEncoding;
}

TextEncoding openEncoding()
{
    return upperLayers().openTextEncoding;
}

QString quoted(const QString &file)
{
    return u'\u201C' + platform::fileName(file) + u'\u201D';
}

QString cannotBeRead(const QString &file, const QString &reason)
{
    return QStringLiteral("%1 cannot be read, so it cannot be opened as a blog document.\n\n%2")
        .arg(quoted(file), reason);
}

// The encoding a message names: UTF-8 stands in while none is set.
QString nameOf(const TextEncoding &encoding)
{
    return encoding.isValid() ? encoding.internetName() : QStringLiteral("UTF-8");
}

// Characters that did not read are replaced for good by the next save: the user hears of it first.
void tellCharactersNotRead(const QString &file)
{
    platform::dialogs().message(
        QStringLiteral("%1 holds bytes that are not text in the encoding \u201C%2\u201D: the characters "
                       "they stand for are shown as \u201C\uFFFD\u201D, and saving the blog would keep them "
                       "so.\n\nIf the blog was saved in another encoding, choose that one for opening in "
                       "Preferences, then open the blog again.")
            .arg(quoted(file), nameOf(openEncoding())));
}

void tellPasswordStoreUnreachable(FtpPasswordKeeper &passwords)
{
    if (passwords.tellUnreachable())
        platform::dialogs().message(QStringLiteral(
            "The desktop's password store cannot be reached, so the FTP password cannot be remembered.\n\n"
            "Nuvari keeps it until it quits, and never writes it into the blog document."));
}

} // namespace

QString Main::notABlogDocument(const QString &file)
{
    return QStringLiteral("%1 is not a blog document, so it cannot be opened.").arg(quoted(file));
}

std::optional<Main::ReadDocument> Main::readDocument(const QString &file, QString *why)
{
    QString reason = QStringLiteral("%1 cannot be found.").arg(quoted(file));
    if (platform::fileExists(file)) {
        ReadDocument document;
        DocumentFileReading reading;
        reading.textOnly = true;
        switch (readDocumentFile(file, openEncoding(), document.records, reading)) {
        case DocumentRead::Read:
            if (document.records.reading().prefsRecord) {
                document.exact = reading.exact;
                document.digest = reading.digest;
                return document;
            }
            [[fallthrough]];
        case DocumentRead::NotText:
            reason = notABlogDocument(file);
            break;
        case DocumentRead::Failed:
            reason = cannotBeRead(file, reading.reason);
            break;
        }
    }
    if (why)
        *why = reason;
    return std::nullopt;
}

BlogDocument Main::windowSettings()
{
    BlogDocument blog;
    blog.fontBgColor = QStringList(6, QString());
    return blog;
}

BlogDocument Main::blogSettings() const
{
    BlogDocument blog = settings;
    blog.thebgColor = {thebgColor.red(), thebgColor.green(), thebgColor.blue()};
    blog.fontBgColor = fontBgColor.mid(0, 5);
    return blog;
}

BlogDocument Main::blogToWrite() const
{
    BlogDocument blog = blogSettings();
    // The password never goes into a file: it lives in the credential store.
    blog.domainpass.clear();
    blog.rows.reserve(Blog->rowCount());
    for (int r = 0; r < Blog->rowCount(); ++r) {
        platform::backgroundTask();
        blog.rows.append(Blog->row(r));
    }
    return blog;
}

void Main::setBlogSettings(const BlogDocument &blog)
{
    // Fill colours beyond those of the blog keep the window's.
    QStringList fills = blog.fontBgColor.mid(0, fontBgColor.size()) + fontBgColor.mid(blog.fontBgColor.size());
    settings = blog;
    settings.rows = {};
    settings.fontBgColor = std::move(fills);
    thebgColor = QColor(blog.thebgColor.red, blog.thebgColor.green, blog.thebgColor.blue);
}

bool Main::mayReplaceDocument(const QString &file)
{
    // A file removed meanwhile holds nothing to lose; one this window never read has nothing to compare.
    if (m_documentDigest.isEmpty() || !platform::fileExists(file))
        return true;
    // Compared by its bytes: one that cannot be read is taken for changed.
    if (platform::ContentDigest::ofFile(file) == m_documentDigest)
        return true;
    return platform::dialogs().ask(
        QStringLiteral("%1 was changed by another program since you opened or last saved it.").arg(quoted(file)),
        QStringLiteral("If you replace it, what the other program saved there is lost. If you keep the other "
                       "version, the file stays as it is and your changes stay in this window, unsaved."),
        QStringLiteral("Replace"), QStringLiteral("Keep Other Version"));
}

bool Main::saveBlog(const QString &file)
{
    // What is being typed belongs in the blog before it is written.
    finishTyping();
    updateEntry();
    QString target = file;
    if (target.isEmpty()) {
        target = platform::dialogs().saveAs(QStringLiteral("Save blog as:"), selectedBlog);
        if (target.isEmpty())
            return false;
    } else if (file == openedBlog && !mayReplaceDocument(file)) {
        return false;
    }

    const BlogDocument blog = blogToWrite();
    const TextEncoding encoding = saveEncoding();
    QString reason;
    QByteArray digest;
    switch (writeDocumentFile(target, blog, encoding, &reason, &digest)) {
    case DocumentWrite::Written:
        break;
    case DocumentWrite::Unrepresentable:
        platform::dialogs().message(
            QStringLiteral("The blog was not saved: it holds characters that the text encoding \u201C%1\u201D "
                           "cannot represent.\n\nChoose UTF-8 as the encoding for saving in Preferences, "
                           "then save again.")
                .arg(nameOf(encoding)));
        return false;
    case DocumentWrite::Failed:
        platform::dialogs().message(
            QStringLiteral("The blog could not be saved to %1.\n\n%2").arg(quoted(target), reason));
        return false;
    }

    // A file chosen in the dialog becomes the blog's only once it holds the blog.
    if (file.isEmpty()) {
        openedBlog = platform::fileFromPath(target);
        selectedBlog = platform::fileName(target);
        setWindowTitle(selectedBlog);
        // The label under the entry list shows the blog's name while it has no links.
        updateNavigation();
    }
    if (target == openedBlog)
        m_documentDigest = digest;
    // A user name or domain saved with it may be new: the password is kept under them too.
    keepPassword(domainpass);
    dataHasChanged = false;
    savedBtn->show();
    savemeBtn->hide();
    Refresh();
    return true;
}

void Main::keepPassword(const QString &password)
{
    domainpass = password;
    if (!m_passwords.keep(domainuser, domainpath, domainpass))
        tellPasswordStoreUnreachable(m_passwords);
}

bool Main::openBlog(const QString &file)
{
    if (!platform::fileExists(file))
        return false;
    QString why;
    std::optional<ReadDocument> document = readDocument(file, &why);
    if (!document) {
        platform::dialogs().message(why);
        return false;
    }
    return openBlog(file, *document);
}

bool Main::openBlog(const QString &file, ReadDocument &document)
{
    if (!document.records.reading().prefsRecord) {
        platform::dialogs().message(notABlogDocument(file));
        return false;
    }
    BlogDocument blog = blogFromDocument(document.records, blogSettings());

    if (selectedBlog.isEmpty()) {
        openedBlog = platform::fileFromPath(file);
        m_documentDigest = document.digest;
        selectedBlog = platform::fileName(file);
        setWindowTitle(selectedBlog);
    }
    if (const std::optional<QString> &masthead = document.records.reading().masthead)
        Canvas2->setBackdrop(wellPicture(*masthead, FolderShows::MissingPicture));
    QList<QStringList> rows = std::exchange(blog.rows, {});
    setBlogSettings(blog);
    Blog->addRows(rows);
    rows = {};

    // An older document holds its password, which moves to the store at the
    // next save; otherwise the store has it. A blog without a user name or a
    // domain most likely has no password: an unreachable store is not worth a word then.
    const bool hasServer = !domainuser.isEmpty() || !domainpath.isEmpty();
    const bool storeUnreachable
        = domainpass.isEmpty() && !m_passwords.find(domainuser, domainpath, &domainpass) && hasServer;

    updateNavigation();
    BlogEntry->setPlainText(QStringLiteral("-no entry selected-"));
    applyStyles();
    reloadOpenPalette();
    dataHasChanged = false;
    // Messages about the blog come once the window shows it.
    if (storeUnreachable)
        tellPasswordStoreUnreachable(m_passwords);
    if (!document.exact)
        tellCharactersNotRead(file);
    return true;
}
