#include "app/ui/app.h"
#include "blog/ui/main.h"

// Commands on the blog document as a whole, and the close check.

void App::Event_OpenDocument(const QString &) {}

void Main::savedBtn_MouseUp(int, int) {}
bool Main::savedBtn_MouseDown(int, int) { return true; }
void Main::savemeBtn_Open() {}
bool Main::savemeBtn_MouseDown(int, int) { return true; }
void Main::savemeBtn_MouseUp(int, int) {}
void Main::inspectorBtn_MouseUp(int, int) {}
bool Main::inspectorBtn_MouseDown(int, int) { return true; }
void Main::PublishBtn_Action() {}
bool Main::FileSave_Action() { return false; }
bool Main::FilePublish_Action() { return false; }
bool Main::FileOpen_Action() { return false; }
bool Main::FileNew_Action() { return false; }
bool Main::FileClose_Action()
{
    Close();
    return false;
}
bool Main::ToolsInspector_Action() { return false; }
bool Main::ToolsGraphics_Action() { return false; }
bool Main::FileUpload_Action() { return false; }
bool Main::Event_CancelClose() { return false; }
