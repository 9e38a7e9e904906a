/*
 * Shows the application's two text encodings as choices in two popups and writes the user's choice
 * back. Event_Open turns each encoding into a popup item with itemOf. OK turns the items back with
 * encodingOf, stores them in the application object, has it save its preferences and closes.
 * Cancel closes and changes nothing. Both conversions use the same table, so an item chosen and
 * saved shows as the same item when the dialog opens again.
 */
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
    // The search starts at 1 because item 0 names no encoding. Any encoding no item names falls
    // through to item 0. When the system default is itself UTF-8, the default equals item 1's
    // encoding and so shows as item 1, not item 0.
    for (int i = 1; i < int(std::size(kItems)); ++i) {
        if (encoding == TextEncoding::fromName(QString::fromLatin1(kItems[i].internetName)))
            return i;
    }
    return 0;
}

TextEncoding encodingOf(int item)
{
    // An index outside the table, such as the -1 of a popup with nothing chosen, gives the system
    // default, as item 0 does.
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
    using namespace dialogparts;
    QStringList items;
    for (const EncodingItem &item : kItems)
        items << QString::fromUtf8(item.text);
    auto popupAt = [&](const char *name, QRect designed) {
        return placed(this, popup(name, items, platform::systemFont(13)), designed);
    };

    okBtn1 = button(this, "okBtn1", QStringLiteral("OK"), {211, 118, 69, 20});
    setDefaultButton(okBtn1);
    cancelBtn1 = button(this, "cancelBtn1", QStringLiteral("Cancel"), {130, 118, 69, 20});
    setCancelButton(cancelBtn1);

    StaticText1
        = label(this, "StaticText1", QStringLiteral("Text Encoding:"), {20, 14, 100, 20}, platform::systemFont(13));
    PopupMenu1 = popupAt("PopupMenu1", {72, 46, 208, 20});
    StaticText2 = label(this, "StaticText2", QStringLiteral("Open:"), {20, 46, 40, 20}, platform::systemFont(13));
    PopupMenu2 = popupAt("PopupMenu2", {72, 78, 208, 20});
    StaticText3 = label(this, "StaticText3", QStringLiteral("Save:"), {20, 78, 40, 20}, platform::systemFont(13));

    onClick(okBtn1, "okBtn1_Action", [this] { okBtn1_Action(); });
    onClick(cancelBtn1, "cancelBtn1_Action", [this] { cancelBtn1_Action(); });
}

void PreferencesPanel::Event_Open()
{
    PopupMenu1->setCurrentIndex(itemOf(App::instance()->openTextEncoding));
    PopupMenu2->setCurrentIndex(itemOf(App::instance()->saveTextEncoding));
}

void PreferencesPanel::okBtn1_Action()
{
    App *app = App::instance();
    // The choice is stored before writePrefs, which writes whatever the application object holds.
    // If the file cannot be written, the chosen encodings still hold for the rest of the session.
    app->openTextEncoding = encodingOf(PopupMenu1->currentIndex());
    app->saveTextEncoding = encodingOf(PopupMenu2->currentIndex());
    app->writePrefs();
    Close();
}

void PreferencesPanel::cancelBtn1_Action()
{
    Close();
}
