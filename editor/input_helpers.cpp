/*
 * Binds the window's helper commands to dialogs that feed the name box, and attaches the marking
 * of the name text. The name and private character dialogs hand over each pick by signal while
 * they are open, whereas the converter works on the whole text, which is put back after it closes.
 * The handlers keep a reference to the window, so it must outlive them.
 */
#include "editor/input_helpers.h"

#include "editor/main_window.h"
#include "editor/name_marks.h"
#include "editor/name_search.h"
#include "editor/private_characters.h"
#include "editor/variant_search.h"
#include "platform/prompts.h"

#include <QDir>
#include <QPlainTextEdit>
#include <memory>

namespace ozn {

namespace {

void missingTable(MainWindow &window, const QString &file)
{
    prompts().message(window.windowTitle(),
                      QStringLiteral("%1 が見つかりません。プログラムのフォルダーを確認してください。").arg(file),
                      PromptIcon::Warning);
}

} // namespace

void provideInputHelpers(MainWindow &window)
{
    // The folder is asked for at each call, so a changed program folder counts from the next read.
    const auto tablePath = [&window](const QString &file) {
        return QDir(window.paths().programFolder).filePath(file);
    };

    // A new helper each time, reading the table again.
    window.provideCommand(Command::NameSearch, [&window, tablePath] {
        bool opened = false;
        NameTable table = loadNameTable(tablePath(kNameTableFile), &opened);
        if (!opened) {
            missingTable(window, kNameTableFile);
            return;
        }
        NameSearchDialog helper(std::move(table), &window);
        QObject::connect(&helper, &NameSearchDialog::namePicked, window.nameBox(),
                         [box = window.nameBox()](const QString &name) { addNameLine(box, name); });
        helper.exec();
    });

    // One converter for the whole run; its table is read the first time it is needed.
    window.provideCommand(Command::VariantSearch, [&window, tablePath] {
        // The converter is looked up by object name among the window's children. It is created
        // only after its table has opened, so a failed read is tried again at the next command.
        auto *converter = window.findChild<VariantSearchDialog *>(QStringLiteral("FormIJITAISEARCH"));
        if (!converter) {
            bool opened = false;
            VariantTable table = loadVariantTable(tablePath(kVariantTableFile), &opened);
            if (!opened) {
                missingTable(window, kVariantTableFile);
                window.setVariantTableMissing();
                return;
            }
            converter = new VariantSearchDialog(std::move(table), &window);
        }
        const TextFrame &name = window.model().sheet.frame(FrameSlot::Name);
        // The name frame's face may have changed since the last opening, so the kept converter is
        // given it each time.
        converter->setFace(name.faceName, name.bold);
        QPlainTextEdit *box = window.nameBox();
        const QString before = box->toPlainText();
        if (converter->begin(before)) converter->exec();
        // Setting the text resets the box's caret and undo history, so the box is left alone when
        // nothing changed.
        if (converter->text() != before) box->setPlainText(converter->text());
        window.setVariantsFound(converter->resultFlag() != 0);
    });

    // The name box marks variant forms and characters from other faces. Its table is read
    // once per program folder, quietly: the converter reports a missing table.
    auto marksTable = std::make_shared<std::pair<QString, VariantTable>>();
    new NameMarks(
        window.nameBox()->document(),
        [&window] {
            const TextFrame &name = window.model().sheet.frame(FrameSlot::Name);
            return std::pair{name.faceName, name.bold};
        },
        [marksTable, tablePath]() -> const VariantTable * {
            const QString path = tablePath(kVariantTableFile);
            // The path is stored even when the read fails, so a missing table is not read again on
            // each call. A new table overwrites the old one in place, so a pointer returned
            // earlier then shows the new contents.
            if (marksTable->first != path) *marksTable = {path, loadVariantTable(path)};
            return &marksTable->second;
        });

    window.provideCommand(Command::PrivateCharacters, [&window] {
        window.fNOTOPMOST();
        PrivateCharacterDialog list(window.model().sheet.frame(FrameSlot::Name).faceName, &window);
        QObject::connect(&list, &PrivateCharacterDialog::characterPicked, window.nameBox(),
                         [box = window.nameBox()](const QString &c) { insertAtCaret(box, c); });
        list.exec();
    });
}

} // namespace ozn
