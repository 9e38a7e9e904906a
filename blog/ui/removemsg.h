#pragma once

#include "blog/ui/dialogparts.h"

// Confirms a removal: "OK" or "Cancel". Its callers leave it hidden between
// uses and put their own question into its two labels each time.
class RemoveMsg : public AnsweringDialog<RemoveMsg> {
public:
    RemoveMsg();

    QPushButton *okBtn = nullptr;
    QLabel *StaticText5 = nullptr;
    QPushButton *CancelBtn = nullptr;
    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText1 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    void okBtn_Action();
    void CancelBtn_Action();
};
