#include "inspector/ui/inspection.h"

#include "blog/ui/main.h"
#include "inspector/palettevalues.h"
#include "platform/files.h"

#include <QFileInfo>

// Both directions between the palette and the blog in the main window.

namespace {

const QColor kWhite(255, 255, 255);

bool sameColour(const QColor &a, const QColor &b)
{
    return (a.rgb() & 0xFFFFFF) == (b.rgb() & 0xFFFFFF);
}

// The selected entry's row, or -1 when the palette is to treat the blog as
// having none: no selected row, or a selected entry without a title.
int entryRow(const Main &main)
{
    if (main.selectedEntry.isEmpty())
        return -1;
    return main.Blog->listIndex();
}

// A picture path as the palette holds it: an existing file by its absolute path.
QString heldPath(const QString &path)
{
    return platform::fileExists(path) ? platform::fileFromPath(path) : path;
}

} // namespace

void Inspection::getTimeZone(const QString &zone)
{
    editOff = true;
    const int known = int(palette::timeZones().indexOf(zone));
    if (known >= 0) {
        TimeZonePopup->setCurrentIndex(known);
        while (TimeZonePopup->count() > palette::timeZones().size())
            TimeZonePopup->removeItem(TimeZonePopup->count() - 1);
    } else {
        // A zone of the blog's own stays selectable, so that no commit replaces it.
        const int extra = int(palette::timeZones().size());
        if (TimeZonePopup->count() > extra)
            TimeZonePopup->setItemText(extra, zone);
        else
            TimeZonePopup->addItem(zone);
        TimeZonePopup->setCurrentIndex(extra);
    }
    editOff = false;
}

void Inspection::loadFrom(Main &main)
{
    domainpath = main.domainpath;
    TheDomainpath->setText(domainpath);
    domainuser = main.domainuser;
    TheUsername->setText(domainuser);
    domainpass = main.domainpass;
    ThePassword->setText(domainpass);
    ArticleCount->setText(QString::number(main.articleCount));
    ArticleLength->setText(QString::number(main.articleLength));
    getTimeZone(main.timeZone);

    theBgColor = main.thebgColor;
    bgColorOn->setChecked(!sameColour(main.thebgColor, kWhite));
    bgColor->setEnabled(bgColorOn->isChecked());
    const int pane = PagePanel1->currentIndex();
    if (pane == FrontPagePane)
        bgColor->update();
    if (pane == StylePane)
        getTypeElement(selectElement->currentText());
    if (pane == LinksPane)
        loadLinks(main);

    blogmasthead = main.blogmasthead;
    TheMasthead->setText(palette::pictureName(main.blogmasthead));

    const int row = entryRow(main);
    if (row < 0) {
        EntryName->setText(main.selectedBlog.isEmpty() ? QString() : QStringLiteral("-no entry selected-"));
        EntryDate->clear();
        EntryImage->clear();
        EntryMasthead->clear();
        imagepath.clear();
        mastheadpath.clear();
        return;
    }
    EntryName->setText(main.selectedEntry);
    EntryDate->setText(main.Blog->cell(row, DateCell));
    EntryImage->setText(palette::pictureName(main.imagepath));
    imagepath = heldPath(main.imagepath);
    EntryMasthead->setText(palette::pictureName(main.mastheadPath));
    mastheadpath = heldPath(main.mastheadPath);
}

void Inspection::inspectorspeaks()
{
    if (!mayCommit())
        return;
    Main &main = *Main::instance();
    bool changed = false;
    auto store = [&changed](auto &target, const auto &value) {
        if (target == value)
            return false;
        target = value;
        changed = true;
        return true;
    };

    store(main.domainpath, domainpath);
    store(main.domainuser, domainuser);
    // The password is never written into the document, so a new one leaves
    // nothing to save: it goes to the credential store at once.
    if (main.domainpass != domainpass)
        main.keepPassword(domainpass);
    if (store(main.blogmasthead, blogmasthead))
        main.drawMasthead();

    // A count or length that is no whole number leaves the blog's value and shows it again.
    if (const std::optional<int> length = palette::readWholeNumber(ArticleLength->text())) {
        if (store(main.articleLength, *length) && main.Blog->listIndex() >= 0)
            main.updateExcerptWarning();
    } else {
        ArticleLength->setText(QString::number(main.articleLength));
    }
    if (const std::optional<int> count = palette::readWholeNumber(ArticleCount->text()))
        store(main.articleCount, *count);
    else
        ArticleCount->setText(QString::number(main.articleCount));

    store(main.timeZone, TimeZonePopup->currentText());
    if (!sameColour(theBgColor, main.thebgColor)) {
        main.thebgColor = QColor(theBgColor.rgb());
        changed = true;
    }

    if (int row = entryRow(main); row >= 0) {
        // An entry never takes the empty title from here: its later edits would reach the blog's masthead.
        const QString name = EntryName->text();
        if (name.isEmpty()) {
            EntryName->setText(main.selectedEntry);
        } else if (name != main.selectedEntry) {
            main.changeEntryText(row, TitleCell, name, Main::NoDay::KeepsLastDay);
            changed = true;
        }

        row = main.Blog->listIndex();
        if (row >= 0 && EntryDate->text() != main.Blog->cell(row, DateCell)) {
            main.changeEntryText(row, DateCell, EntryDate->text(), Main::NoDay::KeepsLastDay);
            changed = true;
        }

        row = main.Blog->listIndex();
        if (row >= 0 && store(main.mastheadPath, mastheadpath)) {
            main.Blog->setCell(row, MastheadCell, mastheadpath);
            main.Canvas2->setBackdrop(Main::wellPicture(mastheadpath, Main::FolderShows::EmptyImage));
        }
        row = main.Blog->listIndex();
        if (row >= 0 && store(main.imagepath, imagepath)) {
            main.Blog->setCell(row, PictureCell, imagepath);
            main.Canvas1->setBackdrop(Main::wellPicture(imagepath, Main::FolderShows::EmptyImage));
        }
    }

    if (changed)
        main.setToSave();
}
