#include "blog/ui/main.h"

#include "blog/mediatags.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/entrydialog.h"
#include "blog/ui/removemsg.h"
#include "platform/dates.h"
#include "platform/files.h"

// The entry list and the entry editor.

namespace {

// The stored body text ends its lines with carriage returns; the editor with line feeds.
QString editorText(QString stored)
{
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return stored;
}

QString storedText(const QTextEdit *editor)
{
    // The raw text keeps no-break spaces, which the plain text would turn into blanks.
    QString text = editor->document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\n'))
            c = QLatin1Char('\r');
    }
    return text;
}

} // namespace

void Main::showEntryDate(const QString &dateText)
{
    // A date that names no day shows nothing rather than another entry's date.
    EntryDate->setText(platform::longDate(platform::parseDate(dateText)));
}

void Main::changeEntryText(int row, EntryCell cell, const QString &text, NoDay noDay)
{
    Blog->setCell(row, cell, text);
    if (cell == TitleCell) {
        selectedEntry = text;
        Headline->setText(text);
    } else if (cell == DateCell) {
        const QDate day = platform::parseDate(text);
        if (day.isValid() || noDay == NoDay::Clears)
            EntryDate->setText(platform::longDate(day));
    }
}

void Main::setBodyText(const QString &stored)
{
    BlogEntry->setPlainText(editorText(stored));
}

void Main::setBodyEditable(bool editable)
{
    // Typed with no entry selected, text would belong to nothing: the editor
    // takes none then, and sits on the window's colour instead of the text field's.
    BlogEntry->setReadOnly(!editable);
    BlogEntry->viewport()->setBackgroundRole(editable ? QPalette::Base : QPalette::Window);
}

bool Main::Blog_DragReorderRows(int, int)
{
    setToSave();
    return false;
}

void Main::Blog_Open()
{
    Blog->setColumnEditable(TitleCell, true);
    Blog->setColumnEditable(DateCell, true);
    Blog->setRowsDraggable(true);
    Blog->CellClick = [this](int row, int column, int x, int y) { return Blog_CellClick(row, column, x, y); };
    Blog->CellAction = [this](int row, int column) { Blog_CellAction(row, column); };
    Blog->DragReorderRows = [this](int from, int to) { return Blog_DragReorderRows(from, to); };
    // The warning follows the insertion point as well as the selection, so it follows typing.
    connect(BlogEntry, &QTextEdit::cursorPositionChanged, this,
            [this] { platform::guard("BlogEntry_SelChange", [this] { BlogEntry_SelChange(); }); });
}

void Main::Blog_Change()
{
    const int i = Blog->listIndex();
    m_bodyEdited = false;
    if (i >= 0) {
        selectedEntry = Blog->cell(i, TitleCell);
        Headline->setText(selectedEntry);
        mastheadPath = Blog->cell(i, MastheadCell);
        Canvas2->setBackdrop(wellPicture(mastheadPath, FolderShows::Nothing));
        showEntryDate(Blog->cell(i, DateCell));
        imagepath = Blog->cell(i, PictureCell);
        Canvas1->setBackdrop(wellPicture(imagepath, FolderShows::Nothing));
        editEntry = false;
        setBodyText(Blog->cell(i, BodyCell));
        editEntry = true;
        setBodyEditable(true);
        const QString movie = Blog->cell(i, MovieCell);
        const bool hasMovie = platform::fileExists(movie);
        PodcastBtn->setChecked(hasMovie);
        moviename->setText(hasMovie ? platform::fileName(movie) : QString());
        CheckBox1->setVisible(hasMovie);
        PodcastBtn->setEnabled(true);
    } else {
        selectedEntry.clear();
        Headline->clear();
        EntryDate->clear();
        imagepath.clear();
        mastheadPath.clear();
        editEntry = false;
        BlogEntry->setPlainText(QStringLiteral("-no entry selected-"));
        setBodyEditable(false);
        PodcastBtn->setChecked(false);
        PodcastBtn->setEnabled(false);
        moviename->clear();
        CheckBox1->hide();
        Canvas1->setBackdrop(nullptr);
        if (!blogmasthead.isEmpty()) {
            mastheadPath = blogmasthead;
            Canvas2->setBackdrop(wellPicture(mastheadPath, FolderShows::Nothing));
        } else {
            Canvas2->setBackdrop(ResourcePicture::emptyimage());
        }
    }
    reloadOpenPalette();
}

bool Main::Blog_CellClick(int row, int column, int, int)
{
    prevEntryName = Blog->cell(row, column);
    // The click comes before the list moves the selection: the editor still
    // belongs to the row selected until now.
    updateEntry();
    return false;
}

void Main::Blog_CellAction(int row, int column)
{
    const QString text = Blog->cell(row, column);
    const bool changed = (column == TitleCell || column == DateCell) && text != prevEntryName;
    // Edits start on the selected row; the editor shows no other row's title or date.
    if (changed && row == Blog->listIndex())
        changeEntryText(row, EntryCell(column), text, NoDay::Clears);
    if (changed)
        setToSave();
    reloadOpenPalette();
    prevEntryName.clear();
}

void Main::BlogEntry_TextChange()
{
    if (!editEntry)
        return;
    m_bodyEdited = true;
    setToSave();
    updateEntry();
}

void Main::BlogEntry_SelChange()
{
    updateExcerptWarning();
}

void Main::updateExcerptWarning()
{
    warningText->setVisible(mediatags::tagInExcerpt(BlogEntry->document()->toRawText(), articleLength));
}

void Main::AddEntry_Action()
{
    Entry::instance()->ShowModal();
    // Cancel closes the dialog itself: no open dialog means no answer.
    Entry *answered = Entry::openInstance();
    if (!answered)
        return;
    if (answered->buttonpressed == QStringLiteral("OK")) {
        const QString none;
        Blog->insertRow(0, {answered->theTitle->text(), answered->theDate->text(), none, none, none, none});
        setToSave();
    }
    answered->Close();
}

void Main::RemoveEntry_Action()
{
    if (!hasSelectedEntry())
        return;
    // The palette's link removal asks its own question in the same dialog.
    RemoveMsg::instance()->StaticText5->setText(QStringLiteral("Remove this blog entry?"));
    RemoveMsg::instance()->StaticText1->setText(
        QStringLiteral("The selected blog entry will be removed from the list."));
    RemoveMsg::instance()->ShowModal();
    if (RemoveMsg::instance()->buttonpressed != QStringLiteral("OK"))
        return;
    const int i = Blog->listIndex();
    if (i < 0)
        return;
    Blog->removeRow(i);
    setToSave();
}

void Main::updateEntry()
{
    if (hasSelectedEntry()) {
        const int i = Blog->listIndex();
        Blog->setCell(i, PictureCell, imagepath);
        if (m_bodyEdited)
            Blog->setCell(i, BodyCell, storedText(BlogEntry));
        Blog->setCell(i, MastheadCell, mastheadPath);
    } else if (!mastheadPath.isEmpty()) {
        // A picture dropped on the masthead well with no entry selected is the blog's masthead.
        blogmasthead = mastheadPath;
    } else {
        mastheadPath = blogmasthead;
    }
    reloadOpenPalette();
}
