#include "platform/ui/dialogs.h"

#include "platform/filetypes.h"
#include "platform/files.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace platform {

namespace {

Dialogs *g_replacement = nullptr;

QWidget *dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Before the desktop makes a window active (a document named at start-up),
    // a dialog still stands over the window in front, not anywhere on the screen.
    Window *front = frontWindow();
    return front ? front->widget() : nullptr;
}

// File dialogs open where the user last chose something, at first in the home folder.
QString g_lastFolder;

QString startFolder()
{
    return g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder;
}

// Names the user made (documents, pictures) go into messages as typed: with
// Qt's automatic choice, one holding markup would be drawn as a page, its
// links live. Called once the box holds all its texts, as the label of the
// informative text keeps the automatic choice.
QMessageBox &showAsTyped(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return box;
}

// Qt's own dialog reads its name box as a list when it holds quotation marks
// ("a" "b"), as it comes to after Ctrl+A and typing in some states. Such a
// box names one item only when it is one name in one pair of marks, or when
// the item chosen in the list is the one it names, marks and all.
bool nameBoxNamesOne(const QFileDialog &dialog, const QString &chosen)
{
    const auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!box || !box->text().contains(u'"'))
        return true;
    if (absolutePath(box->text(), dialog.directory().absolutePath()) == chosen)
        return true;
    const QString text = box->text().trimmed();
    return text.size() > 2 && text.startsWith(u'"') && text.endsWith(u'"') && text.count(u'"') == 2;
}

// Why the dialog's answer is not the one path it asks for, or "" when it is.
// Every dialog of the program asks for exactly one item, so an answer of
// several is never cut down to its first: that one was not the user's choice.
QString whyNotOneChoice(const QFileDialog &dialog, const QStringList &chosen)
{
    const bool folder = dialog.fileMode() == QFileDialog::Directory;
    const QString kind = folder ? QStringLiteral("folder") : QStringLiteral("file");
    if (chosen.size() != 1 || !nameBoxNamesOne(dialog, chosen.first())) {
        const auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString answer = box ? box->text() : chosen.join(QStringLiteral("\u201d, \u201c"));
        return QStringLiteral("\u201c%1\u201d names more than one %2. Choose one %2, and type its name without "
                              "quotation marks.")
            .arg(answer, kind);
    }
    const QFileInfo info(chosen.first());
    if (folder && !info.isDir())
        return QStringLiteral("\u201c%1\u201d is not a folder. Choose a folder.").arg(chosen.first());
    if (dialog.fileMode() == QFileDialog::ExistingFile && (!info.exists() || info.isDir()))
        return QStringLiteral("\u201c%1\u201d is not a file. Choose a file.").arg(chosen.first());
    if (dialog.acceptMode() == QFileDialog::AcceptSave && info.isDir())
        return QStringLiteral("\u201c%1\u201d is a folder. Type a name for the file.").arg(chosen.first());
    return {};
}

// The desktop's own file and colour dialogs are used where the platform has
// them; Qt draws its own only where it has none.
QString runFileDialog(QFileDialog &dialog)
{
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || (files.size() == 1 && files.first().isEmpty()))
            return {};
        // A typed name beginning with ":" comes back as typed: the dialog took it
        // for one of the program's resources, and so did not ask about replacing
        // a file of that name. It is a file in the dialog's folder, and asked about here.
        const QString folder = dialog.directory().absolutePath();
        QStringList chosen;
        for (const QString &file : files)
            chosen << absolutePath(file, folder);
        if (const QString why = whyNotOneChoice(dialog, chosen); !why.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, dialog.windowTitle(), why, QMessageBox::Ok, dialog.parentWidget());
            showAsTyped(box).exec();
            continue;
        }
        const QString &typed = files.first();
        const QString &path = chosen.first();
        if (!typed.startsWith(u'/') && dialog.acceptMode() == QFileDialog::AcceptSave && QFileInfo::exists(path)) {
            QMessageBox box(
                QMessageBox::Warning, dialog.windowTitle(),
                QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                QMessageBox::Yes | QMessageBox::No, dialogParent());
            box.setDefaultButton(QMessageBox::No);
            if (showAsTyped(box).exec() != QMessageBox::Yes)
                continue;
        }
        g_lastFolder = dialog.fileMode() == QFileDialog::Directory ? path : QFileInfo(path).absolutePath();
        return path;
    }
}

} // namespace

void Dialogs::message(const QString &text)
{
    QWidget *parent = dialogParent();
    // A message of more lines than the screen has room for (an upload's,
    // naming each of many files) scrolls in a window that fits the screen,
    // so that its button stays in reach; any other is Qt's message box.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() * 2 / 3 : 600;
    constexpr int kWidth = 500;
    auto shown = std::make_unique<QLabel>(text);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    if (shown->heightForWidth(kWidth) <= room) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Nuvari"), text, QMessageBox::Ok, parent);
        showAsTyped(box).exec();
        return;
    }
    QDialog window(parent);
    window.setWindowTitle(QStringLiteral("Nuvari"));
    shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setContentsMargins(0, 0, shown->fontMetrics().averageCharWidth() * 2, 0);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // A name with nowhere to wrap (a long file name) scrolls across rather than being cut.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setMinimumWidth(kWidth + area->verticalScrollBar()->sizeHint().width());
    area->setWidget(shown.release());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(area, 1);
    layout->addWidget(buttons);
    // The page keys scroll the text at once; Return is the button's.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    area->setFocus();
    window.resize(window.sizeHint().width(), room);
    window.exec();
}

bool Dialogs::ask(const QString &text, const QString &detail, const QString &yes, const QString &no)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Nuvari"), text, QMessageBox::NoButton, dialogParent());
    box.setInformativeText(detail);
    showAsTyped(box);
    QPushButton *yesButton = box.addButton(yes, QMessageBox::DestructiveRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

QString Dialogs::openFile(const QString &filter)
{
    QFileDialog dialog(dialogParent(), QStringLiteral("Open"), startFolder());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(FileTypes::dialogFilter(filter));
    return runFileDialog(dialog);
}

QString Dialogs::saveFile(const QString &filter, const QString &suggestedName)
{
    QFileDialog dialog(dialogParent(), QStringLiteral("Save"), startFolder());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FileTypes::dialogFilter(filter));
    // A picture named without an extension gets ".jpg" here, before the dialog
    // asks whether to replace a file of that name, so no picture is replaced unasked.
    if (filter == QLatin1String("image/jpeg"))
        dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.selectFile(suggestedName);
    return runFileDialog(dialog);
}

QString Dialogs::saveAs(const QString &prompt, const QString &suggestedName)
{
    QFileDialog dialog(dialogParent(), prompt, startFolder());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.selectFile(suggestedName);
    return runFileDialog(dialog);
}

QString Dialogs::selectFolder(const QString &prompt)
{
    QFileDialog dialog(dialogParent(), prompt.isEmpty() ? QStringLiteral("Select Folder") : prompt, startFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(dialog);
}

std::optional<QColor> Dialogs::selectColor(const QColor &initial, const QString &prompt)
{
    const QColor chosen = QColorDialog::getColor(initial, dialogParent(), prompt);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool Dialogs::launch(const QString &file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

Dialogs &dialogs()
{
    static Dialogs standard;
    return g_replacement ? *g_replacement : standard;
}

void setDialogs(Dialogs *replacement)
{
    g_replacement = replacement;
}

} // namespace platform
