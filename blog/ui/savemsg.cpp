/*
 * Builds the save question as a fixed frame with two labels, an icon and three buttons. Each
 * button ends the dialog with its own answer string.
 */
#include "blog/ui/savemsg.h"

SaveMsg::SaveMsg()
{
    setObjectName(QStringLiteral("SaveMsg"));
}

void SaveMsg::Layout()
{
    // The frame is 452 by 134 and is titled "Untitled".
    dialogparts::frame(this, {452, 134}, QStringLiteral("Untitled"));
}

void SaveMsg::CreateControls()
{
    // All controls are made in CreateControls0.
    CreateControls0();
}

void SaveMsg::CreateControls0()
{
    using namespace dialogparts;
    NoSaveBtn = button(this, "NoSaveBtn", QStringLiteral("Don't Save"), {112, 90, 100, 20});
    SaveBtn = button(this, "SaveBtn", QStringLiteral("Save"), {352, 90, 80, 20});
    StaticText5 = label(this, "StaticText5", QStringLiteral("Save the changes made to this blog?"), {96, 20, 336, 20},
                        platform::systemFont());
    CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"), {260, 90, 80, 20});
    Canvas1 = icon(this);
    StaticText1 = label(this, "StaticText1", QStringLiteral("If not saved, changes to this blog will be lost."),
                        {96, 52, 336, 20}, platform::smallSystemFont());

    // Save is made the default button and Cancel the cancel button.
    setDefaultButton(SaveBtn);
    setCancelButton(CancelBtn);
    // Each click handler is registered under its handler's name.
    onClick(NoSaveBtn, "NoSaveBtn_Action", [this] { NoSaveBtn_Action(); });
    onClick(SaveBtn, "SaveBtn_Action", [this] { SaveBtn_Action(); });
    onClick(CancelBtn, "CancelBtn_Action", [this] { CancelBtn_Action(); });
}

// Callers compare against these answer strings, so "NoSave", "Save" and "Cancel" have to keep this
// exact spelling.
void SaveMsg::NoSaveBtn_Action()
{
    endWith(QStringLiteral("NoSave"));
}

void SaveMsg::SaveBtn_Action()
{
    endWith(QStringLiteral("Save"));
}

void SaveMsg::CancelBtn_Action()
{
    endWith(QStringLiteral("Cancel"));
}
