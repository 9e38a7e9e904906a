#include "blog/ui/main.h"

#include "blog/mediatags.h"
#include "blog/ui/askdialog.h"
#include "platform/files.h"
#include "platform/moviesize.h"
#include "platform/ui/dialogs.h"

#include <QPointer>
#include <QTextCursor>

// Movie attachment and the link, image and movie tags.

namespace {

// Replaces the editor's selection (or goes in at the cursor) as typing would,
// so the editor's own change handling stores the text.
void insertAtSelection(QTextEdit *editor, const QString &text)
{
    editor->textCursor().insertText(text);
}

} // namespace

bool Main::PodcastBtn_MouseDown(int, int)
{
    // Claims the click: the box never ticks itself, MouseUp decides.
    return true;
}

bool Main::PodcastBtn_MouseUp(int, int)
{
    if (!hasSelectedEntry())
        return false;
    const int row = Blog->listIndex();
    if (PodcastBtn->isChecked()) {
        Blog->setCell(row, MovieCell, {});
        PodcastBtn->setChecked(false);
        moviename->clear();
        CheckBox1->hide();
        setToSave();
        return false;
    }
    const QString file = platform::dialogs().openFile(QStringLiteral("video/quicktime;video/m4a;audio/mp3;video/m4v"));
    if (file.isEmpty())
        return false;
    Blog->setCell(row, MovieCell, file);
    PodcastBtn->setChecked(true);
    moviename->setText(platform::fileName(file));
    CheckBox1->show();
    setToSave();
    return false;
}

bool Main::ToolsMovie_Action()
{
    const QString file = platform::dialogs().openFile(QStringLiteral("video/quicktime"));
    if (!file.isEmpty())
        makeMovie(file);
    return false;
}

bool Main::ToolsImage_Action()
{
    const QString file = platform::dialogs().openFile(QStringLiteral("image/jpeg;image/gif;image/png"));
    if (!file.isEmpty())
        insertAtSelection(BlogEntry, mediatags::imageTag(platform::fileName(file)));
    return false;
}

bool Main::ToolsLink_Action()
{
    // Closing the dialog deletes it, so it is held where a deletion shows.
    QPointer<AskDialog> ask = AskDialog::instance();
    ask->EditField1->show();
    ask->StaticText1->setText(QStringLiteral("Enter the URL for this link:"));
    ask->ShowModal();
    if (!ask)
        return false;
    const bool ok = ask->ButtonPressed == QLatin1String("OK");
    const QString url = ask->EditField1->text();
    ask->Close();
    if (ok) {
        QTextCursor cursor = BlogEntry->textCursor();
        // The selected text as typed, no-break spaces included; its paragraph
        // separators go back in as the line breaks they were.
        cursor.insertText(mediatags::linkTag(url, cursor.selectedText()));
    }
    return false;
}

void Main::makeMovie(const QString &file)
{
    const std::optional<QSize> frame = platform::movieSize(file);
    if (!frame) {
        // A tag without the movie's size would be no use: say so and leave the text alone.
        platform::dialogs().message(
            QStringLiteral("The file \"%1\" could not be read as a movie.").arg(platform::fileName(file)));
        return;
    }
    insertAtSelection(BlogEntry, mediatags::movieTag(platform::fileName(file), *frame));
}
