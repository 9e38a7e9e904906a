#include "publish/ui/publishing.h"

#include "blog/ui/main.h"

#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "publish/upload.h"
#include "publish/ui/progresswindow.h"

#include <QStringList>

#include <optional>

namespace {

void closeProgressWindow()
{
    if (ProgressWindow *window = ProgressWindow::openInstance())
        window->Close();
}

// Closes the progress window when the upload ends, however it ends: its
// "Uploading..." and the last outcome are no longer true then, and it must not
// sit behind the message that tells what failed. An error that ends the upload
// closes it too, before that error is shown.
struct ProgressWindowCloser {
    ~ProgressWindowCloser() { closeProgressWindow(); }
};

// Sends the site's folder and then its front page through the session's
// login, showing each in the progress window, and answers what is to be told.
QStringList sendSite(const QString &frontPage, const QString &url)
{
    // Every upload starts with a fresh window.
    closeProgressWindow();
    // The window is reached anew at each step: the user may close it while a
    // transfer runs, and the next step then brings up a new one.
    auto progress = [] { return ProgressWindow::instance(); };

    // The folder goes first and the front page last, and the front page only
    // when every file of its folder arrived: the page on the server then never
    // links to pages and pictures that are not there.
    const QString folder = uploadFolderPath(frontPage);
    const QString folderName = platform::fileName(folder);
    const QString pageName = platform::fileName(frontPage);
    progress()->StaticText2->setText(folderName);
    progress()->Show();

    const QString sent = QStringLiteral("true");
    QStringList failures;
    // What an item that arrived left on the server is told with the failures.
    auto tell = [&](const QString &name, bool ok, const QString &failed, const QString &left = {}) {
        progress()->StaticText2->setText(name + (ok ? QStringLiteral(" successful.") : QStringLiteral(" failed.")));
        if (!ok)
            failures << failed;
        else if (!left.isEmpty())
            failures << left;
    };

    // The folder's answer names each file that failed in it, or what stopped
    // the upload (a refused login) as the one thing to tell.
    QString reason;
    const bool folderSent = uploadFolder({folder, url}, &reason) == sent;
    tell(folderName, folderSent,
         reason.isEmpty() ? QStringLiteral("\u201c%1\u201d could not be uploaded.").arg(folderName) : reason, reason);
    progress()->Refresh();

    if (folderSent) {
        progress()->StaticText2->setText(pageName);
        progress()->Refresh();
        reason.clear();
        const bool pageSent = uploadFile({frontPage, url}, &reason) == sent;
        const QString failed = QStringLiteral("\u201c%1\u201d could not be uploaded").arg(pageName);
        tell(pageName, pageSent, reason.isEmpty() ? failed + u'.' : failed + QStringLiteral(":\n\n") + reason,
             reason.isEmpty() ? QString() : QStringLiteral("\u201c%1\u201d was uploaded:\n\n%2").arg(pageName, reason));
        progress()->Refresh();
    } else {
        failures << QStringLiteral("The front page was not sent, so the site on the server keeps the front page it had "
                                   "before, if it had one.");
    }
    return failures;
}

} // namespace

void uploadBlog(Main &main, const QString &frontPage)
{
    QString noServer;
    const QString url = ftpUploadUrl(main.domainpath, &noServer);
    if (url.isEmpty()) {
        platform::dialogs().message(noServer);
        return;
    }
    // The session holds the site and the login to its server, and lets both
    // go once the upload ends, before anything is told: while the user reads
    // what became of it, the server keeps no idle login, and another upload
    // of the site may run. A second upload of a site already being uploaded,
    // from this program or another, sends nothing: the two would mix their
    // copies of a file.
    std::optional<UploadSession> session(std::in_place, FtpLogin {main.domainuser, main.domainpass});
    // A login that no server can be given is told alone, before anything else.
    QString refused = session->connection().loginRefusal();
    const bool held = refused.isEmpty() && session->connection().holdSite(url, &refused);
    if (!held) {
        session.reset();
        platform::dialogs().message(refused);
        return;
    }
    QStringList failures;
    {
        const ProgressWindowCloser closer;
        failures = sendSite(frontPage, url);
        // The window shows the last outcome while the login is let go.
        session.reset();
    }
    if (!failures.isEmpty())
        platform::dialogs().message(failures.join(QStringLiteral("\n\n")));
}
