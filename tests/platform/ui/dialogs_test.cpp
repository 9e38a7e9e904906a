#include "platform/filetypes.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QListView>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// Goes to the file's folder and types its name, then Return.
void typeIntoFileDialog(QWidget *modal, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_NE(dialog, nullptr) << "a Qt file dialog, not the desktop's";
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog)) << "the form is the platform's choice";
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The dialog reads a folder in the background and may rewrite the name box
    // when it is done: let it finish before typing.
    auto *model = dialog->findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(QFileInfo(path).absolutePath());
    // However long a busy machine takes to read it.
    if (loaded.isEmpty())
        loaded.wait(10000);
    // The name completer's popup would take the Return when the machine is busy.
    name->setCompleter(nullptr);
    name->clear();
    QTest::keyClicks(name, QFileInfo(path).fileName());
    QTest::keyClick(name, Qt::Key_Return);
}
} // namespace

TEST(FileDialogs, theStandardFormsAreDrivenLikeAPersonWould)
{
    FileTypes::Initialize();
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("masthead.jpg"));
    QFile(picture).open(QIODevice::WriteOnly);

    // The first file dialog opens in the home folder, not wherever the program was started.
    QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    whenModal([&](QWidget *modal) {
        EXPECT_EQ(qobject_cast<QFileDialog *>(modal)->directory().absolutePath(), QDir(home.path()).absolutePath());
        typeIntoFileDialog(modal, picture);
    });
    EXPECT_EQ(platform::dialogs().openFile(QStringLiteral("image/jpeg")), picture);
    qputenv("HOME", realHome);

    const QString blog = dir.filePath(QStringLiteral("My Blog"));
    whenModal([&](QWidget *modal) { typeIntoFileDialog(modal, blog); });
    EXPECT_EQ(platform::dialogs().saveAs(QStringLiteral("Save blog as:"), QStringLiteral("untitled")), blog);

    // A picture's name gets its extension in the dialog, where replacing a file is asked about.
    whenModal([&](QWidget *modal) { typeIntoFileDialog(modal, dir.filePath(QStringLiteral("banner"))); });
    EXPECT_EQ(platform::dialogs().saveFile(QStringLiteral("image/jpeg"), QStringLiteral("untitled")),
              dir.filePath(QStringLiteral("banner.jpg")));

    whenModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    EXPECT_EQ(platform::dialogs().openFile(QStringLiteral("TEXT")), QString());

    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        // Return in the name box would open the folder; choosing it is the button's job.
        dialog->setDirectory(dir.path());
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(platform::dialogs().selectFolder(QString()), QDir::cleanPath(dir.path()));
}

TEST(FileDialogs, aTypedNameBeginningWithAColonIsAFileInTheChosenFolder)
{
    FileTypes::Initialize();
    QTemporaryDir dir;
    // Qt's dialog hands such a name back as typed, as if it were one of the program's resources.
    const QString blog = dir.path() + QStringLiteral("/:Colon.blog");
    whenModal([&](QWidget *modal) { typeIntoFileDialog(modal, blog); });
    EXPECT_EQ(platform::dialogs().saveAs(QStringLiteral("Save blog as:"), QStringLiteral("untitled")), blog);

    // ... and then does not ask before a file of that name is replaced: the program asks.
    const QString picture = dir.path() + QStringLiteral("/:pic.jpg");
    QFile(picture).open(QIODevice::WriteOnly);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        whenModal([&](QWidget *modal) {
            typeIntoFileDialog(modal, dir.path() + QStringLiteral("/:pic"));
            whenModal([&](QWidget *asking) {
                auto *box = qobject_cast<QMessageBox *>(asking);
                ASSERT_NE(box, nullptr) << "asked before replacing";
                EXPECT_TRUE(box->text().contains(QStringLiteral(":pic.jpg")));
                box->button(answer)->click();
                if (answer == QMessageBox::No) // the dialog again, to choose another name
                    whenModal([](QWidget *again) { static_cast<QDialog *>(again)->reject(); });
            });
        });
        EXPECT_EQ(platform::dialogs().saveFile(QStringLiteral("image/jpeg"), QStringLiteral("untitled")),
                  answer == QMessageBox::Yes ? picture : QString());
    }
}

