#pragma once

// The user texts of the media pages in the console's three languages: a text
// is a row of its English, simplified Chinese and traditional Chinese forms.

#include <QString>

struct MediaText {
    const char* english;
    const char* simplified;
    const char* traditional;

    // The form for language 0, 1 or 2; a null string for any other.
    QString in(int language) const;
    // The form for the console's language.
    QString current() const;
};

namespace MediaTexts {

constexpr int kPromptMs = 3000;

// The timed prompt of `text` over the console's window for `ms`; none in a
// language outside 0..2. With `wait` the call returns when it has gone.
void notify(const MediaText& text, int ms = kPromptMs, bool wait = false);

} // namespace MediaTexts
