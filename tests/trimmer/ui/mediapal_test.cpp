/*
 * Drives the graphics trimmer window through its real widgets. It opens the trimmer from the Tools
 * menu with or without a selected blog entry, drops and opens files into its two wells, and pans
 * pictures with mouse events. It also closes the trimmer in each way and exports crops back to the
 * blog. A fixture starts the app, installs scripted file dialogs and messages, adds one blog entry
 * and writes a 100 by 60 red JPEG into a temporary folder. Tests read the trimmer's public fields
 * for offsets and pictures, and compare pixels with tolerances that allow for JPEG.
 */
#include "app/ui/app.h"
#include "blog/ui/main.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"
#include "trimmer/ui/mediapal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// File dialogs and messages that answer from a script and remember what they were asked.
struct ScriptedDialogs : platform::Dialogs {
    // Answers are handed out in order, one per openFile call. Once the list is empty the call
    // returns an empty string, which the trimmer treats as a cancelled dialog.
    QStringList openAnswers;
    // These work the same way for saveFile: an empty answer makes an export stop before anything
    // is encoded to disk.
    QStringList saveAnswers;
    QStringList asked; // "open <filter>", "save <filter> <suggested name>"
    // Every text the trimmer would have shown in a message box, in order. Tests clear it before
    // each case in which they count messages.
    QStringList messages;

