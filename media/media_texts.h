#pragma once

// The prompts of the media pages; their texts are LanguageText rows.

#include "core/language_text.h"

namespace MediaTexts {

constexpr int kPromptMs = 3000;

// What a media page says when the USB disk it is to write to is not mounted.
inline constexpr LanguageText kInsertDisk{"Please insert U disk !", "请插入U盘 !", "請插入U盤 !"};

// The timed prompt of `text` over the console's window for `ms`; none in a
// language outside 0..2. With `wait` the call returns when it has gone.
void notify(const LanguageText& text, int ms = kPromptMs, bool wait = false);

} // namespace MediaTexts
