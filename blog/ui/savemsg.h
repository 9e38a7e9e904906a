#pragma once

#include "platform/ui/dialogparts.h"

// Asks whether to save the blog's changes before it is replaced, closed or
// published: "Save", "NoSave" or "Cancel".
class SaveMsg : public AnsweringDialog<SaveMsg> {
public:
    SaveMsg();

    QPushButton *NoSaveBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QLabel *StaticText5 = nullptr;
    QPushButton *CancelBtn = nullptr;
    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText1 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    void NoSaveBtn_Action();
    void SaveBtn_Action();
    void CancelBtn_Action();
};
