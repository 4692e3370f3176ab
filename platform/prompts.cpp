/*
 * Shows messages and Yes/No questions through interchangeable services: Qt message boxes, lines on
 * standard error, or a recorder with queued answers. Callers reach the current service through one
 * global pointer, where null stands for the Qt service. Installing a service hands back the one it
 * replaces, so the caller can restore it later. A question left without an answer counts as No in
 * each of them.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

namespace ozn {
namespace {

QMessageBox::Icon qtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

Prompts *g_current = nullptr;

} // namespace

void QtPrompts::setParent(QWidget *parent) { parent_ = parent; }

QWidget *QtPrompts::owner() const
{
    // parent_ is a QPointer and turns null when its widget is destroyed, so a closed parent falls
    // through to the active window. If there is none either, the box opens without a parent.
    if (parent_) return parent_;
    return QApplication::activeWindow();
}

void QtPrompts::message(const QString &caption, const QString &text, PromptIcon icon)
{
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Ok, owner());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool QtPrompts::ask(const QString &caption, const QString &text, PromptIcon icon)
{
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::No);
    // Escape and the title bar's close button count as No, so only a chosen Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace {
void writeLine(const QString &caption, const QString &text)
{
    QString line = caption + QStringLiteral(": ") + text;
    // The pairs go first: replacing the bare line feed first would leave a carriage return before
    // each " / ".
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    line.replace(u'\n', QStringLiteral(" / "));
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
} // namespace

void StandardErrorPrompts::message(const QString &caption, const QString &text, PromptIcon)
{
    writeLine(caption, text);
}

bool StandardErrorPrompts::ask(const QString &caption, const QString &text, PromptIcon)
{
    writeLine(caption, text + QStringLiteral(" → いいえ"));
    return false;
}

void ScriptedPrompts::message(const QString &caption, const QString &text, PromptIcon icon)
{
    shown_.append({PromptKind::Message, caption, text, icon, false});
}

bool ScriptedPrompts::ask(const QString &caption, const QString &text, PromptIcon icon)
{
    bool yes = false;
    // An empty queue leaves the answer at No and is counted, so a test can tell an unforeseen
    // question from a scripted No.
    if (answers_.isEmpty()) ++unanswered_;
    else yes = answers_.takeFirst();
    shown_.append({PromptKind::Question, caption, text, icon, yes});
    return yes;
}

QtPrompts &qtPrompts()
{
    static QtPrompts p;
    return p;
}

Prompts &prompts() { return g_current ? *g_current : qtPrompts(); }

Prompts *setPrompts(Prompts *service)
{
    // Never null, so the result can be passed back in to restore the earlier state. The service is
    // not owned here and must outlive its installation.
    Prompts *previous = g_current ? g_current : &qtPrompts();
    g_current = (service == &qtPrompts()) ? nullptr : service;
    return previous;
}

} // namespace ozn
