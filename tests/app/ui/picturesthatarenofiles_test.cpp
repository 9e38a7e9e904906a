/*
 * Checks every way the windows take a picture path, using a named pipe and a link to /dev/zero,
 * each given a picture's name. The routes are the Inspection palette's three buttons, drops on the
 * main window's two wells, the mediapal trimmer's two wells and a saved blog opened again. Each
 * route returns 0 when the picture was taken as unreadable and another code for each way of
 * failing. Every route and file pair runs in a process of its own through testPart, endTestPart
 * and runTestPart, so a read that blocks or crashes ends that case instead of the suite. The
 * fixture scripts file choices through ScriptedDialogs and starts the blog with one entry whose
 * picture and masthead point at a readable JPEG.
 */
#include "app/ui/app.h"
#include "blog/ui/main.h"
#include "inspector/ui/inspection.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "support/fresh_process.h"
#include "support/ui_support.h"
#include "trimmer/ui/mediapal.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A pipe or a device named as a picture, wherever the windows take one, shows
// as a picture that cannot be read, and the program goes on answering.

namespace {

struct ScriptedDialogs : platform::Dialogs {
    QStringList openAnswers;
    QStringList messages;

    // Each open request takes the next scripted answer, and an empty queue gives an empty path.
    QString openFile(const QString &) override { return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst(); }
    void message(const QString &text) override { messages << text; }
};

struct PicturesThatAreNoFiles : RunningApp {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Main *main = nullptr;
    QString picture;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The dialogs are installed before RunningApp starts, so the program uses them from its
        // first window on.
        platform::setDialogs(&dialogs);
        RunningApp::SetUp();
        main = Main::instance();
        QImage blue(16, 16, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        picture = dir.filePath(QStringLiteral("blue.jpg"));
        ASSERT_TRUE(blue.save(picture));
        // Cells 2 and 4 of the row hold the entry picture and entry masthead, the cells that the
        // palette routes read back below.
        main->Blog->addRow({QStringLiteral("First"), QStringLiteral("12/14/2026"), picture, QStringLiteral("Body"),
                            picture, QString()});
    }
    void TearDown() override
    {
        RunningApp::TearDown();
        platform::setDialogs(nullptr);
    }
};

} // namespace

TEST_F(PicturesThatAreNoFiles, showAsPicturesThatCannotBeReadWhereverTheWindowsTakeThem)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    const QString zeros = dir.filePath(QStringLiteral("zeros.jpg"));
    // A FIFO with no writer, which a read can wait on for ever; the separate processes and their
    // time limit guard against that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // /dev/zero is a device that never runs out of bytes, reached through a link that carries a
    // picture's name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));

    // Each route answers 0 when the picture was taken as one that cannot be read, else a code of its own.
    const auto blank = [](const platform::Canvas *well) { return !well->backdrop() ? 0 : 2; };
    // Chooses the file with a "Choose image..." button of the palette; `kept` is where the blog holds it.
    const auto viaPalette = [&](const QString &file, int row, QPushButton *Inspection::*button, const auto &kept,
                                const platform::Canvas *well) {
        // The row selected first decides what the palette acts on; the blog masthead route passes
        // -1.
        main->Blog->setListIndex(row);
        main->speaktoinspector();
        Inspection *palette = Inspection::openInstance();
        if (!palette)
            return 1;
        dialogs.openAnswers = {file};
        (palette->*button)->click();
        // Gives 4 when the blog did not keep exactly the chosen path, otherwise 0 or 2 from the
        // well's backdrop.
        return kept() != file ? 4 : blank(well);
    };
    const auto viaTrimmer = [&](const QString &file, bool entryWell) {
        main->Blog->setListIndex(0);
        chooseMenu("ToolsGraphics");
        mediapal *trimmer = mediapal::openInstance();
        if (!trimmer)
            return 1;
        (entryWell ? trimmer->RadioButton2 : trimmer->RadioButton1)->setChecked(true);
        dialogs.openAnswers = {file};
        trimmer->PushButton3->click();
        // The trimmer must hold no picture for the chosen well and must tell exactly one message
        // saying the file is not a plain file.
        if ((entryWell ? trimmer->thepic : trimmer->themast) != nullptr)
            return 2;
        return dialogs.messages.size() == 1 && dialogs.messages.first().contains(QStringLiteral("not a plain file"))
            ? 0
            : 3;
    };
    const struct {
        const char *route;
        std::function<int(const QString &)> take;
    } routes[] = {
        {"the palette's entry picture",
         [&](const QString &file) {
             return viaPalette(
                 file, 0, &Inspection::PushButton2, [&] { return main->Blog->cell(0, 2); }, main->Canvas1);
         }},
        {"the palette's entry masthead",
         [&](const QString &file) {
             return viaPalette(
                 file, 0, &Inspection::PushButton3, [&] { return main->Blog->cell(0, 4); }, main->Canvas2);
         }},
        {"the palette's blog masthead",
         [&](const QString &file) {
             return viaPalette(
                 file, -1, &Inspection::PushButton1, [&] { return main->blogmasthead; }, main->Canvas2);
         }},
        {"a drop on the entry well",
         [&](const QString &file) {
             main->Blog->setListIndex(0);
             return !dropFile(main->Canvas1, file) ? 5 : blank(main->Canvas1);
         }},
        {"a drop on the masthead well",
         [&](const QString &file) {
             main->Blog->setListIndex(0);
             return !dropFile(main->Canvas2, file) ? 5 : blank(main->Canvas2);
         }},
        {"the trimmer's masthead well", [&](const QString &file) { return viaTrimmer(file, false); }},
        {"the trimmer's entry well", [&](const QString &file) { return viaTrimmer(file, true); }},
        {"a saved blog opened again, its entry selected",
         [&](const QString &file) {
             // Both picture cells point at the odd file before the blog is saved, so reopening has
             // to read it from the document.
             main->Blog->setCell(0, 2, file);
             main->Blog->setCell(0, 4, file);
             const QString document = dir.filePath(QStringLiteral("Travel.blog"));
             if (!main->saveBlog(document))
                 return 6;
             main->openDocument(document);
             if (main->Blog->rowCount() != 1)
                 return 7;
             main->Blog->setListIndex(0);
             // The sum is 0 only when both wells stay blank after reopening; a picture in either
             // well gives 2 or 4.
             return blank(main->Canvas1) + blank(main->Canvas2);
         }},
    };
    // Each case runs in a program of its own, which is stopped should it wait for ever.
    for (const auto &route : routes) {
        for (const QString &file : {pipe, zeros}) {
            const QString part = QString::fromUtf8(route.route) + QStringLiteral(": ") + platform::fileName(file);
            // In a child process only the matching part runs and ends with its code; in the parent
            // testPart is empty and each part is launched with a limit of 60.
            if (testPart() == part)
                endTestPart(route.take(file));
            // A child skips every part but its own, including the launches below.
            if (!testPart().isEmpty())
                continue;
            SCOPED_TRACE(part.toStdString());
            EXPECT_EQ(runTestPart(part, 60), 0)
                << "1: the window did not open, 2: it shows a picture, 3: not told as no plain file, 4: the path was "
                   "not kept, 5: the drop was refused, 6: not saved, 7: not opened, -1: it waited, -2: it crashed, "
                   "-3: the case never ran";
        }
    }
}
