/*
 * Drives the modal dialogs Entry, SaveMsg, RemoveMsg and AskDialog through buttons, keys and the
 * window close box, then checks the answer each leaves in buttonpressed. Each dialog is reached
 * through a static instance(), and isOpen() and openInstance() tell whether one still exists. An
 * answered dialog should hide but stay open so its caller can read the answer; it is then closed
 * with Close(), and its deletion is flushed before the next use. Entry alone closes itself when
 * dismissed, leaving no answer.
 */
#include "blog/ui/askdialog.h"
#include "blog/ui/entrydialog.h"
#include "blog/ui/removemsg.h"
#include "blog/ui/savemsg.h"
#include "platform/dates.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// One way of using a dialog: the action to take, and the answer it should leave, or nullopt when
// the dialog should close itself instead of hiding.
template <class W>
struct Case {
    const char *name;
    std::function<void(W *)> act;
    std::optional<QString> answer; // none: the dialog closed itself without one
};

// Each case starts from a fresh dialog holding a stale answer, so that only an
// answer written by this use can pass.
template <class W>
void expectAnswers(const std::vector<Case<W>> &cases)
{
    for (const Case<W> &c : cases) {
        SCOPED_TRACE(c.name);
        W *dialog = W::instance();
        ASSERT_TRUE(dialog->isVisible());
        // Overwritten so that a case which writes no answer fails, instead of passing on a value
        // left from an earlier use.
        dialog->buttonpressed = QStringLiteral("Stale");
        c.act(dialog);
        EXPECT_FALSE(dialog->isVisible());
        if (c.answer) {
            ASSERT_TRUE(W::isOpen()) << "the dialog is hidden, not closed";
            EXPECT_EQ(W::openInstance(), dialog);
            EXPECT_EQ(dialog->buttonpressed, *c.answer);
            // Closing here and flushing deletions below gives the next case a fresh dialog from
            // W::instance().
            dialog->Close();
        } else {
            EXPECT_FALSE(W::isOpen());
        }
        flushDeletes();
    }
}

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

} // namespace

TEST(EditorDialogs, entryAnswersOkOrClosesItselfWithoutAnAnswer)
{
    using C = Case<Entry>;
    // OK, or Return in the title field, answers "OK"; Cancel, Escape and the close box all close
    // Entry without an answer.
    expectAnswers<Entry>({
        C {"OK", [](Entry *d) { d->OKButton->click(); }, text("OK")},
        C {"Return in the title", [](Entry *d) { QTest::keyClick(d->theTitle, Qt::Key_Return); }, text("OK")},
        C {"Cancel", [](Entry *d) { d->CancelButton->click(); }, std::nullopt},
        C {"Escape", [](Entry *d) { QTest::keyClick(d->theDate, Qt::Key_Escape); }, std::nullopt},
        C {"close box", [](Entry *d) { clickCloseBox(d); }, std::nullopt},
    });
}

TEST(EditorDialogs, saveMsgAnswersSaveNoSaveOrCancel)
{
    using C = Case<SaveMsg>;
    // Return acts as the default Save button, while Escape and the close box act as Cancel.
    expectAnswers<SaveMsg>({
        C {"Save", [](SaveMsg *d) { d->SaveBtn->click(); }, text("Save")},
        C {"Don't Save", [](SaveMsg *d) { d->NoSaveBtn->click(); }, text("NoSave")},
        C {"Cancel", [](SaveMsg *d) { d->CancelBtn->click(); }, text("Cancel")},
        C {"Return", [](SaveMsg *d) { QTest::keyClick(d, Qt::Key_Return); }, text("Save")},
        C {"Escape", [](SaveMsg *d) { QTest::keyClick(d, Qt::Key_Escape); }, text("Cancel")},
        C {"close box", [](SaveMsg *d) { clickCloseBox(d); }, text("Cancel")},
    });
    SaveMsg *d = SaveMsg::instance();
    EXPECT_EQ(d->defaultButton(), d->SaveBtn);
    EXPECT_EQ(d->cancelButton(), d->CancelBtn);
    d->Close();
    flushDeletes();
}

