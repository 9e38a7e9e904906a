#include "platform/filetypes.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"

#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
    loaded.wait(1000);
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
