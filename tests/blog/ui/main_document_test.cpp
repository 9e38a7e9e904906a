/*
 * Drives the blog window's save and open paths end to end, checking the bytes on disk, what the
 * window shows afterwards and where the domain password ends up. SetUp builds a fresh App for each
 * test with recording dialogs and a temporary resources folder of its own placeholder pictures,
 * and TearDown shuts the App down and unhooks the dialogs, the password store and the resources
 * folder. Documents are read and written as raw bytes: cells separated by tabs and records by
 * character 15, entry records first, then a BLOG PREFS record, name-tab-value settings and a
 * closing stop record.
 */
#include "app/ui/app.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/main.h"
#include "platform/passwordstore.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"

#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <ostream>

// Lets Google Test print QString values in failed expectations as quoted text instead of raw
// bytes.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Character 15, the same separator the other tests spell as "\x0F", so a document can be built as
// a QString and then encoded as UTF-8.
const QChar T(15);

// Replaces the platform dialogs with recorders: every message is kept, and every save-as answers
// saveAsAnswer, so the default empty answer behaves as a cancelled dialog.
class ScriptedDialogs : public platform::Dialogs {
public:
    QStringList messages;
    QStringList saveAsAsked;
    QString saveAsAnswer;

    void message(const QString &text) override { messages << text; }
    QString saveAs(const QString &prompt, const QString &suggestedName) override
    {
        // Prompt and suggestion joined by '|' so one string comparison checks both; an untitled
        // blog records "Save blog as:|" with no suggestion.
        saveAsAsked << prompt + u'|' + suggestedName;
        return saveAsAnswer;
    }
};

// A credential store that answers Unreachable to every call, for the paths where the password
// cannot be remembered.
class UnreachableStore : public platform::PasswordStore {
public:
    Result read(const QString &, QString *) override { return Result::Unreachable; }
    Result write(const QString &, const QString &) override { return Result::Unreachable; }
    Result remove(const QString &) override { return Result::Unreachable; }
};

class BlogDocumentFile : public ::testing::Test {
protected:
    // Dialogs are hooked before Startup and Event_Open, so any message those calls raise is
    // recorded as well.
    void SetUp() override
    {
        // Placeholders of their own, so the test tells them apart whatever artwork is installed.
        for (const char *name : {"missingpict", "emptyimage"}) {
            // The first letter picks the color, red for missingpict and blue for emptyimage, and
            // each is saved under both suffixes so either lookup finds a file.
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(name[0] == 'm' ? Qt::red : Qt::blue);
            for (const char *suffix : {".jpg", ".png"})
                picture.save(resources.filePath(QString::fromLatin1(name) + QString::fromLatin1(suffix)));
        }
        // The cache is cleared after the folder changes so that pictures already loaded from
        // another folder are not reused.
        ResourcePicture::setResourcesFolder(resources.path());
        ResourcePicture::clearCache();
        platform::setDialogs(&dialogs);
        Startup();
        App::instance()->Event_Open();
        main = Main::instance();
    }
    void TearDown() override
    {
        // The App is shut down before the hooks are reset, so it never runs without its dialogs
        // while closing.
        App::shutdown();
        platform::setDialogs(nullptr);
        platform::setPasswordStore(nullptr);
        ResourcePicture::setResourcesFolder({});
        ResourcePicture::clearCache();
    }

    // Every file a test writes lives in the per-test temporary folder and is removed along with
    // it.
    QString path(const QString &name) const { return folder.filePath(name); }
    // An unreadable or missing file yields an empty array, so the test compares it as empty
    // content.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ASSERT_TRUE here only returns from this helper; the calling test carries on after a failed
    // open.
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Tests side by side share the throwaway credential store: each has a user of its own.
    static QString uniqueUser() { return QStringLiteral("writer-") + QUuid::createUuid().toString(QUuid::Id128); }

    // Both folders are deleted with the fixture, so tests never see each other's files.
    QTemporaryDir resources;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    // Taken from Main::instance() once Event_Open has shown the window; every test reaches the
    // window through it.
    Main *main = nullptr;
};

} // namespace

