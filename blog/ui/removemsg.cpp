#include "blog/ui/removemsg.h"

RemoveMsg::RemoveMsg()
{
    setObjectName(QStringLiteral("RemoveMsg"));
}

void RemoveMsg::Layout()
{
    dialogparts::frame(this, {452, 134}, QStringLiteral("Untitled"));
}

void RemoveMsg::CreateControls()
{
    CreateControls0();
}

void RemoveMsg::CreateControls0()
{
    using namespace dialogparts;
    okBtn = button(this, "okBtn", QStringLiteral("OK"), {352, 90, 80, 20});
    StaticText5 = label(this, "StaticText5", QStringLiteral("Remove this blog entry?"), {96, 20, 336, 20},
                        platform::systemFont());
    CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"), {260, 90, 80, 20});
    Canvas1 = icon(this);
    StaticText1 = label(this, "StaticText1",
                        QStringLiteral("The selected blog entry will be removed from the list."),
                        {96, 52, 336, 20}, platform::smallSystemFont());

    setDefaultButton(okBtn);
    setCancelButton(CancelBtn);
    onClick(okBtn, "okBtn_Action", [this] { okBtn_Action(); });
    onClick(CancelBtn, "CancelBtn_Action", [this] { CancelBtn_Action(); });
}

void RemoveMsg::okBtn_Action()
{
    endWith(QStringLiteral("OK"));
}

void RemoveMsg::CancelBtn_Action()
{
    endWith(QStringLiteral("Cancel"));
}
