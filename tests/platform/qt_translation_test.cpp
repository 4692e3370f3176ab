// Qt's own button texts come in Japanese whatever the session's language: the real prompt
// service's boxes after the programs' translation is installed. ctest runs these under
// C.UTF-8 and again under ja_JP.UTF-8.
#include "platform/prompts.h"
#include "platform/qt_translation.h"

#include <QPushButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

// The button texts of the modal box the prompt service opens; then Enter on it.
struct ButtonProbe {
    QStringList texts;
    bool seen = false;

    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            for (const auto standard : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok})
                if (QAbstractButton *b = box->button(standard)) texts << b->text();
            box->defaultButton()->click();
        });
    }
};

class QtTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordProperty("locale", QLocale::system().name().toStdString());
        ASSERT_TRUE(installQtTranslation(*qApp));
    }
    void TearDown() override
    {
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

// The accelerator marks ("はい(&Y)") are Qt's; what the user reads is the word.
QString visible(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))); }

TEST_F(QtTranslation, QuestionButtonsReadYesAndNoInJapanese)
{
    ButtonProbe probe;
    probe.arm();
    EXPECT_FALSE(qtPrompts().ask(QStringLiteral("Orizen30"), QStringLiteral("全削除しますか？"), PromptIcon::Question));
    ASSERT_TRUE(probe.seen);
    ASSERT_EQ(probe.texts.size(), 2) << probe.texts.join(u'|').toStdString();
    EXPECT_EQ(visible(probe.texts[0]), QStringLiteral("はい")) << probe.texts[0].toStdString();
    EXPECT_EQ(visible(probe.texts[1]), QStringLiteral("いいえ")) << probe.texts[1].toStdString();
}

TEST_F(QtTranslation, QtDialogTextsAreJapanese)
{
    // Texts of Qt's own dialogs, as the page set-up behind the print dialog shows them.
    EXPECT_EQ(visible(QCoreApplication::translate("QPlatformTheme", "Cancel")), QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QPageSetupWidget", "Paper"), QStringLiteral("Paper"));
}

} // namespace
