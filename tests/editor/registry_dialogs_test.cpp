#include "editor_fixture.h"
#include "editor/inscription_registry_dialog.h"
#include "editor/paper_registry_dialog.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>

namespace ozn::test {
namespace {

// Types text into a field key by key, as the keyboard does.
void typeInto(QWidget *w, const QString &text, const std::function<void()> &afterEachKey = {})
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
        if (afterEachKey) afterEachKey();
    }
}

// The tooltip a user sees when resting the pointer at a point of a widget.
QString tooltipAt(QWidget *w, const QPoint &at)
{
    // A tip still fading out from an earlier look does not count.
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    QApplication::processEvents();
    return shown;
}

class RegistryTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        AppPaths paths;
        paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
        paths.settingsFolder = home.configHome() + "/ozn30";
        paths.desktopFolder = home.desktop();
        window->setPaths(paths);
    }

    // Runs a settings command: its dialog opens modally, the steps run inside it, then it
    // is closed by its close box as a user would.
    template <class Dialog> void runCommand(Command id, const std::function<void(Dialog *)> &steps)
    {
        bool ran = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto *d = window->findChild<Dialog *>();
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(d->isModal());
            steps(d);
            ran = true;
            d->close();
        });
        window->command(id)->trigger();
        EXPECT_TRUE(ran);
    }

    PaperRegistryDialog *paperDialog()
    {
        if (!paper_) paper_ = new PaperRegistryDialog(model, window.get());
        paper_->show();
        QApplication::processEvents();
        return paper_;
    }
    InscriptionRegistryDialog *inscriptionDialog()
    {
        if (!inscription_) inscription_ = new InscriptionRegistryDialog(model, QStringLiteral(OZN_STAGE_DIR), window.get());
        inscription_->show();
        QApplication::processEvents();
        return inscription_;
    }

    // The height of the filled thumbnail of a row as drawn, in pixels.
    int drawnThumbnailHeight(PaperRegistryDialog *d, int row, QColor *fill = nullptr)
    {
        PaperThumbnailStrip *s = d->strip(row);
        const QImage img = s->grab().toImage();
        const QRectF r = s->thumbnailRect(row);
        const int x = int(r.center().x());
        const QColor inside = img.pixelColor(x, int(r.center().y()));
        if (fill) *fill = inside;
        int y0 = int(r.center().y());
        int y1 = y0;
        while (y0 > 0 && img.pixelColor(x, y0 - 1) == inside) --y0;
        while (y1 + 1 < img.height() && img.pixelColor(x, y1 + 1) == inside) ++y1;
        return y1 - y0 + 1 + 2; // with the outline above and below
    }

    PaperRegistryDialog *paper_ = nullptr;
    InscriptionRegistryDialog *inscription_ = nullptr;
};

TEST_F(RegistryTest, PaperRegistryShowsTheTableWithItsLimits)
{
    PaperRegistryDialog *d = paperDialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("熨斗紙サイズ登録"));
    QStringList labels;
    for (QLabel *l : d->findChildren<QLabel *>()) labels << l->text();
    for (const char *h : {"サイズ名称", "縦", "横", "基本文字サイズ"})
        EXPECT_EQ(labels.count(QString::fromUtf8(h)), 2) << h;
    EXPECT_TRUE(labels.contains(QStringLiteral("※縦が横の3倍以上に設定すると短冊")));
    EXPECT_EQ(d->nameField(9)->text(), QStringLiteral("熨斗袋（最小）"));
    EXPECT_EQ(d->heightField(2)->text(), QStringLiteral("210"));
    EXPECT_EQ(d->widthField(2)->text(), QStringLiteral("297"));
    EXPECT_EQ(d->baseFontField(2)->text(), QStringLiteral("49"));
    for (int row = 0; row < kPaperRows; ++row) {
        EXPECT_EQ(d->nameField(row)->maxLength(), 15);
        EXPECT_EQ(d->heightField(row)->maxLength(), row == 23 ? 4 : 3);
        EXPECT_EQ(d->widthField(row)->maxLength(), row == 23 ? 4 : 3);
        EXPECT_EQ(d->baseFontField(row)->maxLength(), 2);
    }
    // Rows 0-11 on the left, 12-23 on the right, each column top to bottom.
    EXPECT_LT(d->nameField(0)->x(), d->nameField(12)->x());
    EXPECT_EQ(d->nameField(0)->x(), d->nameField(11)->x());
    EXPECT_LT(d->nameField(0)->y(), d->nameField(11)->y());
    EXPECT_EQ(d->nameField(0)->y(), d->nameField(12)->y());
    // Typing beyond a limit adds nothing.
    d->heightField(5)->setFocus();
    d->heightField(5)->end(false);
    typeInto(d->heightField(5), QStringLiteral("9"));
    EXPECT_EQ(model.paperTable[5].heightMm, QStringLiteral("257"));
    d->heightField(23)->clear();
    typeInto(d->heightField(23), QStringLiteral("12345"));
    EXPECT_EQ(model.paperTable[23].heightMm, QStringLiteral("1234"));
}

