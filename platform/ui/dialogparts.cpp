/*
 * Builds the controls of the program's designed windows. Each builder that takes no window makes
 * one control, named and given a font through named(). Each builder that takes a dialog calls the
 * matching one and puts the result at its designed rectangle through placed(); labels are also
 * coloured black. The dialog's size and title come from frame(), and button clicks go through
 * onClick to the platform's guarded binding.
 */
#include "platform/ui/dialogparts.h"

#include "platform/ui/resourcepicture.h"

namespace dialogparts {

QLabel *label(const char *name, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    auto *l = named(new QLabel(text), name, font);
    // Plain text keeps a typed title or name from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignment);
    return l;
}

platform::TextField *field(const char *name, const QFont &font)
{
    return named(new platform::TextField, name, font);
}

QPushButton *button(const char *name, const QString &caption, const QFont &font)
{
    auto *b = named(new QPushButton(caption), name, font);
    // Without auto-default, Return only presses the dialog's chosen default button.
    b->setAutoDefault(false);
    return b;
}

QComboBox *popup(const char *name, const QStringList &items, const QFont &font)
{
    auto *p = named(new QComboBox, name, font);
    p->addItems(items);
    p->setCurrentIndex(0);
    return p;
}

platform::Canvas *canvas(const char *name, const platform::Picture &picture)
{
    auto *c = named(new platform::Canvas, name);
    c->setBackdrop(picture);
    return c;
}

QFrame *separator(const char *name)
{
    auto *s = named(new QFrame, name);
    s->setFrameShape(QFrame::HLine);
    s->setFrameShadow(QFrame::Sunken);
    return s;
}

void frame(QWidget *dialog, QSize size, const QString &title)
{
    dialog->setWindowTitle(title);
    dialog->resize(size);
    dialog->setMinimumSize(64, 64);
    dialog->setMaximumSize(32000, 32000);
}

platform::Canvas *icon(QWidget *dialog)
{
    // The icon is always the 64-pixel program picture at 20,14, named "Canvas1".
    return placed(dialog, canvas("Canvas1", ResourcePicture::blogicon64()), {20, 14, 64, 64});
}

QLabel *label(QWidget *dialog, const char *name, const QString &text, QRect place, const QFont &font)
{
    return placed(dialog, colored(label(name, text, font), Qt::black), place);
}

QLineEdit *field(QWidget *dialog, const char *name, QRect place)
{
    return placed(dialog, field(name, platform::systemFont()), place);
}

QPushButton *button(QWidget *dialog, const char *name, const QString &caption, QRect place)
{
    return placed(dialog, button(name, caption, platform::systemFont()), place);
}

void onClick(QPushButton *button, const char *handler, std::function<void()> action)
{
    // The clicked signal's checked flag is dropped; an error thrown by the action is reported
    // under the handler's name.
    platform::bind(button, &QPushButton::clicked, handler, [action = std::move(action)](bool) { action(); });
}

} // namespace dialogparts
