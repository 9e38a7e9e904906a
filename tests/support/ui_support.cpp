/*
 * Helpers that UI tests use to drive the running application: a fixture that starts and shuts it
 * down around each test, a poller that acts on the next modal dialog, and calls that send close,
 * drag and drop events, activate windows and work menu items by name. Call whenModal before the
 * code that opens the dialog, since only a running event loop, such as the dialog's own, fires its
 * timer.
 */
#include "support/ui_support.h"

#include "app/ui/app.h"
#include "blog/ui/menubar1.h"
#include "platform/ui/resourcepicture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QPointer>
#include <QTest>
#include <QTimer>

void RunningApp::SetUp()
{
    ResourcePicture::setResourcesFolder(QStringLiteral(NUVARI_RESOURCES));
    Startup();
    App::instance()->Event_Open();
}

void RunningApp::TearDown()
{
    App::shutdown();
}

void whenModal(std::function<void(QWidget *)> act)
{
    // The timer deletes itself later from its own slot, once a dialog is found or polling gives
    // up.
    auto *timer = new QTimer;
    auto attempts = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, attempts, act] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            // A dialog that the action did not end would hang the test: end it.
            QPointer<QWidget> left(modal);
            QTimer::singleShot(5000, [left] {
                // QPointer becomes null if the dialog was deleted; it is closed only if it is
                // still the active modal widget.
                if (left && left->isVisible() && QApplication::activeModalWidget() == left) {
                    ADD_FAILURE() << "the dialog stayed open";
                    if (auto *dialog = qobject_cast<QDialog *>(left.data()))
                        dialog->done(QDialog::Rejected);
                    else
                        left->close();
                }
            });
            return;
        }
        // 500 ticks of 10 ms is about five seconds before giving up.
        if (++*attempts > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start();
}

void flushDeletes()
{
    // Objects passed to deleteLater are otherwise destroyed only when the event loop gets to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickCloseBox(QWidget *window)
{
    ASSERT_NE(window->windowHandle(), nullptr);
    QCloseEvent close;
    // Sent to the QWindow rather than the widget, as the platform's close request is.
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

bool dropFile(QWidget *target, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event is not offered the drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void chooseMenu(const char *name)
{
    MenuBar1::instance()->choose(QString::fromLatin1(name));
}

bool menuEnabled(const char *name)
{
    MenuBar1::instance()->updateEnabling();
    return MenuBar1::instance()->item(QString::fromLatin1(name))->enabled();
}
