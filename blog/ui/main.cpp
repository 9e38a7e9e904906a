/*
 * Builds the main blog window: the menu bar, and a content area of fixed design size where every
 * control is placed with its Lock flags. CreateControls0 creates the controls and wires them to
 * Main's handlers, and the controls' Open handlers run only after all of them exist.
 * AddMenuHandlers maps menu command names to Action methods. The saved and save-me icons follow
 * dataHasChanged, which setToSave raises and clearBlog lowers. Event_Open copies the first blog's
 * front-page settings, and clearBlog returns the window to an untitled blog.
 */
#include "blog/ui/main.h"

#include "blog/ui/menubar1.h"
#include "blog/ui/upperlayers.h"
#include "platform/ui/resourcepicture.h"
#include "blog/openedblog.h"
#include "platform/ui/dialogparts.h"

#include <QMenuBar>
#include <QTimer>

using platform::LockBottom;
using platform::LockLeft;
using platform::LockRight;
using platform::LockTop;

namespace {
// The content area's design size; every place rectangle below uses these coordinates.
const QSize kDesignSize(720, 680);
// The same grey as the RGB(128,128,128) in the default style strings.
const QColor kGrey(128, 128, 128);
} // namespace

Main::Main()
{
    setObjectName(QStringLiteral("Main"));
}

void Main::Layout()
{
    // The menu bar is attached first, because its height is read below to size the window.
    MenuBar1::instance()->attachTo(this);
    setWindowTitle(QStringLiteral("untitled"));
    // Every control goes into this area at kDesignSize coordinates.
    m_content = new platform::AnchorArea(kDesignSize, this);
    setCentralWidget(m_content);
    // The designed sizes are those of the content area below the menu bar.
    const QSize bar(0, menuBar()->sizeHint().height());
    // With a 20-pixel bar the window opens at 720×700, may shrink to 64×84 and may grow to
    // 1680×1070.
    resize(kDesignSize + bar);
    setMinimumSize(QSize(64, 64) + bar);
    setMaximumSize(QSize(1680, 1050) + bar);
}

void Main::CreateControls()
{
    CreateControls0();
}

