/*
 * Builds the menus once and shares their actions among every window's Qt menu bar, keeping each
 * item's enabled state current before a menu opens or a modified key press is matched as a
 * shortcut. updateEnabling starts every item disabled, then enables Quit, the Edit text commands
 * the focused text widget can carry out, and auto-enabled items that the front window or the
 * application has a handler for; the program's EnableMenuItems events run last. choose repeats
 * that enabling, then routes an enabled item to quitting, to the focused text widget, to the front
 * window's handlers or to the application's handlers, in that order. MenuBar owns the MenuItem
 * objects, and its QActions are QObject children of the bar.
 */
#include "platform/ui/menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <type_traits>

namespace platform {

namespace {

// Items with these names are enabled by, and carried out on, the focused text widget before any
// handler is asked.
const QStringList kTextCommands
    = {QStringLiteral("EditUndo"),  QStringLiteral("EditCut"),   QStringLiteral("EditCopy"),
       QStringLiteral("EditPaste"), QStringLiteral("EditClear"), QStringLiteral("EditSelectAll")};

// An empty shortcut gives an empty sequence, so the action has no shortcut.
QKeySequence toKeySequence(const QString &shortcut)
{
    if (shortcut.isEmpty())
        return {};
    QString portable = shortcut;
    // PortableText reads "Ctrl" as the platform's primary modifier (Command on macOS), so "Cmd+X"
    // becomes that modifier everywhere.
    portable.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence(portable, QKeySequence::PortableText);
}

// What the focused text field can do with each Edit command.
bool textCommandApplies(const QString &name, QWidget *focus)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        const bool editable = !line->isReadOnly();
        if (name == QLatin1String("EditUndo"))
            return editable && line->isUndoAvailable();
        if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear"))
            return editable && line->hasSelectedText();
        // Copying is refused from a field whose echo mode hides its text, such as a password
        // field.
        if (name == QLatin1String("EditCopy"))
            return line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        if (name == QLatin1String("EditPaste"))
            return editable;
        // The remaining command, EditSelectAll, applies whenever the field holds any text.
        return !line->text().isEmpty();
    }
    QTextCursor cursor;
    bool editable = false;
    bool undo = false;
    bool empty = true;
    if (auto *edit = qobject_cast<QTextEdit *>(focus)) {
        cursor = edit->textCursor();
        editable = !edit->isReadOnly();
        undo = edit->document()->isUndoAvailable();
        empty = edit->document()->isEmpty();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        cursor = plain->textCursor();
        editable = !plain->isReadOnly();
        undo = plain->document()->isUndoAvailable();
        empty = plain->document()->isEmpty();
    } else {
        // Any other focused widget, or none, takes no text command, so the item depends on
        // handlers alone.
        return false;
    }
    if (name == QLatin1String("EditUndo"))
        return editable && undo;
    if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear"))
        return editable && cursor.hasSelection();
    if (name == QLatin1String("EditCopy"))
        return cursor.hasSelection();
    if (name == QLatin1String("EditPaste"))
        return editable;
    // EditSelectAll: any text at all.
    return !empty;
}

} // namespace

void MenuItem::setEnabled(bool enabled)
{
    // A menu has no action, so this does nothing for it.
    if (action)
        action->setEnabled(enabled);
}

ApplicationMenus &applicationMenus()
{
    // Created on first call and shared by every MenuBar for the rest of the run.
    static ApplicationMenus menus;
    return menus;
}

MenuBar::MenuBar()
{
    // Enabling must be current before a shortcut is matched: Qt offers every
    // key press as a ShortcutOverride first, which an application filter sees.
    qApp->installEventFilter(this);
}

MenuBar::~MenuBar()
{
    // Items and menus are deleted here; their actions are children of this object and go with it.
    for (MenuItem *menu : std::as_const(m_menus)) {
        qDeleteAll(menu->children);
        delete menu;
    }
}

MenuItem *MenuBar::appendMenu(const QString &name, const QString &caption)
{
    auto *menu = new MenuItem;
    menu->name = name;
    menu->caption = caption;
    menu->isMenu = true;
    m_menus.append(menu);
    return menu;
}

MenuItem *MenuBar::appendItem(const QString &menuName, const QString &name, const QString &caption,
                              const QString &shortcut, MenuItemKind kind, bool autoEnable)
{
    auto *item = new MenuItem;
    item->name = name;
    item->caption = caption;
    item->kind = kind;
    item->autoEnable = autoEnable;
    // A separator's caption "-" is only its mark: Qt would draw it beside the line.
    item->action = new QAction(kind == MenuItemKind::Separator ? QString() : caption, this);
    item->action->setObjectName(name);
    if (kind == MenuItemKind::Separator) {
        item->action->setSeparator(true);
    } else {
        item->shortcut = shortcut;
        item->action->setShortcut(toKeySequence(shortcut));
        // Shortcuts reach the program whichever of its windows is in front,
        // and are held back while a modal dialog runs.
        item->action->setShortcutContext(Qt::ApplicationShortcut);
        // Items other than Quit start disabled until updateEnabling finds a reason to enable them.
        item->action->setEnabled(kind == MenuItemKind::Quit);
        // Captures the name, not the item, so choose looks the item up again and rechecks its
        // enabling.
        connect(item->action, &QAction::triggered, this, [this, name] { choose(name); });
    }
    MenuItem *menu = findMenu(menuName);
    // With an unknown menu name the item still gets an action, but belongs to no menu, so no bar
    // shows it and item() cannot find it.
    Q_ASSERT(menu);
    if (menu)
        menu->children.append(item);
    return item;
}

