/*
 * Checks the dialog that sets each paper's frame proportions. A choice in one of its five lists is
 * stored as a list index in the model's ratio row for the paper in use, the preview is laid out
 * again, and sheetChanged is emitted. The lists for the centre and name lengths are coupled, so
 * setting one moves the other. The paper therefore has to be chosen before the dialog is used, and
 * the tests compare list texts, stored indexes and preview shares with each other.
 */
#include "editor_fixture.h"
#include "editor/frame_layout_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ozn::test {
namespace {

class FrameLayoutTest : public EditorWindowTest {
protected:
    FrameLayoutDialog *dialog()
    {
        if (!dialog_) {
            // Created on first use and then reused within a test. The window is its parent and
            // deletes it, so the plain pointer below owns nothing.
            dialog_ = new FrameLayoutDialog(window->sheetView(), window.get());
            // Counts how often a choice is announced, so tests can tell one handling from two.
            QObject::connect(dialog_, &FrameLayoutDialog::sheetChanged, [this] { ++changes; });
        }
        dialog_->show();
        QApplication::processEvents();
        return dialog_;
    }
    QStringList shown(FrameLayoutDialog *d)
    {
        QStringList s;
        for (int k = 0; k < kRatioEntries; ++k) s << d->ratioList(k)->currentText();
        return s;
    }