void Main::CreateControls0()
{
    using namespace platform;
    using namespace dialogparts;
    AnchorArea *area = m_content;

    Blog = named(new ListBox({QStringLiteral("Entry"), QStringLiteral("Date"), QStringLiteral("Image"),
                              QStringLiteral("Text"), QStringLiteral("Masthead"), QStringLiteral("Movie")},
                             2),
                 "Blog");
    // The list takes focus from keyboard and clicks, while the + and - buttons below take none, so
    // clicking them leaves focus where it was.
    Blog->setFocusPolicy(Qt::StrongFocus);
    area->place(Blog, {66, 0, 654, 114}, LockLeft | LockTop | LockRight);

    BlogEntry = named(new QTextEdit, "BlogEntry", designFont(QStringLiteral("Times New Roman"), 16));
    // Plain text only, with Tab moving focus, so the body never receives rich text or typed tabs.
    BlogEntry->setAcceptRichText(false);
    BlogEntry->setTabChangesFocus(true);
    BlogEntry->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    BlogEntry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body starts uneditable; setBodyEditable switches it.
    setBodyEditable(false);
    // The only control locked on all four sides.
    area->place(BlogEntry, {178, 419, 518, 241}, LockLeft | LockTop | LockRight | LockBottom);

    AddEntry = button("AddEntry", QStringLiteral("+"), systemFont(12));
    AddEntry->setFocusPolicy(Qt::NoFocus);
    area->place(AddEntry, {66, 126, 20, 20});

    RemoveEntry = button("RemoveEntry", QStringLiteral("-"), systemFont(12));
    RemoveEntry->setFocusPolicy(Qt::NoFocus);
    area->place(RemoveEntry, {102, 126, 20, 20});

    Headline = colored(label("Headline", {}, designFont(QStringLiteral("Helvetica"), 24)), QColor(255, 0, 0));
    area->place(Headline, {178, 341, 522, 27}, LockLeft | LockTop | LockRight);

    EntryDate = colored(label("EntryDate", {}, designFont(QStringLiteral("Helvetica"), 24)), QColor(126, 126, 126));
    area->place(EntryDate, {178, 380, 522, 27}, LockLeft | LockTop | LockRight);

    Canvas3 = canvas("Canvas3", ResourcePicture::littleimagewell());
    area->place(Canvas3, {20, 337, 146, 146});

    Canvas1 = canvas("Canvas1", nullptr);
    // Canvas1 sits inside Canvas3's 146-pixel well, inset 9 on each side: 20+9 gives 29 and 146-18
    // gives 128. It starts with no picture.
    area->place(Canvas1, {29, 346, 128, 128});

    Canvas4 = canvas("Canvas4", ResourcePicture::bigimagewell());
    area->place(Canvas4, {0, 199, 720, 130});

    Canvas2 = canvas("Canvas2", ResourcePicture::emptyimage());
    // Canvas2 is inset in Canvas4 by 5 at the sides and 6 at the top, so 720-10 gives 710 wide and
    // it fits in the 130-high frame at 120.
    area->place(Canvas2, {5, 205, 710, 120});

    savedBtn = canvas("savedBtn", ResourcePicture::saved());
    area->place(savedBtn, {20, 14, 34, 34});

    // savemeBtn shares savedBtn's place and starts hidden; setToSave and clearBlog each show one
    // icon and hide the other.
    savemeBtn = canvas("savemeBtn", ResourcePicture::saveme());
    savemeBtn->hide();
    area->place(savemeBtn, {20, 14, 34, 34});

    inspectorBtn = canvas("inspectorBtn", ResourcePicture::inspector());
    area->place(inspectorBtn, {20, 60, 34, 34});

    PublishBtn = button("PublishBtn", QStringLiteral("Publish"), systemFont());
    area->place(PublishBtn, {620, 126, 80, 20});

    // The grey preview labels for the masthead, small, link and sidebar styles. The three style
    // labels stay with the bottom-left corner.
    mastheadtext = colored(
        label("mastheadtext", QStringLiteral("mastheadtext"), designFont(QStringLiteral("Helvetica"), 36)), kGrey);
    area->place(mastheadtext, {20, 584, 146, 52}, LockLeft | LockBottom);

    smalltext
        = colored(label("smalltext", QStringLiteral("smalltext"), designFont(QStringLiteral("Helvetica"), 13)), kGrey);
    area->place(smalltext, {20, 626, 100, 20}, LockLeft | LockBottom);

    // The link preview uses a bold design font and shows "untitled", like the window title.
    linktext = colored(label("linktext", QStringLiteral("untitled"), designFont(QStringLiteral("Helvetica"), 16, true)),
                       kGrey);
    area->place(linktext, {20, 170, 680, 19});

    Separator1 = separator("Separator1");
    area->place(Separator1, {0, 154, 720, 4});

    // PodcastBtn and useSidebar are platform CheckBoxes, which take the MouseDown and MouseUp
    // callbacks bound below. The Movie box starts disabled.
    PodcastBtn = named(new CheckBox(QStringLiteral("Movie")), "PodcastBtn", systemFont());
    PodcastBtn->setEnabled(false);
    area->place(PodcastBtn, {29, 508, 80, 20});

    moviename = colored(label("moviename", {}, smallSystemFont()), Qt::black);
    area->place(moviename, {29, 551, 128, 18});

    // A plain QCheckBox, hidden, with no handler bound.
    CheckBox1 = named(new QCheckBox(QStringLiteral("show controller")), "CheckBox1", smallSystemFont());
    CheckBox1->hide();
    area->place(CheckBox1, {29, 529, 120, 20});

    useSidebar = named(new CheckBox(QStringLiteral("Use Sidebar")), "useSidebar", systemFont());
    area->place(useSidebar, {29, 486, 100, 20});

    warningText = colored(
        label("warningText",
              QStringLiteral("Warning:  Lower the number of characters for the entries on the main blog page. "),
              smallSystemFont()),
        QColor(255, 0, 8));
    warningText->hide();
    // Fits between the - button and Publish: 141+467 gives 608, short of 620.
    area->place(warningText, {141, 126, 467, 20});

    sidebartext = colored(
        label("sidebartext", QStringLiteral("sidebartext"), designFont(QStringLiteral("Helvetica"), 13)), kGrey);
    area->place(sidebartext, {20, 645, 100, 20}, LockLeft | LockBottom);

    // Event handlers, bound by control and event name.
    connect(Blog, &QTreeWidget::itemSelectionChanged, this,
            [this] { platform::guard("Blog_Change", [this] { Blog_Change(); }); });
    // Like the list's handler, each text handler runs through platform::guard under its own name.
    connect(BlogEntry, &QTextEdit::textChanged, this,
            [this] { platform::guard("BlogEntry_TextChange", [this] { BlogEntry_TextChange(); }); });
    connect(BlogEntry, &QTextEdit::selectionChanged, this,
            [this] { platform::guard("BlogEntry_SelChange", [this] { BlogEntry_SelChange(); }); });
    platform::bind(AddEntry, &QPushButton::clicked, "AddEntry_Action", [this](bool) { AddEntry_Action(); });
    platform::bind(RemoveEntry, &QPushButton::clicked, "RemoveEntry_Action", [this](bool) { RemoveEntry_Action(); });
    // Canvas callbacks are members assigned directly. A drop hands over the dropped file's name.
    Canvas1->DropObject = [this](const QString &file) { Canvas1_DropObject(file); };
    Canvas2->DropObject = [this](const QString &file) { Canvas2_DropObject(file); };
    savedBtn->MouseUp = [this](int x, int y) { savedBtn_MouseUp(x, y); };
    // The MouseDown callbacks return their handler's result. Of the MouseUp ones, only
    // PodcastBtn's and useSidebar's do.
    savedBtn->MouseDown = [this](int x, int y) { return savedBtn_MouseDown(x, y); };
    savemeBtn->MouseDown = [this](int x, int y) { return savemeBtn_MouseDown(x, y); };
    savemeBtn->MouseUp = [this](int x, int y) { savemeBtn_MouseUp(x, y); };
    inspectorBtn->MouseUp = [this](int x, int y) { inspectorBtn_MouseUp(x, y); };
    inspectorBtn->MouseDown = [this](int x, int y) { return inspectorBtn_MouseDown(x, y); };
    platform::bind(PublishBtn, &QPushButton::clicked, "PublishBtn_Action", [this](bool) { PublishBtn_Action(); });
    PodcastBtn->MouseUp = [this](int x, int y) { return PodcastBtn_MouseUp(x, y); };
    PodcastBtn->MouseDown = [this](int x, int y) { return PodcastBtn_MouseDown(x, y); };
    useSidebar->MouseDown = [this](int x, int y) { return useSidebar_MouseDown(x, y); };
    useSidebar->MouseUp = [this](int x, int y) { return useSidebar_MouseUp(x, y); };

    // Open handlers of the controls, once every control exists.
    platform::guard("Blog_Open", [this] { Blog_Open(); });
    platform::guard("Canvas1_Open", [this] { Canvas1_Open(); });
    platform::guard("Canvas2_Open", [this] { Canvas2_Open(); });
    platform::guard("savemeBtn_Open", [this] { savemeBtn_Open(); });
}