TEST_F(RegistryTest, TypingAHeightProposesTheBaseFontAtEveryKey)
{
    PaperRegistryDialog *d = paperDialog();
    QLineEdit *h = d->heightField(13);
    ASSERT_TRUE(h->text().isEmpty());
    h->setFocus();
    QStringList seen;
    typeInto(h, QStringLiteral("105"), [&] { seen << model.paperTable[13].baseFontPt; });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("23")}));
    EXPECT_EQ(model.paperTable[13].heightMm, QStringLiteral("105"));
    EXPECT_EQ(d->baseFontField(13)->text(), QStringLiteral("23"));

    // The proposal may be overwritten; the width and the base font change nothing else.
    d->baseFontField(13)->setText(QStringLiteral("30"));
    d->widthField(13)->setText(QStringLiteral("150"));
    d->nameField(13)->setText(QStringLiteral("豆判２"));
    EXPECT_EQ(model.paperTable[13].baseFontPt, QStringLiteral("30"));
    EXPECT_EQ(model.paperTable[13].widthMm, QStringLiteral("150"));
    EXPECT_EQ(model.paperTable[13].heightMm, QStringLiteral("105"));
    EXPECT_EQ(model.paperTable[13].name, QStringLiteral("豆判２"));
}

TEST_F(RegistryTest, ThumbnailsFollowThePixelRule)
{
    PaperRegistryDialog *d = paperDialog();
    // A4: 29.7 x 21 pixels, a pixel per centimetre.
    EXPECT_DOUBLE_EQ(d->strip(2)->thumbnailRect(2).height(), 21.0);
    EXPECT_DOUBLE_EQ(d->strip(2)->thumbnailRect(2).width(), 29.7);
    // A cleared height: base font 8 and a thumbnail 21 pixels high.
    d->heightField(3)->clear();
    EXPECT_EQ(model.paperTable[3].baseFontPt, QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(d->strip(3)->thumbnailRect(3).height(), 21.0);
    EXPECT_DOUBLE_EQ(d->strip(3)->thumbnailRect(3).width(), 42.0);
    EXPECT_NEAR(drawnThumbnailHeight(d, 3), 21, 1);
    // Centred on the row's name field.
    QLineEdit *name = d->nameField(3);
    const double nameCentre = d->strip(3)->mapFrom(d, name->mapTo(d, QPoint(0, 0))).y() + name->height() / 2.0;
    EXPECT_DOUBLE_EQ(d->strip(3)->thumbnailRect(3).center().y(), nameCentre);
    // A width below 10 draws 29.7 wide.
    d->widthField(15)->setText(QStringLiteral("abc"));
    d->heightField(15)->setText(QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(d->strip(15)->thumbnailRect(15).width(), 29.7);
    EXPECT_DOUBLE_EQ(d->strip(15)->thumbnailRect(15).height(), 12.0);
}

TEST_F(RegistryTest, TanzakuThumbnailsAreGreyWithTheirTooltip)
{
    PaperRegistryDialog *d = paperDialog();
    struct Case { int row; QString height, width; bool grey; };
    const Case cases[] = {
        {14, "210", "70", true},  // 210 >= 210
        {15, "210", "71", false},
        {16, "210", "", false},   // a zero width is never a tanzaku
        {17, "0", "0", false},
        {12, "210", "55", true},  // the default 短冊 row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        d->heightField(c.row)->setText(c.height);
        d->widthField(c.row)->setText(c.width);
        PaperThumbnailStrip *s = d->strip(c.row);
        EXPECT_EQ(s->isGrey(c.row), c.grey);
        QColor fill;
        drawnThumbnailHeight(d, c.row, &fill);
        EXPECT_EQ(fill, c.grey ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
        const QPoint centre = s->thumbnailRect(c.row).center().toPoint();
        EXPECT_EQ(tooltipAt(s, centre), c.grey ? kTanzakuThumbnailTip : QString());
    }
}

TEST_F(RegistryTest, EnteringAFieldPutsTheCaretAtTheEnd)
{
    PaperRegistryDialog *d = paperDialog();
    d->activateWindow();
    QLineEdit *name = d->nameField(4);
    name->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    sendKey(name, Qt::Key_Tab); // into the height field, which selects its text
    QApplication::processEvents();
    QLineEdit *h = d->heightField(4);
    ASSERT_TRUE(h->hasFocus());
    EXPECT_FALSE(h->hasSelectedText());
    EXPECT_EQ(h->cursorPosition(), 3);
    // A click at the start of a field also leaves the caret at its end (the window gives
    // the focus on the press, before the field places its caret).
    name->setFocus(Qt::MouseFocusReason);
    click(name, QPointF(3, name->height() / 2.0));
    QApplication::processEvents();
    ASSERT_TRUE(name->hasFocus());
    EXPECT_EQ(name->cursorPosition(), name->text().size());
}

TEST_F(RegistryTest, ClosingKeepsProfilesOfRowsWhoseSizeTextIsAsBefore)
{
    for (PaperSize &p : model.paperTable) p.printerProfile = QStringLiteral("profile");
    window->choosePaper(2);
    runCommand<PaperRegistryDialog>(Command::PaperRegistry, [&](PaperRegistryDialog *d) {
        d->nameField(0)->setText(QStringLiteral("豆"));       // name only: kept
        d->baseFontField(1)->setText(QStringLiteral("40"));   // base font only: kept
        d->heightField(2)->setText(QStringLiteral("200"));    // height: cleared
        d->widthField(3)->setText(QStringLiteral("400"));     // width: cleared
        d->widthField(4)->setText(QStringLiteral("25"));      // changed and typed back: kept
        d->widthField(4)->setText(QStringLiteral("257"));
        d->heightField(5)->setText(QStringLiteral("abc"));    // text kept, profile cleared
    });
    for (int row = 0; row < kPaperRows; ++row)
        EXPECT_EQ(model.paperTable[row].printerProfile.isEmpty(), row == 2 || row == 3 || row == 5) << row;
    EXPECT_EQ(model.paperTable[5].heightMm, QStringLiteral("abc"));
    // The list shows the new names and the paper in use is applied again at its new size.
    EXPECT_EQ(window->paperCombo()->itemText(0), QStringLiteral("豆"));
    EXPECT_EQ(parts::paperLabel(*window)->text(), QStringLiteral("A4"));
    EXPECT_EQ(window->sheetView().preview().H, 200);

    // A second opening compares with the texts it opened on.
    model.paperTable[2].printerProfile = QStringLiteral("new");
    runCommand<PaperRegistryDialog>(Command::PaperRegistry, [&](PaperRegistryDialog *d) {
        EXPECT_EQ(d->heightField(2)->text(), QStringLiteral("200"));
        d->nameField(2)->setText(QStringLiteral("A4改"));
    });
    EXPECT_EQ(model.paperTable[2].printerProfile, QStringLiteral("new"));
    EXPECT_EQ(parts::paperLabel(*window)->text(), QStringLiteral("A4改"));
}

TEST_F(RegistryTest, UnusableSizesStillDrawAndPrint)
{
    // Typed sizes the geometry cannot use stay in the row as typed and draw as A4 would.
    struct Case { int row; QString height, width; int H, W; };
    const Case cases[] = {
        {13, "abc", "abc", 210, 297}, {14, "-5", "-5", 210, 297}, {15, "0", "0", 210, 297},
        {16, "999", "9", 999, 297},   {23, "9999", "10", 9999, 10}, {22, "9", "999", 210, 999},
    };
    runCommand<PaperRegistryDialog>(Command::PaperRegistry, [&](PaperRegistryDialog *d) {
        for (const Case &c : cases) {
            d->heightField(c.row)->setText(c.height);
            d->widthField(c.row)->setText(c.width);
        }
    });
    window->nameBox()->setPlainText(QStringLiteral("山田"));
    EngineResources res;
    res.programFolder = QStringLiteral(OZN_STAGE_DIR);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(model.paperTable[c.row].heightMm, c.height);
        window->choosePaper(c.row);
        Preview &pv = window->sheetView().preview();
        EXPECT_EQ(pv.H, c.H);
        EXPECT_EQ(pv.W, c.W);
        EXPECT_GT(pv.f, 0);
        EXPECT_GT(box(FrameSlot::Name).height, 0);
        EXPECT_LE(pv.paper.width, pv.areaWidth + 1);
        EXPECT_LE(pv.paper.height, pv.areaHeight + 1);
        window->preview()->grab(); // paints
        PageRaster page;
        const RenderReport rep = renderSheet(page, model, pv, res, window->sheetView().layoutEnv());
        EXPECT_EQ(rep.tags, 1);
        EXPECT_GT(page.pixelWidth(), 0);
        EXPECT_GT(page.pixelHeight(), 0);
    }
}

TEST_F(RegistryTest, InscriptionRegistryShowsTextsAndKinds)
{
    InscriptionRegistryDialog *d = inscriptionDialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("表書き登録"));
    QStringList labels;
    for (QLabel *l : d->findChildren<QLabel *>()) labels << l->text();
    EXPECT_EQ(labels.count(QStringLiteral("水引")), 4);
    EXPECT_EQ(labels.count(QStringLiteral("表書き")), 4);
    EXPECT_TRUE(labels.contains(QStringLiteral("よく使う表書きと、その表書きに関連する水引を設定します\n"
                                               "水引ボタンをクリックすると以下の順で水引きが変わります")));
    // The ten kinds in the order a button steps through them.
    const int order[] = {9, 0, 1, 2, 5, 6, 7, 3, 4, 8};
    for (int pos = 0; pos < 10; ++pos) {
        auto *l = d->findChild<QLabel *>(QStringLiteral("order%1").arg(pos));
        ASSERT_NE(l, nullptr);
        ASSERT_FALSE(d->kindIcon(order[pos]).isNull()) << order[pos];
        EXPECT_EQ(l->pixmap().toImage(), d->kindIcon(order[pos]).pixmap(l->pixmap().size()).toImage());
    }
    // Every button shows its row's kind from the start.
    for (int row = 0; row < kOmotegakiRows; ++row) {
        EXPECT_EQ(d->textField(row)->text(), model.omotegakiTable[row].text);
        EXPECT_EQ(d->textField(row)->maxLength(), 12);
        const int kind = omotegakiKindOf(model.omotegakiTable[row]);
        EXPECT_EQ(d->shownKind(row), kind) << row;
        EXPECT_EQ(d->kindButton(row)->icon().cacheKey(), d->kindIcon(kind).cacheKey()) << row;
    }
    // Four columns of nine.
    EXPECT_EQ(d->textField(0)->x(), d->textField(8)->x());
    EXPECT_LT(d->textField(8)->x(), d->textField(9)->x());
    EXPECT_EQ(d->textField(0)->y(), d->textField(27)->y());
    // Live editing.
    d->textField(17)->setText(QStringLiteral("御入学御祝"));
    EXPECT_EQ(model.omotegakiTable[17].text, QStringLiteral("御入学御祝"));
}

TEST_F(RegistryTest, KindButtonsStepThroughTheCycle)
{
    InscriptionRegistryDialog *d = inscriptionDialog();
    // Row 12 holds an empty kind, which counts as 0.
    ASSERT_TRUE(model.omotegakiTable[12].mizuhikiKind.isEmpty());
    QToolButton *b = d->kindButton(12);
    QList<int> seen;
    for (int i = 0; i < 10; ++i) {
        b->click();
        seen << d->shownKind(12);
        EXPECT_EQ(model.omotegakiTable[12].mizuhikiKind, QString::number(seen.last()));
        EXPECT_EQ(b->icon().cacheKey(), d->kindIcon(seen.last()).cacheKey());
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 5, 6, 7, 3, 4, 8, 9, 0}));
    // Ten clicks from a mourning kind come back to it too.
    const int start = omotegakiKindOf(model.omotegakiTable[29]);
    for (int i = 0; i < 10; ++i) d->kindButton(29)->click();
    EXPECT_EQ(omotegakiKindOf(model.omotegakiTable[29]), start);
    EXPECT_EQ(d->shownKind(29), start);
}

