#include "platform/ui/dialogs.h"

#include "app/filetypes.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace platform {

namespace {

Dialogs *g_replacement = nullptr;

QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

// File dialogs open where the user last chose something, at first in the home folder.
QString g_lastFolder;

QString startFolder()
{
    return g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder;
}

QString runFileDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return {};
    const QString chosen = QDir::cleanPath(files.first());
    g_lastFolder = dialog.fileMode() == QFileDialog::Directory ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}

} // namespace

void Dialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Nuvari"), text, QMessageBox::Ok, dialogParent());
    box.exec();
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
    const QColor chosen =
        QColorDialog::getColor(initial, dialogParent(), prompt, QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void Dialogs::launch(const QString &file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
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
