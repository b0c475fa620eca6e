#pragma once

#include "core/comcon_types.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QButtonGroup;
class QWidget;

// The nine colour boxes of a channel's set-up sub-page: box 0 "Default"
// without a swatch and boxes 1-8, each raised above its swatch label. One
// exclusive group with ids 0-8 reports the operator's choice; the page's
// slot then calls choose().
class ColourBoxes : public QObject {
    Q_OBJECT
public:
    static constexpr int COLOURS = 9;

    // `boxes` are the boxes of colours 0-8, `swatches` the labels of colours
    // 1-8; both in colour order. The swatches get their colours here.
    ColourBoxes(const QList<QAbstractButton*>& boxes, const QList<QWidget*>& swatches, QObject* parent = nullptr);

    // The group of the nine boxes (ids 0-8); connect its buttonClicked(int).
    QButtonGroup* group() const { return m_group; }

    // The swatch colour of a colour number 1-8; empty for any other.
    static QString swatchStyle(int colour);

    // Shows a colour number: only its box is checked. A number outside 0..8,
    // as files and peers may carry, leaves every box unchecked. No signal.
    void Transform(int colour);

    // The operator chose `colour` for `ch`: stores it as the channel colour and
    // shows it, and gives true so the page announces it. The colour the
    // channel already has, a number outside 0..8 or a channel without a
    // record change nothing and give false.
    bool choose(unionCH ch, int colour);

private:
    QList<QPointer<QAbstractButton>> m_boxes;
    QButtonGroup* m_group;
};