TEST_F(RegistryTest, ClosingTheInscriptionRegistryRefillsTheListAndKeepsTheText)
{
    parts::inscriptionEdit(*window)->setText(QStringLiteral("御入学祝"));
    runCommand<InscriptionRegistryDialog>(Command::InscriptionRegistry, [&](InscriptionRegistryDialog *d) {
        d->textField(17)->setText(QStringLiteral("御入学御祝"));
        d->kindButton(17)->click();
    });
    EXPECT_EQ(parts::inscriptionCombo(*window)->itemText(17), QStringLiteral("御入学御祝"));
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("御入学祝"));
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("御入学祝"));
    EXPECT_EQ(model.omotegakiTable[17].mizuhikiKind, QStringLiteral("1"));
    // Picking the edited row brings its kind.
    window->pickInscriptionRow(17);
    EXPECT_EQ(model.sheet.mizuhikiKind, 1);
}

// A size of 9999 makes a thumbnail far taller than its row: it is drawn within its own row
// only, and the rows around it keep the strip's background beside their own thumbnails.
TEST_F(RegistryTest, AHugeThumbnailStaysInItsOwnRow)
{
    PaperRegistryDialog *d = paperDialog();
    d->heightField(23)->setText(QStringLiteral("9999"));
    d->widthField(23)->setText(QStringLiteral("9999"));
    d->heightField(22)->setText(QStringLiteral("10"));
    d->widthField(22)->setText(QStringLiteral("10"));
    QApplication::processEvents();
    PaperThumbnailStrip *s = d->strip(23);
    ASSERT_GT(s->thumbnailRect(23).height(), s->height()); // far beyond the row
    const QImage img = s->grab().toImage();
    const QColor background = s->palette().color(QPalette::Window);
    const QRectF own = s->rowBand(23), above = s->rowBand(22);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_LE(above.bottom(), own.top() + 0.5);
    // Row 22's band beside its small thumbnail: the background, not row 23's white.
    const QRectF small = s->thumbnailRect(22);
    for (const QPointF p : {QPointF(1, small.center().y()), QPointF(small.center().x(), above.top() + 1)})
        EXPECT_EQ(img.pixelColor(p.toPoint()), background) << p.x() << "," << p.y();
    // Row 23 is drawn within its band.
    EXPECT_EQ(img.pixelColor(QPointF(s->width() / 2.0, own.center().y()).toPoint()), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(QPointF(s->width() / 2.0, own.top() - 2).toPoint()), background);
}

} // namespace
} // namespace ozn::test
