#pragma once
// The one service through which every message box and question is shown. Windows call
// prompts(); tests install a ScriptedPrompts that answers as told and keeps what was shown.
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace ozn {

enum class PromptIcon { None, Information, Warning, Question, Error };

enum class PromptKind {
    Message,  // an OK button only
    Question, // Yes and No, No preselected
};

// One box as it was shown.
struct PromptRecord {
    PromptKind kind = PromptKind::Message;
    QString caption;
    QString text;
    PromptIcon icon = PromptIcon::None;
    bool answeredYes = false; // questions only
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A message with an OK button only; returns when it is dismissed.
    virtual void message(const QString &caption, const QString &text, PromptIcon icon) = 0;
    // A Yes/No question with No preselected; true when the user answered Yes.
    virtual bool ask(const QString &caption, const QString &text, PromptIcon icon) = 0;
};

// The real boxes (QMessageBox), owned by the active window or the parent set here.
class QtPrompts : public Prompts {
public:
    void setParent(QWidget *parent);
    void message(const QString &caption, const QString &text, PromptIcon icon) override;
    bool ask(const QString &caption, const QString &text, PromptIcon icon) override;

private:
    QWidget *owner() const;
    QPointer<QWidget> parent_;
};

// Without a display nobody could dismiss a box: each message and question goes to standard
// error as one line, and every question takes its preselected answer, No.
class StandardErrorPrompts : public Prompts {
public:
    void message(const QString &caption, const QString &text, PromptIcon icon) override;
    bool ask(const QString &caption, const QString &text, PromptIcon icon) override;
};

// For tests: questions take their answers from a queue (No, the preselected answer,
// once the queue is empty); every box shown is recorded in order.
class ScriptedPrompts : public Prompts {
public:
    void answer(bool yes) { answers_.append(yes); }
    void message(const QString &caption, const QString &text, PromptIcon icon) override;
    bool ask(const QString &caption, const QString &text, PromptIcon icon) override;

    const QList<PromptRecord> &shown() const { return shown_; }
    int unansweredQuestions() const { return unanswered_; } // asked after the queue ran dry
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }
    void clear() { shown_.clear(); answers_.clear(); unanswered_ = 0; }

private:
    QList<bool> answers_;
    QList<PromptRecord> shown_;
    int unanswered_ = 0;
};

// The program-wide service: a QtPrompts unless another one is installed.
Prompts &prompts();
QtPrompts &qtPrompts();
// Installs a service (nullptr puts the Qt one back); returns the one it replaced.
Prompts *setPrompts(Prompts *service);

// Installs a scripted service for the lifetime of the object (tests).
class ScopedScriptedPrompts : public ScriptedPrompts {
public:
    ScopedScriptedPrompts() : previous_(setPrompts(this)) {}
    ~ScopedScriptedPrompts() override { setPrompts(previous_); }
    ScopedScriptedPrompts(const ScopedScriptedPrompts &) = delete;
    ScopedScriptedPrompts &operator=(const ScopedScriptedPrompts &) = delete;

private:
    Prompts *previous_;
};

} // namespace ozn
