#include "app/ui/app.h"
#include "app/ui/resourcepicture.h"
#include "platform/ui/handler.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvari"));
    QApplication::setOrganizationName(QStringLiteral("Nuvari"));
    QApplication::setDesktopFileName(QStringLiteral("nuvari"));
    // The program icon marks every window where the desktop shows one.
    if (const platform::Picture icon = ResourcePicture::blogicon64())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(*icon)));

    Startup();

    // The application's Open event comes once the event loop runs; documents
    // named on the command line are handed over after it, one by one.
    const QStringList documents = application.arguments().mid(1);
    QTimer::singleShot(0, &application, [documents] {
        platform::guard("Open", [] { App::instance()->Event_Open(); });
        for (const QString &document : documents) {
            const QString path = QFileInfo(document).absoluteFilePath();
            platform::guard("OpenDocument", [&] { App::instance()->Event_OpenDocument(path); });
        }
    });
    return QApplication::exec();
}
