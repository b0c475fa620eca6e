/*
 * Keeps a channel's colour number and its checked box in step. The constructor groups the nine
 * boxes with ids equal to their colour numbers and paints the swatches from kSwatches. Transform
 * checks a box without any operator action, and choose stores a new colour in the channel record
 * before showing it.
 */
#include "widgets/colourboxes.h"

#include "core/comcon_state.h"
#include "widgets/widgets_log.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

// Indexed by colour number; entry 0 is null because the default box has no swatch, so swatchStyle
// gives an empty sheet for it.
const char* const kSwatches[ColourBoxes::COLOURS] = {
    nullptr,
    "background-color: rgb(0, 85, 255);",
    "background-color: rgb(241, 161, 0);",
    "background-color: rgb(76, 169, 255);",
    "background-color: rgb(255, 106, 153);",
    "background-color: rgb(127, 76, 255);",
    "background-color: rgb(170, 255, 127);",
    "background-color: rgb(230, 0, 230);",
    "background-color: rgb(227, 216, 255);",
};

bool isColour(int colour)
{
    return colour >= 0 && colour < ColourBoxes::COLOURS;
}

} // namespace

ColourBoxes::ColourBoxes(const QList<QAbstractButton*>& boxes, const QList<QWidget*>& swatches, QObject* parent)
    : QObject(parent), m_group(new QButtonGroup(this))
{
    Q_ASSERT(boxes.size() == COLOURS && swatches.size() == COLOURS - 1);
    for (int colour = 0; colour < boxes.size(); ++colour) {
        m_boxes.append(boxes.at(colour));
        boxes.at(colour)->raise();   // the box lies over its swatch and takes the taps
        m_group->addButton(boxes.at(colour), colour);
    }
    m_group->setExclusive(true);
    // Swatch i carries colour i + 1, so the first label gets colour 1.
    for (int i = 0; i < swatches.size(); ++i)
        swatches.at(i)->setStyleSheet(swatchStyle(i + 1));
}

QString ColourBoxes::swatchStyle(int colour)
{
    return isColour(colour) && kSwatches[colour] ? QLatin1String(kSwatches[colour]) : QString();
}

void ColourBoxes::Transform(int colour)
{
    // An exclusive group keeps one box checked; it lets go only while it is
    // not exclusive.
    m_group->setExclusive(false);
    // A QPointer turns null once its box is destroyed, so boxes that are gone are skipped here and
    // below.
    for (const QPointer<QAbstractButton>& box : qAsConst(m_boxes)) {
        if (box)
            box->setChecked(false);
    }
    if (isColour(colour) && m_boxes.at(colour))
        m_boxes.at(colour)->setChecked(true);
    m_group->setExclusive(true);
}

bool ColourBoxes::choose(unionCH ch, int colour)
{
    const int index = comCon::checkedChannelIndex(ch);
    if (index < 0 || !isColour(colour)) {
        qCDebug(lcWidgets) << "ColourBoxes: no colour" << colour << "for channel" << int(ch.type) << int(ch.num);
        return false;
    }
    // An unchanged colour returns before anything is stored or redrawn, so the page announces
    // nothing.
    if (comCon::channelColour(index) == colour)
        return false;
    comCon::setChannelColour(index, colour);
    Transform(colour);
    return true;
}
