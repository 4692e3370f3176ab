#pragma once
// MEIBO end to end: a temporary home, the sheet queue as the session's default printer (the
// ozn MEIBO starts inherits it), and a paper prompter that answers every question with OK.
#include "meibo/meibo_print_prompt.h"
#include "support/end_to_end.h"
#include "support/scoped_env.h"
#include "support/temp_home.h"

#include <QStringList>

namespace ozn::test {

class AlwaysOk : public PaperPrompter {
public:
    QStringList asked;
    bool askPaper(const QString &text) override
    {
        asked << text;
        return true;
    }
    bool printMizuhiki() const override { return false; }
    bool automatic() const override { return true; }
};

class MeiboPrintTest : public PdfQueueTest {
protected:
    TempHome home;
    ScopedEnv printer{"PRINTER", kSheetQueue.toUtf8()};
};

} // namespace ozn::test
