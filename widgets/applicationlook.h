#pragma once

// The look the console's application gives every widget that brings none of
// its own: the style sheet and the font. Set explicitly at start, so a
// desktop's platform plugin (or the offscreen one of the tests' pictures)
// draws the pages as the console does.

#include <QFont>
#include <QPixmap>

class QSize;
class QString;

namespace ApplicationLook {

// Wide, flat scroll bars a finger can take, and the arrow of the type boxes'
// menu buttons.
extern const char* const StyleSheet;

// The system font of the console's platform: Sans Serif at 9 points.
QFont font();

// The picture of `resource` scaled to fit `box` (aspect kept) exactly as a
// label with scaled contents or an icon would scale it to draw it, made once
// per resource and size it comes out at. For pictures drawn far larger than
// they are shown: the full-size picture is not kept, where a label or icon
// would keep it for as long as it lives.
QPixmap fittedPicture(const QString& resource, const QSize& box);

} // namespace ApplicationLook
