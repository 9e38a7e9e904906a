#include "platform/ui/dialogparts.h"

#include "platform/ui/resourcepicture.h"
#include "platform/ui/textfield.h"

namespace dialogparts {

void frame(QWidget *dialog, QSize size, const QString &title)
{
    dialog->setWindowTitle(title);
    dialog->resize(size);
    dialog->setMinimumSize(64, 64);
    dialog->setMaximumSize(32000, 32000);
}

platform::Canvas *icon(QWidget *dialog)
{
    auto *canvas = placed(dialog, new platform::Canvas(dialog), "Canvas1", {20, 14, 64, 64});
    canvas->setBackdrop(ResourcePicture::blogicon64());
    return canvas;
}

QLabel *label(QWidget *dialog, const char *name, const QString &text, QRect place, const QFont &font)
{
    auto *l = placed(dialog, new QLabel(text, dialog), name, place);
    // Callers put titles and names into these labels: shown as typed, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    platform::setTextColor(l, Qt::black);
    return l;
}

QLineEdit *field(QWidget *dialog, const char *name, QRect place)
{
    auto *f = placed(dialog, new platform::TextField(dialog), name, place);
    f->setFont(platform::systemFont());
    return f;
}

QPushButton *button(QWidget *dialog, const char *name, const QString &caption, QRect place)
{
    auto *b = placed(dialog, new QPushButton(caption, dialog), name, place);
    b->setFont(platform::systemFont());
    b->setAutoDefault(false);
    return b;
}

void onClick(QPushButton *button, const char *handler, std::function<void()> action)
{
    platform::bind(button, &QPushButton::clicked, handler, [action = std::move(action)](bool) { action(); });
}

} // namespace dialogparts
