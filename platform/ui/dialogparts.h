#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/smalldialog.h"
#include "platform/ui/textfield.h"

#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The pieces the program's windows are built from, laid out to a design of
// fixed pixel positions: named controls in their designed fonts and colours,
// and for the small windows the frame, the icon, labels, fields and buttons at
// their designed places. Controls are made in the order of the calls, which is
// also their tab order; a control made here without a window is given one
// where it is placed.
namespace dialogparts {

// Gives a control its name from the design (tests and handlers find it by it).
template <class Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}
// Names a control and sets the font it is drawn in.
template <class Control>
Control *named(Control *control, const char *name, const QFont &font)
{
    named(control, name);
    control->setFont(font);
    return control;
}

// Draws a control's text in a colour of its own rather than the palette's.
template <class Control>
Control *colored(Control *control, const QColor &color)
{
    platform::setTextColor(control, color);
    return control;
}

// Puts a control into the window at its designed place; a control made
// without a parent is given the window.
template <class Control>
Control *placed(QWidget *window, Control *control, QRect place)
{
    if (control->parentWidget() != window)
        control->setParent(window);
    control->setGeometry(place);
    return control;
}
// Names a control and puts it into the window at its designed place.
template <class Control>
Control *placed(QWidget *window, Control *control, const char *name, QRect place)
{
    return placed(window, named(control, name), place);
}

// Controls made without a window, each named and in its font.
// A label: titles and names are shown as typed, never as markup.
QLabel *label(const char *name, const QString &text, const QFont &font,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
platform::TextField *field(const char *name, const QFont &font);
// A button that Return does not press unless it is made the default one.
QPushButton *button(const char *name, const QString &caption, const QFont &font);
// A popup menu showing the first of its items.
QComboBox *popup(const char *name, const QStringList &items, const QFont &font);
// A canvas showing a picture (none for nullptr).
platform::Canvas *canvas(const char *name, const platform::Picture &picture);
// A sunken horizontal line between groups of controls.
QFrame *separator(const char *name);

// A small window's frame and its pieces at their designed places: black
// labels, fields and buttons in the system font.
void frame(QWidget *dialog, QSize size, const QString &title);
// The program's icon, "Canvas1", at the top left.
platform::Canvas *icon(QWidget *dialog);
QLabel *label(QWidget *dialog, const char *name, const QString &text, QRect place, const QFont &font);
QLineEdit *field(QWidget *dialog, const char *name, QRect place);
QPushButton *button(QWidget *dialog, const char *name, const QString &caption, QRect place);
// Binds a button's click to its Action handler.
void onClick(QPushButton *button, const char *handler, std::function<void()> action);

} // namespace dialogparts

// A small dialog whose buttons hide it with an answer. Closing it by its close
// box answers "Cancel", as its cancel button does, and keeps the instance, so
// the caller never reads an empty answer or one left from an earlier use.
template <class W>
class AnsweringDialog : public platform::SmallDialog<W> {
protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (event->spontaneous() && this->isVisible() && !platform::isQuitting()) {
            event->ignore();
            this->reject(); // presses the cancel button
            return;
        }
        platform::SmallDialog<W>::closeEvent(event);
    }
    // Escape while the cancel button is hidden or disabled answers as it would.
    void Escape() override { this->endWith(QStringLiteral("Cancel")); }
};

// A small dialog that asks one question with the program's icon beside it and
// OK and Cancel below it: "OK" or "Cancel".
template <class W>
class OkCancelDialog : public AnsweringDialog<W> {
public:
    QPushButton *okBtn = nullptr;
    QLabel *StaticText5 = nullptr;
    QPushButton *CancelBtn = nullptr;
    platform::Canvas *Canvas1 = nullptr;
    QLabel *StaticText1 = nullptr;

    void Layout() override { dialogparts::frame(this, {452, 134}, QStringLiteral("Untitled")); }
    void CreateControls() override { static_cast<W *>(this)->CreateControls0(); }

    void okBtn_Action() { this->endWith(QStringLiteral("OK")); }
    void CancelBtn_Action() { this->endWith(QStringLiteral("Cancel")); }

protected:
    // The question in the system font, `questionWidth` wide, and a line about it in the small one.
    void createQuestion(const QString &question, int questionWidth, const QString &detail)
    {
        using namespace dialogparts;
        okBtn = button(this, "okBtn", QStringLiteral("OK"), {352, 90, 80, 20});
        StaticText5 = label(this, "StaticText5", question, {96, 20, questionWidth, 20}, platform::systemFont());
        CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"), {260, 90, 80, 20});
        Canvas1 = icon(this);
        StaticText1 = label(this, "StaticText1", detail, {96, 52, 336, 20}, platform::smallSystemFont());

        this->setDefaultButton(okBtn);
        this->setCancelButton(CancelBtn);
        onClick(okBtn, "okBtn_Action", [this] { okBtn_Action(); });
        onClick(CancelBtn, "CancelBtn_Action", [this] { CancelBtn_Action(); });
    }
};
