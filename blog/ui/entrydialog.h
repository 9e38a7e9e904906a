#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/smalldialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Asks for the title and date of a new entry. OK answers "OK" and hides the
// dialog; Cancel, Escape and the close box close it without an answer.
class Entry : public platform::SmallDialog<Entry> {
public:
    Entry();

    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLineEdit *theTitle = nullptr;
    QLineEdit *theDate = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *OKButton = nullptr;
    QLabel *StaticText5 = nullptr;
    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText3 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    void theDate_Open();
    void CancelButton_Action();
    void OKButton_Action();
};
