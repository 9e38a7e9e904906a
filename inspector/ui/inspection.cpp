/*
 * Builds the inspector palette and switches its panes. Layout makes it a tool window beside the
 * main window and creates the anchor area, so it must run before CreateControls. CreateControls0
 * creates the tool strip, the five-page panel and the first three pages. CreateControls1 then
 * builds the style and links pages and binds every handler, because it uses controls that
 * CreateControls0 made. Event_Open and Event_Close set the flag that mayCommit reads. A release on
 * the strip picks a pane, sizes and titles the window from kPanes, loads style or link data as
 * needed, and commits through inspectorspeaks.
 */
#include "inspector/ui/inspection.h"

#include "platform/ui/dialogparts.h"
#include "blog/ui/upperlayers.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/main.h"
#include "inspector/palettevalues.h"

#include <QHeaderView>
#include <QScreen>
#include <QResizeEvent>

using platform::LockBottom;
using platform::LockLeft;
using platform::LockRight;
using platform::LockTop;

namespace {

// The palette's width of 230 is fixed by setPaletteHeight and used by placeBeside. The height of
// 360 applies only from Layout until Event_Open or a strip click sets a pane's height.
const QSize kDesignSize(230, 360);
// The page panel's top: controls on its pages are placed in window coordinates.
const int kPanelTop = 25;

// One entry per pane: the window height while that pane shows, and the window title.
struct PaneDesign {
    int height;
    const char *title;
};
// Indexed by the Pane enum, so the order here must match the page order of PagePanel1 and the
// highlight order in Canvas1_MouseUp.
const PaneDesign kPanes[] = {{224, "Server"}, {320, "Page"}, {359, "RSS"}, {333, "Text"}, {286, "Link"}};

// Right of the main window where the screen has room, else just inside its right edge.
QPoint placeBeside(const QRect &main, const QRect &screen)
{
    // The palette's top always sits 60 pixels below the main window's top, on either side.
    const int top = main.top() + 60;
    // For example, with main.right() 800 and screen.right() 1279, 800 + 12 + 230 = 1042 fits, so x
    // becomes 812. With main.right() 1200, 1442 does not fit, so the palette overlaps the main
    // window instead.
    if (main.right() + 12 + kDesignSize.width() <= screen.right())
        return {main.right() + 12, top};
    // Continuing the example, 1200 - 230 - 24 gives x 946. The max with screen.left() keeps the
    // palette on screen when the main window is narrow.
    return {std::max(screen.left(), main.right() - kDesignSize.width() - 24), top};
}

} // namespace

Inspection::Inspection()
{
    setObjectName(QStringLiteral("Inspection"));
}

// pane must be 0 to 4; there is no bounds check on kPanes.
int Inspection::paneHeight(int pane)
{
    return kPanes[pane].height;
}

QString Inspection::paneTitle(int pane)
{
    return QString::fromLatin1(kPanes[pane].title);
}

// Buttons are 46 pixels apart, so x 30 gives pane 0, x 100 gives pane 2 (92 < 100 <= 138), and x
// 231 or more gives -1. Any x at or below 46, including a negative one, gives pane 0.
int Inspection::paneAt(int x)
{
    // The strip's five buttons stand in 46-pixel steps from its left edge.
    for (int pane = ServerPane; pane <= LinksPane; ++pane) {
        if (x <= 46 * (pane + 1))
            return pane;
    }
    // Only reached when x > 230, i.e. past the right of the strip's 230 pixels.
    return -1;
}

void Inspection::Layout()
{
    // A floating palette: it stays above the main window and never takes the menus.
    const Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint;
    // openInstance may be null. setParent then leaves the palette top-level, and the move below is
    // skipped.
    Main *main = Main::openInstance();
    setParent(main, flags);
    // Matches kPanes[ServerPane], the pane shown first.
    setWindowTitle(QStringLiteral("Server"));
    // m_content must exist before CreateControls, which places the strip and the panel on it.
    m_content = new platform::AnchorArea(kDesignSize, this);
    setPaletteHeight(kDesignSize.height());
    if (main)
        move(placeBeside(main->frameGeometry(), main->screen()->availableGeometry()));
}