// Qt's own dialog reads quotation marks in its name box as a list of names,
// and lets itself be chosen with several (its own check looks at the first).
// No dialog of the program takes the first of several: it tells, then asks again.
TEST(FileDialogs, anAnswerOfSeveralItemsOrOfAnotherKindIsToldAndAskedAgainNeverCutToItsFirst)
{
    FileTypes::Initialize();
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    QDir().mkdir(a);
    QDir().mkdir(b);
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile(page).open(QIODevice::WriteOnly);
    const QString other = dir.filePath(QStringLiteral("other.html"));
    QFile(other).open(QIODevice::WriteOnly);

    enum Which { Folder, Open, SaveAs };
    const struct {
        const char *name;
        Which which;
        QString typed; // into the name box, as it stands when the user presses the button
        const char *told;
    } cases[] = {
        {"a folder of two", Folder, QStringLiteral("\"%1\" \"%2\"").arg(a, b), "names more than one folder"},
        {"a file to open of two", Open, QStringLiteral("\"%1\" \"%2\"").arg(page, other), "names more than one file"},
        {"a name to save of two", SaveAs, QStringLiteral("\"new one\" \"new two\""), "names more than one file"},
        {"a name holding marks", SaveAs, QStringLiteral("My \"Best\" Blog"), "names more than one file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool told = false;
        bool askedAgain = false;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(dir.path());
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setCompleter(nullptr);
            name->setText(c.typed);
            whenModal([&](QWidget *message) {
                auto *box = qobject_cast<QMessageBox *>(message);
                ASSERT_NE(box, nullptr) << "told, not taken";
                told = box->text().contains(QLatin1String(c.told));
                EXPECT_TRUE(told) << box->text().toStdString();
                // Then the dialog again: this time the user cancels.
                whenModal([&](QWidget *again) {
                    askedAgain = qobject_cast<QFileDialog *>(again) != nullptr;
                    static_cast<QDialog *>(again)->reject();
                });
                box->accept();
            });
            static_cast<QDialog *>(dialog)->accept();
        });
        QString answer;
        if (c.which == Folder)
            answer = platform::dialogs().selectFolder(QString());
        else if (c.which == Open)
            answer = platform::dialogs().openFile(QStringLiteral("TEXT"));
        else
            answer = platform::dialogs().saveAs(QStringLiteral("Save blog as:"), QStringLiteral("untitled"));
        EXPECT_EQ(answer, QString()) << "nothing was chosen";
        EXPECT_TRUE(told);
        EXPECT_TRUE(askedAgain);
    }

    // A file whose name holds quotation marks, chosen in the list, is that one file.
    const QString quoted = dir.filePath(QStringLiteral("say \"hi\".html"));
    const auto answered = std::make_shared<bool>(false);
    QFile(quoted).open(QIODevice::WriteOnly);
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The list must hold the file before it can be chosen there.
        auto *model = dialog->findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(dir.path());
        if (loaded.isEmpty())
            loaded.wait(10000);
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        const QModelIndex file = model->index(quoted);
        const QModelIndex row
            = list->model() == model ? file : qobject_cast<QAbstractProxyModel *>(list->model())->mapFromSource(file);
        list->scrollTo(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        // Under X the box then shows the name, marks and all; offscreen it
        // stays empty, so it is put there as X shows it.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QSignalBlocker quiet(name);
        name->setText(QFileInfo(quoted).fileName());
        // Told instead of taken, the test ends the question and the dialog
        // after it rather than waiting on them.
        QTimer::singleShot(2000, [answered] {
            if (*answered || !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                return;
            ADD_FAILURE() << "told, though the list chose one file";
            static_cast<QDialog *>(QApplication::activeModalWidget())->accept();
            QTimer::singleShot(500, [] { static_cast<QDialog *>(QApplication::activeModalWidget())->reject(); });
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(platform::dialogs().openFile(QStringLiteral("TEXT")), quoted);
    *answered = true;

    // Asked again, the user chooses one folder, and that one is the answer.
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir.path());
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"%1\" \"%2\"").arg(a, b));
        whenModal([&](QWidget *message) {
            whenModal([&](QWidget *again) {
                auto *asked = qobject_cast<QFileDialog *>(again);
                ASSERT_NE(asked, nullptr);
                asked->setDirectory(b);
                asked->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->clear();
                static_cast<QDialog *>(asked)->accept();
            });
            static_cast<QMessageBox *>(message)->accept();
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(platform::dialogs().selectFolder(QString()), QDir::cleanPath(b));
}

TEST(ColorDialogs, theStandardFormLeavesTheFormToThePlatform)
{
    whenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Page colour"));
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    EXPECT_EQ(platform::dialogs().selectColor(Qt::white, QStringLiteral("Page colour")), QColor(1, 2, 3));

    whenModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    EXPECT_EQ(platform::dialogs().selectColor(Qt::white, QStringLiteral("Page colour")), std::nullopt);
}

TEST(Questions, onlyTheYesButtonSaysYesAndReturnAndEscapeGiveTheAnswerThatLosesNothing)
{
    const struct {
        const char *how; // a button's text, or a key
        bool yes;
    } cases[] = {{"Replace", true}, {"Keep", false}, {"Return", false}, {"Escape", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const QString how = QString::fromLatin1(c.how);
        whenModal([how](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("Changed?"));
            EXPECT_EQ(box->informativeText(), QStringLiteral("Details."));
            if (how == QLatin1String("Return") || how == QLatin1String("Escape")) {
                QTest::keyClick(box, how == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == how)
                    button->click();
            }
        });
        EXPECT_EQ(platform::dialogs().ask(QStringLiteral("Changed?"), QStringLiteral("Details."),
                                          QStringLiteral("Replace"), QStringLiteral("Keep")),
                  c.yes);
    }
}

// A document or picture name goes into messages and questions as the user
// typed it: markup in it is shown, never drawn, and no link in it can be followed.
TEST(Questions, aNameHoldingMarkupIsShownAsTyped)
{
    const QString name = QStringLiteral("\u201C<b>Day</b> <a href=\"file:///etc\">#1</a> & <img src=x>.blog\u201D");
    const auto shownAsTyped = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        int labels = 0;
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().contains(QStringLiteral("<b>")))
                continue;
            ++labels;
            const bool drawn = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            EXPECT_FALSE(drawn) << label->objectName().toStdString();
        }
        EXPECT_GT(labels, 0);
        box->reject();
    };
    whenModal(shownAsTyped);
    platform::dialogs().message(name + QStringLiteral(" could not be read."));
    whenModal(shownAsTyped);
    platform::dialogs().ask(name + QStringLiteral(" was changed."), QStringLiteral("Replace ") + name + u'?',
                            QStringLiteral("Replace"), QStringLiteral("Keep"));
}

