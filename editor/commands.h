#pragma once
// The commands of the main window. Each command is one QAction shared by whatever shows it
// (a toolbar button, a settings-menu entry, a push button, a menu-bar item), so its enabled
// state and its tooltip live in one place. A command nobody has provided is disabled.
#include <QAction>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QAbstractButton;

namespace ozn {

class MenuBarItem;

enum class Command {
    NewSheet, OpenDocument, SaveDocument, SupportPage, Manual,   // toolbar
    Print,                                                       // both print buttons
    PaperRegistry, InscriptionRegistry, BasicSettings, FrameLayoutSettings,
    WrappingPictures,                                            // settings windows
    NameSearch, VariantSearch, PrivateCharacters,                // input helpers
    Settings,               // the settings toolbar button: the settings menu or the export
    CycleInk, OneTouchAdjust,                                    // menu-bar items
    PrivateCharacterEditor, PrivateCharacterPage,                // the 外字 sub-menu
};
inline constexpr int kCommandCount = static_cast<int>(Command::PrivateCharacterPage) + 1;

// The actions of all commands, with what the window does around each command's work.
class CommandSet : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;
    // What the window does around a command's work: taking the always-on-top state away,
    // refreshing its lists afterwards, refusing on an empty name... It calls work() at most once.
    using Frame = std::function<void(const Work &work)>;

    explicit CommandSet(QObject *parent = nullptr);

    // Owned by this set; lives as long as it does.
    QAction *action(Command id) const { return actions_[index(id)]; }
    void setFrame(Command id, Frame frame);
    // Gives a command its work and enables it; no work disables it.
    void provide(Command id, Work work);
    bool isProvided(Command id) const { return bool(work_[index(id)]); }

private:
    static int index(Command id) { return static_cast<int>(id); }
    void run(Command id);

    std::array<QAction *, kCommandCount> actions_{};
    std::array<Work, kCommandCount> work_;
    std::array<Frame, kCommandCount> frames_;
};

// A push button or tool button that triggers the action and follows its enabled state and
// tooltip (QToolButton::setDefaultAction does the same but also takes the caption and icon).
void bindToAction(QAbstractButton *button, QAction *action);
// A menu-bar item that triggers the action on a left-button release and follows its state.
void bindToAction(MenuBarItem *item, QAction *action);

} // namespace ozn
