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
    // A question with two answers, `detail` in smaller words beneath `text`;
    // true for `yes`. The other answer is the default, and the one Escape and
    // the close box give: it must be the answer that loses nothing.
    virtual bool ask(const QString &text, const QString &detail, const QString &yes, const QString &no);
    // Filters are file type names joined by ";" ("image/jpeg", "TEXT").
    // Each returns the chosen file's absolute path, or "" when cancelled.
    virtual QString openFile(const QString &filter);
    virtual QString saveFile(const QString &filter, const QString &suggestedName);
    virtual QString saveAs(const QString &prompt, const QString &suggestedName);
    virtual QString selectFolder(const QString &prompt);
    virtual std::optional<QColor> selectColor(const QColor &initial, const QString &prompt);
    // Opens a file with the desktop's own application for it (a page in the web browser).
    // Opens the file in its default application (a page in the web browser); false when none took it.
    virtual bool launch(const QString &file);
};

Dialogs &dialogs();
// Replaces the dialogs in use (nullptr restores the standard form); the caller keeps ownership.
void setDialogs(Dialogs *replacement);

} // namespace platform