void Inspection::setPaletteHeight(int height)
{
    setFixedSize(kDesignSize.width(), height);
}

void Inspection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // m_content is null until Layout runs. Once it exists, it follows each setFixedSize, so
    // PagePanel1, locked on all four sides, stretches with the pane height.
    if (m_content)
        m_content->resize(event->size());
}

void Inspection::CreateControls()
{
    // CreateControls1 binds handlers to controls made by CreateControls0, so this order is
    // required.
    CreateControls0();
    CreateControls1();
}

namespace {

// The palette's controls are drawn in the small system font, its headings in the bold of it.
QFont headingFont()
{
    QFont font = platform::smallSystemFont();
    font.setBold(true);
    return font;
}
// Shared by number() and the right-aligned labels on pages 2 and 4.
constexpr Qt::Alignment kRightAligned = Qt::AlignRight | Qt::AlignVCenter;

// The front page's two numbers, right-aligned and holding a first blog's values.
platform::TextField *number(const char *name, const QString &text)
{
    // The text is only a starting value; it stays until the palette is filled from the blog.
    platform::TextField *f = dialogparts::field(name, platform::smallSystemFont());
    f->setText(text);
    f->setAlignment(kRightAligned);
    return f;
}

} // namespace

// Needs PagePanel1 to exist. Design y 38 becomes 13 inside the page (38 - 25), so the coordinates
// below read as window positions.
void Inspection::putOnPage(int page, QWidget *control, QRect designed)
{
    control->setParent(PagePanel1->widget(page));
    control->setGeometry(designed.translated(0, -kPanelTop));
}

