#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/window.h"

#include <QLabel>
#include <QWidget>

// The small window with the program's icon, name and version.
class AboutBox : public platform::WindowOf<QWidget, AboutBox> {
public:
    // ---- controls, in creation order ----
    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    void Canvas1_Open();
    void StaticText2_Open();
    void AddMenuHandlers() override;
    void Event_EnableMenuItems() override;
    bool FileClose_Action();
};