// A message of more lines than the screen holds (an upload's, naming each of
// many files) keeps its button on the screen and shows every line, as typed;
// the page keys scroll it, and Return closes it.
TEST(Messages, aMessageTallerThanTheScreenKeepsItsButtonInReach)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral(
                     "\u201cTravel.blog_files/<b>entry %1</b>.html\u201d: The server said: \u201c550 No\u201d.")
                     .arg(i);
    // A name as long as a server takes has nowhere to wrap.
    const QString longName = QString(240, u'x') + QStringLiteral(".jpg");
    lines << QStringLiteral("\u201cTravel.blog_files/%1\u201d: The server said: \u201c550 No\u201d.").arg(longName);
    const QString text = lines.join(QStringLiteral("\n\n"));
    bool checked = false;
    whenModal([&](QWidget *modal) {
        const QRect screen = modal->screen()->availableGeometry();
        EXPECT_LE(modal->frameGeometry().height(), screen.height());
        QPushButton *ok = nullptr;
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            ok = button->isVisible() ? button : ok;
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        int shown = 0;
        for (QLabel *label : modal->findChildren<QLabel *>()) {
            if (label->text() != text)
                continue;
            ++shown;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // Every line can be seen whole, scrolling across where it is wider than the window.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(longName));
            const auto *area = modal->findChild<QScrollArea *>();
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(label->width() <= area->viewport()->width() || area->horizontalScrollBar()->isVisible())
                << label->width() << " in " << area->viewport()->width();
        }
        EXPECT_EQ(shown, 1);
        // The page keys scroll it at once.
        auto *area = modal->findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(modal->focusWidget(), nullptr);
        QTest::keyClick(modal->focusWidget(), Qt::Key_PageDown);
        EXPECT_GT(area->verticalScrollBar()->value(), 0);
        checked = true;
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    platform::dialogs().message(text);
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
