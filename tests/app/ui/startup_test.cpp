/*
 * Checks the start-up steps one at a time, then two behaviours of a running App: an inactivity
 * timer that exists only while the program is in the background, and a menu handler whose
 * exception is shown as a message. Start-up runs file types, then the App with its menu bar, then
 * the application menu handlers, then the default view, and each step's effect is checked before
 * the next one runs.
 */
#include "platform/filetypes.h"
#include "app/ui/app.h"
#include "blog/ui/menubar1.h"
#include "blog/ui/main.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "support/ui_support.h"

#include <QApplication>

TEST(Startup, runsItsStepsInOrder)
{
    InitFileTypes();
    // Six file types are registered before any App exists.
    EXPECT_EQ(FileTypes::all().size(), 6u);
    EXPECT_EQ(App::instance(), nullptr);

    NewAppInstance();
    ASSERT_NE(App::instance(), nullptr);
    EXPECT_NE(MenuBar1::instance()->item(QStringLiteral("FileNew")), nullptr);
    EXPECT_FALSE(Main::isOpen());

    auto &handlers = platform::applicationMenus().handlers;
    // No handlers are registered until ApplicationAddMenuHandlers runs, and adding them opens no
    // window.
    EXPECT_FALSE(handlers.has(QStringLiteral("ToolsAbout")));
    ApplicationAddMenuHandlers();
    for (const char *name : {"FileOpen", "FileNew", "ToolsAbout", "EditPreferences"})
        EXPECT_TRUE(handlers.has(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(Main::isOpen());

    MakeDefaultView();
    ASSERT_TRUE(Main::isOpen());
    EXPECT_TRUE(Main::openInstance()->isVisible());
    EXPECT_FALSE(App::instance()->inspectorIsOpen);

    // Only the main window is open after start-up.
    int shown = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        shown += w->isVisible() && !w->inherits("QMenu") ? 1 : 0;
    EXPECT_EQ(shown, 1);
    App::shutdown();
}

using AppTest = RunningApp;

TEST_F(AppTest, inactivityTimerLivesOnlyInTheBackground)
{
    App *app = App::instance();
    EXPECT_EQ(app->dropTimer(), nullptr);
    app->Event_Activate(); // nothing held: nothing happens
    EXPECT_EQ(app->dropTimer(), nullptr);

    // Each deactivation makes a repeating 333 ms timer; a second deactivation deletes the first,
    // which the QPointer shows by turning null.
    app->Event_Deactivate();
    QPointer<QTimer> first = app->dropTimer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interval(), 333);
    EXPECT_FALSE(first->isSingleShot());
    EXPECT_TRUE(first->isActive());

    app->Event_Deactivate();
    EXPECT_FALSE(first) << "the older timer is released";
    QPointer<QTimer> second = app->dropTimer();
    ASSERT_TRUE(second);

    // Activation deletes the held timer, so no timer remains in the foreground.
    app->Event_Activate();
    EXPECT_EQ(app->dropTimer(), nullptr);
    EXPECT_FALSE(second);
}

namespace {
struct RecordingDialogs : platform::Dialogs {
    QStringList messages;
    void message(const QString &text) override { messages << text; }
};
} // namespace

TEST_F(AppTest, anErrorInAHandlerIsToldAndTheProgramGoesOn)
{
    RecordingDialogs recorder;
    platform::setDialogs(&recorder);
    Main *main = Main::instance();
    // Marks the blog as changed, so the test can show that the unsaved data outlives the error.
    main->setToSave();
    // The added handler throws, so choosing ToolsLink goes through the program's handling of an
    // exception raised during a menu command.
    main->menuHandlers().add(QStringLiteral("ToolsLink"),
                             []() -> bool { throw std::runtime_error("list index out of range"); });
    ASSERT_TRUE(activate(main));
    chooseMenu("ToolsLink");
    platform::setDialogs(nullptr);

    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("list index out of range")));
    EXPECT_TRUE(Main::isOpen());
    EXPECT_TRUE(main->dataHasChanged) << "the blog is still there to be saved";
}
