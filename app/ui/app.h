#pragma once

#include "blog/ui/upperlayers.h"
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

    // Held where the windows below the application read them (upperLayers).
    bool &inspectorIsOpen = upperLayers().inspectorIsOpen;
    QString reservedLine;
    TextEncoding &openTextEncoding = upperLayers().openTextEncoding;
    TextEncoding &saveTextEncoding = upperLayers().saveTextEncoding;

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
// Hands the main window's palette, trimmer, publish and upload commands to the
// layers that carry them out (NewAppInstance).
void connectUpperLayers();
void ApplicationAddMenuHandlers();
void MakeDefaultView();
