#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/window.h"

#include <QLabel>
#include <QWidget>

// The small floating window that shows which item of an upload is being sent
// and how its sending ended.
class ProgressWindow : public platform::WindowOf<QWidget, ProgressWindow> {
public:
    ProgressWindow();

    // ---- controls, in creation order ----
    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    bool isPalette() const override { return true; }
};
