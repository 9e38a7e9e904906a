/*
 * Builds the program's single menu bar on demand: instance() makes it on the first call and hands
 * back the same object after that, and destroyInstance() deletes it. The constructor runs the
 * three builders in order, File, then Edit, then Tools. Each builder first appends a menu under a
 * key and then appends its items to that key in the order they are listed. Every title and
 * shortcut goes through s() as UTF-8.
 */
#include "blog/ui/menubar1.h"

using platform::MenuItemKind;

namespace {
// Null until instance() first runs, and null again after destroyInstance().
MenuBar1 *g_instance = nullptr;

// Every literal below is read as UTF-8 here.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

// Makes no bar until it is first asked for; each later call returns the same one.
MenuBar1 *MenuBar1::instance()
{
    if (!g_instance)
        g_instance = new MenuBar1;
    return g_instance;
}

// Setting the pointer back to null lets a later instance() build a fresh bar instead of returning
// the deleted one.
void MenuBar1::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

MenuBar1::MenuBar1()
{
    Constructor();
}

// The builders run in a fixed order, File, Edit and then Tools, so the menus are appended in that
// order.
void MenuBar1::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0()
{
    // Each appendItem call names its menu by this key, which ties the item to the menu appended on
    // the next line.
    const QString m = s("FileMenu");
    appendMenu(m, s("&File"));
    appendItem(m, s("FileNew"), s("New"), s("Cmd+N"), MenuItemKind::Plain, true);
    appendItem(m, s("FileOpen"), s("Open"), s("Cmd+O"), MenuItemKind::Plain, true);
    appendItem(m, s("FileClose"), s("Close"), s("Cmd+W"), MenuItemKind::Plain, true);
    // The separators in File and Tools all reuse the name "UntitledItem"; only Edit gives its two
    // separators names of their own.
    appendItem(m, s("UntitledItem"), s("-"), {}, MenuItemKind::Separator, true);
    // Save is the only item whose last argument is false.
    appendItem(m, s("FileSave"), s("Save"), s("Cmd+S"), MenuItemKind::Plain, false);
    appendItem(m, s("FilePublish"), s("Publish"), s("Cmd+P"), MenuItemKind::Plain, true);
    appendItem(m, s("FileUpload"), s("Upload"), s("Cmd+U"), MenuItemKind::Plain, true);
    appendItem(m, s("UntitledItem"), s("-"), {}, MenuItemKind::Separator, true);
    appendItem(m, s("FileQuit"), s("Quit"), s("Cmd+Q"), MenuItemKind::Quit, true);
}

void MenuBar1::Untitled1()
{
    const QString m = s("EditMenu");
    appendMenu(m, s("&Edit"));
    appendItem(m, s("EditUndo"), s("&Undo"), s("Cmd+Z"), MenuItemKind::Plain, true);
    appendItem(m, s("UntitledMenu1"), s("-"), {}, MenuItemKind::Separator, true);
    appendItem(m, s("EditCut"), s("Cu&t"), s("Cmd+X"), MenuItemKind::Plain, true);
    appendItem(m, s("EditCopy"), s("&Copy"), s("Cmd+C"), MenuItemKind::Plain, true);
    appendItem(m, s("EditPaste"), s("&Paste"), s("Cmd+V"), MenuItemKind::Plain, true);
    appendItem(m, s("EditClear"), s("&Delete"), {}, MenuItemKind::Plain, true);
    appendItem(m, s("UntitledMenu0"), s("-"), {}, MenuItemKind::Separator, true);
    appendItem(m, s("EditSelectAll"), s("Select &All"), s("Cmd+A"), MenuItemKind::Plain, true);
    appendItem(m, s("EditPreferences"), s("Preferences..."), {}, MenuItemKind::Preferences, true);
}

void MenuBar1::Untitled2()
{
    const QString m = s("ToolsMenu");
    appendMenu(m, s("Tools"));
    appendItem(m, s("ToolsAbout"), s("About Nuvari..."), {}, MenuItemKind::Application, true);
    appendItem(m, s("ToolsGraphics"), s("Graphics..."), {}, MenuItemKind::Plain, true);
    appendItem(m, s("UntitledItem"), s("-"), {}, MenuItemKind::Separator, true);
    appendItem(m, s("ToolsLink"), s("Link..."), {}, MenuItemKind::Plain, true);
    appendItem(m, s("ToolsImage"), s("Image..."), {}, MenuItemKind::Plain, true);
    appendItem(m, s("ToolsMovie"), s("Movie..."), {}, MenuItemKind::Plain, true);
    appendItem(m, s("UntitledItem"), s("-"), {}, MenuItemKind::Separator, true);
    appendItem(m, s("ToolsInspector"), s("Inspector"), s("Cmd+I"), MenuItemKind::Plain, true);
}