TEST_F(BlogDocumentFile, aSavedBlogOpensAgainAsItWas)
{
    const QString file = path(QStringLiteral("My Blog"));
    const QString user = uniqueUser();
    // Six cells per row with the empty cells in different places, so the round trip must keep each
    // empty cell where it was; the first body carries carriage-return line ends and an accented
    // letter.
    const QStringList rows[] = {
        {QStringLiteral("First"), QStringLiteral("12/14/2025"), path(QStringLiteral("one.jpg")),
         QStringLiteral("Caf\u00e9.\rSecond paragraph.\r"), QString(), path(QStringLiteral("clip.m4v"))},
        {QStringLiteral("Second"), QStringLiteral("12/15/2025"), QString(), QStringLiteral("<b>Body</b>"),
         path(QStringLiteral("m.jpg")), QString()},
    };
    for (const QStringList &row : rows)
        main->Blog->addRow(row);
    // The masthead names a file that is never created, so on reopening the backdrop falls back to
    // missingpict.
    main->blogmasthead = path(QStringLiteral("gone.jpg"));
    main->domainpath = QStringLiteral("www.example.com/blog");
    main->domainuser = user;
    main->domainpass = QStringLiteral("s3cret-password");
    main->articleLength = 300;
    main->articleCount = 9;
    main->timeZone = QStringLiteral("PST");
    main->thebgColor = QColor(1, 2, 3);
    // The link color set below differs from the link style's color; after reopening,
    // linkColorString takes the style's RGB(10,20,30).
    main->titleStyleString = QStringLiteral("{font: italic 20 monospace; color:RGB(0,0,255); text-align:center}");
    main->linkStyleString = QStringLiteral("{font: bold 14 serif; color:RGB(10,20,30); text-align:left}");
    main->linkColorString = QStringLiteral("{color:RGB(99,99,99)}");
    main->sidebarSetting = QStringLiteral("on");
    // Empty entries between filled ones must come back as empty strings in the same places.
    main->fontBgColor = {QStringLiteral("255,0,0"), {}, QStringLiteral("0,255,0"), {}, {}, QStringLiteral("kept")};
    main->linkString = {QStringLiteral("Home,http://example.com"), QStringLiteral("About,http://example.com/a")};
    // setToSave marks the blog as changed, so the save has to clear that mark and swap which
    // button is shown.
    main->setToSave();

    ASSERT_TRUE(main->saveBlog(file));
    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_FALSE(main->savedBtn->isHidden());
    EXPECT_TRUE(main->savemeBtn->isHidden());
    EXPECT_EQ(main->selectedBlog, QString()) << "a save to a given file names nothing";
    const QByteArray bytes = contents(file);
    // The password setting is saved empty, its key followed straight by the separator; the secret
    // goes to the credential store instead.
    EXPECT_TRUE(bytes.contains(QByteArray("\x0F"
                                          "domainpass\t\x0F")));
    EXPECT_FALSE(bytes.contains("s3cret"));
    QString stored;
    EXPECT_EQ(platform::passwordStore().read(user + QStringLiteral("@www.example.com/blog"), &stored),
              platform::PasswordStore::Result::Done);
    EXPECT_EQ(stored, QStringLiteral("s3cret-password"));

    // Clearing first means every value checked below comes from the file and the store, not from
    // memory.
    main->clearBlog();
    ASSERT_TRUE(main->openBlog(file));
    ASSERT_EQ(main->Blog->rowCount(), 2);
    EXPECT_EQ(main->Blog->row(0), rows[0]);
    EXPECT_EQ(main->Blog->row(1), rows[1]);
    EXPECT_EQ(main->blogmasthead, path(QStringLiteral("gone.jpg")));
    EXPECT_EQ(main->Canvas2->backdrop(), ResourcePicture::missingpict());
    EXPECT_EQ(main->domainuser, user);
    EXPECT_EQ(main->domainpass, QStringLiteral("s3cret-password")) << "found again in the credential store";
    EXPECT_EQ(main->articleLength, 300);
    EXPECT_EQ(main->articleCount, 9);
    EXPECT_EQ(main->timeZone, QStringLiteral("PST"));
    EXPECT_EQ(main->thebgColor, QColor(1, 2, 3));
    EXPECT_EQ(main->fontBgColor,
              (QStringList {QStringLiteral("255,0,0"), {}, QStringLiteral("0,255,0"), {}, {}, QStringLiteral("kept")}));
    EXPECT_EQ(main->linkString,
              (QStringList {QStringLiteral("Home,http://example.com"), QStringLiteral("About,http://example.com/a")}));
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB(10,20,30)}")) << "follows the link style";
    EXPECT_TRUE(main->Headline->font().italic());
    EXPECT_TRUE(main->useSidebar->isChecked());
    // Each link shows its name followed by two spaces.
    EXPECT_EQ(main->linktext->text(), QStringLiteral("Home  About  "));
    // No entry is selected after opening, so the editor shows its placeholder text.
    EXPECT_EQ(main->BlogEntry->toPlainText(), QStringLiteral("-no entry selected-"));
    EXPECT_EQ(main->openedBlog, file);
    // Only the file name, whereas openedBlog holds the full path.
    EXPECT_EQ(main->selectedBlog, QStringLiteral("My Blog"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("My Blog"));
    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

TEST_F(BlogDocumentFile, bodiesThatWereOnlyLookedAtSaveByteForByte)
{
    // Line ends as other tools write them; the editor shows them all as line breaks.
    const QByteArray bodies[] = {"CRLF one\r\ntwo\nLF three", "LF one\nLF two\n", "CR one\rCR two"};
    // Each entry is six tab-separated cells with the body fourth; the prefs record holds nothing
    // but stop.
    QByteArray document = "\x0F";
    for (const QByteArray &body : bodies)
        document += "Entry\t12/14/2026\t\t" + body + "\t\t\x0F";
    writeFile(path(QStringLiteral("other tool")), document + "BLOG PREFS\x0Fstop\x0F");
    main->clearBlog();
    ASSERT_TRUE(main->openBlog(path(QStringLiteral("other tool"))));

    // Each click first writes the editor back into the entry selected until then.
    for (int row : {0, 1, 2, 1}) {
        const QModelIndex cell = main->Blog->model()->index(row, 1);
        QTest::mouseClick(main->Blog->viewport(), Qt::LeftButton, {}, main->Blog->visualRect(cell).center());
        ASSERT_EQ(main->Blog->listIndex(), row);
    }
    EXPECT_EQ(main->BlogEntry->toPlainText(), QStringLiteral("LF one\nLF two\n"));
    // Toggling the sidebar marks the blog changed without touching any body, so the save has
    // something to write.
    QTest::mouseClick(main->useSidebar, Qt::LeftButton);
    ASSERT_TRUE(main->dataHasChanged);
    ASSERT_TRUE(main->saveBlog(main->openedBlog));
    const QByteArray saved = contents(main->openedBlog);
    for (const QByteArray &body : bodies)
        EXPECT_TRUE(saved.contains('\t' + body + '\t')) << body.toStdString();

    // A body the user changes is written from the editor, its lines ended by carriage returns.
    QTest::keyClicks(main->BlogEntry, QStringLiteral("Typed "));
    ASSERT_TRUE(main->saveBlog(main->openedBlog));
    EXPECT_TRUE(contents(main->openedBlog).contains("\tTyped LF one\rLF two\r\t"));
    EXPECT_TRUE(contents(main->openedBlog).contains("\tCRLF one\r\ntwo\nLF three\t"));
}

TEST_F(BlogDocumentFile, anEmptyBlogShowsTheEmptyMastheadAndTheBlogsName)
{
    const QString file = path(QStringLiteral("empty.blog"));
    ASSERT_TRUE(main->saveBlog(file));
    // The prefs record comes straight after the leading separator, so no entry record was written.
    EXPECT_TRUE(contents(file).startsWith("\x0F"
                                          "BLOG PREFS\x0F"));
    // The separator count pins the record layout; adding or dropping a saved setting changes it.
    EXPECT_EQ(contents(file).count('\x0F'), 20);

    main->clearBlog();
    ASSERT_TRUE(main->openBlog(file));
    EXPECT_EQ(main->Blog->rowCount(), 0);
    // An empty blog with no masthead gets emptyimage, whereas a masthead file that cannot be found
    // gets missingpict.
    EXPECT_EQ(main->Canvas2->backdrop(), ResourcePicture::emptyimage());
    EXPECT_NE(ResourcePicture::emptyimage(), ResourcePicture::missingpict());
    // Opening yields one empty link rather than no links at all, and with no link to show, the
    // line under the entries shows the file name.
    EXPECT_EQ(main->linkString, QStringList(1, QString()));
    EXPECT_EQ(main->linktext->text(), QStringLiteral("empty.blog"));
}

TEST_F(BlogDocumentFile, theSaveAsDialogNamesTheBlogOnlyOnceItIsWritten)
{
    main->setToSave();
    // The empty answer cancels: nothing is written to the folder and the blog stays changed.
    EXPECT_FALSE(main->saveBlog(QString())) << "cancelled";
    EXPECT_EQ(dialogs.saveAsAsked, QStringList {QStringLiteral("Save blog as:|")});
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_TRUE(folder.isValid() && QDir(folder.path()).isEmpty());

    // A path inside a folder that does not exist makes the write fail; the name, path and title
    // stay untouched and one message mentions the blog.
    dialogs.saveAsAnswer = path(QStringLiteral("missing-folder/blog"));
    EXPECT_FALSE(main->saveBlog(QString()));
    EXPECT_EQ(main->openedBlog, QString());
    EXPECT_EQ(main->selectedBlog, QString());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("untitled"));
    EXPECT_TRUE(main->dataHasChanged);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("blog"))) << dialogs.messages.first().toStdString();

    // Only a successful save-as sets the full path and gives the file name to selectedBlog and the
    // title.
    dialogs.saveAsAnswer = path(QStringLiteral("Travels"));
    EXPECT_TRUE(main->saveBlog(QString()));
    EXPECT_EQ(main->openedBlog, path(QStringLiteral("Travels")));
    EXPECT_EQ(main->selectedBlog, QStringLiteral("Travels"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Travels"));
    EXPECT_FALSE(main->dataHasChanged);

    main->setToSave();
    EXPECT_TRUE(main->saveBlog(main->openedBlog));
    // The three prompts come from the three saves with an empty file name above; passing
    // openedBlog skips the dialog.
    EXPECT_EQ(dialogs.saveAsAsked.size(), 3) << "a blog with a file is saved without asking";
}

TEST_F(BlogDocumentFile, theFirstSaveAsShowsTheBlogsNameUnderTheEntryListAtOnce)
{
    dialogs.saveAsAnswer = path(QStringLiteral("Travels"));
    ASSERT_TRUE(main->saveBlog(QString()));
    // With no navigation links, the blog's name appears as soon as the first save-as succeeds.
    EXPECT_EQ(main->linktext->text(), QStringLiteral("Travels"));

    // A blog with navigation links keeps showing them there.
    main->clearBlog();
    main->linkString = {QStringLiteral("Home,http://example.org/")};
    // updateNavigation is needed for the new link to show before the save.
    main->updateNavigation();
    dialogs.saveAsAnswer = path(QStringLiteral("Linked"));
    ASSERT_TRUE(main->saveBlog(QString()));
    EXPECT_EQ(main->linktext->text(), QStringLiteral("Home  "));
}

TEST_F(BlogDocumentFile, aFailedSaveKeepsTheOldFileAndTheChangedState)
{
    const QString file = path(QStringLiteral("blog"));
    writeFile(file, "old document");
    // A 5000-character body makes the file larger than the 1024-byte limit set below, so the write
    // fails partway.
    main->Blog->addRow({QStringLiteral("Entry"), {}, {}, QString(5000, u'x')});
    main->setToSave();

    // Exceeding the file size limit would otherwise raise SIGXFSZ and end the process; ignored, it
    // turns into a failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    // The limit applies to the whole process, so it is restored right after the save before
    // anything else writes.
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = main->saveBlog(file);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    // The old bytes survive a write that failed partway, and the blog still counts as changed.
    EXPECT_EQ(contents(file), QByteArray("old document"));
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_FALSE(main->savemeBtn->isHidden());
    EXPECT_TRUE(main->savedBtn->isHidden());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The message names the file between curly quotes.
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("\u201Cblog\u201D")));
}

