/*
 * Builds the one-line question dialog: its untitled frame, placed over the main window, then a
 * label, an answer field and three buttons. Each button ends the dialog through endWith with an
 * answer text, which ButtonPressed names for callers. The Don't Save button starts hidden.
 */
#include "blog/ui/askdialog.h"

#include "blog/ui/main.h"

AskDialog::AskDialog()
{
    setObjectName(QStringLiteral("AskDialog"));
}

void AskDialog::Layout()
{
    dialogparts::frame(this, {450, 134}, QString());
    // Centred over the main window.
    if (Main *main = Main::openInstance()) {
        QRect place = rect();
        // Only the position changes: the dialog's own rect is centred on the main window's frame,
        // and its corner becomes the move target.
        place.moveCenter(main->frameGeometry().center());
        move(place.topLeft());
    }
}

void AskDialog::CreateControls()
{
    CreateControls0();
}

void AskDialog::CreateControls0()
{
    using namespace dialogparts;
    Canvas1 = icon(this);
    StaticText1 = label(this, "StaticText1", QStringLiteral("Label:"), {96, 14, 314, 32}, platform::systemFont());
    // Word wrap and top-left alignment let a long question run on within the label's 314×32 box.
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EditField1 = field(this, "EditField1", {96, 56, 334, 22});
    OKButton = button(this, "OKButton", QStringLiteral("OK"), {361, 90, 69, 20});
    CancelButton = button(this, "CancelButton", QStringLiteral("Cancel"), {280, 90, 69, 20});
    DontSaveButton = button(this, "DontSaveButton", QStringLiteral("Don't Save"), {96, 92, 90, 20});
    // Starts hidden, so only a caller that shows it can get the answer "Dont".
    DontSaveButton->hide();

    setDefaultButton(OKButton);
    setCancelButton(CancelButton);
    onClick(OKButton, "OKButton_Action", [this] { OKButton_Action(); });
    onClick(CancelButton, "CancelButton_Action", [this] { CancelButton_Action(); });
    onClick(DontSaveButton, "DontSaveButton_Action", [this] { DontSaveButton_Action(); });
}

void AskDialog::OKButton_Action()
{
    // An empty answer to a shown question is no answer.
    const bool asked = EditField1->isVisibleTo(this);
    // When a caller has hidden the field, OK answers "OK" even though the field is empty.
    endWith(asked && EditField1->text().isEmpty() ? QStringLiteral("Cancel") : QStringLiteral("OK"));
}

void AskDialog::CancelButton_Action()
{
    endWith(QStringLiteral("Cancel"));
}

void AskDialog::DontSaveButton_Action()
{
    endWith(QStringLiteral("Dont"));
}
