#include "inspector/ui/inspection.h"

#include "app/ui/resourcepicture.h"
#include "blog/ui/main.h"
#include "inspector/palettevalues.h"
#include "platform/dates.h"
#include "platform/files.h"

#include <QFileInfo>

// Both directions between the palette and the blog in the main window.

namespace {

const QColor kWhite(255, 255, 255);

bool sameColour(const QColor &a, const QColor &b)
{
    return (a.rgb() & 0xFFFFFF) == (b.rgb() & 0xFFFFFF);
}

const QStringList &timeZones()
{
    static const QStringList zones = {QStringLiteral("GMT"), QStringLiteral("EST"), QStringLiteral("CST"),
                                      QStringLiteral("MST"), QStringLiteral("PST")};
    return zones;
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

// What an editor well shows for a path the palette stored.
platform::Picture wellPicture(const QString &path)
{
    if (platform::fileFromPath(path).isEmpty())
        return ResourcePicture::emptyimage();
    return platform::fileExists(path) ? platform::loadPicture(path) : ResourcePicture::missingpict();
}

} // namespace

void Inspection::getTimeZone(const QString &zone)
{
    editOff = true;
    const int known = int(timeZones().indexOf(zone));
    if (known >= 0) {
        TimeZonePopup->setCurrentIndex(known);
        while (TimeZonePopup->count() > timeZones().size())
            TimeZonePopup->removeItem(TimeZonePopup->count() - 1);
    } else {
        // A zone of the blog's own stays selectable, so that no commit replaces it.
        const int extra = int(timeZones().size());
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
        main.loadLinks();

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
    // The password goes no further than the blog in memory; saving hands it to the credential store.
    store(main.domainpass, domainpass);
    if (store(main.blogmasthead, blogmasthead))
        main.drawMasthead();

    // A count or length that is no whole number leaves the blog's value and shows it again.
    if (const std::optional<int> length = palette::readWholeNumber(ArticleLength->text())) {
        if (store(main.articleLength, *length) && main.Blog->listIndex() >= 0) {
            const qsizetype tag = main.BlogEntry->toPlainText().indexOf(QLatin1Char('<')) + 1;
            main.warningText->setVisible(tag >= 1 && tag < main.articleLength);
        }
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
        } else if (store(main.selectedEntry, name)) {
            main.Blog->setCell(row, TitleCell, name);
            main.Headline->setText(name);
        }

        row = main.Blog->listIndex();
        if (row >= 0 && EntryDate->text() != main.Blog->cell(row, DateCell)) {
            main.Blog->setCell(row, DateCell, EntryDate->text());
            if (const QDate day = platform::parseDate(EntryDate->text()); day.isValid())
                main.EntryDate->setText(platform::longDate(day));
            changed = true;
        }

        row = main.Blog->listIndex();
        if (row >= 0 && store(main.mastheadPath, mastheadpath)) {
            main.Blog->setCell(row, MastheadCell, mastheadpath);
            main.Canvas2->setBackdrop(wellPicture(mastheadpath));
        }
        row = main.Blog->listIndex();
        if (row >= 0 && store(main.imagepath, imagepath)) {
            main.Blog->setCell(row, PictureCell, imagepath);
            main.Canvas1->setBackdrop(wellPicture(imagepath));
        }
    }

    if (changed)
        main.setToSave();
}
