/*
 * Keeps per-id hashes of faders and labels behind QPointer. add() wires each fader's moves and
 * presses to id-tagged signals and registers it with a FocusHighlight, while show() writes levels
 * to fader and label without emitting a move.
 */
#include "widgets/sendfaders.h"

#include "core/comcon_convert.h"
#include "widgets/cs_slider.h"

#include <QLabel>

SendFaders::SendFaders(QObject* parent)
    : QObject(parent), m_focus(PageStyle::SendFaderPlain, PageStyle::SendFaderFocus)
{
}

void SendFaders::add(int id, CS_Slider* fader, QLabel* value)
{
    if (!fader)
        return;
    // Disconnecting the replaced fader stops it from still reporting moves and presses under this
    // id.
    if (CS_Slider* earlier = this->fader(id))
        earlier->disconnect(this);
    m_faders.insert(id, fader);
    m_labels.insert(id, value);
    m_focus.add(id, fader);
    PageStyle::setSendFaderScale(fader);
    connect(fader, &CS_Slider::sliderMoved, this, [this, id](int position) { emit sigFaderMoved(id, position); });
    connect(fader, &CS_Slider::sliderPressed, this, [this, id] { onPressed(id); });
}

CS_Slider* SendFaders::fader(int id) const
{
    return m_faders.value(id);
}

QLabel* SendFaders::valueLabel(int id) const
{
    return m_labels.value(id);
}

int SendFaders::value(int id) const
{
    const CS_Slider* slider = fader(id);
    return slider ? slider->value() : 0;
}

void SendFaders::show(int id, int level)
{
    setFaderValue(id, level);
    setLabelValue(id, level);
}

void SendFaders::setFaderValue(int id, int level)
{
    if (CS_Slider* slider = fader(id))
        slider->setValue(level);
}

void SendFaders::setLabelValue(int id, int level)
{
    // The label may be null for a fader registered without one.
    if (contains(id)) {
        if (QLabel* label = valueLabel(id))
            label->setText(QString_Vol(level));
    }
}

void SendFaders::onPressed(int id)
{
    m_focus.select(id);
    emit sigFaderPressed(id);
}