    QString openFile(const QString &filter) override
    {
        asked << QStringLiteral("open ") + filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFile(const QString &filter, const QString &suggestedName) override
    {
        // The suggested name is recorded as well, so tests can check that an export proposes
        // "untitled".
        asked << QStringLiteral("save %1 %2").arg(filter, suggestedName);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    void message(const QString &text) override { messages << text; }
};

// Compares each colour channel and ignores alpha. The default tolerance of 40 absorbs JPEG colour
// shifts. Smaller tolerances are passed where a colour is painted by the well, or decoded from a
// flat area.
bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

void mouse(QWidget *well, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    // Qt reports the button that caused the event: none for a move, the left one for a press and a
    // release. The held argument gives the buttons down afterwards, so a release passes none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, well->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the well's handler has already run when this
    // returns. The next check therefore sees the offsets and radio buttons as that event left
    // them.
    QApplication::sendEvent(well, &event);
}
void press(QWidget *well, QPoint at)
{
    mouse(well, QEvent::MouseButtonPress, at, Qt::LeftButton);
}
void dragTo(QWidget *well, QPoint at)
{
    mouse(well, QEvent::MouseMove, at, Qt::LeftButton);
}
void release(QWidget *well, QPoint at)
{
    mouse(well, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

struct Trimmer : RunningApp {
    QTemporaryDir dir;
    ScriptedDialogs scripted;
    // The blog's main window. Tests set its selection and read back the paths, backdrops and
    // changed flag that an export gives it.
    Main *main = nullptr;
    QString redBlock; // 100 by 60, red

    void SetUp() override
    {
        RunningApp::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Installed before any step can open a dialog, so every file choice and message goes
        // through the script.
        platform::setDialogs(&scripted);
        main = Main::instance();
        // One entry, selected or not by open(). When it is selected, an export writes the entry
        // image path into its cell 2 and the masthead path into its cell 4.
        main->Blog->addRow(
            {QStringLiteral("First"), QStringLiteral("12/14/2026"), QString(), QString(), QString(), QString()});
        // Saved at quality 100 so that its decoded pixels stay close to pure red.
        redBlock = writePicture(QStringLiteral("red.jpg"), solid(QSize(100, 60), Qt::red));
    }
    void TearDown() override
    {
        RunningApp::TearDown();
        platform::setDialogs(nullptr);
    }

    static QImage solid(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    QString writePicture(const QString &name, const QImage &image)
    {
        const QString path = dir.filePath(name);
        // Always written as JPEG, whatever the name, because both wells register for image/jpeg
        // drops only.
        EXPECT_TRUE(image.save(path, "JPG", 100));
        return path;
    }
    // Writes raw bytes rather than an image, so tests can hand the trimmer files that only claim
    // to be JPEGs.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    mediapal *open(bool withEntry)
    {
        // The selection must be set before the menu is chosen, because the menu decides at that
        // moment whether to ready the entry-image well. An index of -1 means no entry is selected.
        main->Blog->setListIndex(withEntry ? 0 : -1);
        chooseMenu("ToolsGraphics");
        // Returns the trimmer that the menu opened. Choosing the menu again while it is open
        // returns the same window.
        return mediapal::openInstance();
    }
    void close(mediapal *trimmer)
    {
        trimmer->Close();
        // flushDeletes carries out the deletion that Close left pending. The next open() then
        // builds a new trimmer with empty wells and zero offsets.
        flushDeletes();
    }
    static QColor background(const platform::Canvas *well)
    {
        // This is the same palette colour that paintWell clears a well with, so empty parts of a
        // grabbed well match it almost exactly.
        return well->palette().color(QPalette::Active, QPalette::Window);
    }
    // grab repaints the well now. paintWell adds any drag in progress to the stored offsets, so
    // the result shows a picture being dragged where the pointer has taken it.
    static QImage shown(QWidget *well) { return well->grab().toImage(); }
};

} // namespace

TEST_F(Trimmer, firstOpeningWithoutAnEntryOffersOnlyTheMastheadWell)
{
    mediapal *trimmer = open(false);
    ASSERT_TRUE(trimmer);
    EXPECT_TRUE(trimmer->isVisible());
    EXPECT_EQ(trimmer->windowTitle(), QStringLiteral("Graphics Trimmer"));
    // The content area below the menu bar has the designed 720 by 397, whatever height the menu
    // bar takes.
    EXPECT_EQ(trimmer->content()->size(), QSize(720, 397));
    EXPECT_TRUE(trimmer->RadioButton1->isChecked());
    EXPECT_FALSE(trimmer->RadioButton2->isChecked());
    // With no selected entry, the entry-image well, its frame and its radio button all start
    // disabled.
    EXPECT_FALSE(trimmer->RadioButton2->isEnabled());
    EXPECT_FALSE(trimmer->Canvas2->isEnabled());
    EXPECT_FALSE(trimmer->Canvas5->isEnabled());
    EXPECT_TRUE(trimmer->Canvas1->isEnabled());
    EXPECT_TRUE(trimmer->PushButton2->isDefault());
    // Resizing moves and stretches nothing.
    trimmer->resize(trimmer->size() + QSize(200, 150));
    // Places are fixed in design coordinates, so after a resize the masthead well and the Close
    // button are still where CreateControls0 put them.
    EXPECT_EQ(trimmer->Canvas1->geometry(), QRect(3, 102, 710, 120));
    EXPECT_EQ(trimmer->PushButton2->geometry(), QRect(559, 349, 69, 20));

    // The disabled entry well never registered for drops, so the drop is refused and no picture is
    // loaded.
    EXPECT_FALSE(dropFile(trimmer->Canvas2, redBlock));
    EXPECT_FALSE(trimmer->thepic);
    // A press on a disabled well reaches no handler, so the masthead button stays checked.
    press(trimmer->Canvas2, {5, 5});
    EXPECT_TRUE(trimmer->RadioButton1->isChecked());
    EXPECT_TRUE(dropFile(trimmer->Canvas1, redBlock));
    ASSERT_TRUE(trimmer->themast);
    EXPECT_EQ(trimmer->themast->size(), QSize(100, 60));

    // Choosing it again with still no entry changes nothing.
    chooseMenu("ToolsGraphics");
    EXPECT_EQ(mediapal::openInstance(), trimmer);
    EXPECT_FALSE(trimmer->Canvas2->isEnabled());
    EXPECT_TRUE(trimmer->themast);
}

TEST_F(Trimmer, openingWithAnEntryReadiesTheEntryWellWithNeitherRadioButtonOn)
{
    mediapal *trimmer = open(true);
    ASSERT_TRUE(trimmer);
    EXPECT_TRUE(trimmer->Canvas2->isEnabled());
    EXPECT_TRUE(trimmer->Canvas5->isEnabled());
    EXPECT_TRUE(trimmer->RadioButton2->isEnabled());
    // Readying the entry well turns the masthead button off too, so neither button is on until a
    // well is used.
    EXPECT_FALSE(trimmer->RadioButton1->isChecked());
    EXPECT_FALSE(trimmer->RadioButton2->isChecked());

    // With neither on, Open... and Export... ask nothing.
    trimmer->PushButton3->click();
    trimmer->PushButton1->click();
    // Open... and Export... act only on the well whose button is checked. With neither checked, no
    // dialog is asked for and nothing is exported.
    EXPECT_TRUE(scripted.asked.isEmpty());

    EXPECT_TRUE(dropFile(trimmer->Canvas2, redBlock));
    // Loading a picture checks that well's button. The two buttons are exclusive, so the other one
    // goes off.
    EXPECT_TRUE(trimmer->RadioButton2->isChecked());
    EXPECT_FALSE(trimmer->RadioButton1->isChecked());
    ASSERT_TRUE(trimmer->thepic);
    EXPECT_TRUE(dropFile(trimmer->Canvas1, redBlock));
    EXPECT_TRUE(trimmer->RadioButton1->isChecked());
    EXPECT_FALSE(trimmer->RadioButton2->isChecked());
    // The press alone checks the entry button, before any release.
    press(trimmer->Canvas2, {5, 5});
    release(trimmer->Canvas2, {5, 5});
    EXPECT_TRUE(trimmer->RadioButton2->isChecked());

    // An entry well made ready once stays ready when no entry is selected any more.
    main->Blog->setListIndex(-1);
    chooseMenu("ToolsGraphics");
    // Nothing disables the entry well again, so the well and its button keep their state.
    EXPECT_TRUE(trimmer->Canvas2->isEnabled());
    EXPECT_TRUE(trimmer->RadioButton2->isChecked());
}

TEST_F(Trimmer, closingEndsTheTrimmerAndTheNextOpeningStartsFresh)
{
    const struct {
        const char *how;
        std::function<void(mediapal *)> close;
    } ways[] = {
        {"Close button", [](mediapal *t) { t->PushButton2->click(); }},
        {"Return", [](mediapal *t) { QTest::keyClick(t->PushButton3, Qt::Key_Return); }},
        {"File > Close",
         [](mediapal *t) {
             ASSERT_TRUE(activate(t));
             chooseMenu("FileClose");
         }},
        {"close box", [](mediapal *t) { clickCloseBox(t); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        mediapal *trimmer = open(true);
        ASSERT_TRUE(trimmer);
        ASSERT_TRUE(dropFile(trimmer->Canvas1, redBlock));
        press(trimmer->Canvas1, {50, 50});
        dragTo(trimmer->Canvas1, {70, 60});
        release(trimmer->Canvas1, {70, 60});
        // A release pans by release minus press: 0 - 50 + 70 = 20.
        ASSERT_EQ(trimmer->mastLeft, 20);
        ASSERT_TRUE(dropFile(trimmer->Canvas2, redBlock));
        press(trimmer->Canvas2, {50, 50});
        // No drag is needed, because the press stores its point and the release alone pans: 0 - 50
        // + 45 = -5.
        release(trimmer->Canvas2, {40, 45});
        ASSERT_EQ(trimmer->theTop, -5);

        way.close(trimmer);
        flushDeletes();
        EXPECT_FALSE(mediapal::isOpen());
        // Closing the trimmer leaves the blog's main window showing.
        EXPECT_TRUE(Main::openInstance()->isVisible());

        trimmer = open(false);
        ASSERT_TRUE(trimmer);
        EXPECT_FALSE(trimmer->themast);
        EXPECT_FALSE(trimmer->thepic);
        // A fresh trimmer has both pairs of offsets back at zero, although they were (20, 0) and
        // (0, -5) before the close.
        EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(0, 0));
        EXPECT_EQ(QPoint(trimmer->theLeft, trimmer->theTop), QPoint(0, 0));
        EXPECT_TRUE(trimmer->RadioButton1->isChecked());
        EXPECT_FALSE(trimmer->Canvas2->isEnabled());
        close(trimmer);
    }
}

TEST_F(Trimmer, escapeLeavesTheTrimmerOpen)
{
    mediapal *trimmer = open(false);
    ASSERT_TRUE(trimmer);
    // Escape is sent once to a focused button and once to the window. keyPressEvent passes it on
    // unhandled, so nothing closes the trimmer.
    QTest::keyClick(trimmer->PushButton3, Qt::Key_Escape);
    QTest::keyClick(trimmer, Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(mediapal::openInstance(), trimmer);
    EXPECT_TRUE(trimmer->isVisible());
}

// Each step continues from the one before, in the masthead well holding the
// 100 by 60 red block.
TEST_F(Trimmer, thePictureFollowsPressDragAndReleaseAndTheWellShowsItThere)
{
    mediapal *trimmer = open(false);
    ASSERT_TRUE(trimmer);
    ASSERT_TRUE(dropFile(trimmer->Canvas1, redBlock));
    platform::Canvas *well = trimmer->Canvas1;
    const QColor cleared = background(well);

    // Offsets carry over from step to step, and only the release point counts. Step three starts
    // at (30, 10): 30 - 200 + 140 = -30 and 10 - 100 + 70 = -20. Step four gives -30 - 600 + 10 =
    // -620 and -20 - 110 + 5 = -125. Step five gives -620 - 5 + 705 = 80 and -125 - 5 + 115 = -15.
    const struct {
        const char *what;
        QPoint pressAt, dragAt, releaseAt;
        QPoint offsets;
    } steps[] = {
        {"right 30 and down 10", {100, 50}, {130, 60}, {130, 60}, {30, 10}},
        {"press and release in place", {20, 20}, {20, 20}, {20, 20}, {30, 10}},
        {"released past the last drag", {200, 100}, {150, 80}, {140, 70}, {-30, -20}},
        {"off the well, up and left", {600, 110}, {10, 5}, {10, 5}, {-620, -125}},
        {"dragged outside the well and back in", {5, 5}, {900, -40}, {705, 115}, {80, -15}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const QPoint before(trimmer->mastLeft, trimmer->mastTop);
        press(well, step.pressAt);
        EXPECT_TRUE(trimmer->RadioButton1->isChecked());
        dragTo(well, step.dragAt);
        // While dragging, the picture shows where the pointer took it; the offsets wait for the release.
        const QPoint dragged = before + step.dragAt - step.pressAt;
        const QImage during = shown(well);
        // The check applies only when the dragged corner lies inside the well. In step five the
        // picture is dragged to (275, -170), which is outside the well, so nothing is checked
        // there.
        if (QRect(QPoint(0, 0), well->size()).contains(dragged + QPoint(2, 2))) {
            EXPECT_TRUE(near(during.pixelColor(dragged + QPoint(2, 2)), Qt::red));
        }
        EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), before);

        release(well, step.releaseAt);
        EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), step.offsets);
        const QImage after = shown(well);
        const QRect picture(step.offsets, QSize(100, 60));
        // Every pixel is the picture where it now stands and the cleared well elsewhere: no copy stays behind.
        for (int y = 0; y < after.height(); y += 3) {
            for (int x = 0; x < after.width(); x += 3) {
                // A band 2 pixels wide on each side of the picture's edge goes unchecked, because
                // JPEG softens it. The background is painted rather than decoded, so it gets a
                // tolerance of only 2.
                const bool inside = picture.adjusted(2, 2, -2, -2).contains(x, y);
                const bool outside = !picture.adjusted(-2, -2, 2, 2).contains(x, y);
                if (inside) {
                    ASSERT_TRUE(near(after.pixelColor(x, y), Qt::red)) << x << "," << y;
                } else if (outside) {
                    ASSERT_TRUE(near(after.pixelColor(x, y), cleared, 2)) << x << "," << y;
                }
            }
        }
        // The grabbed well equals wellContent, which is the image that Export... saves, so the
        // saved picture is what the well shows.
        EXPECT_EQ(after.convertToFormat(QImage::Format_RGB32), trimmer->wellContent(well));
    }
}

TEST_F(Trimmer, eachWellKeepsItsOwnPictureAndOffsetsAndANewLoadResetsThem)
{
    mediapal *trimmer = open(true);
    ASSERT_TRUE(trimmer);
    const QString blue = writePicture(QStringLiteral("blue.jpg"), solid(QSize(300, 300), Qt::blue));
    ASSERT_TRUE(dropFile(trimmer->Canvas1, redBlock));
    ASSERT_TRUE(dropFile(trimmer->Canvas2, blue));

    press(trimmer->Canvas2, {100, 100});
    dragTo(trimmer->Canvas2, {40, 70});
    release(trimmer->Canvas2, {40, 70});
    // The 300 by 300 blue picture, pressed at (100, 100) and released at (40, 70), gives 0 - 100 +
    // 40 = -60 and 0 - 100 + 70 = -30. The masthead's own offsets are untouched.
    EXPECT_EQ(QPoint(trimmer->theLeft, trimmer->theTop), QPoint(-60, -30));
    EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(0, 0));
    EXPECT_TRUE(near(shown(trimmer->Canvas1).pixelColor(5, 5), Qt::red));

    press(trimmer->Canvas1, {10, 10});
    dragTo(trimmer->Canvas1, {25, 12});
    release(trimmer->Canvas1, {25, 12});
    // The masthead press and release give 0 - 10 + 25 = 15 and 0 - 10 + 12 = 2, while the entry
    // offsets keep (-60, -30).
    EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(15, 2));
    EXPECT_EQ(QPoint(trimmer->theLeft, trimmer->theTop), QPoint(-60, -30));

    // Dropping again, or opening, puts the new picture at the corner.
    ASSERT_TRUE(dropFile(trimmer->Canvas2, redBlock));
    EXPECT_EQ(QPoint(trimmer->theLeft, trimmer->theTop), QPoint(0, 0));
    EXPECT_EQ(trimmer->thepic->size(), QSize(100, 60));
    EXPECT_TRUE(trimmer->RadioButton2->isChecked());
    // Checking the masthead button points Open... at the masthead well instead of the entry well
    // that the last drop selected.
    trimmer->RadioButton1->click();
    scripted.openAnswers = {blue};
    trimmer->PushButton3->click();
    EXPECT_EQ(scripted.asked, QStringList {QStringLiteral("open image/jpeg")});
    EXPECT_EQ(trimmer->themast->size(), QSize(300, 300));
    EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(0, 0));
    EXPECT_EQ(trimmer->thepic->size(), QSize(100, 60));
    // The 300-wide blue picture at the corner covers x = 200 but not x = 400, where the cleared
    // background shows.
    EXPECT_TRUE(near(shown(trimmer->Canvas1).pixelColor(200, 100), Qt::blue));
    EXPECT_TRUE(near(shown(trimmer->Canvas1).pixelColor(400, 100), background(trimmer->Canvas1), 2));

