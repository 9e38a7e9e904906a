#include "app/filetypes.h"
#include "app/ui/app.h"
#include "blog/ui/main.h"
#include "blog/ui/savemsg.h"
#include "inspector/ui/inspection.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QPointer>

// Commands on the blog document as a whole, and the close check.

namespace {

bool inspectorIsOpen()
{
    return App::instance() && App::instance()->inspectorIsOpen;
}

void reloadInspector(Main &main)
{
    if (inspectorIsOpen())
        main.speaktoinspector();
}

void takeInspectorValues()
{
    if (Inspection *palette = Inspection::openInstance())
        palette->inspectorspeaks();
}

void readyTrimmerForEntryPicture() {}

void showImageTrimmer() {}

// Pictures, movies and sound hold a zero byte near their start, which no text
// the program writes does: such a file is never read whole to look for a blog in it.
bool mayBeText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && !f.read(4096).contains('\0');
}

// Files on this desktop carry no type code: a blog document is known by its
// content whatever its name, any other file by its name.
bool isTextDocument(const QString &file)
{
    if (FileTypes::typeNameOf(file) == QLatin1String("text/plain"))
        return true;
    return mayBeText(file) && Main::isBlogDocument(file);
}

void openChosenDocument(Main &main)
{
    const QString file = platform::dialogs().openFile(QStringLiteral("TEXT"));
    if (!file.isEmpty())
        main.openDocument(file);
}

void publish(Main &main)
{
    // A value typed into the palette belongs to the blog before it is saved and published.
    if (inspectorIsOpen())
        takeInspectorValues();
    if (main.askToSave() != Main::SaveAnswer::Cancel)
        main.publishBlog();
}

void openInspector(Main &main)
{
    // The palette loads the selected entry's cells; with none selected it shows the blog alone.
    main.Blog->setListIndex(-1);
    main.speaktoinspector();
}

} // namespace

void App::Event_OpenDocument(const QString &file)
{
    if (!isTextDocument(file))
        return;
    Main *main = Main::instance();
    if (main->askToSave() != Main::SaveAnswer::Cancel)
        main->openDocument(file);
}

Main::SaveAnswer Main::askToSave()
{
    // A title or date still being typed in the list is part of the blog too.
    Blog->finishEdit();
    if (!dataHasChanged)
        return SaveAnswer::NoChanges;
    // Closing the question deletes it, so it is held where a deletion shows.
    QPointer<SaveMsg> question = SaveMsg::instance();
    question->ShowModal();
    const QString token = question ? question->buttonpressed : QString();
    SaveAnswer answer = SaveAnswer::Cancel;
    if (token == QLatin1String("Save"))
        answer = saveBlog(openedBlog) ? SaveAnswer::Saved : SaveAnswer::Cancel;
    else if (token == QLatin1String("NoSave"))
        answer = SaveAnswer::DontSave;
    if (question)
        question->Close();
    return answer;
}

void Main::openDocument(const QString &file)
{
    QString why;
    const std::optional<DocumentText> document = readBlogDocumentText(file, &why);
    if (!document) {
        platform::dialogs().message(why);
        return;
    }
    clearBlog();
    drawMasthead();
    // A blog that opens loads the palette itself; after a failed read the
    // palette must show the empty blog left by the reset.
    if (!openBlog(file, *document))
        reloadInspector(*this);
}

void Main::savedBtn_MouseUp(int, int)
{
    // The icon shows while the blog has no changes, so nothing is asked then;
    // but a title still being typed in the list is a change not to lose.
    if (askToSave() != SaveAnswer::Cancel)
        openChosenDocument(*this);
}

bool Main::savedBtn_MouseDown(int, int)
{
    return true;
}

void Main::savemeBtn_Open()
{
    // Already placed straight in the window's content area, on savedBtn's spot.
}

bool Main::savemeBtn_MouseDown(int, int)
{
    return true;
}

void Main::savemeBtn_MouseUp(int, int)
{
    saveBlog(openedBlog);
}

void Main::inspectorBtn_MouseUp(int, int)
{
    openInspector(*this);
}

bool Main::inspectorBtn_MouseDown(int, int)
{
    return true;
}

void Main::PublishBtn_Action()
{
    publish(*this);
}

bool Main::FileSave_Action()
{
    saveBlog(openedBlog);
    return false;
}

bool Main::FilePublish_Action()
{
    publish(*this);
    return false;
}

bool Main::FileOpen_Action()
{
    if (askToSave() != SaveAnswer::Cancel)
        openChosenDocument(*this);
    return false;
}

bool Main::FileNew_Action()
{
    if (askToSave() == SaveAnswer::Cancel)
        return false;
    clearBlog();
    drawMasthead();
    reloadInspector(*this);
    return false;
}

bool Main::FileClose_Action()
{
    Close();
    return false;
}

bool Main::ToolsInspector_Action()
{
    openInspector(*this);
    return false;
}

bool Main::ToolsGraphics_Action()
{
    if (hasSelectedEntry())
        readyTrimmerForEntryPicture();
    showImageTrimmer();
    return false;
}

bool Main::FileUpload_Action()
{
    const QString page = platform::dialogs().openFile(QStringLiteral("TEXT"));
    if (platform::fileExists(page))
        uploadBlog(page);
    return false;
}

bool Main::Event_CancelClose()
{
    // Unless the user keeps the blog, the window closes and the program ends with it (Event_Close).
    const SaveAnswer answer = askToSave();
    if (answer == SaveAnswer::DontSave)
        dataHasChanged = false;
    return answer == SaveAnswer::Cancel;
}
