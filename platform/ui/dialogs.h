#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace platform {

// The message box, the file dialogs and the colour picker behind one small
// interface. The standard form shows the desktop's own file and colour
// dialogs where the platform offers them; tests may put a scripted form in its place.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void message(const QString &text);
    // Filters are file type names joined by ";" ("image/jpeg", "TEXT").
    // Each returns the chosen file's absolute path, or "" when cancelled.
    virtual QString openFile(const QString &filter);
    virtual QString saveFile(const QString &filter, const QString &suggestedName);
    virtual QString saveAs(const QString &prompt, const QString &suggestedName);
    virtual QString selectFolder(const QString &prompt);
    virtual std::optional<QColor> selectColor(const QColor &initial, const QString &prompt);
};

Dialogs &dialogs();
// Replaces the dialogs in use (nullptr restores the standard form); the caller keeps ownership.
void setDialogs(Dialogs *replacement);

} // namespace platform
