/*
 * Tests the default-instance lifecycle of WindowOf windows and the modal answer protocol of
 * SmallDialog, using small subclasses. instance() builds a window on first use, running
 * CreateControls and then Event_Open, and returns the same object while it is only hidden. Close
 * ends it through deferred deletion, which flushDeletes runs before the next instance() is built.
 * setQuitting changes how Close and instance() behave, and setDialogs sends error messages to
 * MessageLog.
 */
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/smalldialog.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class Sample : public platform::WindowOf<QWidget, Sample> {
public:
    // Static counters outlive each instance; the test resets them before it starts counting.
    static inline int built = 0;
    static inline int opened = 0;
    QLabel *Caption = nullptr;
    bool foundSelfWhenOpening = false;
    void CreateControls() override
    {
        Caption = new QLabel(QStringLiteral("design"), this);
        ++built;
    }
    void Event_Open() override
    {
        ++opened;
        // True only when instance() already returns this window while Event_Open runs.
        foundSelfWhenOpening = Sample::instance() == this;
    }
};

class Question : public platform::SmallDialog<Question> {
public:
    QPushButton *okBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QLineEdit *EditField1 = nullptr;
    void CreateControls() override
    {
        auto *layout = new QVBoxLayout(this);
        EditField1 = new QLineEdit(this);
        okBtn = new QPushButton(QStringLiteral("OK"), this);
        CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(EditField1);
        layout->addWidget(okBtn);
        layout->addWidget(CancelBtn);
        // The default and cancel buttons let Return and Escape in the field stand for OK and
        // Cancel, as the protocol cases check.
        setDefaultButton(okBtn);
        setCancelButton(CancelBtn);
        // Each button ends the dialog with its own text, which the tests read back from
        // buttonpressed.
        QObject::connect(okBtn, &QPushButton::clicked, this, [this] { endWith(QStringLiteral("OK")); });
        QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { endWith(QStringLiteral("Cancel")); });
    }
};

// A window whose close question fails, as a save that throws would.
class Failing : public platform::WindowOf<QWidget, Failing> {
public:
    // It throws on every call, so every close attempt that asks the question fails.
    bool Event_CancelClose() override { throw std::runtime_error("disk on fire"); }
};

// A window whose one canvas counts the times it is drawn.
class Drawn : public platform::WindowOf<QWidget, Drawn> {
public:
    int paints = 0;
    void CreateControls() override
    {
        resize(100, 100);
        auto *canvas = new platform::Canvas(this);
        canvas->setGeometry(10, 10, 50, 50);
        // Counts calls of the Paint hook, so Refresh can be checked against a baseline.
        canvas->Paint = [this](QPainter &) { ++paints; };
    }
};

struct MessageLog : platform::Dialogs {
    QStringList messages;
    // Collects the text instead of showing it, so the test can look for the exception's message.
    void message(const QString &text) override { messages << text; }
};

} // namespace

TEST(DefaultInstance, isMadeOnFirstUseKeptWhileHiddenAndFreshAfterClose)
{
    Sample::built = Sample::opened = 0;
    EXPECT_FALSE(Sample::isOpen());
    Sample *first = Sample::instance();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->foundSelfWhenOpening);
    EXPECT_EQ(Sample::built, 1);
    EXPECT_EQ(Sample::opened, 1);

    first->Caption->setText(QStringLiteral("changed"));
    // Hiding keeps the same object, together with its changed caption.
    first->Hide();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Sample::instance(), first);
    EXPECT_EQ(Sample::instance()->Caption->text(), QStringLiteral("changed"));
    EXPECT_EQ(Sample::built, 1);

    first->Close();
    EXPECT_FALSE(Sample::isOpen());
    // Runs the deferred deletion, so the next instance() builds a fresh window: built becomes 2
    // and the caption is "design" again.
    flushDeletes();
    Sample *second = Sample::instance();
    EXPECT_EQ(Sample::built, 2);
    EXPECT_EQ(second->Caption->text(), QStringLiteral("design"));
    second->Close();
    flushDeletes();
}

TEST(DefaultInstance, staysOpenWhenItsCloseQuestionFails)
{
    MessageLog log;
    platform::setDialogs(&log);
    Failing *window = Failing::instance();
    window->Close();
    // Both Close and the close box ask the failing question, which gives the two messages.
    clickCloseBox(window);
    platform::setDialogs(nullptr);
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("disk on fire")));
    EXPECT_TRUE(Failing::isOpen());
    EXPECT_TRUE(window->isVisible());

    platform::setQuitting(true); // the question is not asked while quitting
    window->Close();
    platform::setQuitting(false);
    EXPECT_FALSE(Failing::isOpen());
    flushDeletes();
}

TEST(WindowOperations, refreshRedrawsAtOnceBeforeTheCallerGoesOn)
{
    Drawn *window = Drawn::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Pending paints are handled first, so the baseline already includes the paint from showing
    // the window.
    QCoreApplication::processEvents();
    const int before = window->paints;
    window->Refresh(); // no event is processed between this and the check
    EXPECT_GT(window->paints, before);
    window->Close();
    flushDeletes();
}

TEST(DefaultInstance, isNotMadeWhileQuitting)
{
    platform::setQuitting(true);
    // instance() throws Quitting instead of building a window.
    EXPECT_THROW(Sample::instance(), platform::Quitting);
    EXPECT_FALSE(Sample::isOpen());
    platform::setQuitting(false);
}

TEST(DialogProtocol, buttonsKeysAndCloseBox)
{
    struct Case {
        const char *name;
        std::function<void(Question *)> act;
        const char *answer; // read from the accessor after the modal wait
        bool stillOpen;
    };
    const Case cases[] = {
        {"OK button", [](Question *q) { QTest::mouseClick(q->okBtn, Qt::LeftButton); }, "OK", true},
        {"Cancel button", [](Question *q) { QTest::mouseClick(q->CancelBtn, Qt::LeftButton); }, "Cancel", true},
        {"Return in the field", [](Question *q) { QTest::keyClick(q->EditField1, Qt::Key_Return); }, "OK", true},
        {"Escape", [](Question *q) { QTest::keyClick(q->EditField1, Qt::Key_Escape); }, "Cancel", true},
        {"close box", [](Question *q) { q->close(); }, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A stale answer from an earlier use must never be read as this one's.
        Question::instance()->buttonpressed = QStringLiteral("Stale");
        Question *shown = Question::instance();
        // Runs while ShowModal waits, and first checks that the modal widget is the dialog shown.
        whenModal([&](QWidget *modal) {
            EXPECT_EQ(modal, shown);
            c.act(shown);
        });
        shown->ShowModal();
        EXPECT_FALSE(shown->isVisible());
        // The buttons leave the instance open, while the close box ends it and leaves an empty
        // answer.
        EXPECT_EQ(Question::isOpen(), c.stillOpen);
        EXPECT_EQ(Question::instance()->buttonpressed, QString::fromLatin1(c.answer));
        Question::instance()->Close();
        flushDeletes();
    }
}

TEST(DialogProtocol, aVisibleDialogIsHiddenFirstSoTheWaitIsModal)
{
    Question *q = Question::instance();
    // instance() shows the dialog, so it is already visible before ShowModal is called.
    ASSERT_TRUE(q->isVisible());
    whenModal([q](QWidget *modal) {
        EXPECT_EQ(modal, q);
        EXPECT_TRUE(q->isModal());
        q->okBtn->click();
    });
    q->ShowModal();
    EXPECT_EQ(q->buttonpressed, QStringLiteral("OK"));
    q->Close();
    flushDeletes();
}
