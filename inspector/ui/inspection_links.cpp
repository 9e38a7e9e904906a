#include "inspector/ui/inspection.h"

#include "blog/ui/upperlayers.h"
#include "blog/ui/main.h"
#include "blog/ui/removemsg.h"
#include "blog/navigationlink.h"
#include "platform/background.h"
#include "platform/ui/dialogs.h"

#include <QScopedValueRollback>

// The links pane: the blog's navigation links. Row i of the list stands for
// element i of the main window's linkString; every change goes straight into
// the blog and the navigation preview.

namespace {

// True while the palette tells the user why a link was refused: the message
// takes the focus from the field, and that must not commit the link again.
bool s_refusing = false;

// Tells why a link cannot be stored; false when it can.
bool refused(const QString &label, const QString &address)
{
    QString why;
    if (const QChar inLabel = refusedInLabel(label); !inLabel.isNull())
        why = QStringLiteral("A link's name cannot hold %1. The link was not stored.").arg(characterName(inLabel));
    else if (const QChar inAddress = refusedInAddress(address); !inAddress.isNull())
        why = QStringLiteral("A link's URL cannot hold %1. The link was not stored.").arg(characterName(inAddress));
    if (why.isEmpty())
        return false;
    const QScopedValueRollback<bool> refusing(s_refusing, true);
    platform::dialogs().message(why);
    return true;
}

} // namespace

void Inspection::loadLinks(Main &main)
{
    theLinks->deleteAllRows();
    if (hasLinks(main.linkString)) {
        for (const QString &element : std::as_const(main.linkString)) {
            platform::backgroundTask();
            const NavigationLink link = splitLink(element);
            theLinks->addRow({link.label, link.address});
        }
    }
    theLinks_Change();
    main.updateNavigation();
}

void Inspection::updateTheLinks()
{
    // Qt takes the focus from a field while the palette closes; that must not reach the blog.
    if (s_refusing || !upperLayers().inspectorIsOpen || openInstance() != this)
        return;
    const QString label = theLink->text();
    if (label.isEmpty() || refused(label, theURL->text()))
        return;
    const QString address = storedAddress(theURL->text());
    int r = theLinks->listIndex();
    if (r >= 0) {
        theLinks->setCell(r, LabelColumn, label);
        theLinks->setCell(r, AddressColumn, address);
    } else {
        for (int i = 0; i < theLinks->rowCount() && r < 0; ++i) {
            if (theLinks->cell(i, LabelColumn) == label)
                r = i;
        }
        if (r < 0) {
            r = theLinks->rowCount();
            theLinks->addRow({label, address});
        } else {
            theLinks->setCell(r, AddressColumn, address);
        }
        theLinks->setListIndex(r);
    }
    // The field shows the address as it is kept.
    if (theURL->text() != address)
        theURL->setText(address);

    Main &main = *Main::instance();
    if (storeLink(main.linkString, r, composeLink(label, address)))
        main.setToSave();
    main.updateNavigation();
}

bool Inspection::theLink_KeyDown(const QString &key)
{
    if (isCommitKey(key))
        updateTheLinks();
    return false;
}

void Inspection::theLink_LostFocus()
{
    updateTheLinks();
}

bool Inspection::theURL_KeyDown(const QString &key)
{
    if (isCommitKey(key))
        updateTheLinks();
    return false;
}

void Inspection::theURL_LostFocus()
{
    updateTheLinks();
}

void Inspection::theLinks_Change()
{
    const int r = theLinks->listIndex();
    theLink->setText(r >= 0 ? theLinks->cell(r, LabelColumn) : QString());
    theURL->setText(r >= 0 ? theLinks->cell(r, AddressColumn) : QString());
    removeLink->setEnabled(r >= 0);
}

void Inspection::theLinks_Open()
{
    // Nothing to do: loadLinks fills the list when the links pane shows.
}

bool Inspection::theLinks_DragReorderRows(int oldPosition, int newPosition)
{
    // newPosition is the row the link ends on; the list then moves the row itself.
    Main &main = *Main::instance();
    if (moveLink(main.linkString, oldPosition, newPosition)) {
        main.updateNavigation();
        main.setToSave();
    }
    return false;
}

void Inspection::addLink_Action()
{
    theLink->clear();
    theURL->clear();
    theLinks->setListIndex(-1);
    theLink->setFocus();
}

void Inspection::removeLink_Action()
{
    RemoveMsg &question = *RemoveMsg::instance();
    question.StaticText5->setText(QStringLiteral("Remove this link from the navigation links?"));
    question.StaticText1->setText(QStringLiteral("The selected link will be removed from the navigation links."));
    question.ShowModal();
    // The dialog is shared with the removal of a blog entry.
    question.StaticText5->setText(QStringLiteral("Remove this blog entry?"));
    question.StaticText1->setText(QStringLiteral("The selected blog entry will be removed from the list."));
    if (question.buttonpressed != u"OK")
        return;
    const int r = theLinks->listIndex();
    if (r < 0)
        return;
    theLinks->removeRow(r);
    theLinks_Change();
    Main &main = *Main::instance();
    const bool removed = ::removeLink(main.linkString, r);
    main.updateNavigation();
    if (removed)
        main.setToSave();
}
