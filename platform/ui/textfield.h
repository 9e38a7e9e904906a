#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

namespace platform {

// Lets a line edit take a text of any length: its own limit would cut a
// longer text short without a word, and the next commit would store it so.
void takeAnyLength(QLineEdit *field);

// A single-line text field that reports each key before it handles it and
// each loss of the keyboard focus. It takes a text of any length.
class TextField : public QLineEdit {
public:
    explicit TextField(QWidget *parent = nullptr);

    // The key as a one-character text: the Enter key is character 3, the
    // Return key character 13. True withholds the key from the field.
    std::function<bool(const QString &)> KeyDown;
    // The field has lost the keyboard focus (not to its own context menu).
    std::function<void()> LostFocus;

    // The one-character text a key press stands for ("" for keys without one).
    static QString keyText(const QKeyEvent *event);

    // Whether the user has changed the text since it was last filled, left
    // or finished (finishTyping) and the field has a LostFocus to take it.
    bool holdsTyping() const;
    // Runs LostFocus as leaving the field would, while the field keeps the
    // focus, when it holds typing: a command that needs what is being typed
    // takes it this way. A field only looked at runs nothing.
    void finishTyping();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace platform
