/*
 * Puts one yes/no question for a face or line-spacing choice and writes that choice to the base
 * settings or to each frame of the sheet. Nothing here lays frames out, so that is left to the
 * caller.
 */
#include "editor/all_frames.h"

#include "platform/prompts.h"

namespace ozn {

bool askForAllFrames(const QString &title, AllFramesSetting setting)
{
    const QString question = setting == AllFramesSetting::Face
                                 ? QStringLiteral("現在編集中のすべての文字枠の書体を\n選択した書体に変更しますか？")
                                 : QStringLiteral("現在編集中のすべての文字枠の行間設定を\n選択した設定に変更しますか？");
    return prompts().ask(title, question, PromptIcon::None);
}

void setAsBase(BasicSettings &basic, const FrameChoice &choice)
{
    // Just the field named by setting is read; a LineSpacing choice can leave face empty.
    if (choice.setting == AllFramesSetting::Face) basic.baseFace = choice.face;
    else basic.baseIntervalIndex = choice.intervalIndex;
}

void setOnAllFrames(Sheet &sheet, const FrameChoice &choice)
{
    for (TextFrame &f : sheet.frames) {
        if (choice.setting == AllFramesSetting::Face) f.faceName = choice.face;
        else f.intervalIndex = choice.intervalIndex;
    }
}

} // namespace ozn