// The strip, the page panel and the server, entry and front-page panes.
void Inspection::CreateControls0()
{
    using namespace dialogparts;
    // The strip and its highlights are pictures only: they take no focus and no drops.
    auto strip = [](const char *name, const platform::Picture &picture) {
        platform::Canvas *c = canvas(name, picture);
        c->setFocusPolicy(Qt::NoFocus);
        c->setAcceptDrops(false);
        return c;
    };

    Canvas1 = strip("Canvas1", ResourcePicture::inspectortools());
    m_content->place(Canvas1, {0, 0, 230, 27});
    // The highlights only show which button is chosen: the strip takes their clicks.
    auto highlight = [&](const char *name, int left, const platform::Picture &picture, bool shown) {
        // The highlights are children of Canvas1 at x 1, 47, 93, 139 and 185, the same 46-pixel
        // steps that paneAt uses.
        platform::Canvas *c = placed(Canvas1, strip(name, picture), {left, 0, 44, 26});
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setVisible(shown);
        return c;
    };
    // Only the server highlight starts visible, matching page 0 as the current page.
    Canvas3 = highlight("Canvas3", 1, ResourcePicture::serverHilited(), true);
    Canvas4 = highlight("Canvas4", 47, ResourcePicture::pageHilited(), false);
    Canvas5 = highlight("Canvas5", 93, ResourcePicture::rssHilited(), false);
    Canvas6 = highlight("Canvas6", 139, ResourcePicture::textHilited(), false);
    Canvas7 = highlight("Canvas7", 185, ResourcePicture::linkHilited(), false);

    // A one-pixel grey rule at y 28, just under the strip.
    Line1 = named(new QFrame, "Line1");
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    QPalette linePalette = Line1->palette();
    linePalette.setColor(QPalette::Window, QColor(204, 204, 204));
    Line1->setPalette(linePalette);
    m_content->place(Line1, {0, 28, 230, 1});

    // Five pages, added in Pane enum order. Every index used with setCurrentIndex and putOnPage
    // refers to this order.
    PagePanel1 = named(new QStackedWidget, "PagePanel1");
    QWidget *pages[5];
    for (QWidget *&page : pages) {
        page = new QWidget;
        PagePanel1->addWidget(page);
    }
    PagePanel1->setCurrentIndex(0);
    // Locked on all four sides, so the panel's height follows each pane height set through
    // setPaletteHeight.
    m_content->place(PagePanel1, {0, kPanelTop, 230, 315}, LockLeft | LockTop | LockRight | LockBottom);
    // The strip overlaps the panel's top rows: it stays on top so that all of it takes clicks.
    Canvas1->raise();

    // The rectangles below are window coordinates and are shifted onto the page by putOnPage.
    auto put = [this](int page, QWidget *control, QRect designed) { putOnPage(page, control, designed); };
    const QFont plain = platform::smallSystemFont();
    const QFont bold = headingFont();

    // Page 0: server.
    put(0, StaticText1 = label("StaticText1", QStringLiteral("Domain Path to Blog"), bold), {20, 38, 180, 18});
    put(0, TheDomainpath = field("TheDomainpath", plain), {20, 61, 190, 20});
    put(0, StaticText2 = label("StaticText2", QStringLiteral("User Name"), bold), {20, 98, 100, 18});
    put(0, TheUsername = field("TheUsername", plain), {20, 121, 190, 20});
    put(0, StaticText3 = label("StaticText3", QStringLiteral("User Password"), bold), {20, 158, 100, 18});
    put(0, ThePassword = field("ThePassword", plain), {20, 181, 190, 20});
    // The password text is masked; domainpass still receives the plain text on commit.
    ThePassword->setEchoMode(QLineEdit::Password);

    // Page 1: the selected entry.
    put(1, StaticText4 = label("StaticText4", QStringLiteral("Entry Name"), bold), {20, 38, 100, 18});
    put(1, EntryName = field("EntryName", plain), {20, 61, 190, 20});
    put(1, StaticText16 = label("StaticText16", QStringLiteral("Entry Date:"), plain), {20, 93, 60, 18});
    put(1, EntryDate = field("EntryDate", plain), {92, 92, 118, 19});
    put(1, StaticText17 = label("StaticText17", QStringLiteral("Entry image:"), plain), {20, 139, 100, 18});
    put(1, EntryImage = field("EntryImage", plain), {20, 164, 190, 20});
    put(1, Separator3 = separator("Separator3"), {20, 123, 190, 4});
    put(1, PushButton2 = button("PushButton2", QStringLiteral("Choose image..."), plain), {60, 191, 110, 18});
    put(1, StaticText18 = label("StaticText18", QStringLiteral("Masthead image:"), plain), {20, 221, 100, 18});
    put(1, EntryMasthead = field("EntryMasthead", plain), {20, 246, 190, 20});
    put(1, PushButton3 = button("PushButton3", QStringLiteral("Choose image..."), plain), {60, 273, 110, 18});

    // Page 2: the front page.
    put(2, StaticText6 = label("StaticText6", QStringLiteral("Main Blog Page"), bold), {20, 38, 100, 18});
    put(2, StaticText7 = label("StaticText7", QStringLiteral("No. of articles to show:"), plain), {20, 168, 127, 18});
    // ArticleCount starts at 5 and ArticleLength at 65 until they are loaded from the blog.
    put(2, ArticleCount = number("ArticleCount", QStringLiteral("5")), {152, 167, 40, 20});
    put(2, StaticText8 = label("StaticText8", QStringLiteral("Time Zone:"), plain, kRightAligned), {20, 232, 122, 18});
    put(2, ArticleLength = number("ArticleLength", QStringLiteral("65")), {152, 202, 40, 20});
    put(2, TheMasthead = field("TheMasthead", plain), {20, 88, 190, 20});
    put(2, StaticText15 = label("StaticText15", QStringLiteral("Masthead image:"), plain), {20, 63, 127, 18});
    put(2, PushButton1 = button("PushButton1", QStringLiteral("Choose image..."), plain), {60, 120, 110, 18});
    put(2, Separator2 = separator("Separator2"), {20, 150, 190, 4});
    // Disabled until bgColorOn is checked; bgColorOn_Action enables it.
    put(2, bgColor = named(new ColorSwatch, "bgColor", plain), {137, 303, 20, 20});
    bgColor->setEnabled(false);
    put(2, StaticText5 = label("StaticText5", QStringLiteral("Blog Background"), bold), {20, 278, 100, 18});
    put(2, bgColorOn = named(new QCheckBox(QStringLiteral("Color")), "bgColorOn", plain), {73, 304, 52, 18});
    put(2, Separator4 = separator("Separator4"), {20, 262, 190, 4});
    // UpDownArrows1 sits beside ArticleCount and UpDownArrows2 beside ArticleLength; their
    // handlers step those fields.
    put(2, UpDownArrows1 = named(new platform::UpDownArrows, "UpDownArrows1", plain), {197, 166, 13, 23});
    put(2, UpDownArrows2 = named(new platform::UpDownArrows, "UpDownArrows2", plain), {197, 201, 13, 23});
    // Its item changes run TimeZonePopup_Change, bound in CreateControls1.
    put(2, TimeZonePopup = popup("TimeZonePopup", palette::timeZones(), plain), {152, 232, 58, 18});
    put(2, StaticText23 = label("StaticText23", QStringLiteral("Excerpt Length (chars):"), plain), {20, 203, 127, 18});
}

