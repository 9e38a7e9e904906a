/*
 * Runs a publish from the main window. It checks that the blog can be published, asks for a target
 * folder and, if none is set, a domain, then builds the site from a snapshot of the window and
 * reports the outcome. Media problems are shown with any stopping failure or on their own, and
 * only a complete publish goes on to offer the preview.
 */
#include "publish/ui/publishing.h"

#include "blog/ui/main.h"

#include "platform/moviesize.h"
#include "platform/ui/dialogs.h"
#include "publish/pages.h"
#include "publish/site.h"
#include "publish/ui/domainmsg.h"
#include "publish/ui/previewmsg.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// The blog as the window holds it now, for the pages to be built from.
SiteBlog siteOfWindow(const Main &main)
{
    SiteBlog site = siteOf(main.selectedBlog, main.blogToWrite());
    // The sidebar and controller settings come from the window's check boxes, not from the
    // document.
    site.useSidebar = main.useSidebar->isChecked();
    site.showController = main.CheckBox1->isChecked();
    return site;
}

// Asks for a domain while the blog has none; one typed in becomes the blog's.
void askForDomain(Main &main)
{
    // The QPointer becomes null if the dialog is deleted while shown, which the check after
    // ShowModal relies on.
    QPointer<DomainMsg> question = DomainMsg::instance();
    // The field shows the blog's own domain, never what was typed for another blog.
    question->EditField1_Open();
    // Cleared so that an answer from an earlier showing cannot pass for this one.
    question->buttonpressed.clear();
    question->ShowModal();
    if (!question || question->buttonpressed != QLatin1String("OK"))
        return;
    const QString typed = question->EditField1->text();
    // An empty field leaves the blog without a domain, and the publish goes on anyway.
    if (typed.isEmpty())
        return;
    main.domainpath = typed;
    main.setToSave();
    main.reloadOpenPalette();
}

} // namespace

void publishBlog(Main &main)
{
    if (main.openedBlog.isEmpty())
        return;
    if (!main.warningText->isHidden()) {
        platform::dialogs().message(QStringLiteral(
            "Nuvari cannot publish this blog.  Please set the character length for the main blog page entries."));
        return;
    }
    const QString folder = platform::dialogs().selectFolder(QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    if (main.domainpath.isEmpty())
        askForDomain(main);

    const PublishOutcome outcome = publishSite(siteOfWindow(main), folder, platform::movieSize);
    // Even a stopped publish may have written the front page; an empty result keeps the page
    // recorded before.
    if (!outcome.frontPage.isEmpty())
        main.publishedBlog = outcome.frontPage;
    const QString filesFolder = main.selectedBlog + QStringLiteral("_files");
    if (!outcome.complete()) {
        QString text = QStringLiteral("Publishing stopped: \u201C%1\u201D could not be written.\n\n%2")
                           .arg(outcome.failedFile, outcome.reason);
        if (!outcome.mediaProblems.isEmpty())
            text += QStringLiteral("\n\n") + mediaProblemsMessage(filesFolder, outcome.mediaProblems);
        platform::dialogs().message(text);
        return;
    }
    if (!outcome.mediaProblems.isEmpty())
        platform::dialogs().message(mediaProblemsMessage(filesFolder, outcome.mediaProblems));
    previewBlog(main.publishedBlog);
}

void previewBlog(const QString &frontPage)
{
    // Nothing is offered for a page that was never published or has since been removed.
    if (frontPage.isEmpty() || !QFileInfo::exists(frontPage))
        return;
    QPointer<PreviewMsg> offer = PreviewMsg::instance();
    offer->buttonpressed.clear();
    offer->ShowModal();
    if (offer && offer->buttonpressed == QLatin1String("OK") && !platform::dialogs().launch(frontPage))
        platform::dialogs().message(
            QStringLiteral("\u201C%1\u201D could not be opened: this desktop has no web browser set up to open pages.")
                .arg(QFileInfo(frontPage).fileName()));
}
