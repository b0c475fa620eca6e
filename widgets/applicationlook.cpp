#include "widgets/applicationlook.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSize>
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
    "QScrollBar::add-line, QScrollBar::sub-line{width:0px;height:0px;}"
    // Every type box with a menu button shows the same arrow. Named once here
    // rather than in each box's own sheet: a sheet loads the pictures it
    // names at their full size and keeps them while its widget lives, so
    // each box that had been shown held a copy of the large arrow picture.
    "ZMComboBox::menu-arrow{image:url(:/new/prefix1/image/down_white.png);}";

QFont font()
{
    return QFont(QStringLiteral("Sans Serif"), 9);
}

QPixmap fittedPicture(const QString& resource, const QSize& box)
{
    // Pictures are made and kept in the GUI thread only, once per size they
    // come out at: boxes of other shapes that fit the picture to the same
    // size (a square gear in a 50 x 50 label and a 60 x 50 icon) share it.
    // The file's header tells the size, read once per picture; decoding the
    // picture is what costs.
    static QHash<QString, QSize> natural;
    static QHash<QString, QPixmap> made;
    auto size = natural.constFind(resource);
    if (size == natural.constEnd())
        size = natural.insert(resource, QImageReader(resource).size());
    const QSize fittedSize = size->scaled(box, Qt::KeepAspectRatio);
    const QString key = QStringLiteral("%1@%2x%3").arg(resource).arg(fittedSize.width()).arg(fittedSize.height());
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    // As a pixmap read from the file holds it, then scaled as a label with
    // scaled contents and an icon scale it: the same pixels on screen.
    const QImage full = QPixmap::fromImage(QImage(resource)).toImage();
    const QPixmap fitted =
        QPixmap::fromImage(full.scaled(full.size().scaled(box, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation));
    made.insert(key, fitted);
    return fitted;
}

} // namespace ApplicationLook
