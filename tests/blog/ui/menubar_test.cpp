/*
 * Tests of the menu bar against the windows in front. Every shown item of the main window's menus
 * is enabled and reaches its own handler, both when chosen and by its shortcut. Enabling and
 * shortcuts follow the front window. Other binds only File > Close, and a Palette never takes the
 * menus away from the main window. Edit commands act on whichever text field has focus. shownItems
 * gathers the items of the main window's menus, and the tests call updateEnabling before reading
 * an item's state.
 */
#include "app/ui/app.h"
#include "blog/ui/menubar1.h"
#include "blog/ui/main.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

namespace {

// A plain document window that binds only File > Close, as the About box does.
class Other : public platform::WindowOf<QWidget, Other> {
public:
    // The handler closes this window. Because this window binds no other handler, Save, Publish
    // and the Tools commands go disabled while it is in front.
    void AddMenuHandlers() override
    {
        menuHandlers().add(QStringLiteral("FileClose"), [this] {
            Close();
            return false;
        });
    }
    // Called when enabling is updated; File > Close is the only item this window enables itself.
    void Event_EnableMenuItems() override { MenuBar1::instance()->item(QStringLiteral("FileClose"))->setEnabled(true); }
};

class Palette : public platform::WindowOf<QWidget, Palette> {
public:
    // A tool window flag, so the window floats as a palette.
    Palette() { setWindowFlag(Qt::Tool); }
    // Marks the window as a palette, which leaves the menus to the window beneath it.
    bool isPalette() const override { return true; }
};

// The items of the main window's own menus, as the user sees them.
QList<QAction *> shownItems(Main *main)
{
    // Collects, for each top-level menu, the items of its submenu, in menu order.
    QList<QAction *> items;
    for (QAction *menu : main->menuBar()->actions())
        items += menu->menu()->actions();
    return items;
}

using MenuBarTest = RunningApp;

} // namespace

TEST_F(MenuBarTest, withTheMainWindowInFrontEveryItemCanBeChosen)
{
    Main *main = Main::instance();
    ASSERT_TRUE(activate(main));
    // Text typed and selected in the body gives every Edit command something to do.
    main->Blog->addRow({QStringLiteral("Entry"), {}, {}, {}, {}, {}});
    main->Blog->setListIndex(0);
    main->BlogEntry->setFocus();
    QTest::keyClicks(main->BlogEntry, QStringLiteral("hello"));
    main->BlogEntry->selectAll();
    ASSERT_TRUE(main->dataHasChanged);

    const QList<QAction *> items = shownItems(main);
    ASSERT_FALSE(items.isEmpty());
    // Enabling is computed on demand, so it is refreshed before the items are read.
    MenuBar1::instance()->updateEnabling();
    for (const QAction *item : items) {
        SCOPED_TRACE(item->objectName().toStdString());
        if (item->isSeparator()) {
            // A separator must be a real separator line with empty text.
            EXPECT_TRUE(item->text().isEmpty()) << "a line, not a \"-\"";
            continue;
        }
        EXPECT_FALSE(item->text().isEmpty());
        // Enabled only when a window, the application or the focused text field acts on it.
        EXPECT_TRUE(item->isEnabled());
    }
}

TEST_F(MenuBarTest, eachItemAndEachShortcutReachesTheHandlerOfThatItem)
{
    Main *main = Main::instance();
    ASSERT_TRUE(activate(main));
    main->setToSave();
    // Every item answers with its name in place of its work, Quit too.
    QStringList ran;
    const QList<QAction *> items = shownItems(main);
    for (const QAction *item : items) {
        // Each item's handler is replaced by one that records the item's name, captured by value,
        // instead of doing its work.
        main->menuHandlers().add(item->objectName(), [&ran, name = item->objectName()] {
            ran << name;
            return false;
        });
    }
    // Quit is run through the application's menus, not the window's handlers, so it is replaced
    // there.
    platform::applicationMenus().quit = [&ran] { ran << QStringLiteral("FileQuit"); };
    // No text field takes the Edit commands' keys.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();

    // Counts the items that have a shortcut; at least one must.
    int shortcuts = 0;
    for (QAction *item : items) {
        if (item->isSeparator())
            continue;
        const QString name = item->objectName();
        SCOPED_TRACE(name.toStdString());
        ran.clear();
        MenuBar1::instance()->updateEnabling(); // as opening the menu does
        item->trigger();
        // Choosing the item must run exactly its own handler, once.
        EXPECT_EQ(ran, QStringList {name}) << "chosen in the main window's menus";

        const QKeySequence keys = item->shortcut();
        // The action's shortcut and the menu bar's item record agree on whether there is one.
        EXPECT_EQ(keys.isEmpty(), MenuBar1::instance()->item(name)->shortcut.isEmpty());
        if (keys.isEmpty())
            continue;
        ++shortcuts;
        // "Cmd" is the desktop's primary modifier.
        EXPECT_EQ(keys[0].keyboardModifiers(), Qt::ControlModifier) << keys.toString().toStdString();
        ran.clear();
        QTest::keySequence(main, keys);
        EXPECT_EQ(ran, QStringList {name}) << keys.toString().toStdString();
    }
    EXPECT_GT(shortcuts, 0);
}