    FrameLayoutDialog *dialog_ = nullptr;
    int changes = 0;
};

TEST_F(FrameLayoutTest, OpensFromTheMenuBarOnThePaperInUse)
{
    window->choosePaper(10);
    bool ran = false;
    // Scheduled before the click below, which blocks in the dialog until this lambda closes it.
    QTimer::singleShot(0, window.get(), [&] {
        auto *d = window->findChild<FrameLayoutDialog *>();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("文字枠レイアウト設定"));
        EXPECT_EQ(d->paperName()->text(), QStringLiteral("熨斗袋(小)"));
        // The defaults 5, 4, 15, 4, 5 are list indexes. The lists start at 5, 10, 10, 0 and 5
        // percent and go up by one, which gives 10, 14, 25, 4 and 10.
        EXPECT_EQ(shown(d), (QStringList{"10%", "14%", "25%", "4%", "10%"}));
        // The diagram stands on the preview's backdrop.
        EXPECT_EQ(d->diagram()->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
        ran = true;
        d->close();
    });
    click(child<MenuBarItem>("menuFrameLayout"), QPointF(5, 5));
    EXPECT_TRUE(ran);
}

TEST_F(FrameLayoutTest, ListsLabelsAndHelp)
{
    FrameLayoutDialog *d = dialog();
    const char *labels[] = {"中央枠 上下余白", "中央(小)文字枠", "お名前文字枠", "枠間", "中央枠 中央余白"};
    const int counts[] = {14, 20, 20, 11, 14};
    const char *first[] = {"5%", "10%", "10%", "0%", "5%"};
    for (int k = 0; k < kRatioEntries; ++k) {
        EXPECT_EQ(d->ratioLabel(k)->text(), QString::fromUtf8(labels[k]));
        EXPECT_EQ(d->ratioLabel(k)->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(d->ratioLabel(k)->font().bold());
        EXPECT_EQ(d->ratioList(k)->count(), counts[k]);
        EXPECT_EQ(d->ratioList(k)->itemText(0), QString::fromUtf8(first[k]));
    }
    EXPECT_NE(d->findChild<QLabel *>("extensionCaption"), nullptr);
    EXPECT_EQ(d->findChild<QLabel *>("extensionCaption")->text(), QStringLiteral("中央(小)文字枠 拡張時"));
    EXPECT_EQ(d->defaultsButton()->text(), QStringLiteral("初期設定に戻す"));
    // The first list's help at first; then whatever label the pointer went over last.
    EXPECT_EQ(d->helpCaption()->text(), QStringLiteral("中央枠 上下余白"));
    EXPECT_TRUE(d->helpText()->text().endsWith(QStringLiteral("\n但し、中央(小)文字枠拡張時は上の余白のみ適用")));
    // An Enter event sent directly stands in for the pointer, whose real position does not matter
    // then. Leaving must not bring back the first help text.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(d->ratioLabel(3), &enter);
    EXPECT_EQ(d->helpCaption()->text(), QStringLiteral("枠間"));
    EXPECT_EQ(d->helpText()->text(), QStringLiteral("枠と枠の横方向の間隔を指定します(熨斗紙の横方向の長さの%)"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(d->ratioLabel(3), &leave);
    EXPECT_EQ(d->helpCaption()->text(), QStringLiteral("枠間"));
}

TEST_F(FrameLayoutTest, CentreAndNameLengthsAddUpTo39)
{
    // Both frames get text before the paper is chosen, so the layout that follows already has the
    // centre frame extended.
    frame(FrameSlot::CentreSmall).text = QStringLiteral("内");
    frame(FrameSlot::Name).text = QStringLiteral("山田");
    window->choosePaper(2);
    FrameLayoutDialog *d = dialog();
    struct Case { int list; QString choice; QString list1, list2; };
    // The partner is 39 minus the choice: 20 gives 19, and 10 gives 29. Both lists run from 10 to
    // 29, so each choice has a partner in the other list.
    const Case cases[] = {
        {1, "20%", "20%", "19%"},
        {2, "10%", "29%", "10%"},
        {1, "10%", "10%", "29%"},
        {2, "28%", "11%", "28%"},
        {2, "25%", "14%", "25%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        // Reset for each case, as one choice must be announced once although two lists move.
        changes = 0;
        d->ratioList(c.list)->setCurrentText(c.choice);
        EXPECT_EQ(d->ratioList(1)->currentText(), c.list1);
        EXPECT_EQ(d->ratioList(2)->currentText(), c.list2);
        // Stored in the paper's row, handled once (the coupled list is part of the choice).
        EXPECT_EQ(ratioLabel(RatioEntry::CentreSmallLength, model.ratios[2][1]), c.list1);
        EXPECT_EQ(ratioLabel(RatioEntry::NameLength, model.ratios[2][2]), c.list2);
        EXPECT_EQ(changes, 1);
        // The preview follows at once: the centre frame is as long as its share of H.
        const Preview &pv = window->sheetView().preview();
        // Drops the percent sign and divides by 100, so 20% must be a share of 0.20 in the
        // preview.
        EXPECT_DOUBLE_EQ(pv.ratios.rSmall, c.list1.chopped(1).toInt() / 100.0);
        EXPECT_DOUBLE_EQ(pv.ratios.rName, c.list2.chopped(1).toInt() / 100.0);
        EXPECT_NEAR(box(FrameSlot::CentreSmall).height, pv.f * 210 * pv.ratios.rSmall, 0.5);
    }
    // Other rows keep their ratios.
    EXPECT_EQ(model.ratios[3], (std::array<int, 5>{5, 4, 15, 4, 5}));
}

TEST_F(FrameLayoutTest, EveryListMovesTheFrames)
{
    frame(FrameSlot::Omotegaki).text = QStringLiteral("御祝");
    frame(FrameSlot::Name).text = QStringLiteral("山田");
    window->choosePaper(2);
    FrameLayoutDialog *d = dialog();
    // Lists 1 and 2 are left out because they move each other, which the test above covers.
    for (int k : {0, 3, 4}) {
        SCOPED_TRACE(k);
        // A copy and not a reference, since the layout overwrites the preview's frames in place.
        const std::array<FrameBox, kFrameCount> before = window->sheetView().preview().frames;
        changes = 0;
        // The last entry is far from the default index, 13 against 5 or 10 against 4, so the
        // choice is always a real change.
        d->ratioList(k)->setCurrentIndex(d->ratioList(k)->count() - 1);
        EXPECT_EQ(model.ratios[2][k], d->ratioList(k)->count() - 1);
        EXPECT_EQ(changes, 1);
        const auto &after = window->sheetView().preview().frames;
        bool moved = false;
        for (int s = 0; s < kFrameCount; ++s)
            moved = moved || before[s].left != after[s].left || before[s].top != after[s].top ||
                    before[s].height != after[s].height;
        EXPECT_TRUE(moved);
    }
}

TEST_F(FrameLayoutTest, DefaultsButtonRestoresThePapersRatios)
{
    window->choosePaper(7);
    FrameLayoutDialog *d = dialog();
    d->ratioList(0)->setCurrentText(QStringLiteral("18%"));
    // This also moves the name length to 39 - 22 = 17%, so the button has to restore a list the
    // test never set itself.
    d->ratioList(1)->setCurrentText(QStringLiteral("22%"));
    d->ratioList(3)->setCurrentText(QStringLiteral("0%"));
    d->ratioList(4)->setCurrentText(QStringLiteral("6%"));
    d->defaultsButton()->click();
    EXPECT_EQ(shown(d), (QStringList{"10%", "14%", "25%", "4%", "10%"}));
    EXPECT_EQ(model.ratios[7], (std::array<int, 5>{5, 4, 15, 4, 5}));
    // The shares in use are checked as well, since resetting the lists and the model alone would
    // leave the preview as it was.
    const CurrentRatios &live = window->sheetView().preview().ratios;
    EXPECT_DOUBLE_EQ(live.rTB, 0.10);
    EXPECT_DOUBLE_EQ(live.rSmall, 0.14);
    EXPECT_DOUBLE_EQ(live.rName, 0.25);
    EXPECT_DOUBLE_EQ(live.rGap, 0.04);
    EXPECT_DOUBLE_EQ(live.rMid, 0.10);
}

TEST_F(FrameLayoutTest, ChoicesSurviveARestart)
{
    AppPaths paths;
    paths.settingsFolder = home.configHome() + "/ozn30";
    paths.desktopFolder = home.desktop();
    QDir().mkpath(paths.settingsFolder);
    // Set before closing, because the window writes its settings into this folder.
    window->setPaths(paths);
    window->choosePaper(4);
    FrameLayoutDialog *d = dialog();
    d->ratioList(1)->setCurrentText(QStringLiteral("20%"));
    d->ratioList(3)->setCurrentText(QStringLiteral("7%"));
    d->close();
    window->close(); // writes the settings file

    // A new model and a bare SheetView share nothing with the first window, so the paper and its
    // ratios can come only from the file.
    Model next = defaultModel();
    SettingsContext ctx;
    ctx.settingsFolder = paths.settingsFolder;
    readSettings(next, SettingsMode::Normal, ctx);
    SheetView view(next);
    FrameLayoutDialog again(view);
    again.show();
    EXPECT_EQ(again.paperName()->text(), QStringLiteral("B5"));
    // The 19% was never chosen: it is the partner of 20%, so the coupled value must have been
    // saved too.
    EXPECT_EQ(shown(&again), (QStringList{"10%", "20%", "19%", "7%", "10%"}));
}

} // namespace
} // namespace ozn::test