// The style and links panes, the handlers' bindings and the controls' open events.
void Inspection::CreateControls1()
{
    using namespace dialogparts;
    // Relies on PagePanel1, Canvas1 and the page-2 controls that CreateControls0 made.
    auto put = [this](int page, QWidget *control, QRect designed) { putOnPage(page, control, designed); };
    const QFont plain = platform::smallSystemFont();
    const QFont bold = headingFont();

    // Page 3: the style of one page element.
    put(3, StaticText9 = label("StaticText9", QStringLiteral("Color & Alignment"), bold), {20, 107, 110, 18});
    put(3, fontColor = named(new ColorSwatch, "fontColor", plain), {59, 132, 20, 20});
    put(3,
        fontAlignment
        = popup("fontAlignment", {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, plain),
        {91, 133, 80, 20});
    put(3, fontBgColorOn = named(new QCheckBox(QStringLiteral("Background Fill")), "fontBgColorOn", plain),
        {48, 165, 110, 20});
    put(3, Separator1 = separator("Separator1"), {20, 197, 190, 4});
    put(3, StaticText10 = label("StaticText10", QStringLiteral("Typography"), bold), {20, 213, 110, 18});
    put(3, StaticText11 = label("StaticText11", QStringLiteral("Font:"), plain), {52, 238, 30, 18});
    put(3,
        fontFamily = popup("fontFamily",
                           {QStringLiteral("sans-serif"), QStringLiteral("serif"), QStringLiteral("cursive"),
                            QStringLiteral("fantasy"), QStringLiteral("monospace")},
                           plain),
        {89, 238, 95, 20});
    put(3, StaticText19 = label("StaticText19", QStringLiteral("Element Style"), bold), {20, 38, 110, 18});
    put(3, StaticText20 = label("StaticText20", QStringLiteral("Element:"), plain), {40, 61, 46, 18});
    put(3,
        selectElement
        = popup("selectElement",
                {QStringLiteral("masthead"), QStringLiteral("body"), QStringLiteral("title"), QStringLiteral("date"),
                 QStringLiteral("small"), QStringLiteral("link"), QStringLiteral("sidebar")},
                plain),
        {98, 61, 93, 18});
    put(3, Separator5 = separator("Separator5"), {20, 91, 190, 4});
    put(3, StaticText21 = label("StaticText21", QStringLiteral("Style:"), plain), {52, 263, 30, 18});
    put(3,
        fontStyle
        = popup("fontStyle", {QStringLiteral("normal"), QStringLiteral("bold"), QStringLiteral("italic")}, plain),
        {89, 263, 95, 20});
    put(3, StaticText12 = label("StaticText12", QStringLiteral("Size:"), plain), {52, 290, 30, 18});
    // Stepped by fontSizeArrows; commits on Enter, Return or leaving, like the other fields.
    put(3, fontSize = field("fontSize", plain), {89, 289, 32, 20});
    put(3, fontBgColor = named(new ColorSwatch, "fontBgColor", plain), {162, 165, 20, 20});
    // Starts disabled, like bgColor on page 2.
    fontBgColor->setEnabled(false);
    put(3, fontSizeArrows = named(new platform::UpDownArrows, "fontSizeArrows", plain), {128, 288, 13, 23});

    // Page 4: the navigation links.
    put(4, StaticText13 = label("StaticText13", QStringLiteral("Masthead Links"), bold), {20, 38, 110, 18});
    put(4, StaticText22 = label("StaticText22", QStringLiteral("Name:"), plain, kRightAligned), {20, 69, 34, 18});
    put(4, theLink = field("theLink", plain), {60, 68, 149, 19});
    put(4, StaticText14 = label("StaticText14", QStringLiteral("URL:"), plain, kRightAligned), {20, 100, 34, 18});
    put(4, theURL = field("theURL", plain), {61, 99, 149, 19});
    theLinks = named(new platform::ListBox({QStringLiteral("Name"), QStringLiteral("URL")}, 1), "theLinks", plain);
    theLinks->setHeaderHidden(true);
    // Dragged rows go to theLinks_DragReorderRows, bound at the end of this method.
    theLinks->setRowsDraggable(true);
    theLinks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    put(4, theLinks, {20, 130, 189, 100});
    put(4, addLink = button("addLink", QStringLiteral("+"), plain), {20, 242, 24, 20});
    put(4, removeLink = button("removeLink", QStringLiteral("-"), plain), {56, 242, 24, 20});
    // Starts disabled.
    removeLink->setEnabled(false);

    // Event handlers, bound by control and event name.
    using platform::bind;
    using platform::guard;
    // MouseDown returns true to claim the press, so the strip receives the release that picks the
    // pane.
    Canvas1->MouseUp = [this](int x, int y) { Canvas1_MouseUp(x, y); };
    Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
    // Fires for every page change, whether from a strip click or from Event_Open.
    connect(PagePanel1, &QStackedWidget::currentChanged, this,
            [this](int) { guard("PagePanel1_Change", [this] { PagePanel1_Change(); }); });
    // From here on in this method, field means this binding lambda, not dialogparts::field.
    auto field = [](platform::TextField *f, auto keyDown, auto lostFocus) {
        f->KeyDown = keyDown;
        f->LostFocus = lostFocus;
    };
    // Each KeyDown returns its handler's result; the commit handlers always return false, so the
    // key still reaches the field.
    field(
        TheDomainpath, [this](const QString &k) { return TheDomainpath_KeyDown(k); },
        [this] { TheDomainpath_LostFocus(); });
    field(
        TheUsername, [this](const QString &k) { return TheUsername_KeyDown(k); }, [this] { TheUsername_LostFocus(); });
    field(
        ThePassword, [this](const QString &k) { return ThePassword_KeyDown(k); }, [this] { ThePassword_LostFocus(); });
    field(
        EntryName, [this](const QString &k) { return EntryName_KeyDown(k); }, [this] { EntryName_LostFocus(); });
    field(
        ArticleCount, [this](const QString &k) { return ArticleCount_KeyDown(k); },
        [this] { ArticleCount_LostFocus(); });
    field(
        ArticleLength, [this](const QString &k) { return ArticleLength_KeyDown(k); },
        [this] { ArticleLength_LostFocus(); });
    field(
        EntryDate, [this](const QString &k) { return EntryDate_KeyDown(k); }, [this] { EntryDate_LostFocus(); });
    field(
        EntryImage, [this](const QString &k) { return EntryImage_KeyDown(k); }, [this] { EntryImage_LostFocus(); });
    field(
        EntryMasthead, [this](const QString &k) { return EntryMasthead_KeyDown(k); },
        [this] { EntryMasthead_LostFocus(); });
    field(
        fontSize, [this](const QString &k) { return fontSize_KeyDown(k); }, [this] { fontSize_LostFocus(); });
    field(
        theLink, [this](const QString &k) { return theLink_KeyDown(k); }, [this] { theLink_LostFocus(); });
    field(
        theURL, [this](const QString &k) { return theURL_KeyDown(k); }, [this] { theURL_LostFocus(); });

    // Each swatch claims the press in MouseDown and acts on the release in MouseUp; Paint draws
    // its current colour.
    fontColor->MouseUp = [this](int x, int y) { fontColor_MouseUp(x, y); };
    fontColor->MouseDown = [this](int x, int y) { return fontColor_MouseDown(x, y); };
    fontColor->Paint = [this](QPainter &g) { fontColor_Paint(g); };
    bgColor->MouseUp = [this](int x, int y) { bgColor_MouseUp(x, y); };
    bgColor->MouseDown = [this](int x, int y) { return bgColor_MouseDown(x, y); };
    bgColor->Paint = [this](QPainter &g) { bgColor_Paint(g); };
    fontBgColor->MouseUp = [this](int x, int y) { fontBgColor_MouseUp(x, y); };
    fontBgColor->MouseDown = [this](int x, int y) { return fontBgColor_MouseDown(x, y); };
    fontBgColor->Paint = [this](QPainter &g) { fontBgColor_Paint(g); };

    // Popups and check boxes raise their handlers for changes made by code too.
    auto changed = [this](QComboBox *popup, const char *name, void (Inspection::*handler)()) {
        connect(popup, &QComboBox::currentIndexChanged, this,
                [this, name, handler](int) { guard(name, [&] { (this->*handler)(); }); });
    };
    changed(fontAlignment, "fontAlignment_Change", &Inspection::fontAlignment_Change);
    changed(fontFamily, "fontFamily_Change", &Inspection::fontFamily_Change);
    changed(selectElement, "selectElement_Change", &Inspection::selectElement_Change);
    changed(fontStyle, "fontStyle_Change", &Inspection::fontStyle_Change);
    changed(TimeZonePopup, "TimeZonePopup_Change", &Inspection::TimeZonePopup_Change);
    // Check boxes go through bind by name, like the buttons below.
    bind(fontBgColorOn, &QCheckBox::toggled, "fontBgColorOn_Action", [this](bool) { fontBgColorOn_Action(); });
    bind(bgColorOn, &QCheckBox::toggled, "bgColorOn_Action", [this](bool) { bgColorOn_Action(); });

    bind(PushButton1, &QPushButton::clicked, "PushButton1_Action", [this](bool) { PushButton1_Action(); });
    bind(PushButton2, &QPushButton::clicked, "PushButton2_Action", [this](bool) { PushButton2_Action(); });
    bind(PushButton3, &QPushButton::clicked, "PushButton3_Action", [this](bool) { PushButton3_Action(); });
    bind(addLink, &QPushButton::clicked, "addLink_Action", [this](bool) { addLink_Action(); });
    bind(removeLink, &QPushButton::clicked, "removeLink_Action", [this](bool) { removeLink_Action(); });

    // Each arrow pair calls a stepper that commits only when the field holds a whole number.
    UpDownArrows1->Up = [this] { UpDownArrows1_Up(); };
    UpDownArrows1->Down = [this] { UpDownArrows1_Down(); };
    UpDownArrows2->Up = [this] { UpDownArrows2_Up(); };
    UpDownArrows2->Down = [this] { UpDownArrows2_Down(); };
    fontSizeArrows->Up = [this] { fontSizeArrows_Up(); };
    fontSizeArrows->Down = [this] { fontSizeArrows_Down(); };

    // Returns whatever the links code decides about the move.
    theLinks->DragReorderRows = [this](int from, int to) { return theLinks_DragReorderRows(from, to); };
    connect(theLinks, &QTreeWidget::itemSelectionChanged, this,
            [this] { guard("theLinks_Change", [this] { theLinks_Change(); }); });

    // Open handlers of the controls, once every control exists.
    guard("fontColor_Open", [this] { fontColor_Open(); });
    // Runs only after every swatch and the list exist, since these handlers redraw or fill them.
    guard("bgColor_Open", [this] { bgColor_Open(); });
    // Also resets theFontBgColor to white, overriding its black default.
    guard("fontBgColor_Open", [this] { fontBgColor_Open(); });
    guard("theLinks_Open", [this] { theLinks_Open(); });
}

// Each opening starts on the server pane at height 224. Setting the flag here lets mayCommit
// accept commits again.
void Inspection::Event_Open()
{
    PagePanel1->setCurrentIndex(ServerPane);
    setPaletteHeight(paneHeight(ServerPane));
    setWindowTitle(paneTitle(ServerPane));
    upperLayers().inspectorIsOpen = true;
}

// After this, mayCommit is false, so focus losses during closing commit nothing.
void Inspection::Event_Close()
{
    // Closing commits nothing: what was typed and not committed is dropped with the palette.
    upperLayers().inspectorIsOpen = false;
}

// Both must hold: the flag is set and this object is the open instance.
bool Inspection::mayCommit() const
{
    // Qt takes the focus from a field while the palette closes; that must not reach the blog.
    return upperLayers().inspectorIsOpen && openInstance() == this;
}

// ---- tool strip ----

bool Inspection::Canvas1_MouseDown(int, int)
{
    // While the strip is held down the palette is 333 pixels high; the release sets the chosen
    // pane's height.
    setPaletteHeight(333);
    return true;
}

void Inspection::Canvas1_MouseUp(int x, int)
{
    // All five are hidden, then exactly one is shown again, in the same order as kPanes.
    platform::Canvas *highlights[] = {Canvas3, Canvas4, Canvas5, Canvas6, Canvas7};
    for (platform::Canvas *h : highlights)
        h->hide();
    // A release to the right of the strip chooses nothing: the shown pane comes back as it was.
    const int chosen = paneAt(x);
    // For example, x 250 gives -1, so the current pane stays and its highlight reappears.
    const int pane = chosen >= 0 ? chosen : PagePanel1->currentIndex();
    PagePanel1->setCurrentIndex(pane);
    setPaletteHeight(paneHeight(pane));
    setWindowTitle(paneTitle(pane));
    highlights[pane]->show();

    // The style pane loads the element currently chosen in selectElement.
    if (PagePanel1->currentIndex() == StylePane)
        getTypeElement(selectElement->currentText());
    // Each time the links pane is chosen, its list is reloaded from the main window's blog.
    if (PagePanel1->currentIndex() == LinksPane)
        loadLinks(*Main::instance());
    // Every release on the strip commits, even when the pane did not change.
    inspectorspeaks();
}

// Repaints the page colour swatch when the front-page pane is shown.
void Inspection::PagePanel1_Change()
{
    // The swatch shows the page colour once its pane shows again.
    if (PagePanel1->currentIndex() == FrontPagePane)
        bgColor->update();
}

// ---- colour swatches ----

bool Inspection::fontColor_MouseDown(int, int)
{
    // Claims the press, so that MouseUp gets the release.
    return true;
}

void Inspection::fontColor_Open()
{
    // Repaints so the swatch shows theFontColor as it is when the controls are built.
    fontColor->update();
}

void Inspection::fontColor_Paint(QPainter &g)
{
    // The swatch draws the property, so change theFontColor before calling update().
    ColorSwatch::paintSwatch(g, fontColor->size(), theFontColor);
}

bool Inspection::bgColor_MouseDown(int, int)
{
    // Claims the press, so that MouseUp gets the release.
    return true;
}

void Inspection::bgColor_Open()
{
    bgColor->update();
}

void Inspection::bgColor_Paint(QPainter &g)
{
    ColorSwatch::paintSwatch(g, bgColor->size(), theBgColor);
}

bool Inspection::fontBgColor_MouseDown(int, int)
{
    // Claims the press, so that MouseUp gets the release.
    return true;
}

void Inspection::fontBgColor_Open()
{
    // Each time the controls are built, this resets to white, whatever the black default in the
    // class.
    theFontBgColor = QColor(255, 255, 255);
    fontBgColor->update();
}

void Inspection::fontBgColor_Paint(QPainter &g)
{
    ColorSwatch::paintSwatch(g, fontBgColor->size(), theFontBgColor);
}
