/*
 * Checks how Main turns its CSS-like style strings into the font, size, colour and alignment of
 * its preview controls, and how the navigation bar and the sidebar box follow their settings. Each
 * test starts the app fresh and opens a window through App::Event_Open. Previews are then read
 * back with previewOf, which combines the control's font and palette with Main's own size and
 * alignment readers. Style strings are assigned directly on Main, and applyStyles must run before
 * the previews show them.
 */
#include "app/ui/app.h"
#include "blog/ui/main.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <ostream>

// Found by gtest when it prints QString values, so failure messages show the text in quotes.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// What a preview control shows, as the palette reads it back.
struct Preview {
    bool bold;
    bool italic;
    // Read through previewTextSize; a style that gives no usable size reads back as 0.
    int size;
    QString font;
    QColor color;
    // Main's own number from previewAlignment, not a Qt flag: for the title, left, center and
    // right read as 0, 1 and 2, while in the cases below the editor reads one higher for each.
    int alignment;

    // The defaulted comparison covers every field, colour included, so EXPECT_EQ reports any
    // single difference.
    bool operator==(const Preview &) const = default;
};

// Prints a Preview as, for example, "bold 16 <family> #808080 align 0", so a failed comparison
// shows both sides readably.
void PrintTo(const Preview &p, std::ostream *out)
{
    *out << (p.bold ? "bold " : "") << (p.italic ? "italic " : "") << p.size << " " << p.font.toStdString() << " "
         << p.color.name().toStdString() << " align " << p.alignment;
}

class Previews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Startup followed by Event_Open creates the main window; TearDown shuts the app down, so
        // each test gets a fresh Main with default styles.
        Startup();
        App::instance()->Event_Open();
        main = Main::instance();
    }
    void TearDown() override { App::shutdown(); }

    Preview previewOf(QWidget *control) const
    {
        // The editor's text colour is held in the Text role while labels use WindowText, so
        // reading the wrong role would give the palette's default.
        const QPalette::ColorRole role = control == main->BlogEntry ? QPalette::Text : QPalette::WindowText;
        return {control->font().bold(),   control->font().italic(),       Main::previewTextSize(control),
                control->font().family(), control->palette().color(role), main->previewAlignment(control)};
    }

    Main *main = nullptr;
};

// The colour written as RGB(128,128,128) in several default style strings.
const QColor grey(128, 128, 128);

} // namespace

TEST_F(Previews, anEmptyStyleTakesItsDefault)
{
    // Empty styles are filled in at startup with these exact strings; the sidebar reuses the small
    // style, and the link colour copies the link style's colour.
    EXPECT_EQ(main->mastStyleString,
              QStringLiteral("{font: normal 36 sans-serif; color:RGB(128,128,128); text-align:left}"));
    EXPECT_EQ(main->bodyStyleString, QStringLiteral("{font: normal 16 serif; color:RGB(0,0,0); text-align:left}"));
    EXPECT_EQ(main->titleStyleString,
              QStringLiteral("{font: normal 24 sans-serif; color:RGB(255,0,0); text-align:left}"));
    EXPECT_EQ(main->dateStyleString,
              QStringLiteral("{font: normal 24 sans-serif; color:RGB(128,128,128); text-align:left}"));
    EXPECT_EQ(main->smallStyleString,
              QStringLiteral("{font: normal 13 sans-serif; color:RGB(128,128,128); text-align:left}"));
    EXPECT_EQ(main->linkStyleString,
              QStringLiteral("{font: bold 16 sans-serif; color:RGB(128,128,128); text-align:left}"));
    EXPECT_EQ(main->sidebarStyleString, main->smallStyleString);
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB(128,128,128)}"));

    const QString helvetica = QStringLiteral("Helvetica");
    EXPECT_EQ(previewOf(main->mastheadtext), (Preview {false, false, 36, helvetica, grey, 0}));
    EXPECT_EQ(previewOf(main->BlogEntry),
              (Preview {false, false, 16, QStringLiteral("Times New Roman"), Qt::black, 1}));
    EXPECT_EQ(previewOf(main->Headline), (Preview {false, false, 24, helvetica, QColor(255, 0, 0), 0}));
    EXPECT_EQ(previewOf(main->EntryDate), (Preview {false, false, 24, helvetica, grey, 0}));
    EXPECT_EQ(previewOf(main->smalltext), (Preview {false, false, 13, helvetica, grey, 0}));
    EXPECT_EQ(previewOf(main->linktext), (Preview {true, false, 16, helvetica, grey, 0}));
    EXPECT_EQ(previewOf(main->sidebartext), (Preview {false, false, 13, helvetica, grey, 0}));
    // The editor's font size is set in pixels, 16 for the default body style.
    EXPECT_EQ(main->BlogEntry->font().pixelSize(), 16);
    // Filling in the defaults does not count as a change, so nothing is waiting to be saved.
    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_TRUE(main->savemeBtn->isHidden());
}