TEST(EditorDialogs, removeMsgAnswersOkOrCancel)
{
    using C = Case<RemoveMsg>;
    expectAnswers<RemoveMsg>({
        C {"OK", [](RemoveMsg *d) { d->okBtn->click(); }, text("OK")},
        C {"Cancel", [](RemoveMsg *d) { d->CancelBtn->click(); }, text("Cancel")},
        C {"Return", [](RemoveMsg *d) { QTest::keyClick(d, Qt::Key_Return); }, text("OK")},
        C {"Escape", [](RemoveMsg *d) { QTest::keyClick(d, Qt::Key_Escape); }, text("Cancel")},
        C {"close box", [](RemoveMsg *d) { clickCloseBox(d); }, text("Cancel")},
    });
}

TEST(EditorDialogs, askDialogTurnsAnEmptyAnswerIntoCancel)
{
    using C = Case<AskDialog>;
    // Builds an action that types the given text into the field and then clicks OK; an empty text
    // types nothing.
    auto typed = [](const char *answer) {
        return [answer](AskDialog *d) {
            QTest::keyClicks(d->EditField1, QString::fromLatin1(answer));
            d->OKButton->click();
        };
    };
    // Only a visible, truly empty field turns OK into Cancel: two blanks still answer OK, and so
    // does the empty field once it is hidden.
    expectAnswers<AskDialog>({
        C {"OK with an answer", typed("http://example.org"), text("OK")},
        C {"OK with an empty answer", typed(""), text("Cancel")},
        C {"OK with blanks", typed("  "), text("OK")},
        C {"OK with the field hidden",
           [](AskDialog *d) {
               d->EditField1->hide();
               d->OKButton->click();
           },
           text("OK")},
        C {"Cancel", [](AskDialog *d) { d->CancelButton->click(); }, text("Cancel")},
        C {"Don't Save, once shown",
           [](AskDialog *d) {
               // The Don't Save button starts hidden, as checked further down, and answers "Dont".
               d->DontSaveButton->show();
               d->DontSaveButton->click();
           },
           text("Dont")},
        C {"Return with an answer",
           [](AskDialog *d) {
               QTest::keyClicks(d->EditField1, QStringLiteral("x"));
               QTest::keyClick(d->EditField1, Qt::Key_Return);
           },
           text("OK")},
        C {"Escape", [](AskDialog *d) { QTest::keyClick(d->EditField1, Qt::Key_Escape); }, text("Cancel")},
        C {"close box", [](AskDialog *d) { clickCloseBox(d); }, text("Cancel")},
    });
}

TEST(EditorDialogs, eachUseOfAFreshDialogStartsFromItsDesignAndAskDialogNamesItsAnswerButtonPressed)
{
    Entry *entry = Entry::instance();
    EXPECT_EQ(entry->theTitle->text(), QString());
    // The date field starts as today's short date, and that text parses back to today.
    EXPECT_EQ(entry->theDate->text(), platform::shortDate(QDate::currentDate()));
    EXPECT_EQ(platform::parseDate(entry->theDate->text()), QDate::currentDate());
    EXPECT_TRUE(entry->buttonpressed.isEmpty());
    entry->Close();

    AskDialog *ask = AskDialog::instance();
    EXPECT_EQ(ask->StaticText1->text(), QStringLiteral("Label:"));
    EXPECT_TRUE(ask->StaticText1->wordWrap());
    EXPECT_TRUE(ask->EditField1->isVisibleTo(ask));
    EXPECT_FALSE(ask->DontSaveButton->isVisibleTo(ask));
    ask->CancelButton->click();
    EXPECT_EQ(ask->ButtonPressed, QStringLiteral("Cancel"));
    // ButtonPressed and buttonpressed are the same string, so code that reads either name sees the
    // answer.
    EXPECT_EQ(&ask->ButtonPressed, &ask->buttonpressed);
    ask->Close();
    flushDeletes();
}

TEST(EditorDialogs, textFieldsTakeTextsOfAnyLength)
{
    // Longer than a line edit's usual limit, which would cut a pasted text short.
    const QString longText(100000, QLatin1Char('x'));
    Entry *entry = Entry::instance();
    AskDialog *ask = AskDialog::instance();
    for (QLineEdit *field : {entry->theTitle, entry->theDate, ask->EditField1}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setText(longText);
        EXPECT_EQ(field->text(), longText);
    }
    entry->Close();
    ask->Close();
    flushDeletes();
}
