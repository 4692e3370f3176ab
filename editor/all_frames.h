#pragma once
// The face or the line spacing chosen in one window (a frame's or the base settings) is
// offered to every frame of the sheet with one question.
#include "sheet/model.h"

#include <QString>

namespace ozn {

enum class AllFramesSetting { Face, LineSpacing };

// A face (setting Face) or an interval index (setting LineSpacing) the user chose.
struct FrameChoice {
    AllFramesSetting setting = AllFramesSetting::Face;
    QString face;
    int intervalIndex = 0;
};

// "現在編集中のすべての文字枠の書体を…" / "…行間設定を…", asked with the window's title.
bool askForAllFrames(const QString &title, AllFramesSetting setting);

// The base settings take the choice: what new frames start with.
void setAsBase(BasicSettings &basic, const FrameChoice &choice);
// Every frame of the sheet takes the choice.
void setOnAllFrames(Sheet &sheet, const FrameChoice &choice);

} // namespace ozn
