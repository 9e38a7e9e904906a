#include "platform/ui/textfield.h"

#include "platform/ui/handler.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>

namespace platform {

void takeAnyLength(QLineEdit *field)
{
    field->setMaxLength(std::numeric_limits<int>::max());
}

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    takeAnyLength(this);
}

QString TextField::keyText(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Return:
        return QString(QChar(13));
    default:
        return event->text().left(1);
    }
}

bool TextField::holdsTyping() const
{
    return isModified() && LostFocus;
}

void TextField::finishTyping()
{
    if (!holdsTyping())
        return;
    // Once is enough: the next command finds nothing new to take.
    setModified(false);
    guard("LostFocus", [this] { LostFocus(); });
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if (KeyDown) {
        const QString key = keyText(event);
        if (guard("KeyDown", [&] { return KeyDown(key); })) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The field's own context menu takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // Leaving takes what was typed: the field holds no typing until the user types again.
    setModified(false);
    if (LostFocus)
        guard("LostFocus", [this] { LostFocus(); });
}

} // namespace platform
