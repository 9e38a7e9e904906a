/*
 * Handles the inputs of the server, entry and front-page panes; each of them ends in
 * inspectorspeaks. The server fields first copy their text into domainpath, domainuser or
 * domainpass, but only while mayCommit allows. The other fields call inspectorspeaks directly. A
 * KeyDown commits through the same handler as losing the focus, so Enter or Return behaves like
 * leaving the field. Picture buttons store the full path and show only the file name. The number
 * arrows restore the blog's value when the text is not a whole number.
 */
#include "inspector/ui/inspection.h"

#include "blog/ui/main.h"
#include "inspector/palettevalues.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

// The inputs of the server, entry and front-page panes: each one commits.

bool Inspection::isCommitKey(const QString &key)
{
    // Character 3 stands for Enter and 13 for Return.
    return key == QString(QChar(3)) || key == QString(QChar(13));
}

bool Inspection::commitOnKey(const QString &key, void (Inspection::*commit)())
{
    // Returning false means no key is ever withheld, so the field still receives the commit key.
    if (isCommitKey(key))
        (this->*commit)();
    // The key goes on to the field, commit key or not.
    return false;
}

platform::TextField *Inspection::fieldBeingTyped() const
{
    // Null when nothing has focus or the focus is not a TextField.
    auto *field = dynamic_cast<platform::TextField *>(QApplication::focusWidget());
    // The field must belong to this palette, must hold changed text, and the palette must not be
    // closing.
    if (!field || field->window() != this || !field->holdsTyping() || !mayCommit())
        return nullptr;
    return field;
}

void Inspection::finishTyping()
{
    if (platform::TextField *field = fieldBeingTyped())
        field->finishTyping();
}

// Text fields commit on Enter, on Return and on every loss of the focus; the
// key still goes to the field.

bool Inspection::TheDomainpath_KeyDown(const QString &key)
{
    // Using the LostFocus handler keeps its mayCommit check for key commits as well.
    return commitOnKey(key, &Inspection::TheDomainpath_LostFocus);
}

void Inspection::TheDomainpath_LostFocus()
{
    if (!mayCommit())
        return;
    domainpath = TheDomainpath->text();
    inspectorspeaks();
}

bool Inspection::TheUsername_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::TheUsername_LostFocus);
}

void Inspection::TheUsername_LostFocus()
{
    if (!mayCommit())
        return;
    domainuser = TheUsername->text();
    inspectorspeaks();
}

bool Inspection::ThePassword_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::ThePassword_LostFocus);
}

void Inspection::ThePassword_LostFocus()
{
    if (!mayCommit())
        return;
    domainpass = ThePassword->text();
    inspectorspeaks();
}

bool Inspection::EntryName_KeyDown(const QString &key)
{
    // Commits without a mayCommit check, unlike the server fields.
    return commitOnKey(key, &Inspection::inspectorspeaks);
}

void Inspection::EntryName_LostFocus()
{
    inspectorspeaks();
}

bool Inspection::EntryDate_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::inspectorspeaks);
}

void Inspection::EntryDate_LostFocus()
{
    inspectorspeaks();
}

bool Inspection::EntryImage_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::inspectorspeaks);
}

void Inspection::EntryImage_LostFocus()
{
    inspectorspeaks();
}

bool Inspection::EntryMasthead_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::inspectorspeaks);
}

void Inspection::EntryMasthead_LostFocus()
{
    inspectorspeaks();
}

bool Inspection::ArticleCount_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::inspectorspeaks);
}

void Inspection::ArticleCount_LostFocus()
{
    inspectorspeaks();
}

bool Inspection::ArticleLength_KeyDown(const QString &key)
{
    return commitOnKey(key, &Inspection::inspectorspeaks);
}

void Inspection::ArticleLength_LostFocus()
{
    inspectorspeaks();
}

// ---- pictures ----

QString Inspection::chooseJpeg()
{
    // An empty result means the dialog was cancelled.
    const QString file = platform::dialogs().openFile(QStringLiteral("image/jpeg"));
    if (file.isEmpty())
        return {};
    // For example, /img/old/../a.jpg becomes /img/a.jpg.
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

void Inspection::PushButton1_Action()
{
    const QString file = chooseJpeg();
    if (file.isEmpty())
        return;
    // The field shows only the file name, while blogmasthead keeps the full path.
    TheMasthead->setText(QFileInfo(file).fileName());
    blogmasthead = file;
    inspectorspeaks();
}

void Inspection::PushButton2_Action()
{
    const QString file = chooseJpeg();
    if (file.isEmpty())
        return;
    EntryImage->setText(QFileInfo(file).fileName());
    imagepath = file;
    // The entry's masthead stays as the main window holds it, whatever the palette was shown.
    mastheadpath = Main::instance()->mastheadPath;
    inspectorspeaks();
}

void Inspection::PushButton3_Action()
{
    const QString file = chooseJpeg();
    if (file.isEmpty())
        return;
    EntryMasthead->setText(QFileInfo(file).fileName());
    mastheadpath = file;
    inspectorspeaks();
}

// ---- numbers ----

void Inspection::stepNumber(platform::TextField *field, int step, std::optional<int> floor, int blogValue)
{
    // For example, text "abc" is replaced by the blog's value and nothing is committed.
    const std::optional<int> n = palette::readWholeNumber(field->text());
    if (!n) {
        field->setText(QString::number(blogValue));
        return;
    }
    // Only a valid number is stepped and committed.
    field->setText(QString::number(palette::steppedNumber(*n, step, floor)));
    inspectorspeaks();
}

void Inspection::UpDownArrows1_Up()
{
    stepNumber(ArticleCount, 1, std::nullopt, Main::instance()->articleCount);
}

void Inspection::UpDownArrows1_Down()
{
    // Article count steps by 1, with 0 as the floor going down.
    stepNumber(ArticleCount, -1, 0, Main::instance()->articleCount);
}

void Inspection::UpDownArrows2_Up()
{
    stepNumber(ArticleLength, 5, std::nullopt, Main::instance()->articleLength);
}

void Inspection::UpDownArrows2_Down()
{
    // Excerpt length steps by 5, with 40 as the floor going down.
    stepNumber(ArticleLength, -5, 40, Main::instance()->articleLength);
}

// ---- time zone and page colour ----

void Inspection::TimeZonePopup_Change()
{
    // editOff is set while the palette's own code fills the popup, so those fills do not commit.
    if (editOff)
        return;
    inspectorspeaks();
}

void Inspection::bgColorOn_Action()
{
    // Checking only enables the swatch. Unchecking resets the colour to white and writes it to the
    // blog.
    const bool on = bgColorOn->isChecked();
    bgColor->setEnabled(on);
    if (on)
        return;
    theBgColor = QColor(255, 255, 255);
    if (PagePanel1->currentIndex() == FrontPagePane)
        bgColor->update();
    Main *main = Main::instance();
    // Only rgb() is compared, so a difference in alpha alone writes nothing and does not mark the
    // blog for saving.
    if (main->thebgColor.rgb() != theBgColor.rgb()) {
        main->thebgColor = theBgColor;
        main->setToSave();
    }
}

void Inspection::bgColor_MouseUp(int, int)
{
    // If pickColor returns false, nothing is committed.
    if (!bgColor->pickColor(theBgColor))
        return;
    inspectorspeaks();
}
