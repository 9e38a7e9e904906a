#pragma once

#include "platform/ui/menus.h"

// The program's one menu bar, shown by the application, the main window and
// the image trimmer. Built once; its items never change.
class MenuBar1 : public platform::MenuBar {
public:
    // The shared instance, made on the first call.
    static MenuBar1 *instance();
    static void destroyInstance();

private:
    MenuBar1();
    void Constructor();
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Tools
};
