#pragma once

#include "app/ui/app.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/main.h"
#include "inspector/ui/inspection.h"
#include "platform/passwordstore.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

// File and colour dialogs that answer from a script and count what they were asked.
struct ScriptedPaletteDialogs : platform::Dialogs {
    QStringList openAnswers;
    QStringList filtersAsked;
    std::optional<QColor> colourAnswer;
    QList<QColor> coloursStartedFrom;
    QStringList colourPrompts;

    QString openFile(const QString &filter) override
    {
        filtersAsked << filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    std::optional<QColor> selectColor(const QColor &initial, const QString &prompt) override
    {
        coloursStartedFrom << initial;
        colourPrompts << prompt;
        return colourAnswer;
    }
    void message(const QString &text) override { ADD_FAILURE() << "unexpected message: " << text.toStdString(); }
};

// A credential store in memory that remembers the last password written, so
// that no test needs the desktop's.
struct WrittenPasswords : platform::PasswordStore {
    QString lastKey, lastPassword;
    int writes = 0;
    Result read(const QString &, QString *) override { return Result::NotFound; }
    Result write(const QString &key, const QString &password) override
    {
        ++writes;
        lastKey = key;
        lastPassword = password;
        return Result::Done;
    }
    Result remove(const QString &) override { return Result::Done; }
};

// The program running with a blog of two entries and picture files beside it;
// the palette is opened by the test.
struct PaletteTest : ::testing::Test {
    QTemporaryDir dir;
    Main *main = nullptr;
    ScriptedPaletteDialogs dialogs;
    WrittenPasswords passwords;
    QString entryPicture, mastheadPicture, missing, folder;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ResourcePicture::setResourcesFolder(QStringLiteral(NUVARI_RESOURCES));
        ResourcePicture::clearCache();
        platform::setDialogs(&dialogs);
        platform::setPasswordStore(&passwords);
        entryPicture = writePicture(QStringLiteral("entry.jpg"), Qt::blue);
        mastheadPicture = writePicture(QStringLiteral("masthead.jpg"), Qt::green);
        missing = dir.filePath(QStringLiteral("gone.jpg"));
        folder = dir.filePath(QStringLiteral("folder"));
        QDir(dir.path()).mkdir(QStringLiteral("folder"));

        Startup();
        App::instance()->Event_Open();
        main = Main::instance();
        main->selectedBlog = QStringLiteral("My Blog");
        main->domainpath = QStringLiteral("example.org");
        main->domainuser = QStringLiteral("ann");
        main->domainpass = QStringLiteral("secret");
        main->Blog->addRow({QStringLiteral("First"), QStringLiteral("12/14/2026"), entryPicture,
                            QStringLiteral("Body <b>one</b>"), mastheadPicture, QString()});
        main->Blog->addRow(
            {QStringLiteral("Second"), QStringLiteral("someday"), missing, QStringLiteral("b"), folder, QString()});
    }

    void TearDown() override
    {
        App::shutdown();
        platform::setDialogs(nullptr);
        platform::setPasswordStore(nullptr);
        ResourcePicture::setResourcesFolder({});
        ResourcePicture::clearCache();
    }

    QString writePicture(const QString &name, QColor colour)
    {
        QImage image(QSize(32, 32), QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Opens the palette as the user does, with the main window's inspector button.
    Inspection *openPalette()
    {
        QTest::mouseClick(main->inspectorBtn, Qt::LeftButton, {}, QPoint(10, 10));
        Inspection *palette = Inspection::openInstance();
        EXPECT_NE(palette, nullptr);
        return palette;
    }

    // Selects an entry in the main window; the open palette reloads.
    void select(int row) { main->Blog->setListIndex(row); }

    // A press and release on the tool strip, the release at x.
    static void clickStrip(Inspection *palette, int x, int releaseY = 10)
    {
        QTest::mousePress(palette->Canvas1, Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseRelease(palette->Canvas1, Qt::LeftButton, {}, QPoint(x, releaseY));
    }

    void markClean() { main->dataHasChanged = false; }
};
