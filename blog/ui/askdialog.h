#pragma once

#include "platform/ui/dialogparts.h"

// Asks for one line of text. OK answers "OK", or "Cancel" when the shown
// answer field is empty; Cancel answers "Cancel"; the Don't Save button, hidden
// unless a caller shows it, answers "Dont".
class AskDialog : public AnsweringDialog<AskDialog> {
public:
    AskDialog();

    // This dialog's name for the answer every small dialog keeps.
    QString &ButtonPressed = buttonpressed;

    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLineEdit *EditField1 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *DontSaveButton = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    void OKButton_Action();
    void CancelButton_Action();
    void DontSaveButton_Action();
};
