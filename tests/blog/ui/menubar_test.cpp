#include "app/ui/app.h"
#include "blog/ui/menubar1.h"
#include "blog/ui/main.h"
#include "support/ui_support.h"

#include <QMenuBar>
#include <QTest>

using platform::MenuItemKind;

namespace {

// A plain document window that binds only File > Close, as the About box does.
class Other : public platform::WindowOf<QWidget, Other> {
public:
    void AddMenuHandlers() override
    {
        menuHandlers().add(QStringLiteral("FileClose"), [this] {
            Close();
            return false;
        });
    }
    void Event_EnableMenuItems() override { MenuBar1::instance()->item(QStringLiteral("FileClose"))->setEnabled(true); }
};

class Palette : public platform::WindowOf<QWidget, Palette> {
public:
    Palette() { setWindowFlag(Qt::Tool); }
    bool isPalette() const override { return true; }
};

using MenuBarTest = RunningApp;

} // namespace

TEST_F(MenuBarTest, holdsTheWholeTreeInOrder)
{
    struct Row {
        const char *menu, *name, *caption, *shortcut;
        MenuItemKind kind;
        bool autoEnable;
    };
    const auto P = MenuItemKind::Plain;
    const auto S = MenuItemKind::Separator;
    const Row rows[] = {
        {"FileMenu", "FileNew", "New", "Cmd+N", P, true},
        {"FileMenu", "FileOpen", "Open", "Cmd+O", P, true},
        {"FileMenu", "FileClose", "Close", "Cmd+W", P, true},
        {"FileMenu", "UntitledItem", "-", "", S, true},
        {"FileMenu", "FileSave", "Save", "Cmd+S", P, false},
        {"FileMenu", "FilePublish", "Publish", "Cmd+P", P, true},
        {"FileMenu", "FileUpload", "Upload", "Cmd+U", P, true},
        {"FileMenu", "UntitledItem", "-", "", S, true},
        {"FileMenu", "FileQuit", "Quit", "Cmd+Q", MenuItemKind::Quit, true},
        {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", P, true},
        {"EditMenu", "UntitledMenu1", "-", "", S, true},
        {"EditMenu", "EditCut", "Cu&t", "Cmd+X", P, true},
        {"EditMenu", "EditCopy", "&Copy", "Cmd+C", P, true},
        {"EditMenu", "EditPaste", "&Paste", "Cmd+V", P, true},
        {"EditMenu", "EditClear", "&Delete", "", P, true},
        {"EditMenu", "UntitledMenu0", "-", "", S, true},
        {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A", P, true},
        {"EditMenu", "EditPreferences", "Preferences...", "", MenuItemKind::Preferences, true},
        {"ToolsMenu", "ToolsAbout", "About Nuvari...", "", MenuItemKind::Application, true},
        {"ToolsMenu", "ToolsGraphics", "Graphics...", "", P, true},
        {"ToolsMenu", "UntitledItem", "-", "", S, true},
        {"ToolsMenu", "ToolsLink", "Link...", "", P, true},
        {"ToolsMenu", "ToolsImage", "Image...", "", P, true},
        {"ToolsMenu", "ToolsMovie", "Movie...", "", P, true},
        {"ToolsMenu", "UntitledItem", "-", "", S, true},
        {"ToolsMenu", "ToolsInspector", "Inspector", "Cmd+I", P, true},
    };
    const MenuBar1 *bar = MenuBar1::instance();
    ASSERT_EQ(bar->menus().size(), 3);
    EXPECT_EQ(bar->menus()[0]->caption, QStringLiteral("&File"));
    EXPECT_EQ(bar->menus()[1]->caption, QStringLiteral("&Edit"));
    EXPECT_EQ(bar->menus()[2]->caption, QStringLiteral("Tools"));
    int index = 0;
    for (const platform::MenuItem *menu : bar->menus()) {
        for (const platform::MenuItem *item : menu->children) {
            ASSERT_LT(index, int(std::size(rows)));
            const Row &row = rows[index++];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(menu->name, QString::fromLatin1(row.menu));
            EXPECT_EQ(item->name, QString::fromLatin1(row.name));
            EXPECT_EQ(item->caption, QString::fromLatin1(row.caption));
            EXPECT_EQ(item->shortcut, QString::fromLatin1(row.shortcut));
            EXPECT_EQ(item->kind, row.kind);
            EXPECT_EQ(item->autoEnable, row.autoEnable);
            if (item->kind != MenuItemKind::Separator) {
                QString keys = QString::fromLatin1(row.shortcut);
                keys.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
                EXPECT_EQ(item->action->shortcut(), QKeySequence(keys));
                EXPECT_EQ(item->action->text(), item->caption);
            } else {
                EXPECT_TRUE(item->action->isSeparator());
                EXPECT_TRUE(item->action->text().isEmpty()) << "a line, not a \"-\"";
            }
        }
    }
    EXPECT_EQ(index, int(std::size(rows)));

    // The main window shows the same actions in its own bar.
    QMenuBar *shown = Main::instance()->menuBar();
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_EQ(shown->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_TRUE(shown->actions()[0]->menu()->actions().contains(bar->item(QStringLiteral("FileSave"))->action));
}

TEST_F(MenuBarTest, enablingFollowsTheWindowInFront)
{
    Main *main = Main::instance();
    ASSERT_TRUE(activate(main));

    // Main in front, clean blog.
    for (const char *name : {"FileNew", "FileOpen", "FileClose", "FilePublish", "FileUpload", "FileQuit",
                             "EditPreferences", "ToolsAbout", "ToolsGraphics", "ToolsLink", "ToolsImage",
                             "ToolsMovie", "ToolsInspector"})
        EXPECT_TRUE(menuEnabled(name)) << name;
    EXPECT_FALSE(menuEnabled("FileSave"));
    main->setToSave();
    EXPECT_TRUE(menuEnabled("FileSave"));

    // Another window in front: only its own handlers and the application's apply.
    Other *other = Other::instance();
    ASSERT_TRUE(activate(other));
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

    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0) << "Save is disabled while the blog is clean";
    main->setToSave();
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);

    // With another window in front Ctrl+S does nothing and Ctrl+W closes only that window.
    Other *other = Other::instance();
    ASSERT_TRUE(activate(other));
    QTest::keyClick(other, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    QTest::keyClick(other, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(Other::isOpen());
    EXPECT_TRUE(Main::isOpen());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MenuBarTest, aWindowJustShownIsInFrontBeforeTheDesktopSaysSo)
{
    // Without a window manager no activation may ever arrive.
    EXPECT_TRUE(menuEnabled("ToolsInspector"));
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
    EXPECT_FALSE(menuEnabled("EditCopy")) << "nothing selected";
    EXPECT_TRUE(menuEnabled("EditSelectAll"));
    chooseMenu("EditSelectAll");
    EXPECT_TRUE(main->BlogEntry->textCursor().hasSelection());
    EXPECT_TRUE(menuEnabled("EditClear"));
    chooseMenu("EditClear");
    EXPECT_EQ(main->BlogEntry->toPlainText(), QString());
}