    // A cancelled Open... or a file gone meanwhile leaves the well as it was.
    for (const QString &answer : {QString(), dir.filePath(QStringLiteral("gone.jpg"))}) {
        scripted.openAnswers = {answer};
        trimmer->PushButton3->click();
        EXPECT_EQ(trimmer->themast->size(), QSize(300, 300));
    }
    EXPECT_TRUE(scripted.messages.isEmpty());
}

TEST_F(Trimmer, aFileThatCannotBeLoadedIsToldAndTheWellKeepsWhatItHad)
{
    QFile good(redBlock);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray jpeg = good.readAll();
    // The same JPEG with a header that claims 30000 by 30000 pixels.
    QByteArray huge = jpeg;
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    huge.replace(frame + 5, 4, QByteArray("\x75\x30\x75\x30", 4));
    // Keeps only the first 40 bytes, a JPEG cut short that the test expects to be told as damaged.
    const QByteArray damaged = jpeg.left(40);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } files[] = {
        {"notes.jpg", "just some text, no picture at all", "not a picture"},
        {"damaged.jpg", damaged, "damaged"},
        {"huge.jpg", huge, "30000 by 30000 pixels it is larger than Nuvari will load"},
    };
    mediapal *trimmer = open(false);
    ASSERT_TRUE(trimmer);
    ASSERT_TRUE(dropFile(trimmer->Canvas1, redBlock));
    // The press at (0, 0) and release at (7, 3) leave offsets of (7, 3), which every failed load
    // must keep.
    press(trimmer->Canvas1, {0, 0});
    release(trimmer->Canvas1, {7, 3});
    const platform::Picture held = trimmer->themast;
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QString path = writeFile(QString::fromLatin1(file.name), file.bytes);
        scripted.messages.clear();
        // The drop is accepted. The load fails only afterwards, and the failure is told in a
        // message.
        EXPECT_TRUE(dropFile(trimmer->Canvas1, path));
        scripted.openAnswers = {path};
        trimmer->PushButton3->click();
        // Two messages: one for the drop and one for Open.... Each must name the file and the
        // reason.
        ASSERT_EQ(scripted.messages.size(), 2);
        for (const QString &message : scripted.messages) {
            EXPECT_TRUE(message.contains(QString::fromLatin1(file.name))) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromLatin1(file.reason))) << message.toStdString();
        }
        // The well still holds the same picture it held before the failed loads.
        EXPECT_EQ(trimmer->themast, held);
        EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(7, 3));
        EXPECT_TRUE(near(shown(trimmer->Canvas1).pixelColor(20, 20), Qt::red));
    }
}

