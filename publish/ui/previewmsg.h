#pragma once

#include "blog/ui/dialogparts.h"

// Offers to open the front page just published in the web browser: "OK" or "Cancel".
class PreviewMsg : public AnsweringDialog<PreviewMsg> {
public:
    PreviewMsg();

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
