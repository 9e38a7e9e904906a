#include "blog/ui/main.h"

#include "app/ui/app.h"
#include "blog/document.h"
#include "blog/openedblog.h"
#include "platform/background.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"

// Writing and reading the blog document.

namespace {

TextEncoding saveEncoding()
{
    return App::instance() ? App::instance()->saveTextEncoding : TextEncoding();
}

TextEncoding openEncoding()
{
    return App::instance() ? App::instance()->openTextEncoding : TextEncoding();
}

QString quoted(const QString &file)
{
    return u'\u201C' + platform::fileName(file) + u'\u201D';
}

// The blog's settings as the document holds them, without its rows. The
// password never goes into the file: it lives in the credential store.
BlogDocument settingsOf(const Main &window)
{
    BlogDocument blog;
    blog.blogmasthead = window.blogmasthead;
    blog.domainpath = window.domainpath;
    blog.domainuser = window.domainuser;
    blog.domainpass = window.domainpass;
    blog.articleLength = window.articleLength;
    blog.articleCount = window.articleCount;
    blog.timeZone = window.timeZone;
    blog.thebgColor = {window.thebgColor.red(), window.thebgColor.green(), window.thebgColor.blue()};
    blog.mastStyleString = window.mastStyleString;
    blog.bodyStyleString = window.bodyStyleString;
    blog.titleStyleString = window.titleStyleString;
    blog.dateStyleString = window.dateStyleString;
    blog.smallStyleString = window.smallStyleString;
    blog.linkStyleString = window.linkStyleString;
    blog.linkColorString = window.linkColorString;
    blog.sidebarStyleString = window.sidebarStyleString;
    blog.sidebarSetting = window.sidebarSetting;
    blog.fontBgColor = window.fontBgColor.mid(0, 5);
    blog.linkString = window.linkString;
    return blog;
}

void takeSettings(Main &window, const BlogDocument &blog)
{
    window.blogmasthead = blog.blogmasthead;
    window.domainpath = blog.domainpath;
    window.domainuser = blog.domainuser;
    window.domainpass = blog.domainpass;
    window.articleLength = blog.articleLength;
    window.articleCount = blog.articleCount;
    window.timeZone = blog.timeZone;
    window.thebgColor = QColor(blog.thebgColor.red, blog.thebgColor.green, blog.thebgColor.blue);
    window.mastStyleString = blog.mastStyleString;
    window.bodyStyleString = blog.bodyStyleString;
    window.titleStyleString = blog.titleStyleString;
    window.dateStyleString = blog.dateStyleString;
    window.smallStyleString = blog.smallStyleString;
    window.linkStyleString = blog.linkStyleString;
    window.linkColorString = blog.linkColorString;
    window.sidebarStyleString = blog.sidebarStyleString;
    window.sidebarSetting = blog.sidebarSetting;
    for (qsizetype i = 0; i < blog.fontBgColor.size(); ++i) {
        platform::backgroundTask();
        if (i < window.fontBgColor.size())
            window.fontBgColor[i] = blog.fontBgColor.at(i);
    }
    window.linkString = blog.linkString;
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

std::optional<Main::ReadDocument> Main::readDocument(const QString &file, QString *why, bool textOnly)
{
    QString reason = QStringLiteral("%1 cannot be found.").arg(quoted(file));
    if (platform::fileExists(file)) {
        ReadDocument document;
        DocumentFileReading reading;
        reading.textOnly = textOnly;
        switch (readDocumentFile(file, openEncoding(), document.records, reading)) {
        case DocumentRead::Read:
            if (document.records.reading().prefsRecord) {
                document.exact = reading.exact;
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

BlogDocument Main::blogSettings() const
{
    return settingsOf(*this);
}

void Main::setBlogSettings(const BlogDocument &blog)
{
    takeSettings(*this, blog);
}

bool Main::saveBlog(const QString &file)
{
    // What is being typed belongs in the blog before it is written.
    finishListEdit();
    updateEntry();
    QString target = file;
    if (target.isEmpty()) {
        target = platform::dialogs().saveAs(QStringLiteral("Save blog as:"), selectedBlog);
        if (target.isEmpty())
            return false;
    }

    BlogDocument blog = settingsOf(*this);
    blog.domainpass.clear();
    blog.rows.reserve(Blog->rowCount());
    for (int r = 0; r < Blog->rowCount(); ++r) {
        platform::backgroundTask();
        blog.rows.append(Blog->row(r));
    }
    const TextEncoding encoding = saveEncoding();
    QString reason;
    switch (writeDocumentFile(target, blog, encoding, &reason)) {
    case DocumentWrite::Written:
        break;
    case DocumentWrite::Unrepresentable:
        platform::dialogs().message(
            QStringLiteral(
                "The blog was not saved: it holds characters that the text encoding \u201C%1\u201D "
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
    }
    if (!m_passwords.keep(domainuser, domainpath, domainpass))
        tellPasswordStoreUnreachable(m_passwords);
    dataHasChanged = false;
    savedBtn->show();
    savemeBtn->hide();
    Refresh();
    return true;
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
    BlogDocument blog = blogFromDocument(document.records, settingsOf(*this));

    if (selectedBlog.isEmpty()) {
        openedBlog = platform::fileFromPath(file);
        selectedBlog = platform::fileName(file);
        setWindowTitle(selectedBlog);
    }
    if (const std::optional<QString> &masthead = document.records.reading().masthead)
        Canvas2->setBackdrop(wellPicture(*masthead, FolderShows::MissingPicture));
    takeSettings(*this, blog);
    Blog->addRows(blog.rows);
    blog.rows = {};

    // An older document holds its password, which moves to the store at the
    // next save; otherwise the store has it. A blog without a user name or a
    // domain most likely has no password: an unreachable store is not worth a word then.
    const bool hasServer = !domainuser.isEmpty() || !domainpath.isEmpty();
    const bool storeUnreachable =
        domainpass.isEmpty() && !m_passwords.find(domainuser, domainpath, &domainpass) && hasServer;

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
