#include "blog/openedblog.h"
#include "blog/ui/main.h"
#include "platform/files.h"
#include "platform/moviesize.h"
#include "platform/passwordstore.h"
#include "platform/ui/dialogs.h"
#include "publish/pages.h"
#include "publish/site.h"
#include "publish/ui/publishing.h"
#include "support/ui_support.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct FolderDialogs : platform::Dialogs {
    QString folder;
    QStringList messages;
    // The prompt text is ignored, so the window's publish goes into whichever folder the test
    // stored beforehand.
    QString selectFolder(const QString &) override { return folder; }
    void message(const QString &text) override { messages << text; }
};

struct NoPasswords : platform::PasswordStore {
    // Every lookup reports NotFound, so no stored password can change what gets published.
    Result read(const QString &, QString *) override { return Result::NotFound; }
    Result write(const QString &, const QString &) override { return Result::Done; }
    Result remove(const QString &) override { return Result::Done; }
};

// Every file under a folder, by its path inside it, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Cutting the folder and its separator leaves a relative key: ".../window/index.html"
        // becomes "index.html". This lets the two trees be compared by key.
        files.insert(path.mid(folder.size() + 1), file.readAll());
    }
    return files;
}

class OpenedAndPublished : public RunningApp {
protected:
    void SetUp() override
    {
        // Checked before the app starts, so a missing temporary folder stops the test before any
        // hooks are installed.
        ASSERT_TRUE(dir.isValid());
        RunningApp::SetUp();
        platform::setDialogs(&dialogs);
        platform::setPasswordStore(&passwords);
    }
    void TearDown() override
    {
        // The hooks are cleared before the base TearDown, so the app no longer points at members
        // that are about to be destroyed.
        platform::setDialogs(nullptr);
        platform::setPasswordStore(nullptr);
        RunningApp::TearDown();
    }

    QTemporaryDir dir;
    FolderDialogs dialogs;
    NoPasswords passwords;
};

} // namespace

// A document that leaves settings to the program (no page colour, no number
// of entries on the front page, no time zone, a link colour that disagrees
// with its link style) publishes the same files whether the main window
// opened it or the document was read into a blog as other readers do.
TEST_F(OpenedAndPublished, theWindowAndTheDocumentReaderPublishTheSameFiles)
{
    // The same character ends every record, and the text also opens with one.
    const QChar end(15);
    QString text = QString() + end;
    for (int i = 1; i <= 7; ++i)
        text += QStringLiteral("Day %1\t12/%1/2025\t\tSome <b>words</b> of day %1.\t\t").arg(i) + end;
    text += QStringLiteral("BLOG PREFS") + end;
    text += QStringLiteral("domainpath\texample.com") + end;
    text += QStringLiteral("linkStyleString\t{font: bold 14 serif; color:RGB(200,10,10); text-align:left}") + end;
    text += QStringLiteral("linkColorString\t{color:RGB(1,2,3)}") + end;
    text += QStringLiteral("linkString\tHome,index.html") + end;
    text += QStringLiteral("stop") + end;
    const QString document = dir.filePath(QStringLiteral("Week.blog"));
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    const QString byWindow = dir.filePath(QStringLiteral("window"));
    const QString byReader = dir.filePath(QStringLiteral("reader"));
    ASSERT_TRUE(QDir().mkdir(byWindow));
    ASSERT_TRUE(QDir().mkdir(byReader));

    Main *main = Main::instance();
    main->openDocument(document);
    ASSERT_EQ(main->selectedBlog, QStringLiteral("Week.blog"));
    dialogs.folder = byWindow;
    // Clicks Cancel on the modal offer that appears during the window's publish, so publishing
    // carries on without that extra step.
    whenModal([](QWidget *offer) { offer->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click(); });
    publishBlog(*main);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();

    BlogDocumentReader records;
    DocumentFileReading reading;
    ASSERT_EQ(readDocumentFile(document, TextEncoding(), records, reading), DocumentRead::Read);
    const PublishOutcome outcome
        = publishSite(siteOf(platform::fileName(document), blogFromDocument(records)), byReader, platform::movieSize);
    ASSERT_TRUE(outcome.complete()) << outcome.reason.toStdString();

    const QMap<QString, QByteArray> window = filesUnder(byWindow);
    const QMap<QString, QByteArray> reader = filesUnder(byReader);
    // Comparing the key lists first means any missing or extra file fails here, before the
    // contents are checked.
    ASSERT_EQ(window.keys(), reader.keys());
    EXPECT_EQ(window.size(), 10); // front page, archive, feed and seven entry pages
    for (auto it = window.cbegin(); it != window.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), reader.value(it.key()).toStdString()) << it.key().toStdString();
}
