#include "app/ui/aboutbox.h"

#include "platform/ui/dialogparts.h"
#include "blog/ui/menubar1.h"
#include "platform/ui/resourcepicture.h"

#include <QGuiApplication>
#include <QScreen>

void AboutBox::Layout()
{
    setWindowTitle(QStringLiteral("About"));
    // A close box, but neither minimise nor maximise, and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(284, 300);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutBox::CreateControls()
{
    CreateControls0();
}

void AboutBox::CreateControls0()
{
    using namespace dialogparts;
    Canvas1 = placed(this, canvas("Canvas1", ResourcePicture::blogicon64()), {110, 24, 64, 64});

    StaticText1 = label(this, "StaticText1", QStringLiteral("Nuvari"), {73, 112, 138, 20}, platform::systemFont(15));
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    StaticText2
        = label(this, "StaticText2", QStringLiteral("Version 1.2"), {78, 132, 128, 40}, platform::systemFont(11));
    StaticText2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText2->setWordWrap(true);

    platform::guard("Canvas1_Open", [this] { Canvas1_Open(); });
    platform::guard("StaticText2_Open", [this] { StaticText2_Open(); });
}

void AboutBox::Canvas1_Open()
{
    // The icon is shared with every dialog; making it transparent again is harmless.
    if (const platform::Picture &icon = Canvas1->backdrop())
        platform::makeWhiteTransparent(*icon);
}

void AboutBox::StaticText2_Open()
{
    // Nothing to do: the version line shows as it was made.
}

void AboutBox::AddMenuHandlers()
{
    menuHandlers().add(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void AboutBox::Event_EnableMenuItems()
{
    MenuBar1::instance()->item(QStringLiteral("FileClose"))->setEnabled(true);
}

bool AboutBox::FileClose_Action()
{
    Close();
    return false;
}
