#include "publish/ui/progresswindow.h"

#include "platform/ui/dialogparts.h"

#include <QGuiApplication>
#include <QScreen>

ProgressWindow::ProgressWindow()
{
    setObjectName(QStringLiteral("ProgressWindow"));
}

void ProgressWindow::Layout()
{
    setWindowTitle(QStringLiteral("Untitled"));
    // Floating, with a close box and a minimise box, and of a fixed size.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(300, 102);
    // High on the screen, clear of the message boxes that come up in its middle.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.top() + area.height() / 8);
    }
}

void ProgressWindow::CreateControls()
{
    CreateControls0();
}

void ProgressWindow::CreateControls0()
{
    using namespace dialogparts;
    Canvas1 = icon(this);
    QFont bold = platform::smallSystemFont();
    bold.setBold(true);
    StaticText1 = label(this, "StaticText1", QStringLiteral("Uploading..."), {96, 20, 184, 18}, bold);
    StaticText2 = label(this, "StaticText2", QString(), {96, 44, 184, 18}, platform::smallSystemFont());
}
