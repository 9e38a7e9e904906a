/*
 * Drives the program's windows through its menus with a private preferences folder and a UTF-8
 * system default, checking the About box and the Preferences panel along with how the panel's
 * choices reach App and the preferences file. start sets the default, points the folder at the
 * test's temporary directory, optionally writes the file, installs MessageLog as the dialogs and
 * only then runs Startup and Event_Open; TearDown undoes these steps after App::shutdown.
 * preferences opens the modal panel from the Edit menu and hands it to the test's action through
 * whenModal, with a two-second timer closing any dialog left open. Messages are recorded in
 * MessageLog instead of being displayed.
 */
#include "app/preferences.h"
#include "app/ui/aboutbox.h"
#include "app/ui/app.h"
#include "blog/ui/menubar1.h"
#include "app/ui/preferencespanel.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/main.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TextEncoding named(const char *name)
{
    return TextEncoding::fromName(QString::fromLatin1(name));
}

// Keeps each message instead of showing it, so tests can count them and look at their text.
struct MessageLog : platform::Dialogs {
    QStringList messages;
    void message(const QString &text) override { messages << text; }
};

// The program started with a preferences file of the given content (none for
// a null array) in a folder of its own, on a system whose default is UTF-8.
class AppWindows : public ::testing::Test {
protected:
    void start(const QByteArray &prefs = {})
    {
        // The default and the folder are set before Startup runs, so App reads its preferences
        // from the test's file under a known encoding, whatever the machine's own default is.
        TextEncoding::setSystemDefault(named("UTF-8"));
        PreferencesFile::setFolder(dir.path());
        // A null array means no file at all, while an empty but non-null array writes an empty
        // file.
        if (!prefs.isNull()) {
            QFile file(PreferencesFile::path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(prefs);
        }
        ResourcePicture::setResourcesFolder(QStringLiteral(NUVARI_RESOURCES));
        platform::setDialogs(&log);
        Startup();
        App::instance()->Event_Open();
    }
    void TearDown() override
    {
        // Shutdown comes first, so App is gone before the dialogs, the folder and the default it
        // used are reset.
        App::shutdown();
        platform::setDialogs(nullptr);
        PreferencesFile::setFolder({});
        TextEncoding::setSystemDefault({});
    }

    QByteArray prefsFile() const
    {
        QFile file(PreferencesFile::path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Chooses Edit > Preferences..., runs `act` on the dialog and returns once
    // the command has come back.
    void preferences(const std::function<void(PreferencesPanel *)> &act)
    {
        // Set only inside the whenModal callback, so a panel that never appeared fails the check
        // after choose.
        bool acted = false;
        // A dialog that the act leaves open fails the test instead of hanging it.
        QTimer stuck;
        stuck.setSingleShot(true);
        // Closing the active modal widget lets the blocked menu command return, so a stuck dialog
        // becomes a reported failure instead of a hung run.
        QObject::connect(&stuck, &QTimer::timeout, [] {
            ADD_FAILURE() << "the dialog stayed open";
            QApplication::activeModalWidget()->close();
        });
        whenModal([&](QWidget *modal) {
            auto *panel = dynamic_cast<PreferencesPanel *>(modal);
            EXPECT_TRUE(panel);
            acted = true;
            // The timer starts only once the panel is up, so its two seconds cover the test's
            // action alone.
            stuck.start(2000);
            if (panel)
                act(panel);
            else
                modal->close();
        });
        MenuBar1::instance()->choose(QStringLiteral("EditPreferences"));
        EXPECT_TRUE(acted);
        // A closed panel may have had its deletion posted; running those deletions first lets
        // isOpen report the panel as gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(PreferencesPanel::isOpen());
    }

    QTemporaryDir dir;
    MessageLog log;
};

// A key pressed in a popup, where the user has just made a choice.
void pressKey(PreferencesPanel *panel, Qt::Key key)
{
    // Keys go to PopupMenu2, so Return and Escape are tested from a popup rather than from a
    // button.
    QTest::keyClick(panel->PopupMenu2, key);
}

} // namespace

TEST_F(AppWindows, aboutTwiceShowsOneBox)
{
    start();
    MenuBar1::instance()->choose(QStringLiteral("ToolsAbout"));
    AboutBox *box = AboutBox::openInstance();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
    // The box's fixed size, picture and texts are checked exactly, so any change to its layout
    // shows here.
    EXPECT_EQ(box->size(), QSize(284, 300));
    EXPECT_EQ(box->Canvas1->backdrop(), ResourcePicture::blogicon64());
    EXPECT_EQ(box->StaticText1->text(), QStringLiteral("Nuvari"));
    EXPECT_EQ(box->StaticText2->text(), QStringLiteral("Version 1.2"));

    // Showing Main puts another window in front, so the second About must bring back the existing
    // box instead of making a new one.
    Main::instance()->Show();
    MenuBar1::instance()->choose(QStringLiteral("ToolsAbout"));
    EXPECT_EQ(AboutBox::openInstance(), box);
    int boxes = 0;
    // Counts the visible About boxes among all top-level windows, each bool adding 0 or 1.
    for (QWidget *window : QApplication::topLevelWidgets())
        boxes += dynamic_cast<AboutBox *>(window) && window->isVisible();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
}

TEST_F(AppWindows, fileCloseWithTheAboutBoxInFrontClosesOnlyTheBox)
{
    start();
    MenuBar1::instance()->choose(QStringLiteral("ToolsAbout"));
    AboutBox *box = AboutBox::openInstance();
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    // updateEnabling recomputes the menu items for the front window, so FileClose must be enabled
    // even when only the About box is in front.
    MenuBar1::instance()->updateEnabling();
    EXPECT_TRUE(MenuBar1::instance()->item(QStringLiteral("FileClose"))->enabled());

    // Ctrl+W on the box goes through the File Close shortcut; only the box may close, and Main
    // must stay visible.
    QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(AboutBox::isOpen());
    ASSERT_TRUE(Main::isOpen());
    EXPECT_TRUE(Main::openInstance()->isVisible());

    // The next About makes a fresh box.
    MenuBar1::instance()->choose(QStringLiteral("ToolsAbout"));
    EXPECT_TRUE(AboutBox::isOpen());
}

TEST_F(AppWindows, preferencesShowTheCurrentEncodingsWhateverWindowIsInFront)
{
    // The reserved first line and both encodings from the file land on App during start-up.
    start("keep me\nwindows-1252\tmacintosh\n");
    EXPECT_EQ(App::instance()->reservedLine, QStringLiteral("keep me"));
    EXPECT_EQ(App::instance()->openTextEncoding, named("windows-1252"));
    EXPECT_EQ(App::instance()->saveTextEncoding, named("macintosh"));

    MenuBar1::instance()->choose(QStringLiteral("ToolsAbout"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(AboutBox::openInstance()));
    preferences([](PreferencesPanel *panel) {
        EXPECT_TRUE(panel->isModal());
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("Untitled"));
        EXPECT_EQ(panel->size(), QSize(300, 158));
        EXPECT_EQ(panel->StaticText1->text(), QStringLiteral("Text Encoding:"));
        EXPECT_EQ(panel->StaticText2->text(), QStringLiteral("Open:"));
        EXPECT_EQ(panel->StaticText3->text(), QStringLiteral("Save:"));
        EXPECT_EQ(panel->okBtn1->text(), QStringLiteral("OK"));
        EXPECT_EQ(panel->cancelBtn1->text(), QStringLiteral("Cancel"));
        const QStringList items
            = {QStringLiteral("System (default)"), QStringLiteral("Unicode (UTF-8)"),
               QStringLiteral("Western (Mac OS Roman)"), QStringLiteral("Western (Windows Latin 1)")};
        // Both popups must offer the same four items in the same order, with System (default) at
        // index 0.
        for (QComboBox *popup : {panel->PopupMenu1, panel->PopupMenu2}) {
            QStringList shown;
            for (int i = 0; i < popup->count(); ++i)
                shown << popup->itemText(i);
            EXPECT_EQ(shown, items);
        }
        // Index 3 is Windows Latin 1 for open and index 2 is Mac OS Roman for save, matching the
        // file's two fields.
        EXPECT_EQ(panel->PopupMenu1->currentIndex(), 3);
        EXPECT_EQ(panel->PopupMenu2->currentIndex(), 2);
        panel->cancelBtn1->click();
    });
}

TEST_F(AppWindows, preferencesOkAndReturnSetBothEncodingsAndRewriteTheFile)
{
    struct Case {
        const char *name;
        std::function<void(PreferencesPanel *)> confirm;
    };
    const Case cases[] = {
        {"OK button", [](PreferencesPanel *panel) { QTest::mouseClick(panel->okBtn1, Qt::LeftButton); }},
        {"Return", [](PreferencesPanel *panel) { pressKey(panel, Qt::Key_Return); }},
    };
    // Line one holds a TAB and spaces at both ends, the second line lacks a save field and more
    // lines follow; after confirming, line one must come back exactly and everything else must
    // become one line.
    start("keep me\t exactly \nmacintosh\n\nthird line\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both encodings are reset before each case, so the second case also has a real change to
        // make.
        App::instance()->openTextEncoding = named("macintosh");
        App::instance()->saveTextEncoding = named("macintosh");
        preferences([&](PreferencesPanel *panel) {
            // Index 1 picks UTF-8 for open and index 3 picks Windows Latin 1 for save.
            panel->PopupMenu1->setCurrentIndex(1);
            panel->PopupMenu2->setCurrentIndex(3);
            c.confirm(panel);
        });
        EXPECT_EQ(App::instance()->openTextEncoding, named("UTF-8"));
        EXPECT_EQ(App::instance()->saveTextEncoding, named("windows-1252"));
        EXPECT_EQ(prefsFile(), QByteArray("keep me\t exactly \nUTF-8\twindows-1252\n"));
    }
    // A successful write shows no message in either case.
    EXPECT_TRUE(log.messages.isEmpty());
}

TEST_F(AppWindows, preferencesCancelAndEscapeChangeNothing)
{
    struct Case {
        const char *name;
        std::function<void(PreferencesPanel *)> cancel;
    };
    const Case cases[] = {
        {"Cancel button", [](PreferencesPanel *panel) { QTest::mouseClick(panel->cancelBtn1, Qt::LeftButton); }},
        {"Escape", [](PreferencesPanel *panel) { pressKey(panel, Qt::Key_Escape); }},
    };
    // A third field and a third line are kept in the file, so an unchanged file proves that
    // nothing was rewritten.
    const QByteArray file("r\nwindows-1252\tmacintosh\tmore\nthird\n");
    start(file);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        preferences([&](PreferencesPanel *panel) {
            panel->PopupMenu1->setCurrentIndex(1);
            panel->PopupMenu2->setCurrentIndex(0);
            c.cancel(panel);
        });
        EXPECT_EQ(App::instance()->openTextEncoding, named("windows-1252"));
        EXPECT_EQ(App::instance()->saveTextEncoding, named("macintosh"));
        EXPECT_EQ(prefsFile(), file);
    }
}

TEST_F(AppWindows, theSystemDefaultIsStoredUnderItsOwnName)
{
    start();
    // The default is changed after start-up and read again, so the empty save field now resolves
    // to Mac OS Roman.
    TextEncoding::setSystemDefault(named("macintosh"));
    App::instance()->readPrefs();
    EXPECT_EQ(App::instance()->saveTextEncoding, named("macintosh"));

    preferences([](PreferencesPanel *panel) {
        // Mac OS Roman is a named item, whether it came as the default or not.
        EXPECT_EQ(panel->PopupMenu2->currentIndex(), 2);
        panel->PopupMenu1->setCurrentIndex(1);
        // Choosing System (default) for save still writes the default's own name, macintosh, as
        // the file check below shows.
        panel->PopupMenu2->setCurrentIndex(0);
        panel->okBtn1->click();
    });
    EXPECT_EQ(prefsFile(), QByteArray("\nUTF-8\tmacintosh\n"));

    // The stored name holds even when the system's default changes.
    TextEncoding::setSystemDefault(named("UTF-8"));
    App::instance()->readPrefs();
    EXPECT_EQ(App::instance()->openTextEncoding, named("UTF-8"));
    EXPECT_EQ(App::instance()->saveTextEncoding, named("macintosh"));
}

TEST_F(AppWindows, anUnlistedEncodingShowsAsSystemDefaultAndOkReplacesIt)
{
    // ISO-8859-2 is known but not among the four items, and the unknown save name falls back to
    // the UTF-8 default.
    start("\nISO-8859-2\tno-such-encoding\n");
    EXPECT_EQ(App::instance()->openTextEncoding, named("ISO-8859-2"));
    EXPECT_EQ(App::instance()->saveTextEncoding, named("UTF-8"));
    preferences([](PreferencesPanel *panel) {
        // An encoding missing from the list shows as System (default), so OK replaces ISO-8859-2
        // with the default's name, UTF-8, in both fields.
        EXPECT_EQ(panel->PopupMenu1->currentIndex(), 0);
        panel->okBtn1->click();
    });
    EXPECT_EQ(App::instance()->openTextEncoding, named("UTF-8"));
    EXPECT_EQ(prefsFile(), QByteArray("\nUTF-8\tUTF-8\n"));
}

TEST_F(AppWindows, aPreferencesFileThatCannotBeWrittenIsToldAndTheChoiceStays)
{
    start();
    // A plain file named plain makes plain/config impossible to create, so the write that follows
    // OK must fail.
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PreferencesFile::setFolder(dir.filePath(QStringLiteral("plain/config")));
    preferences([](PreferencesPanel *panel) {
        panel->PopupMenu1->setCurrentIndex(2);
        panel->PopupMenu2->setCurrentIndex(3);
        panel->okBtn1->click();
    });
    // Exactly one message reports the failure, and the chosen encodings stay on App even though
    // they were not saved.
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages.first().startsWith(QStringLiteral("Nuvari could not save its preferences")));
    EXPECT_EQ(App::instance()->openTextEncoding, named("macintosh"));
    EXPECT_EQ(App::instance()->saveTextEncoding, named("windows-1252"));
}
