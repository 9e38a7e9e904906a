#pragma once

#include "platform/ui/handler.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace platform {

// Menu handlers bound by item name, at window or application level.
class MenuHandlers {
public:
    void add(const QString &itemName, std::function<bool()> handler);
    bool has(const QString &itemName) const { return m_handlers.contains(itemName); }
    // Runs the handler inside guard(); false when none is bound.
    bool run(const QString &itemName);

private:
    QHash<QString, std::function<bool()>> m_handlers;
};

// What every window of the program shares: building in fixed steps, its menu
// handlers, its close check and the window operations callers use.
class Window {
public:
    virtual ~Window();

    QWidget *widget() { return m_widget; }

    // Window operations.
    void Show(); // make visible and bring to the front, modeless
    void ShowModal(); // make visible and wait until hidden or closed
    void Hide(); // keep the instance and its state
    void Close(); // end the instance (subject to its close check)
    void Refresh(); // redraw the whole window now

    MenuHandlers &menuHandlers() { return m_menuHandlers; }

    // Building steps, in the order the layer runs them.
    virtual void Layout() { }
    virtual void CreateControls() { }
    virtual void AddMenuHandlers() { }
    virtual void Event_Open() { }
    // True refuses the close.
    virtual bool Event_CancelClose() { return false; }
    virtual void Event_Close() { }
    // Runs each time the menus are brought up to date while this window is in front.
    virtual void Event_EnableMenuItems() { }
    // A floating palette never counts as the window in front for menu commands.
    virtual bool isPalette() const { return false; }

protected:
    explicit Window(QWidget *widget);
    void buildWindow();
    // Called from the Qt widget's closeEvent; returns whether the close goes on.
    bool handleCloseRequest();
    void noteActivated();
    virtual void releaseInstance() = 0;

private:
    QWidget *m_widget;
    MenuHandlers m_menuHandlers;
    bool m_closed = false;
};

// The window that menu commands reach: the last activated window that is still
// open and visible and is not a palette. Null when there is none.
Window *frontWindow();
void forgetWindow(Window *window);

// Set once the program has begun to quit: from then on no window is made.
bool isQuitting();
void setQuitting(bool quitting);
// Ends the run: closes every window without asking and quits the event loop.
void quitApplication();

// One default instance per window class, found or made at each use.
template <class QtBase, class W>
class WindowOf : public QtBase, public Window {
public:
    // The open instance (visible or hidden), made, built and shown when none is open.
    static W *instance()
    {
        if (s_open)
            return static_cast<W *>(s_open);
        if (isQuitting())
            throw Quitting();
        W *window = new W();
        window->buildWindow();
        return window;
    }
    static bool isOpen() { return s_open != nullptr; }
    // The open instance without making one.
    static W *openInstance() { return static_cast<W *>(s_open); }

protected:
    WindowOf()
        : Window(this)
    {
        // Registered before any control exists, so open handlers that reach
        // the window through its accessor find this instance. Held as this
        // base: the W around it is not built yet, and only the accessors,
        // reached once it is, hand it out as one.
        s_open = this;
    }
    ~WindowOf() override
    {
        if (s_open == this)
            s_open = nullptr;
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (!handleCloseRequest()) {
            event->ignore();
            return;
        }
        event->accept();
        if constexpr (std::is_base_of_v<QDialog, QtBase>) {
            // Ends a modal wait as hiding does; the dialog gives no answer.
            if (this->isVisible())
                QDialog::done(QDialog::Rejected);
        }
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            noteActivated();
        return QtBase::event(event);
    }

    void releaseInstance() override
    {
        if (s_open == this)
            s_open = nullptr;
    }

private:
    static inline WindowOf *s_open = nullptr;
};

} // namespace platform
