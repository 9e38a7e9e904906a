#pragma once

#include "platform/ui/smalldialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// The dialog in which the user chooses the text encodings blog documents are
// read in and saved in. OK applies the choice and saves it itself.
class PreferencesPanel : public platform::SmallDialog<PreferencesPanel> {
public:
    // ---- controls, in creation order ----
    QPushButton *okBtn1 = nullptr;
    QPushButton *cancelBtn1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QComboBox *PopupMenu1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QComboBox *PopupMenu2 = nullptr;
    QLabel *StaticText3 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    void okBtn1_Action();
    void cancelBtn1_Action();
    void Event_Open() override;
};
