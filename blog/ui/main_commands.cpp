#include "blog/ui/main.h"
#include "blog/ui/savemsg.h"
#include "blog/ui/upperlayers.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QPointer>

// Commands on the blog document as a whole, and the close check.

namespace {

void openChosenDocument(Main &main)
{
    const QString file = platform::dialogs().openFile(QStringLiteral("TEXT"));
    if (!file.isEmpty())
        main.openDocument(file);
}

void publish(Main &main)
{
    const UpperLayers &layers = upperLayers();
    // A value typed into the palette belongs to the blog before it is saved and published.
    if (layers.inspectorIsOpen && layers.commitPalette)
        layers.commitPalette();
    if (main.askToSave() != Main::SaveAnswer::Cancel && layers.publish)
        layers.publish(main);
}

void openInspector(Main &main)
{
    // The palette loads the selected entry's cells; with none selected it shows the blog alone.
    main.Blog->setListIndex(-1);
    main.speaktoinspector();
}

} // namespace

void Main::speaktoinspector()
{
    if (const auto &load = upperLayers().loadPalette)
        load(*this);
}

void Main::reloadOpenPalette()
{
    if (upperLayers().inspectorIsOpen)
        speaktoinspector();
}

void Main::finishTyping()
{
    Blog->finishEdit();
    if (const auto &finish = upperLayers().finishPaletteTyping)
        finish();
}

Main::SaveAnswer Main::askToSave()
{
    finishTyping();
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
    std::optional<ReadDocument> document = readDocument(file, &why);
    if (!document) {
        platform::dialogs().message(why);
        return;
    }
    openDocument(file, *document);
}

void Main::openDocument(const QString &file, ReadDocument &document)
{
    clearBlog();
    drawMasthead();
    // A blog that opens loads the palette itself; after a failed read the
    // palette must show the empty blog left by the reset.
    if (!openBlog(file, document))
        reloadOpenPalette();
}

void Main::savedBtn_MouseUp(int, int)
{
    // The icon shows while the blog has no changes, so nothing is asked then;
    // but a title still being typed in the list or the palette is a change not to lose.
    if (askToSave() != SaveAnswer::Cancel)
        openChosenDocument(*this);
}

bool Main::savedBtn_MouseDown(int, int)
{
    // Claims the press, so that MouseUp gets the release.
    return true;
}

void Main::savemeBtn_Open()
{
    // Already placed straight in the window's content area, on savedBtn's spot.
}

bool Main::savemeBtn_MouseDown(int, int)
{
    // Claims the press, so that MouseUp gets the release.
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
    // Claims the press, so that MouseUp gets the release.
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
    reloadOpenPalette();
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
    if (const auto &show = upperLayers().showImageTrimmer)
        show(hasSelectedEntry());
    return false;
}

bool Main::FileUpload_Action()
{
    finishTyping();
    const QString page = platform::dialogs().openFile(QStringLiteral("TEXT"));
    if (const auto &upload = upperLayers().upload; upload && platform::fileExists(page))
        upload(*this, page);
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