MenuItem *MenuBar::findMenu(const QString &name) const
{
    // The first menu with that name wins.
    for (MenuItem *menu : m_menus) {
        if (menu->name == name)
            return menu;
    }
    return nullptr;
}

MenuItem *MenuBar::item(const QString &name) const
{
    // Each menu is matched before its own items, then the next menu is searched.
    for (MenuItem *menu : m_menus) {
        if (menu->name == name)
            return menu;
        for (MenuItem *item : menu->children) {
            if (item->name == name)
                return item;
        }
    }
    return nullptr;
}

void MenuBar::attachTo(QMainWindow *window)
{
    auto *bar = new QMenuBar(window);
    window->setMenuBar(bar);
    fillBar(bar);
}

void MenuBar::fillBar(QMenuBar *bar)
{
    // The bar is drawn inside each window rather than in the platform's native bar.
    bar->setNativeMenuBar(false);
    for (MenuItem *menu : std::as_const(m_menus)) {
        QMenu *qmenu = bar->addMenu(menu->caption);
        qmenu->setObjectName(menu->name);
        for (MenuItem *item : std::as_const(menu->children))
            qmenu->addAction(item->action);
        // Enabling is recomputed each time one of this bar's menus is about to open.
        connect(qmenu, &QMenu::aboutToShow, this, &MenuBar::updateEnabling);
    }
}

void MenuBar::updateEnabling()
{
    // A call made while an update runs, for example from the program's events below, returns at
    // once.
    if (m_updating)
        return;
    m_updating = true;
    Window *front = frontWindow();
    QWidget *focus = QApplication::focusWidget();
    ApplicationMenus &app = applicationMenus();
    for (MenuItem *menu : std::as_const(m_menus)) {
        for (MenuItem *item : std::as_const(menu->children)) {
            if (item->kind == MenuItemKind::Separator)
                continue;
            // Every item starts disabled on each pass, so one stays enabled only if a rule below
            // or the program's events enable it.
            bool enabled = false;
            if (item->kind == MenuItemKind::Quit)
                enabled = true;
            else if (kTextCommands.contains(item->name))
                enabled = textCommandApplies(item->name, focus);
            // An Edit command the text widget cannot do may still be enabled by a handler:
            // EditCopy with no selection is enabled when the front window handles EditCopy.
            if (!enabled && item->autoEnable)
                enabled = (front && front->menuHandlers().has(item->name)) || app.handlers.has(item->name);
            item->setEnabled(enabled);
        }
    }
    // The program's enable-menu events only ever enable.
    if (front)
        guard("EnableMenuItems", [front] { front->Event_EnableMenuItems(); });
    if (app.enableMenuItems)
        guard("EnableMenuItems", app.enableMenuItems);
    m_updating = false;
}

void MenuBar::choose(const QString &name)
{
    // Enabling is recomputed so that the check below sees the current focus and handlers, however
    // the action was triggered.
    updateEnabling();
    MenuItem *chosen = item(name);
    if (!chosen || !chosen->enabled())
        return;
    if (chosen->kind == MenuItemKind::Quit) {
        // Without a bound quit, closing every window stands in for quitting.
        if (applicationMenus().quit)
            guard("Quit", applicationMenus().quit);
        else
            QApplication::closeAllWindows();
        return;
    }
    // A text command goes to the focused widget only when it applies there; otherwise it falls
    // through to the handlers.
    if (kTextCommands.contains(name) && textCommandApplies(name, QApplication::focusWidget())) {
        runTextCommand(name);
        return;
    }
    // The application's handlers run only when the front window has none for this name.
    if (Window *front = frontWindow(); front && front->menuHandlers().run(name))
        return;
    applicationMenus().handlers.run(name);
}

void MenuBar::runTextCommand(const QString &name)
{
    // A generic lambda, instantiated once for each widget type; if constexpr is needed because
    // QLineEdit has del() but no textCursor().
    auto apply = [&name](auto *edit) {
        if (name == QLatin1String("EditUndo"))
            edit->undo();
        else if (name == QLatin1String("EditCut"))
            edit->cut();
        else if (name == QLatin1String("EditCopy"))
            edit->copy();
        else if (name == QLatin1String("EditPaste"))
            edit->paste();
        else if (name == QLatin1String("EditClear")) {
            // Clear is offered only with a selection, which it deletes.
            if constexpr (std::is_same_v<decltype(edit), QLineEdit *>)
                edit->del();
            else
                edit->textCursor().removeSelectedText();
        } else
            edit->selectAll();
    };
    // If the focused widget is no text widget, nothing happens.
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        apply(line);
    else if (auto *edit = qobject_cast<QTextEdit *>(focus))
        apply(edit);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        apply(plain);
}

bool MenuBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only presses with Ctrl, Meta or Alt recompute enabling, so plain typing does not; a
        // shortcut without these modifiers is matched against the last computed state.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
            updateEnabling();
    }
    // The event is never consumed here.
    return QObject::eventFilter(watched, event);
}

} // namespace platform
