#pragma once

#include "platform/ui/dialogparts.h"

#include <QFrame>

// Asks for the site's domain when a publish finds none, since the feed and
// the pages' feed link are built from it: "OK" or "Cancel".
class DomainMsg : public AnsweringDialog<DomainMsg> {
public:
    DomainMsg();

    QPushButton *okBtn = nullptr;
    QLabel *StaticText5 = nullptr;
    QPushButton *CancelBtn = nullptr;
    platform::Canvas *Canvas1 = nullptr;
    QFrame *Separator1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLineEdit *EditField1 = nullptr;
    QLabel *StaticText3 = nullptr;
    QLabel *MastheadImage = nullptr;
    QPushButton *PushButton1 = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    void okBtn_Action();
    void CancelBtn_Action();
    void EditField1_Open();
    void MastheadImage_Open();
    void PushButton1_Action();
};