TEST_F(BlogDocumentFile, aCharacterTheSaveEncodingLacksStopsTheSave)
{
    // This encoding has the accented letter but not the CJK characters in the row below.
    App::instance()->saveTextEncoding = TextEncoding::fromName(QStringLiteral("macintosh"));
    const QString file = path(QStringLiteral("blog"));
    main->Blog->addRow({QStringLiteral("Caf\u00e9 \u65e5\u8a18")});
    main->setToSave();

    EXPECT_FALSE(main->saveBlog(file));
    // The file is never created, so the character check runs before anything is written.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(main->dataHasChanged);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString &message = dialogs.messages.first();
    // The message names the encoding and points to UTF-8 and to Preferences.
    EXPECT_TRUE(message.contains(QStringLiteral("macintosh")) && message.contains(QStringLiteral("UTF-8"))
                && message.contains(QStringLiteral("Preferences")))
        << message.toStdString();

    // With only characters the encoding has, the same save succeeds.
    main->Blog->setCell(0, 0, QStringLiteral("Caf\u00e9"));
    EXPECT_TRUE(main->saveBlog(file));
    EXPECT_TRUE(contents(file).contains("Caf\x8e")) << "Mac OS Roman's \u00e9";
}

TEST_F(BlogDocumentFile, bytesThatAreNotTextInTheOpenEncodingAreToldBeforeASaveKeepsThem)
{
    const QString file = path(QStringLiteral("roman"));
    // One entry whose title holds a byte that reads as é in the macintosh encoding but is not
    // valid UTF-8.
    writeFile(file,
              QByteArray("\x0F"
                         "Caf\x8e\tdate\x0F"
                         "BLOG PREFS\x0F"
                         "stop\x0F"));

    App::instance()->openTextEncoding = TextEncoding::fromName(QStringLiteral("macintosh"));
    ASSERT_TRUE(main->openBlog(file));
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("Caf\u00e9"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    main->clearBlog();
    App::instance()->openTextEncoding = TextEncoding::fromName(QStringLiteral("UTF-8"));
    ASSERT_TRUE(main->openBlog(file));
    // Read as UTF-8, the byte becomes a replacement character and the user is told once, naming
    // the file, before a save could keep it.
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("Caf\uFFFD"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString &message = dialogs.messages.first();
    EXPECT_TRUE(message.contains(QStringLiteral("\u201Croman\u201D")) && message.contains(QStringLiteral("UTF-8"))
                && message.contains(QStringLiteral("Preferences")))
        << message.toStdString();
}

TEST_F(BlogDocumentFile, aFileThatIsNoBlogDocumentIsRefusedAndChangesNothing)
{
    const QString text = path(QStringLiteral("notes.txt"));
    // Text with neither the leading separator nor the BLOG PREFS record of a saved blog.
    writeFile(text,
              "Shopping list\x0F"
              "eggs\tmilk\x0F");
    QString why;
    // readDocument reports its reason through why without showing a dialog; openBlog shows that
    // same text as its only message.
    EXPECT_FALSE(Main::readDocument(text, &why).has_value());
    EXPECT_TRUE(why.contains(QStringLiteral("\u201Cnotes.txt\u201D"))) << why.toStdString();

    EXPECT_FALSE(main->openBlog(text));
    EXPECT_EQ(dialogs.messages, QStringList {why});
    EXPECT_EQ(main->Blog->rowCount(), 0);
    EXPECT_EQ(main->openedBlog, QString());
    EXPECT_EQ(main->selectedBlog, QString());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("untitled"));
    EXPECT_EQ(main->blogmasthead, QString());

    // A missing file and a folder both fail with no message.
    EXPECT_FALSE(Main::readDocument(path(QStringLiteral("missing")), &why).has_value());
    EXPECT_FALSE(main->openBlog(path(QStringLiteral("missing"))));
    EXPECT_FALSE(main->openBlog(folder.path()));
    EXPECT_EQ(dialogs.messages.size(), 1) << "a missing file or a folder is passed over in silence";

    const QString blog = path(QStringLiteral("blog"));
    // A blog saved by the window passes the same check, so the refusal above comes from the
    // content.
    ASSERT_TRUE(main->saveBlog(blog));
    EXPECT_TRUE(Main::readDocument(blog, &why).has_value());
}

TEST_F(BlogDocumentFile, aPasswordInAnOlderDocumentMovesToTheCredentialStore)
{
    const QString user = uniqueUser();
    const QString file = path(QStringLiteral("older"));
    // Built as a QString because the user name is one, then encoded as UTF-8; the password sits in
    // the file as plain text.
    writeFile(file,
              (T + QStringLiteral("BLOG PREFS") + T + QStringLiteral("domainpath\texample.org") + T
               + QStringLiteral("domainuser\t") + user + T + QStringLiteral("domainpass\tin the clear") + T
               + QStringLiteral("stop") + T)
                  .toUtf8());
    ASSERT_TRUE(main->openBlog(file));
    EXPECT_EQ(main->domainpass, QStringLiteral("in the clear"));

    // The first save moves the password into the store under user@domainpath and leaves it out of
    // the file.
    ASSERT_TRUE(main->saveBlog(main->openedBlog));
    EXPECT_FALSE(contents(file).contains("in the clear"));
    QString stored;
    EXPECT_EQ(platform::passwordStore().read(user + QStringLiteral("@example.org"), &stored),
              platform::PasswordStore::Result::Done);
    EXPECT_EQ(stored, QStringLiteral("in the clear"));

    // Emptied by the user, the password leaves the store at the next save.
    main->domainpass.clear();
    ASSERT_TRUE(main->saveBlog(main->openedBlog));
    // NotFound, not Done: the save removed the entry.
    EXPECT_EQ(platform::passwordStore().read(user + QStringLiteral("@example.org"), &stored),
              platform::PasswordStore::Result::NotFound);
}

TEST_F(BlogDocumentFile, withoutACredentialStoreThePasswordIsKeptForThisRunAndToldOnce)
{
    UnreachableStore unreachable;
    platform::setPasswordStore(&unreachable);
    main->domainuser = QStringLiteral("writer");
    main->domainpass = QStringLiteral("s3cret");
    const QString file = path(QStringLiteral("blog"));
    // Two saves with the store unreachable bring only one message.
    ASSERT_TRUE(main->saveBlog(file));
    ASSERT_TRUE(main->saveBlog(file));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("cannot be remembered")));
    EXPECT_FALSE(contents(file).contains("s3cret"));
    // The password stays in memory for the rest of the run, although neither the file nor the
    // store holds it.
    EXPECT_EQ(main->domainpass, QStringLiteral("s3cret"));

    main->clearBlog();
    ASSERT_TRUE(main->openBlog(file));
    // Reopening in the same run takes the password from memory and tells nothing again.
    EXPECT_EQ(main->domainpass, QStringLiteral("s3cret")) << "opened again in the same run";
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(BlogDocumentFile, theUnreachableStoreIsToldOverTheWindowOnceItShowsTheBlog)
{
    UnreachableStore unreachable;
    platform::setPasswordStore(&unreachable);
    // Without the recorder the real message box is shown, and whenModal catches it.
    platform::setDialogs(nullptr);
    const QString file = path(QStringLiteral("Travels"));
    writeFile(file,
              "\x0F"
              "BLOG PREFS\x0F"
              "domainpath\texample.org\x0F"
              "domainuser\twriter\x0F"
              "sidebarSetting\ton\x0F"
              "linkString\tHome,http://example.org\x0F"
              "stop\x0F");
    // Unchecked before opening, so a checked box inside the callback proves the settings were
    // applied before the message appeared.
    ASSERT_FALSE(main->useSidebar->isChecked());

    int told = 0;
    // The callback runs while the box is modal; accepting it lets Event_OpenDocument return.
    whenModal([&](QWidget *modal) {
        ++told;
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().contains(QStringLiteral("password store"))) << box->text().toStdString();
        // The box is parented to the blog window, and the blog is already shown behind it.
        EXPECT_EQ(box->parentWidget(), main);
        EXPECT_EQ(main->windowTitle(), QStringLiteral("Travels"));
        EXPECT_EQ(main->linktext->text(), QStringLiteral("Home  "));
        EXPECT_TRUE(main->useSidebar->isChecked());
        EXPECT_EQ(main->domainuser, QStringLiteral("writer"));
        box->accept();
    });
    // Goes through the App's open-document event rather than openBlog, so the message is deferred
    // until the window shows the blog.
    App::instance()->Event_OpenDocument(file);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(main->openedBlog, file);
}