TEST_F(MenuBarTest, enablingFollowsTheWindowInFront)
{
    Main *main = Main::instance();
    ASSERT_TRUE(activate(main));

    // Main in front, clean blog.
    for (const char *name :
         {"FileNew", "FileOpen", "FileClose", "FilePublish", "FileUpload", "FileQuit", "EditPreferences", "ToolsAbout",
          "ToolsGraphics", "ToolsLink", "ToolsImage", "ToolsMovie", "ToolsInspector"})
        EXPECT_TRUE(menuEnabled(name)) << name;
    // Save is enabled only after the blog is marked changed.
    EXPECT_FALSE(menuEnabled("FileSave"));
    main->setToSave();
    EXPECT_TRUE(menuEnabled("FileSave"));

    // Another window in front: only its own handlers and the application's apply.
    Other *other = Other::instance();
    ASSERT_TRUE(activate(other));
    // Items the application handles stay enabled with any window in front.
    for (const char *name : {"FileNew", "FileOpen", "FileClose", "FileQuit", "EditPreferences", "ToolsAbout"})
        EXPECT_TRUE(menuEnabled(name)) << name;
    for (const char *name : {"FileSave", "FilePublish", "FileUpload", "ToolsGraphics", "ToolsLink", "ToolsImage",
                             "ToolsMovie", "ToolsInspector", "EditUndo", "EditCopy"})
        EXPECT_FALSE(menuEnabled(name)) << name;

    // A floating palette never takes the menus away from the main window.
    other->Close();
    ASSERT_TRUE(activate(main));
    Palette *palette = Palette::instance();
    ASSERT_TRUE(activate(palette));
    EXPECT_TRUE(menuEnabled("FileSave"));
    EXPECT_TRUE(menuEnabled("ToolsInspector"));
    palette->Close();
}

TEST_F(MenuBarTest, shortcutsRouteToTheFrontWindowElseTheApplication)
{
    Main *main = Main::instance();
    ASSERT_TRUE(activate(main));
    int saves = 0;
    main->menuHandlers().add(QStringLiteral("FileSave"), [&] {
        ++saves;
        return false;
    });

    // Ctrl+S is swallowed while Save is disabled; it counts only after setToSave.
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0) << "Save is disabled while the blog is clean";
    main->setToSave();
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);

    // With another window in front Ctrl+S does nothing and Ctrl+W closes only that window.
    Other *other = Other::instance();
    ASSERT_TRUE(activate(other));
    // With Other in front, Save does not reach the main window's handler.
    QTest::keyClick(other, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    // Ctrl+W reaches Other's File > Close, so only that window closes.
    QTest::keyClick(other, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(Other::isOpen());
    EXPECT_TRUE(Main::isOpen());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MenuBarTest, aWindowJustShownIsInFrontBeforeTheDesktopSaysSo)
{
    // Without a window manager no activation may ever arrive.
    EXPECT_TRUE(menuEnabled("ToolsInspector"));
    // Making Other counts it as the front window at once, with no activation from the desktop.
    Other::instance();
    EXPECT_FALSE(menuEnabled("ToolsInspector"));
    Other::instance()->Close();
    EXPECT_TRUE(menuEnabled("ToolsInspector"));
}

TEST_F(MenuBarTest, newAndOpenWithAnotherWindowInFrontChangeNothing)
{
    Main *main = Main::instance();
    int mainHandlers = 0;
    for (const char *name : {"FileNew", "FileOpen"})
        main->menuHandlers().add(QString::fromLatin1(name), [&] {
            ++mainHandlers;
            return false;
        });
    // New and Open, chosen with Other in front, reach no handler of the main window and open no
    // modal window.
    ASSERT_TRUE(activate(Other::instance()));
    chooseMenu("FileNew");
    chooseMenu("FileOpen");
    EXPECT_EQ(mainHandlers, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(activate(main));
    chooseMenu("FileNew");
    EXPECT_EQ(mainHandlers, 1);
}

TEST_F(MenuBarTest, editCommandsActOnTheFocusedTextField)
{
    Main *main = Main::instance();
    ASSERT_TRUE(activate(main));
    // The body takes edits while an entry is selected.
    main->Blog->addRow({QStringLiteral("Entry"), {}, {}, {}, {}, {}});
    main->Blog->setListIndex(0);
    main->BlogEntry->setFocus();
    main->BlogEntry->setPlainText(QStringLiteral("hello"));
    // Copy needs a selection, while Select All needs only text.
    EXPECT_FALSE(menuEnabled("EditCopy")) << "nothing selected";
    EXPECT_TRUE(menuEnabled("EditSelectAll"));
    chooseMenu("EditSelectAll");
    EXPECT_TRUE(main->BlogEntry->textCursor().hasSelection());
    EXPECT_TRUE(menuEnabled("EditClear"));
    // Clear deletes the selected text.
    chooseMenu("EditClear");
    EXPECT_EQ(main->BlogEntry->toPlainText(), QString());
}

TEST_F(MenuBarTest, editCommandsActOnTheFocusedLineField)
{
    Other *other = Other::instance();
    auto *line = new QLineEdit(other);
    line->show();
    ASSERT_TRUE(activate(other));
    line->setFocus();
    line->setText(QStringLiteral("hello world"));
    // Selects the six characters " world", starting at position 5.
    line->setSelection(5, 6);
    ASSERT_EQ(QApplication::focusWidget(), line);
    // Clear removes " world" and leaves "hello"; Undo brings it back.
    chooseMenu("EditClear");
    EXPECT_EQ(line->text(), QStringLiteral("hello"));
    chooseMenu("EditUndo");
    EXPECT_EQ(line->text(), QStringLiteral("hello world"));
    chooseMenu("EditSelectAll");
    EXPECT_EQ(line->selectedText(), QStringLiteral("hello world"));
    // Cut empties the field, and Paste puts the cut text back.
    chooseMenu("EditCut");
    EXPECT_EQ(line->text(), QString());
    chooseMenu("EditPaste");
    EXPECT_EQ(line->text(), QStringLiteral("hello world"));
}
