#include "platform/ui/window.h"

#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

bool g_quitting = false;

// Activated windows, oldest first; a window leaves the list when it closes.
std::vector<Window *> &activationOrder()
{
    static std::vector<Window *> order;
    return order;
}

} // namespace

void reportHandlerError(const QString &handler, const QString &what)
{
    dialogs().message(QStringLiteral("An unexpected error stopped \u201c%1\u201d: %2\n\n"
                                     "Nuvari is still running and your blog is still open.")
                          .arg(handler, what));
}

void MenuHandlers::add(const QString &itemName, std::function<bool()> handler)
{
    m_handlers.insert(itemName, std::move(handler));
}

bool MenuHandlers::run(const QString &itemName)
{
    const auto it = m_handlers.constFind(itemName);
    if (it == m_handlers.constEnd())
        return false;
    const std::function<bool()> handler = it.value();
    const QByteArray name = itemName.toUtf8();
    guard(name.constData(), handler);
    return true;
}

Window::Window(QWidget *widget)
    : m_widget(widget)
{
}

Window::~Window()
{
    forgetWindow(this);
}

void Window::buildWindow()
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    guard("Open", [this] { Event_Open(); });
    m_widget->show();
    // A window just shown is in front, also before (or without) the desktop
    // telling it is active.
    noteActivated();
}

void Window::Show()
{
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
    noteActivated();
}

void Window::ShowModal()
{
    // A dialog that is already showing would not become modal: hide it first.
    if (m_widget->isVisible())
        m_widget->hide();
    noteActivated();
    if (auto *dialog = qobject_cast<QDialog *>(m_widget)) {
        dialog->setModal(true);
        dialog->exec();
        return;
    }
    QPointer<QWidget> window(m_widget);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    while (window && window->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void Window::Hide()
{
    m_widget->hide();
}

void Window::Close()
{
    m_widget->close();
}

void Window::Refresh()
{
    // Drawn now, not when the event loop next runs: callers refresh a window
    // just before they block (an upload) and want it shown as it is.
    m_widget->repaint();
}

bool Window::handleCloseRequest()
{
    if (m_closed)
        return true;
    if (!isQuitting()) {
        // An error while asking keeps the window, and whatever it holds, open.
        bool refused = true;
        guard("CancelClose", [&] { refused = Event_CancelClose(); });
        if (refused)
            return false;
    }
    m_closed = true;
    releaseInstance();
    forgetWindow(this);
    guard("Close", [this] { Event_Close(); });
    m_widget->deleteLater();
    return true;
}

void Window::noteActivated()
{
    if (m_closed || isPalette())
        return;
    auto &order = activationOrder();
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    order.push_back(this);
}

Window *frontWindow()
{
    const auto &order = activationOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*it)->widget()->isVisible())
            return *it;
    }
    return nullptr;
}

void forgetWindow(Window *window)
{
    auto &order = activationOrder();
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

bool isQuitting()
{
    return g_quitting;
}

void setQuitting(bool quitting)
{
    g_quitting = quitting;
}

void quitApplication()
{
    setQuitting(true);
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::quit();
}

} // namespace platform