TEST_F(Trimmer, exportSavesWhatTheMastheadWellShowsAndGivesItToTheBlog)
{
    // Four quadrants meeting at (560, 110): the crop from (200, 50) holds all four.
    QImage quadrants(1000, 240, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, QColor(0, 200, 0), Qt::blue, Qt::yellow};
    // Adds 1 right of x = 560 and 2 below y = 110, giving red, green, blue and yellow for the
    // top-left, top-right, bottom-left and bottom-right quadrants.
    auto colourAt = [&](int x, int y) { return colours[(x >= 560 ? 1 : 0) + (y >= 110 ? 2 : 0)]; };
    for (int y = 0; y < quadrants.height(); ++y)
        for (int x = 0; x < quadrants.width(); ++x)
            quadrants.setPixelColor(x, y, colourAt(x, y));
    const QString source = writePicture(QStringLiteral("quadrants.jpg"), quadrants);

    for (const bool withEntry : {false, true}) {
        SCOPED_TRACE(withEntry ? "with an entry selected" : "with no entry selected");
        // Both rounds use one blog, so its masthead fields, the entry's cell and the changed flag
        // are reset before each round.
        main->blogmasthead.clear();
        main->Blog->setCell(0, 4, QString());
        main->dataHasChanged = false;
        scripted.asked.clear();
        mediapal *trimmer = open(withEntry);
        ASSERT_TRUE(trimmer);
        ASSERT_TRUE(dropFile(trimmer->Canvas1, source));
        press(trimmer->Canvas1, {300, 100});
        dragTo(trimmer->Canvas1, {100, 50});
        release(trimmer->Canvas1, {100, 50});
        // Pressed at (300, 100) and released at (100, 50), the picture moves to 0 - 300 + 100 =
        // -200 and 0 - 100 + 50 = -50.
        ASSERT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(-200, -50));

        const QString target = dir.filePath(withEntry ? QStringLiteral("entry-top.jpg") : QStringLiteral("top.jpg"));
        scripted.saveAnswers = {target};
        trimmer->PushButton1->click();
        EXPECT_EQ(scripted.asked, QStringList {QStringLiteral("save image/jpeg untitled")});

        const QImage written(target);
        // The export has the masthead well's size, 710 by 120, not the picture's 1000 by 240.
        ASSERT_EQ(written.size(), QSize(710, 120));
        for (int y = 0; y < 120; y += 2) {
            for (int x = 0; x < 710; x += 2) {
                // JPEG blurs a few pixels either side of a colour edge.
                if (std::abs(x + 200 - 560) < 8 || std::abs(y + 50 - 110) < 8)
                    continue;
                // Well pixel (x, y) shows picture pixel (x + 200, y + 50), because the picture
                // stands at (-200, -50). The crop spans x from 200 to 909 and y from 50 to 169, so
                // it crosses both colour edges.
                ASSERT_TRUE(near(written.pixelColor(x, y), colourAt(x + 200, y + 50))) << x << "," << y;
            }
        }
        EXPECT_EQ(main->mastheadPath, target);
        // The masthead is shown in the main window's Canvas2, while an entry image goes to its
        // Canvas1.
        ASSERT_TRUE(main->Canvas2->backdrop());
        EXPECT_EQ(main->Canvas2->backdrop()->size(), QSize(710, 120));
        EXPECT_TRUE(main->dataHasChanged);
        // Without a selected entry the path becomes the blog-wide masthead. With one selected, it
        // goes into the entry's cell 4 instead.
        EXPECT_EQ(main->blogmasthead, withEntry ? QString() : target);
        EXPECT_EQ(main->Blog->cell(0, 4), withEntry ? target : QString());
        // The trimmer keeps its picture where it was.
        EXPECT_EQ(QPoint(trimmer->mastLeft, trimmer->mastTop), QPoint(-200, -50));
        close(trimmer);
    }
}

