/*
 * Holds one shared QAction per command and keeps the widgets that show it in step. Triggering an
 * action leads to run(), which passes the provided work through the command's frame, or calls it
 * directly when no frame is set. Work and frames sit in arrays indexed by the Command value and
 * are looked up at trigger time, so they can be set in either order and replaced later. Widgets
 * joined with bindToAction() trigger the action and copy its state whenever it reports a change.
 */
#include "editor/commands.h"

#include "editor/window_items.h"

#include <QAbstractButton>

namespace ozn {

namespace {

struct CommandText {
    const char *objectName;
    QString caption;
    QString toolTip; // empty: the caption
};

// Rows are matched to commands by position alone: row i must describe the Command whose value is
// i. Inserting a command in the enum therefore needs a row at the same place here. The table is
// built on the first call and kept.
const CommandText &commandText(int i)
{
    static const std::array<CommandText, kCommandCount> texts = {{
        {"commandNewSheet", QStringLiteral("新規"), {}},
        {"commandOpenDocument", QStringLiteral("開く"), {}},
        {"commandSaveDocument", QStringLiteral("保存"), {}},
        {"commandSupportPage", QStringLiteral("サポート"), QStringLiteral("サポートページ")},
        {"commandManual", QStringLiteral("説明書"), {}},
        {"commandPrint", QStringLiteral("印刷"), {}},
        {"commandPaperRegistry", QStringLiteral("熨斗紙サイズ登録"), {}},
        {"commandInscriptionRegistry", QStringLiteral("表書き登録"), {}},
        {"commandBasicSettings", QStringLiteral("基本設定"), {}},
        {"commandFrameLayoutSettings", QStringLiteral("文字枠レイアウト"), {}},
        {"commandWrappingPictures", QStringLiteral("簡易包装紙"), {}},
        {"commandNameSearch", QStringLiteral("お助け入力"), {}},
        {"commandVariantSearch", QStringLiteral("異体字変換"), {}},
        {"commandPrivateCharacters", QStringLiteral("外字を使う"), {}},
        {"commandSettings", QStringLiteral("設定"), {}},
        {"commandCycleInk", QStringLiteral("墨　　色"), {}},
        {"commandOneTouchAdjust", QStringLiteral("ワンタッチ調整"), {}},
        {"commandPrivateCharacterEditor", QStringLiteral("外字の作成"), {}},
        {"commandPrivateCharacterPage", QStringLiteral("外字の図解説明"), {}},
    }};
    return texts[i];
}

} // namespace

CommandSet::CommandSet(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandText &t = commandText(i);
        auto *a = new QAction(t.caption, this);
        a->setObjectName(QLatin1String(t.objectName));
        a->setEnabled(false);
        a->setToolTip(t.toolTip); // empty: the caption
        const auto id = static_cast<Command>(i);
        connect(a, &QAction::triggered, this, [this, id] { run(id); });
        actions_[i] = a;
    }
}

void CommandSet::setFrame(Command id, Frame frame) { frames_[index(id)] = std::move(frame); }

// An empty std::function tests false, so providing one disables the action again. The enabled
// change makes the action emit changed(), which is how bound widgets learn of it.
void CommandSet::provide(Command id, Work work)
{
    const int i = index(id);
    work_[i] = std::move(work);
    actions_[i]->setEnabled(bool(work_[i]));
}

void CommandSet::run(Command id)
{
    // A copy: the work may provide the command anew while it runs.
    const Work work = work_[index(id)];
    // Leaves before the frame is consulted, so a frame is not handed empty work.
    if (!work) return;
    const Frame frame = frames_[index(id)];
    if (frame) frame(work);
    else work();
}

void bindToAction(QAbstractButton *button, QAction *action)
{
    // Both pointers are captured by value because the lambda outlives this call.
    auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setToolTip(action->toolTip());
    };
    // changed() reports later changes only, so the present state is copied once here.
    follow();
    // The button is the context object, so the connection ends with it and follow() cannot touch a
    // deleted button.
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

void bindToAction(MenuBarItem *item, QAction *action)
{
    // Menu-bar items carry no tooltip.
    auto follow = [item, action] { item->setEnabled(action->isEnabled()); };
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &MenuBarItem::released, action, [action] { action->trigger(); });
}

} // namespace ozn
