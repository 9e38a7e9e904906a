/*
 * Builds the dialog that asks for the blog's domain: a fixed-size frame with controls at fixed
 * coordinates, and OK and Cancel buttons that close it with their own label as the answer. The
 * location field and the masthead label are filled from the main window's current values when the
 * controls are created, and askForDomain refills the field before each showing. Choose File only
 * changes what the masthead label shows.
 */
#include "publish/ui/domainmsg.h"

#include "blog/ui/main.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"

DomainMsg::DomainMsg()
{
    setObjectName(QStringLiteral("DomainMsg"));
}

void DomainMsg::Layout()
{
    dialogparts::frame(this, {480, 216}, QStringLiteral("Untitled"));
}

void DomainMsg::CreateControls()
{
    CreateControls0();
}

void DomainMsg::CreateControls0()
{
    using namespace dialogparts;
    okBtn = button(this, "okBtn", QStringLiteral("OK"), {246, 172, 80, 20});
    StaticText5
        = label(this, "StaticText5", QStringLiteral("Blog Preferences"), {96, 20, 336, 20}, platform::systemFont());
    CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"), {154, 172, 80, 20});
    Canvas1 = icon(this);
    Separator1 = placed(this, separator("Separator1"), {20, 124, 440, 4});
    StaticText1 = label(this, "StaticText1", QStringLiteral("The domain location will be used to find the RSS feed."),
                        {96, 52, 336, 20}, platform::smallSystemFont());
    StaticText2 = label(this, "StaticText2", QStringLiteral("Location:"), {58, 91, 57, 20}, platform::systemFont(12));
    EditField1 = field(this, "EditField1", {122, 90, 300, 22});
    EditField1->setFont(platform::systemFont(12));
    StaticText3 = label(this, "StaticText3", QStringLiteral("Masthead:"), {48, 140, 64, 20}, platform::systemFont());
    MastheadImage = label(this, "MastheadImage", QString(), {124, 140, 196, 20}, platform::systemFont());
    PushButton1 = button(this, "PushButton1", QStringLiteral("Choose File"), {332, 140, 100, 20});

    setDefaultButton(okBtn);
    setCancelButton(CancelBtn);
    onClick(okBtn, "okBtn_Action", [this] { okBtn_Action(); });
    onClick(CancelBtn, "CancelBtn_Action", [this] { CancelBtn_Action(); });
    onClick(PushButton1, "PushButton1_Action", [this] { PushButton1_Action(); });
    // The question is the location: the field takes the typing, as the dialog's only text field.
    EditField1->setFocus();
    EditField1_Open();
    MastheadImage_Open();
}

void DomainMsg::okBtn_Action()
{
    // Callers test the answer against "OK"; every other answer counts as a refusal.
    endWith(QStringLiteral("OK"));
}

void DomainMsg::CancelBtn_Action()
{
    endWith(QStringLiteral("Cancel"));
}

void DomainMsg::EditField1_Open()
{
    EditField1->setText(Main::instance()->domainpath);
}

void DomainMsg::MastheadImage_Open()
{
    const QString masthead = Main::instance()->blogmasthead;
    // With no masthead, the label stays as it is, empty when first created. Only the file's name
    // is shown, not its folder.
    if (!masthead.isEmpty())
        MastheadImage->setText(platform::fileName(masthead));
}

void DomainMsg::PushButton1_Action()
{
    // The choice is only shown here: the blog's masthead is set elsewhere.
    const QString file = platform::dialogs().openFile(QStringLiteral("image/jpeg"));
    // Three cases: an empty name (no choice made) asks for one, a file that exists shows its name,
    // and a chosen file that is not there says so.
    if (file.isEmpty())
        MastheadImage->setText(QStringLiteral("-choose an image-"));
    else if (platform::fileExists(file))
        MastheadImage->setText(platform::fileName(file));
    else
        MastheadImage->setText(QStringLiteral("-image not found-"));
}
