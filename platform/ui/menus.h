#pragma once

#include "platform/ui/window.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMainWindow;
class QMenu;
class QMenuBar;

namespace platform {

enum class MenuItemKind { Plain, Separator, Quit, Preferences, Application };

// One menu or menu item: its name binds handlers, its caption is shown ("&"
// marks the access key), "Cmd+X" shortcuts use the desktop's primary modifier.
class MenuItem {
public:
    QString name;
    QString caption;
    QString shortcut;
    MenuItemKind kind = MenuItemKind::Plain;
    bool autoEnable = true;
    QAction *action = nullptr; // the shared action shown in every attached bar
    QList<MenuItem *> children; // the items of a menu
    bool isMenu = false;

    bool enabled() const { return action && action->isEnabled(); }
    void setEnabled(bool enabled);
};

// Application-level side of menus: handlers bound on the application object
// and its enable-menu event.
struct ApplicationMenus {
    MenuHandlers handlers;
    std::function<void()> enableMenuItems;
    std::function<void()> quit;
};
ApplicationMenus &applicationMenus();

// One menu bar shown by several windows. Items are built once; each window
// that attaches the bar gets its own Qt menu bar holding the same actions, so
// enabling and shortcuts are shared.
class MenuBar : public QObject {
public:
    MenuBar();
    ~MenuBar() override;

    // Building: a menu on the bar, then items appended to a menu found by name.
    MenuItem *appendMenu(const QString &name, const QString &caption);
    MenuItem *appendItem(const QString &menuName, const QString &name, const QString &caption, const QString &shortcut,
                         MenuItemKind kind, bool autoEnable);

    const QList<MenuItem *> &menus() const { return m_menus; }
    // The first item of that name, searching the menus in order.
    MenuItem *item(const QString &name) const;

    void attachTo(QMainWindow *window);

    // Recomputes every item's enabled state: before a menu opens and before a
    // keyboard shortcut is matched.
    void updateEnabling();
    // Routes a chosen item: the window in front, else the application.
    void choose(const QString &name);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillBar(QMenuBar *bar);
    MenuItem *findMenu(const QString &name) const;
    void runTextCommand(const QString &name);

    QList<MenuItem *> m_menus;
    bool m_updating = false;
};

} // namespace platform
