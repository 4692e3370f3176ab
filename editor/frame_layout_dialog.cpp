#include "editor/frame_layout_dialog.h"

#include "editor/hover_help.h"
#include "engine/geometry.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ozn {

namespace {

// Coupled entries: the centre frame's length and the name frame's length add up to 39 %.
constexpr int kCoupledSum = 39;

const QString kHelp[kRatioEntries] = {
    QStringLiteral("中央枠(濃い黄色の文字枠)の上下の余白の間隔を指定します(熨斗紙の縦方向の長さの%)\n"
                   "但し、中央(小)文字枠拡張時は上の余白のみ適用"),
    QStringLiteral("中央(小)文字枠の長さを指定します(熨斗紙の縦方向の長さの%)"),
    QStringLiteral("お名前文字枠の長さを指定します(熨斗紙の縦方向の長さの%)"),
    QStringLiteral("枠と枠の横方向の間隔を指定します(熨斗紙の横方向の長さの%)"),
    QStringLiteral("中央枠(濃い黄色の文字枠)の中央のの間隔を指定します(熨斗紙の縦方向の長さの%)"),
};

// A sheet with its seven frames, drawn as the noshi arrangement stands: three frames
// above, the centre frame, three below. The lists sit on it next to what they govern.
class LayoutDiagram : public QWidget {
public:
    explicit LayoutDiagram(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(560, 400);
        setAutoFillBackground(true);
    }
    static QRect sheet() { return QRect(150, 30, 260, 340); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect s = sheet();
        p.fillRect(s, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(s);
        const QColor dark(230, 200, 60), pale(255, 250, 190);
        const int cx = s.center().x();
        const int w = 34, gap = 16;
        auto frame = [&](int x, int top, int h, const QColor &c) {
            p.fillRect(QRect(x - w / 2, top, w, h), c);
            p.setPen(QPen(QColor(120, 100, 30), 1));
            p.drawRect(QRect(x - w / 2, top, w, h));
        };
        // Upper row: side frames and the inscription, a margin above the centre frame.
        frame(cx - w - gap, s.top() + 40, 100, pale);
        frame(cx, s.top() + 40, 96, dark);
        frame(cx + w + gap, s.top() + 40, 100, pale);
        // Centre frame, then the lower row with the name.
        frame(cx, s.center().y() - 18, 36, dark);
        frame(cx - w - gap, s.bottom() - 150, 110, pale);
        frame(cx, s.bottom() - 130, 110, dark);
        frame(cx + w + gap, s.bottom() - 150, 110, pale);
        // The middle of the sheet, where the mizuhiki lies.
        p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
        p.drawLine(s.left(), s.center().y(), s.right(), s.center().y());
    }
};

} // namespace

FrameLayoutDialog::FrameLayoutDialog(SheetView &view, QWidget *parent) : QDialog(parent), view_(view)
{
    setObjectName(QStringLiteral("FormLayout"));
    setWindowTitle(QStringLiteral("文字枠レイアウト設定"));
    setModal(true);

    diagram_ = new LayoutDiagram(this);
    diagram_->setObjectName(QStringLiteral("diagram"));
    paperName_ = new QLabel(diagram_);
    paperName_->setObjectName(QStringLiteral("paperName"));
    paperName_->setAlignment(Qt::AlignCenter);
    QFont nameFont = paperName_->font();
    nameFont.setBold(true);
    paperName_->setFont(nameFont);
    const QRect s = LayoutDiagram::sheet();
    paperName_->setGeometry(s.left(), 6, s.width(), 22);

    // Where each list and its label sit: next to the part of the sheet it governs.
    struct Place { QPoint label; QPoint list; };
    const Place places[kRatioEntries] = {
        {{8, 40}, {8, 60}},     // centre margin above and below: left of the upper row
        {{430, 170}, {430, 190}}, // centre frame: right of the middle
        {{430, 290}, {430, 310}}, // name frame: right of the lower row
        {{430, 60}, {430, 80}},   // gap between frames: right of the upper row
        {{8, 180}, {8, 200}},   // centre middle margin: left of the middle
    };
    auto *hoverHelp = new HoverHelp([this](int entry) { showHelp(entry); }, this);
    for (int k = 0; k < kRatioEntries; ++k) {
        const auto e = static_cast<RatioEntry>(k);
        auto *label = new QLabel(ratioName(e), diagram_);
        label->setObjectName(QStringLiteral("ratioLabel%1").arg(k));
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(lp);
        QFont lf = label->font();
        lf.setBold(true);
        label->setFont(lf);
        label->move(places[k].label);
        label->adjustSize();
        hoverHelp->watch(label, k);
        labels_[k] = label;

        auto *list = new QComboBox(diagram_);
        list->setObjectName(QStringLiteral("ratio%1").arg(k));
        for (int i = 0; i < ratioChoiceCount(e); ++i) list->addItem(ozn::ratioLabel(e, i));
        list->move(places[k].list);
        list->setMinimumWidth(80);
        list->adjustSize();
        list->setMaxVisibleItems(20);
        connect(list, &QComboBox::currentIndexChanged, this, [this, k] { listChosen(k); });
        lists_[k] = list;
    }
    auto *extension = new QLabel(QStringLiteral("中央(小)文字枠 拡張時"), diagram_);
    extension->setObjectName(QStringLiteral("extensionCaption"));
    extension->move(places[4].list + QPoint(0, 30));
    extension->adjustSize();

    defaults_ = new QPushButton(QStringLiteral("初期設定に戻す"), this);
    defaults_->setObjectName(QStringLiteral("buttonDefaults"));
    defaults_->setAutoDefault(false);
    connect(defaults_, &QPushButton::clicked, this, &FrameLayoutDialog::restoreDefaults);

    const HelpArea helpArea = makeHelpArea(this);
    QWidget *help = helpArea.box;
    helpCaption_ = helpArea.caption;
    helpText_ = helpArea.text;
    help->setMinimumHeight(90);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(diagram_, 0, Qt::AlignHCenter);
    layout->addWidget(defaults_, 0, Qt::AlignRight);
    layout->addWidget(help);
    showHelp(0);
    loadPaper();
}

void FrameLayoutDialog::showHelp(int entry)
{
    helpCaption_->setText(ratioName(static_cast<RatioEntry>(entry)));
    helpText_->setText(kHelp[entry]);
}

void FrameLayoutDialog::loadPaper()
{
    const Model &m = view_.model();
    const int row = m.sheet.paperIndex;
    if (row < 0 || row >= kPaperRows) return;
    paperName_->setText(m.paperTable[row].name);
    for (int k = 0; k < kRatioEntries; ++k) {
        const QSignalBlocker block(lists_[k]);
        lists_[k]->setCurrentIndex(m.ratios[row][k]);
    }
    view_.preview().ratios = ratiosOfRow(m.ratios, row);
}

void FrameLayoutDialog::listChosen(int entry)
{
    // Changes this choice makes in the other list are part of it, not choices of their own.
    if (handling_) return;
    const QScopedValueRollback guard(handling_, true);
    Model &m = view_.model();
    const int row = m.sheet.paperIndex;
    if (row < 0 || row >= kPaperRows) return;
    auto &stored = m.ratios[row];
    stored[entry] = lists_[entry]->currentIndex();
    if (entry == 1 || entry == 2) {
        const int other = entry == 1 ? 2 : 1;
        const auto otherEntry = static_cast<RatioEntry>(other);
        const int wanted = kCoupledSum - ratioPercent(static_cast<RatioEntry>(entry), stored[entry]);
        const int index = wanted - ratioPercent(otherEntry, 0);
        if (index >= 0 && index < ratioChoiceCount(otherEntry)) {
            lists_[other]->setCurrentIndex(index);
            stored[other] = index;
        }
    }
    // The live fractions, as the lists now show them.
    CurrentRatios &live = view_.preview().ratios;
    auto shown = [this](int k) {
        return ratioPercent(static_cast<RatioEntry>(k), lists_[k]->currentIndex()) / 100.0;
    };
    live.rTB = shown(0);
    live.rSmall = shown(1);
    live.rName = shown(2);
    live.rGap = shown(3);
    live.rMid = shown(4);
    for (FrameSlot s : {FrameSlot::Omotegaki, FrameSlot::CentreSmall, FrameSlot::Name}) view_.layoutFrame(s);
    view_.placeFrames();
    emit sheetChanged();
}

void FrameLayoutDialog::restoreDefaults()
{
    Model &m = view_.model();
    const int row = m.sheet.paperIndex;
    if (row < 0 || row >= kPaperRows) return;
    defaultRatios(m.ratios, row);
    for (int k = 0; k < kRatioEntries; ++k) {
        {
            const QSignalBlocker block(lists_[k]);
            lists_[k]->setCurrentIndex(m.ratios[row][k]);
        }
        listChosen(k);
    }
}

void FrameLayoutDialog::showEvent(QShowEvent *e)
{
    // The diagram stands on the backdrop the sheet preview stands on.
    if (QWidget *owner = parentWidget()) {
        QPalette p = diagram_->palette();
        p.setColor(QPalette::Window, owner->palette().color(QPalette::Window));
        diagram_->setPalette(p);
    }
    loadPaper();
    QDialog::showEvent(e);
}

} // namespace ozn
