#include "widgets/applicationlook.h"

#include <QString>

namespace ApplicationLook {

const char* const StyleSheet =
    "QScrollBar:vertical{width:60px;border:none;border-left:1px solid rgba(74, 75, 67, 255);"
    "border-radius:0px;background:rgb(33, 33, 33);padding:3px;}"
    "QScrollBar:horizontal{height:60px;border:none;border-top:1px solid rgba(74, 75, 67, 255);"
    "border-radius:0px;background:rgb(33, 33, 33);padding:3px;}"
    "QScrollBar::add-page, QScrollBar::sub-page{background:none;}"
    "QScrollBar::handle{margin:1px;border-radius:2px;background:rgb(100, 100, 100);}"
    "QScrollBar::handle:vertical{min-height:40px;}"
    "QScrollBar::handle:horizontal{min-width:40px;}"
    "QScrollBar::handle:pressed{background:rgb(80, 80, 80);}"
    "QScrollBar::add-line, QScrollBar::sub-line{width:0px;height:0px;}";

QFont font()
{
    return QFont(QStringLiteral("Sans Serif"), 9);
}

} // namespace ApplicationLook
