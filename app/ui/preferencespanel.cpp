#include "app/ui/preferencespanel.h"

#include "app/ui/app.h"
#include "platform/ui/dialogparts.h"
#include "platform/ui/controls.h"

namespace {

// The popup items, in order; item 0 stands for the system default encoding
// and is shown for every encoding the other items do not name.
struct EncodingItem {
    const char *text;
    const char *internetName;
};
const EncodingItem kItems[] = {
    {"System (default)", nullptr},
    {"Unicode (UTF-8)", "UTF-8"},
    {"Western (Mac OS Roman)", "macintosh"},
    {"Western (Windows Latin 1)", "windows-1252"},
};

int itemOf(const TextEncoding &encoding)
{
    for (int i = 1; i < int(std::size(kItems)); ++i) {
        if (encoding == TextEncoding::fromName(QString::fromLatin1(kItems[i].internetName)))
            return i;
    }
    return 0;
}

TextEncoding encodingOf(int item)
{
    if (item <= 0 || item >= int(std::size(kItems)))
        return TextEncoding::systemDefault();
    return TextEncoding::fromName(QString::fromLatin1(kItems[item].internetName));
}

} // namespace

void PreferencesPanel::Layout()
{
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(300, 158);
}

void PreferencesPanel::CreateControls()
{
    CreateControls0();
}

void PreferencesPanel::CreateControls0()
{
    auto label = [&](const char *name, const QString &text, QRect designed) {
        auto *l = new QLabel(text);
        dialogparts::placed(this, l, name, designed);
        l->setFont(platform::systemFont(13));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        platform::setTextColor(l, Qt::black);
        return l;
    };
    auto popup = [&](const char *name, QRect designed) {
        auto *p = new QComboBox;
        dialogparts::placed(this, p, name, designed);
        p->setFont(platform::systemFont(13));
        for (const EncodingItem &item : kItems)
            p->addItem(QString::fromUtf8(item.text));
        p->setCurrentIndex(0);
        return p;
    };

    okBtn1 = new QPushButton(QStringLiteral("OK"));
    dialogparts::placed(this, okBtn1, "okBtn1", {211, 118, 69, 20});
    okBtn1->setFont(platform::systemFont());
    setDefaultButton(okBtn1);

    cancelBtn1 = new QPushButton(QStringLiteral("Cancel"));
    dialogparts::placed(this, cancelBtn1, "cancelBtn1", {130, 118, 69, 20});
    cancelBtn1->setFont(platform::systemFont());
    setCancelButton(cancelBtn1);

    StaticText1 = label("StaticText1", QStringLiteral("Text Encoding:"), {20, 14, 100, 20});
    PopupMenu1 = popup("PopupMenu1", {72, 46, 208, 20});
    StaticText2 = label("StaticText2", QStringLiteral("Open:"), {20, 46, 40, 20});
    PopupMenu2 = popup("PopupMenu2", {72, 78, 208, 20});
    StaticText3 = label("StaticText3", QStringLiteral("Save:"), {20, 78, 40, 20});

    platform::bind(okBtn1, &QPushButton::clicked, "okBtn1_Action", [this](bool) { okBtn1_Action(); });
    platform::bind(cancelBtn1, &QPushButton::clicked, "cancelBtn1_Action", [this](bool) { cancelBtn1_Action(); });
}

void PreferencesPanel::Event_Open()
{
    PopupMenu1->setCurrentIndex(itemOf(App::instance()->openTextEncoding));
    PopupMenu2->setCurrentIndex(itemOf(App::instance()->saveTextEncoding));
}

void PreferencesPanel::okBtn1_Action()
{
    App *app = App::instance();
    app->openTextEncoding = encodingOf(PopupMenu1->currentIndex());
    app->saveTextEncoding = encodingOf(PopupMenu2->currentIndex());
    app->writePrefs();
    Close();
}

void PreferencesPanel::cancelBtn1_Action()
{
    Close();
}