TEST_F(Trimmer, aSmallerEntryPictureIsExportedOverTheWellsBackground)
{
    mediapal *trimmer = open(true);
    ASSERT_TRUE(trimmer);
    ASSERT_TRUE(dropFile(trimmer->Canvas2, redBlock));
    main->dataHasChanged = false;
    const QString target = dir.filePath(QStringLiteral("entry.jpg"));
    scripted.saveAnswers = {target};
    trimmer->PushButton1->click();

    const QImage written(target);
    // The entry well is 128 by 128, so the 100 by 60 picture at its corner leaves background to
    // the right and below.
    ASSERT_EQ(written.size(), QSize(128, 128));
    EXPECT_TRUE(near(written.pixelColor(50, 30), Qt::red));
    // (110, 100) lies right of the picture and (50, 110) below it. A tolerance of 6 allows for
    // JPEG on a flat colour.
    EXPECT_TRUE(near(written.pixelColor(110, 100), background(trimmer->Canvas2), 6));
    EXPECT_TRUE(near(written.pixelColor(50, 110), background(trimmer->Canvas2), 6));
    EXPECT_EQ(main->imagepath, target);
    EXPECT_EQ(main->Blog->cell(0, 2), target);
    ASSERT_TRUE(main->Canvas1->backdrop());
    EXPECT_EQ(main->Canvas1->backdrop()->size(), QSize(128, 128));
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_TRUE(scripted.messages.isEmpty());
}

