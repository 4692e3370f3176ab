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
    explicit AlwaysOk(bool mizuhiki = false, bool automatic = true) : mizuhiki(mizuhiki), automaticRun(automatic) {}
    QStringList asked;
    bool mizuhiki;
    bool automaticRun;
    bool askPaper(const QString &text) override
    {
        asked << text;
        return true;
    }
    bool printMizuhiki() const override { return mizuhiki; }
    bool automatic() const override { return automaticRun; }
};

class MeiboPrintTest : public PdfQueueTest {
protected:
    TempHome home;
    ScopedEnv printer{"PRINTER", kSheetQueue.toUtf8()};
};

} // namespace ozn::test
