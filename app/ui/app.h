#pragma once

#include "platform/textencoding.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

// The application object: the settings that belong to no blog, and the
// application's own events and menu commands.
class App : public QObject {
public:
    // The registered application object; null before NewAppInstance().
    static App *instance();

    bool inspectorIsOpen = false;
    QString reservedLine;
    TextEncoding openTextEncoding;
    TextEncoding saveTextEncoding;

    // Application events.
    void Event_OpenDocument(const QString &file);
    void Event_Open();
    void Event_Activate();
    void Event_Deactivate();
    void Event_EnableMenuItems();

    // Application-level menu handlers.
    bool FileOpen_Action();
    bool FileNew_Action();
    bool ToolsAbout_Action();
    bool EditPreferences_Action();

    // Preferences file.
    void readPrefs();
    void writePrefs();

    QTimer *dropTimer() const { return m_dropTimer; }

    // Ends the run: closes every window without asking and quits the event loop.
    static void quitApplication();
    // Releases the application object, the menu bar and every window (tests).
    static void shutdown();

private:
    friend void NewAppInstance();
    App();
    QPointer<QTimer> m_dropTimer;
};

// Start-up, in the order Startup() runs them.
void Startup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void MakeDefaultView();
