#include "app/ui/app.h"
#include "platform/ui/resourcepicture.h"
#include "platform/files.h"
#include "platform/heapahead.h"
#include "platform/ui/handler.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <thread>

int main(int argc, char *argv[])
{
    // The window is built in about a megabyte of fresh heap, and every page of
    // it is a fault on first touch: a thread of its own takes those faults
    // while the application connects to the display.
    if (std::thread faulting = platform::faultInHeapAhead(1 << 20); faulting.joinable())
        faulting.detach();
    // Reading the desktop's font configuration is the longest single step
    // before the window can be sized (the menu bar measures its titles). It
    // is read on a thread of its own while the application connects to the
    // display, and is ready when the first text is measured.
    std::thread fontConfiguration([] { FcInit(); });
    // The menus are the window's own, never the desktop's: without this the
    // menu bar asks the session bus for a global menu it would not use.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvari"));
    QApplication::setOrganizationName(QStringLiteral("Nuvari"));
    QApplication::setDesktopFileName(QStringLiteral("nuvari"));
    // The main window's artwork and the program icon are decoded while its
    // menu bar and lists are made.
    ResourcePicture::loadAhead({QStringLiteral("blogicon64.png"), QStringLiteral("littleimagewell.jpg"),
                                QStringLiteral("bigimagewell.jpg"), QStringLiteral("emptyimage.jpg"),
                                QStringLiteral("saved.png"), QStringLiteral("saveme.png"),
                                QStringLiteral("inspector.png")});

    fontConfiguration.join();
    Startup();
    // The program icon marks every window where the desktop shows one; windows
    // already shown take it up as well.
    if (const platform::Picture icon = ResourcePicture::blogicon64())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(*icon)));

    // The application's Open event comes once the event loop runs; documents
    // named on the command line are handed over after it, one by one.
    const QStringList documents = application.arguments().mid(1);
    QTimer::singleShot(0, &application, [documents] {
        platform::guard("Open", [] { App::instance()->Event_Open(); });
        for (const QString &document : documents) {
            const QString path = platform::absolutePath(document, QDir::currentPath());
            platform::guard("OpenDocument", [&] { App::instance()->Event_OpenDocument(path); });
        }
    });
    return QApplication::exec();
}