TEST_F(Trimmer, anExportThatIsNotWrittenChangesNothingAndANameGetsItsExtension)
{
    mediapal *trimmer = open(true);
    ASSERT_TRUE(trimmer);
    ASSERT_TRUE(dropFile(trimmer->Canvas1, redBlock));
    main->dataHasChanged = false;
    // A path inside a folder that does not exist, so the file write fails after the JPEG has been
    // encoded in memory.
    const QString unwritable = dir.filePath(QStringLiteral("no such folder/top.jpg"));
    const struct {
        const char *what;
        QString answer;
        const char *told; // part of the message, or nullptr for none
    } cases[] = {
        {"cancelled", QString(), nullptr},
        {"a folder that is not there", unwritable, "no such folder/top.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scripted.messages.clear();
        scripted.saveAnswers = {c.answer};
        trimmer->PushButton1->click();
        if (c.told) {
            ASSERT_EQ(scripted.messages.size(), 1);
            EXPECT_TRUE(scripted.messages[0].contains(QString::fromUtf8(c.told)));
        } else {
            EXPECT_TRUE(scripted.messages.isEmpty());
        }
        // On either failure the blog is not marked changed and gets no masthead path.
        EXPECT_FALSE(main->dataHasChanged);
        EXPECT_TRUE(main->mastheadPath.isEmpty());
        EXPECT_TRUE(main->Blog->cell(0, 4).isEmpty());
    }
    EXPECT_FALSE(QFile::exists(unwritable));

    // A name with no extension is written with ".jpg" added, and no file with the name as chosen
    // is created.
    scripted.saveAnswers = {dir.filePath(QStringLiteral("banner"))};
    trimmer->PushButton1->click();
    const QString written = dir.filePath(QStringLiteral("banner.jpg"));
    EXPECT_EQ(QImage(written).size(), QSize(710, 120));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("banner"))));
    EXPECT_EQ(main->mastheadPath, written);
    EXPECT_EQ(main->Blog->cell(0, 4), written);
}

TEST_F(Trimmer, anEntryImageIsNotExportedWhileNoEntryIsSelected)
{
    mediapal *trimmer = open(true);
    ASSERT_TRUE(trimmer);
    ASSERT_TRUE(dropFile(trimmer->Canvas2, redBlock));
    // The selection is cleared after the well was readied, so the entry well is enabled and holds
    // a picture but has no entry to take it.
    main->Blog->setListIndex(-1);
    main->dataHasChanged = false;
    scripted.saveAnswers = {dir.filePath(QStringLiteral("entry.jpg"))};
    trimmer->PushButton1->click();
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages[0].contains(QStringLiteral("No entry is selected")));
    // The missing entry is reported before the save dialog would open, so no dialog is asked for.
    EXPECT_TRUE(scripted.asked.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("entry.jpg"))));
    EXPECT_TRUE(main->imagepath.isEmpty());
    EXPECT_FALSE(main->dataHasChanged);
}
