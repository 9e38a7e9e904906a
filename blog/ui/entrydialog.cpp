/*
 * Builds the new-entry dialog: title and date labels with their fields, a line of instructions, an
 * icon, and OK and Cancel buttons. Once the controls exist, the date field is filled with today's
 * date. OK ends the dialog with "OK" and leaves both fields for the caller to read, while Cancel
 * only closes it.
 */
#include "blog/ui/entrydialog.h"

#include "platform/ui/dialogparts.h"
#include "platform/dates.h"

Entry::Entry()
{
    setObjectName(QStringLiteral("Entry"));
}

void Entry::Layout()
{
    dialogparts::frame(this, {452, 206}, QStringLiteral("Blog Entry"));
}

void Entry::CreateControls()
{
    CreateControls0();
}

void Entry::CreateControls0()
{
    using namespace dialogparts;
    // One font object serves the three system-font labels; the instruction line alone uses the
    // small system font.
    const QFont system = platform::systemFont();
    StaticText1 = label(this, "StaticText1", QStringLiteral("Title:"), {76, 91, 33, 20}, system);
    StaticText2 = label(this, "StaticText2", QStringLiteral("Date:"), {76, 124, 33, 20}, system);
    theTitle = field(this, "theTitle", {121, 90, 255, 22});
    theDate = field(this, "theDate", {121, 123, 80, 22});
    CancelButton = button(this, "CancelButton", QStringLiteral("Cancel"), {260, 162, 80, 20});
    OKButton = button(this, "OKButton", QStringLiteral("OK"), {352, 162, 80, 20});
    StaticText5 = label(this, "StaticText5", QStringLiteral("New Blog Entry:"), {96, 20, 116, 20}, system);
    Canvas1 = icon(this);
    StaticText3 = label(this, "StaticText3", QStringLiteral("Enter a title and date for this blog entry."),
                        {96, 52, 336, 20}, platform::smallSystemFont());

    // Cancel and OK are given their roles before their click handlers are bound.
    setCancelButton(CancelButton);
    setDefaultButton(OKButton);
    onClick(CancelButton, "CancelButton_Action", [this] { CancelButton_Action(); });
    onClick(OKButton, "OKButton_Action", [this] { OKButton_Action(); });

    // Run through platform::guard under its handler's name, and only after theDate exists, since
    // the handler writes into it.
    platform::guard("theDate_Open", [this] { theDate_Open(); });
}

void Entry::theDate_Open()
{
    // The field opens with today's date in the platform's short form, and the user may change it
    // before pressing OK.
    theDate->setText(platform::shortDate(QDate::currentDate()));
}

void Entry::CancelButton_Action()
{
    // Close ends the dialog without endWith, so no "OK" answer is set.
    Close();
}

void Entry::OKButton_Action()
{
    endWith(QStringLiteral("OK"));
}
