#pragma once

// The look the console's application gives every widget that brings none of
// its own: the style sheet and the font. Set explicitly at start, so a
// desktop's platform plugin (or the offscreen one of the tests' pictures)
// draws the pages as the console does.

#include <QFont>

namespace ApplicationLook {

// Wide, flat scroll bars a finger can take.
extern const char* const StyleSheet;

// The system font of the console's platform: Sans Serif at 9 points.
QFont font();

} // namespace ApplicationLook
