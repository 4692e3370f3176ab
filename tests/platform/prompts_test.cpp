/*
 * Checks the service through which questions and messages reach the user. prompts() returns the
 * scripted service of the innermost living scope, which answers from a queue and records what was
 * shown, or the Qt service when there is none. The Qt tests open real modal boxes, and a timer
 * armed beforehand reads and closes each one from inside the box's own event loop.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ozn;

TEST(Prompts, ScriptedAnswersInOrderThenNo)
{
    ScopedScriptedPrompts script;
    script.answer(true);
    script.answer(false);
    EXPECT_TRUE(prompts().ask("c1", "q1", PromptIcon::Warning));
    EXPECT_FALSE(prompts().ask("c2", "q2", PromptIcon::Question));
    // A message uses up no answer and is not counted as unanswered: the queue is already empty
    // here, yet the count below is 1, for c4 alone.
    prompts().message("c3", "m3", PromptIcon::Error);
    // The queue is empty: the preselected No is the answer, and it is counted.
    EXPECT_FALSE(prompts().ask("c4", "q4", PromptIcon::None));
    EXPECT_EQ(script.unansweredQuestions(), 1);

    // Fatal on failure, because the lines below index into the list.
    ASSERT_EQ(script.shown().size(), 4);
    const PromptRecord &first = script.shown()[0];
    EXPECT_EQ(first.kind, PromptKind::Question);
    EXPECT_EQ(first.caption, "c1");
    EXPECT_EQ(first.text, "q1");
    EXPECT_EQ(first.icon, PromptIcon::Warning);
    EXPECT_TRUE(first.answeredYes);
    EXPECT_EQ(script.shown()[2].kind, PromptKind::Message);
    EXPECT_EQ(script.shown()[2].icon, PromptIcon::Error);
}

TEST(Prompts, ScopedServiceIsRemovedAgain)
{
    Prompts *outer = nullptr;
    {
        ScopedScriptedPrompts a;
        outer = &prompts();
        EXPECT_EQ(outer, &a);
        {
            ScopedScriptedPrompts b;
            EXPECT_EQ(&prompts(), &b);
        }
        // The end of the inner scope brings back the service that was active before it, not the Qt
        // one, so scopes have to end in reverse order.
        EXPECT_EQ(&prompts(), &a);
    }
    EXPECT_EQ(&prompts(), &qtPrompts());
}

namespace {
// Inspects the modal box the Qt service opens, then presses Enter on it.
struct BoxProbe {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;

    // Call this before opening the box, since ask and message block until it closes. The timer
    // fires in the box's event loop and writes through this, so the probe must still exist then.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // With no message box up, seen stays false and the test's ASSERT reports it.
            if (!box) return;
            seen = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            if (auto *b = box->defaultButton()) defaultButton = box->standardButton(b);
            // Comes last because it closes the box and lets the blocked call return.
            box->defaultButton()->click(); // what Enter does
        });
    }
};
} // namespace

TEST(Prompts, QtQuestionHasNoPreselected)
{
    BoxProbe probe;
    probe.arm();
    const bool yes = qtPrompts().ask(QString::fromUtf8("Orizen30"), QString::fromUtf8("現在の編集を破棄しますか？"),
                                     PromptIcon::Warning);
    ASSERT_TRUE(probe.seen);
    EXPECT_FALSE(yes);
    EXPECT_EQ(probe.title, "Orizen30");
    EXPECT_EQ(probe.text, QString::fromUtf8("現在の編集を破棄しますか？"));
    EXPECT_EQ(probe.icon, QMessageBox::Warning);
    EXPECT_EQ(probe.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(probe.defaultButton, QMessageBox::No);
}

TEST(Prompts, QtMessageIconsAndOkOnly)
{
    const struct { PromptIcon icon; QMessageBox::Icon qt; } cases[] = {
        {PromptIcon::None, QMessageBox::NoIcon},
        {PromptIcon::Information, QMessageBox::Information},
        {PromptIcon::Warning, QMessageBox::Warning},
        {PromptIcon::Question, QMessageBox::Question},
        {PromptIcon::Error, QMessageBox::Critical},
    };
    for (const auto &c : cases) {
        // A fresh probe for each case keeps seen from carrying over. The None case expects NoIcon,
        // which is also the probe's initial value, so only seen proves that a box was read.
        BoxProbe probe;
        probe.arm();
        qtPrompts().message("cap", "text", c.icon);
        ASSERT_TRUE(probe.seen);
        EXPECT_EQ(probe.icon, c.qt);
        EXPECT_EQ(probe.buttons, QMessageBox::Ok);
        EXPECT_EQ(probe.title, "cap");
    }
}
