#pragma once

#include "platform/ui/window.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QString>

namespace platform {

// The protocol every small dialog shares: the caller shows it modally; a
// button stores its token in the result and hides the dialog; the caller reads
// the result, then closes the dialog or leaves it hidden for the next use.
// One push button is the default button (Return), one the cancel button (Escape).
template <class W>
class SmallDialog : public WindowOf<QDialog, W> {
public:
    // The result token: "OK", "Cancel", "Save", "NoSave", "Dont"; "" in a new instance.
    QString buttonpressed;

    // Stores the token and hides the dialog, which ends the caller's modal wait.
    void endWith(const QString &token)
    {
        buttonpressed = token;
        this->Hide();
    }

    QPushButton *defaultButton() const { return m_default; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    SmallDialog() { this->setModal(true); }

    void setDefaultButton(QPushButton *button)
    {
        m_default = button;
        button->setAutoDefault(false);
        button->setDefault(true);
    }
    void setCancelButton(QPushButton *button)
    {
        m_cancel = button;
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            if (m_default && m_default->isVisible() && m_default->isEnabled())
                m_default->click();
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    // Escape (and Qt's own reject) press the cancel button; a dialog without
    // one reacts to Escape as to its close box.
    void reject() override
    {
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled()) {
            m_cancel->click();
            return;
        }
        Escape();
    }
    virtual void Escape() { this->Close(); }

private:
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
};

} // namespace platform