void Main::AddMenuHandlers()
{
    // Each command name maps to a lambda that calls its Action method and returns that method's
    // result.
    auto &h = menuHandlers();
    h.add(QStringLiteral("FileSave"), [this] { return FileSave_Action(); });
    h.add(QStringLiteral("FilePublish"), [this] { return FilePublish_Action(); });
    h.add(QStringLiteral("FileOpen"), [this] { return FileOpen_Action(); });
    h.add(QStringLiteral("FileNew"), [this] { return FileNew_Action(); });
    h.add(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
    h.add(QStringLiteral("ToolsInspector"), [this] { return ToolsInspector_Action(); });
    h.add(QStringLiteral("ToolsGraphics"), [this] { return ToolsGraphics_Action(); });
    h.add(QStringLiteral("FileUpload"), [this] { return FileUpload_Action(); });
    h.add(QStringLiteral("ToolsMovie"), [this] { return ToolsMovie_Action(); });
    h.add(QStringLiteral("ToolsImage"), [this] { return ToolsImage_Action(); });
    h.add(QStringLiteral("ToolsLink"), [this] { return ToolsLink_Action(); });
}

void Main::Event_Open()
{
    // The front-page settings of a first blog; its styles come with the application's applyStyles.
    const BlogDocument first = firstBlog();
    // Only the front-page settings and the background are taken from firstBlog.
    articleCount = first.articleCount;
    articleLength = first.articleLength;
    timeZone = first.timeZone;
    // The RgbColor becomes a QColor; after resetBlog it is white, 255,255,255.
    thebgColor = QColor(first.thebgColor.red, first.thebgColor.green, first.thebgColor.blue);
}

platform::MenuItem *Main::FileSave() const
{
    // Looked up by name on the shared menu bar on each call.
    return MenuBar1::instance()->item(QStringLiteral("FileSave"));
}

void Main::Event_EnableMenuItems()
{
    // Text being typed in the palette is a change, and Save takes it.
    const auto &typing = upperLayers().paletteHoldsTyping;
    // This handler only ever enables Save; it never disables it.
    if (dataHasChanged || (typing && typing()))
        FileSave()->setEnabled(true);
}

void Main::Event_Close()
{
    // The main window lives for the whole run: closing it ends the program.
    platform::quitApplication();
}

bool Main::hasSelectedEntry() const
{
    // False while the Blog list does not yet exist, as well as when no row is selected.
    return Blog && Blog->listIndex() >= 0;
}

void Main::setToSave()
{
    // Marks the blog changed and swaps the saved icon for the save-me one.
    dataHasChanged = true;
    savedBtn->hide();
    savemeBtn->show();
}

void Main::clearBlog()
{
    imagepath.clear();
    mastheadPath.clear();
    // The pictures go along with their paths, so neither canvas keeps showing a picture whose path
    // is gone.
    Canvas1->setBackdrop(nullptr);
    Canvas2->setBackdrop(nullptr);
    // The opened, published and selected blog names and the document digest are all cleared, so
    // nothing of the previous document remains.
    openedBlog.clear();
    m_documentDigest.clear();
    publishedBlog.clear();
    selectedBlog.clear();
    setWindowTitle(QStringLiteral("untitled"));
    linktext->setText(QStringLiteral("untitled"));
    selectedEntry.clear();
    // resetBlog keeps the front-page count and the sidebar style and setting from the current
    // settings; everything else takes the reset values.
    setBlogSettings(resetBlog(blogSettings()));
    // Styles are applied after the reset, so the previews show the default looks.
    applyStyles();
    Blog->deleteAllRows();
    // Lowered after the rows are deleted, so the emptied blog counts as unchanged.
    dataHasChanged = false;
    savedBtn->show();
    savemeBtn->hide();
}