TEST_F(Previews, aStyleStringSetsWhatItNamesAndLeavesTheRest)
{
    // Each string is applied over this one, so what it leaves shows.
    const QString base = QStringLiteral("{font: bold 30 cursive; color:RGB(1,2,3); text-align:right}");
    struct Case {
        const char *style;
        Preview title;
        int bodyAlignment;
    };
    const QString chancery = QStringLiteral("Apple Chancery");
    // Font words map to families and heavy reads as bold. The rows with an extra blank after
    // font:, a blank after color:, a missing closing brace, an empty string or garbage record the
    // values the parser produces for them.
    const Case cases[] = {
        {"{font: italic 20 monospace; color:RGB(0,0,255); text-align:center}",
         {false, true, 20, QStringLiteral("Courier"), Qt::blue, 1},
         2},
        {"{font: normal 12 serif; color:RGB(0,0,0); text-align:left}",
         {false, false, 12, QStringLiteral("Times New Roman"), Qt::black, 0},
         1},
        {"{font: bold 9 sans-serif; color:RGB(255,255,255); text-align:right}",
         {true, false, 9, QStringLiteral("Helvetica"), Qt::white, 2},
         3},
        {"{font: normal 11 fantasy; color:RGB(4,5,6); text-align:center}",
         {false, false, 11, QStringLiteral("Papyrus"), QColor(4, 5, 6), 1},
         2},
        {"{font: heavy 14 gothic; color:RGB(7,8,9); text-align:justify}",
         {true, false, 14, chancery, QColor(7, 8, 9), 2},
         3},
        {"{font:  bold 12 serif; color:RGB(1,2,3); text-align:left}",
         {true, false, 0, chancery, QColor(1, 2, 3), 0},
         1},
        {"{font: bold 12 serif; color: RGB(10,20,30); text-align:left}",
         {true, false, 12, QStringLiteral("Times New Roman"), QColor(0, 20, 30), 0},
         1},
        {"{font: bold 12 serif; color:RGB(1,1,1); text-align:left",
         {true, false, 12, QStringLiteral("Times New Roman"), QColor(1, 1, 1), 2},
         3},
        {"", {false, false, 24, QStringLiteral("Helvetica"), QColor(255, 0, 0), 0}, 1},
        {"garbage", {true, false, 0, chancery, Qt::black, 2}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        main->titleStyleString = main->bodyStyleString = base;
        main->applyStyles();
        // Applying the base first makes each case show which parts it overrides; an empty string
        // gets the defaults back instead.
        main->titleStyleString = main->bodyStyleString = QString::fromUtf8(c.style);
        main->applyStyles();
        EXPECT_EQ(previewOf(main->Headline), c.title);
        EXPECT_EQ(main->previewAlignment(main->BlogEntry), c.bodyAlignment);
        // Only non-empty strings are compared, because an empty one is replaced by a default.
        if (*c.style) {
            EXPECT_EQ(main->titleStyleString, QString::fromUtf8(c.style)) << "a string that is set is never replaced";
        }
    }
}

TEST_F(Previews, theEditorKeepsItsAlignmentAndSizeZeroShowsTheDefaultSize)
{
    main->bodyStyleString = QStringLiteral("{font: normal 0 serif; color:RGB(0,0,0); text-align:center}");
    main->applyStyles();
    main->BlogEntry->setPlainText(QStringLiteral("one\ntwo"));
    // Alignment is checked through previewAlignment and also on the layout of the last block after
    // new text, so text set after applyStyles still gets center.
    EXPECT_EQ(main->previewAlignment(main->BlogEntry), 2);
    EXPECT_TRUE(main->BlogEntry->document()->lastBlock().layout()->textOption().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(Main::previewTextSize(main->BlogEntry), 0);
    // Size 0 leaves the editor at the application's default point size.
    EXPECT_EQ(main->BlogEntry->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(Previews, theLinkColourFollowsTheLinkStyle)
{
    // applyStyles rewrites linkColorString from the colour in linkStyleString, overwriting the
    // value set here.
    main->linkStyleString = QStringLiteral("{font: bold 16 sans-serif; color:RGB(10,20,30); text-align:left}");
    main->linkColorString = QStringLiteral("{color:RGB(1,1,1)}");
    main->applyStyles();
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB(10,20,30)}"));

    // A style with no colour part yields an empty RGB() and the link preview falls back to black.
    main->linkStyleString = QStringLiteral("{font: bold 16 sans-serif");
    main->applyStyles();
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB()}"));
    EXPECT_EQ(previewOf(main->linktext).color, QColor(Qt::black));
}

TEST_F(Previews, theNavigationBarShowsTheLinkLabelsOrTheBlogsName)
{
    struct Case {
        QStringList links;
        const char *blogName;
        const char *shown;
    };
    // Each link is label,URL. The text before the first comma is shown, followed by two spaces; a
    // link without a comma is shown whole, and an empty label still adds its two spaces. When the
    // first link is empty or the list is empty, the blog's name is shown instead, and labels are
    // plain text, so markup is not rendered.
    const Case cases[] = {
        {{QStringLiteral("A,http://a"), QStringLiteral("B,http://b")}, "blog", "A  B  "},
        {{QStringLiteral("No comma")}, "blog", "No comma  "},
        {{QStringLiteral("First,1,2")}, "blog", "First  "},
        {{QStringLiteral("A,1"), QStringLiteral(",http://x"), QString(), QStringLiteral("C,3")}, "", "A      C  "},
        {{QString(), QStringLiteral("B,http://b")}, "blog", "blog"},
        {{QString()}, "", ""},
        {{}, "blog", "blog"},
        {{QStringLiteral("<b>Bold</b>,http://b")}, "blog", "<b>Bold</b>  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        main->linkString = c.links;
        main->selectedBlog = QString::fromUtf8(c.blogName);
        main->updateNavigation();
        EXPECT_EQ(main->linktext->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(main->linktext->textFormat(), Qt::PlainText);
    }
    // None of these navigation updates marks the blog changed.
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Previews, theSidebarBoxAndSettingChangeTogetherByMouseAndKeyboard)
{
    EXPECT_FALSE(main->useSidebar->isChecked());
    struct Step {
        const char *how;
        bool ticked;
        const char *setting;
    };
    // Settings alternate because each step toggles the box from where the last step left it.
    const Step steps[] = {{"mouse", true, "on"},
                          {"mouse", false, "off"},
                          {"space", true, "on"},
                          {"space", false, "off"},
                          {"release elsewhere", true, "on"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.how);
        // clearBlog resets dataHasChanged but not the tick, so each step's own change is visible.
        main->clearBlog();
        ASSERT_FALSE(main->dataHasChanged);
        if (QByteArray(step.how) == "mouse") {
            QTest::mouseClick(main->useSidebar, Qt::LeftButton);
        } else if (QByteArray(step.how) == "space") {
            QTest::keyClick(main->useSidebar, Qt::Key_Space);
        } else {
            // The release is the box's even when the pointer has left it.
            QTest::mousePress(main->useSidebar, Qt::LeftButton);
            // Pressed on the box and released at (300, 200) relative to it, away from the box; the
            // box still toggles.
            QTest::mouseRelease(main->useSidebar, Qt::LeftButton, {}, QPoint(300, 200));
        }
        EXPECT_EQ(main->useSidebar->isChecked(), step.ticked);
        EXPECT_EQ(main->sidebarSetting, QString::fromLatin1(step.setting));
        EXPECT_TRUE(main->dataHasChanged);
        // Each toggle shows the save button and hides the saved one.
        EXPECT_FALSE(main->savemeBtn->isHidden());
        EXPECT_TRUE(main->savedBtn->isHidden());
    }

    // In the other direction, applyStyles ticks the box only for on; off and the empty setting
    // both leave it unticked.
    for (const char *setting : {"on", "off", ""}) {
        SCOPED_TRACE(setting);
        main->sidebarSetting = QString::fromLatin1(setting);
        main->applyStyles();
        EXPECT_EQ(main->useSidebar->isChecked(), QByteArray(setting) == "on");
    }
}
