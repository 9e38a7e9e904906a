#include "app/ui/app.h"

#include "platform/filetypes.h"
#include "app/ui/aboutbox.h"
#include "blog/ui/menubar1.h"
#include "app/ui/preferencespanel.h"
#include "blog/ui/main.h"
#include "blog/ui/upperlayers.h"
#include "inspector/ui/inspection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/window.h"
#include "publish/ui/publishing.h"
#include "trimmer/ui/mediapal.h"

#include <QApplication>
#include <QGuiApplication>

namespace {
App *g_app = nullptr;
}

App *App::instance()
{
    return g_app;
}

App::App()
{
    // The desktop tells when the program comes to the front or goes behind.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            platform::guard("Activate", [this] { Event_Activate(); });
        else if (state == Qt::ApplicationInactive)
            platform::guard("Deactivate", [this] { Event_Deactivate(); });
    });
}

void App::Event_Open()
{
    readPrefs();
    Main::instance()->applyStyles();
}

void App::Event_OpenDocument(const QString &file)
{
    // Files on this desktop carry no type code: a text file is known by its
    // name and opened as a chosen one is. Any other file is a blog document
    // only by its content, so it is read here, once, for the check and the
    // opening. Either way pictures, movies and sound are refused on their first 4 KB.
    if (FileTypes::typeNameOf(file) == QLatin1String("text/plain")) {
        Main *main = Main::instance();
        if (main->askToSave() != Main::SaveAnswer::Cancel)
            main->openDocument(file);
        return;
    }
    // A file handed over opens nothing unless it is a blog, and the user hears why.
    QString why;
    std::optional<Main::ReadDocument> document = Main::readDocument(file, &why);
    if (!document) {
        platform::dialogs().message(why);
        return;
    }
    Main *main = Main::instance();
    if (main->askToSave() != Main::SaveAnswer::Cancel)
        main->openDocument(file, *document);
}

void App::Event_Activate()
{
    if (!m_dropTimer)
        return;
    m_dropTimer->stop();
    delete m_dropTimer;
    m_dropTimer = nullptr;
}

void App::Event_Deactivate()
{
    // The timer only marks the time in the background; its ticks do nothing.
    delete m_dropTimer;
    m_dropTimer = new QTimer(this);
    m_dropTimer->setInterval(333);
    m_dropTimer->setSingleShot(false);
    m_dropTimer->start();
}

void App::Event_EnableMenuItems()
{
    // Nothing to do: the application's own items are enabled by their handlers alone.
}

bool App::FileOpen_Action()
{
    // Only the main window opens a blog; with another window in front Open does nothing.
    return false;
}

bool App::FileNew_Action()
{
    // Only the main window starts a new blog; with another window in front New does nothing.
    return false;
}

bool App::ToolsAbout_Action()
{
    AboutBox::instance()->Show();
    return false;
}

bool App::EditPreferences_Action()
{
    PreferencesPanel::instance()->ShowModal();
    return false;
}

void App::shutdown()
{
    platform::setQuitting(true);
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::applicationMenus() = {};
    MenuBar1::destroyInstance();
    delete g_app;
    g_app = nullptr;
    upperLayers() = {};
    platform::setQuitting(false);
}

void Startup()
{
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
    MakeDefaultView();
}

void InitFileTypes()
{
    FileTypes::Initialize();
}

void NewAppInstance()
{
    upperLayers() = {};
    g_app = new App;
    connectUpperLayers();
    // The desktop has no menu bar of the application's own; the bar is made
    // here and shown by the windows that attach it.
    MenuBar1::instance();
    auto &menus = platform::applicationMenus();
    menus.enableMenuItems = [] { g_app->Event_EnableMenuItems(); };
    menus.quit = [] {
        if (Main::isOpen())
            Main::openInstance()->Close();
        else
            platform::quitApplication();
    };
}

void connectUpperLayers()
{
    UpperLayers &layers = upperLayers();
    layers.loadPalette = [](Main &main) {
        // The first use opens the palette; an open one is filled where it stands.
        Inspection::instance()->loadFrom(main);
    };
    layers.commitPalette = [] {
        if (Inspection *palette = Inspection::openInstance())
            palette->inspectorspeaks();
    };
    layers.paletteHoldsTyping = [] {
        const Inspection *palette = Inspection::openInstance();
        return palette && palette->fieldBeingTyped();
    };
    layers.finishPaletteTyping = [] {
        if (Inspection *palette = Inspection::openInstance())
            palette->finishTyping();
    };
    layers.showImageTrimmer = [](bool forEntryPicture) {
        if (forEntryPicture)
            mediapal::instance()->readyForEntryPicture();
        mediapal::instance()->Show();
    };
    layers.publish = publishBlog;
    layers.upload = uploadBlog;
}

void ApplicationAddMenuHandlers()
{
    auto &handlers = platform::applicationMenus().handlers;
    handlers.add(QStringLiteral("FileOpen"), [] { return g_app->FileOpen_Action(); });
    handlers.add(QStringLiteral("FileNew"), [] { return g_app->FileNew_Action(); });
    handlers.add(QStringLiteral("ToolsAbout"), [] { return g_app->ToolsAbout_Action(); });
    handlers.add(QStringLiteral("EditPreferences"), [] { return g_app->EditPreferences_Action(); });
}

void MakeDefaultView()
{
    Main::instance();
}
