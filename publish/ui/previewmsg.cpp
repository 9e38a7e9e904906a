#include "publish/ui/previewmsg.h"

PreviewMsg::PreviewMsg()
{
    setObjectName(QStringLiteral("PreviewMsg"));
}

void PreviewMsg::Layout()
{
    dialogparts::frame(this, {452, 134}, QStringLiteral("Untitled"));
}

void PreviewMsg::CreateControls()
{
    CreateControls0();
}

void PreviewMsg::CreateControls0()
{
    using namespace dialogparts;
    okBtn = button(this, "okBtn", QStringLiteral("OK"), {352, 90, 80, 20});
    StaticText5 = label(this, "StaticText5", QStringLiteral("View this blog?"), {96, 20, 125, 20},
                        platform::systemFont());
    CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"), {260, 90, 80, 20});
    Canvas1 = icon(this);
    StaticText1 = label(this, "StaticText1", QStringLiteral("The published blog will open in your web browser."),
                        {96, 52, 336, 20}, platform::smallSystemFont());

    setDefaultButton(okBtn);
    setCancelButton(CancelBtn);
    onClick(okBtn, "okBtn_Action", [this] { okBtn_Action(); });
    onClick(CancelBtn, "CancelBtn_Action", [this] { CancelBtn_Action(); });
}

void PreviewMsg::okBtn_Action()
{
    endWith(QStringLiteral("OK"));
}

void PreviewMsg::CancelBtn_Action()
{
    endWith(QStringLiteral("Cancel"));
}
