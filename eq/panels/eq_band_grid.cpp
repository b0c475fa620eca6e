/*
 * Runs the band and parameter buttons of a PEQ panel. Two QButtonGroups route clicks to
 * pressButton and pressParameter, while select applies a selection made elsewhere. Both paths keep
 * three states in step: the highlighted button id, the current band (-1 for a cut or none) and the
 * chosen parameter. They also set the encoder target, the value texts and the curve's selection.
 * Each path ends in finish, which writes the current band into comCon::EQ_Band and emits
 * bandPublished only when that global changed, flagging whether a button press caused it.
 */
#include "eq/panels/eq_band_grid.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/panels/peq_panel.h"

#include "core/comcon.h"
#include "core/encoder_targets.h"
#include "widgets/button_styles.h"
#include "widgets/pagestyles.h"

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

namespace {

// Band buttons and the gain, Q and frequency row share this look; their plain look is an empty
// style sheet.
const char* const kBandSelected = "QToolButton {    color: rgb(0, 0, 0);    background-color: rgb(84, 169, 182);}";
// The cut frequency buttons wear the encoder-focus looks of the pages.
const char* const kCutSelected = PageStyle::SetupButtonFocus;
const char* const kCutPlain = PageStyle::SetupButtonPlain;

// Pads to two digits with zeros: 5 gives "05", 12 gives "12".
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

EqBandGrid::EqBandGrid(const Widgets& widgets, std::function<const StrPEQ*()> block, Refresh refresh,
                       QObject* parent)
    : QObject(parent),
      m_widgets(widgets),
      m_block(std::move(block)),
      m_refresh(refresh),
      m_bandGroup(new QButtonGroup(this)),
      m_parameterGroup(new QButtonGroup(this))
{
    // Band buttons take ids 0..bandCount-1, the band numbers themselves; the two cuts get their
    // own ids.
    for (int band = 0; band < bandCount(); ++band)
        m_bandGroup->addButton(m_widgets.bands.at(band), band);
    m_bandGroup->addButton(m_widgets.highPass, HighPassButton);
    m_bandGroup->addButton(m_widgets.lowPass, LowPassButton);
    m_parameterGroup->addButton(m_widgets.gain, Gain);
    m_parameterGroup->addButton(m_widgets.q, Q);
    m_parameterGroup->addButton(m_widgets.frequency, Frequency);
    connect(m_bandGroup, &QButtonGroup::idClicked, this, &EqBandGrid::pressButton);
    connect(m_parameterGroup, &QButtonGroup::idClicked, this, &EqBandGrid::pressParameter);
}

bool EqBandGrid::publish(int band)
{
    // Returns false when the band is unchanged, so finish emits no signal for a repeated
    // selection.
    if (comCon::EQ_Band == band)
        return false;
    comCon::EQ_Band = band;
    return true;
}

QToolButton* EqBandGrid::button(int id) const
{
    if (isBand(id))
        return m_widgets.bands.at(id);
    if (id == HighPassButton)
        return m_widgets.highPass;
    if (id == LowPassButton)
        return m_widgets.lowPass;
    return nullptr;
}

void EqBandGrid::styleHighlighted(bool selected)
{
    QToolButton* shown = button(m_highlighted);
    if (!shown)
        return;
    // A band loses its highlight through an empty style, while a cut switches between the two
    // focus looks.
    if (isBand(m_highlighted))
        comCon::setStyleSheetIfChanged(shown, selected ? QString::fromLatin1(kBandSelected) : QString());
    else
        comCon::setStyleSheetIfChanged(shown, QString::fromLatin1(selected ? kCutSelected : kCutPlain));
}

void EqBandGrid::highlight(int id)
{
    // The old button is unstyled only when the id changes, so highlighting the same id again keeps
    // its look.
    if (id != m_highlighted)
        styleHighlighted(false);
    m_highlighted = id;
    styleHighlighted(true);
}

void EqBandGrid::styleParameters(int parameter)
{
    // QButtonGroup::button returns null for an id with no button, so NoParameter leaves all three
    // rows plain.
    QAbstractButton* chosen = m_parameterGroup->button(parameter);
    for (QToolButton* row : {m_widgets.gain, m_widgets.q, m_widgets.frequency})
        comCon::setStyleSheetIfChanged(row, row == chosen ? QString::fromLatin1(kBandSelected) : QString());
}

// A cut has no gain, Q or frequency of a band: the row shows its captions.
void EqBandGrid::clearParameter()
{
    m_parameter = NoParameter;
    styleParameters(NoParameter);
    m_widgets.gain->setText(comCon::set_text(10));
    m_widgets.q->setText(comCon::set_text(12));
    m_widgets.frequency->setText(comCon::set_text(13));
}

void EqBandGrid::takeEncoder(int band)
{
    // A band needs a parameter for the encoder. Gain is taken if none was chosen, and the encoder
    // type is ENCODER_EQ_GAIN offset by the parameter's id.
    if (m_parameter == NoParameter) {
        m_parameter = Gain;
        styleParameters(Gain);
    }
    comCon::setClickParam(comCon::ENCODER_EQ_GAIN + m_parameter, band);
}

void EqBandGrid::showValues(int band, qint32 frequency, unsigned char gain, unsigned char q)
{
    const QString lineBreak = QStringLiteral("\n");
    // Badge numbers count from 1: band 0 shows "01".
    m_widgets.badge->setText(twoDigits(band + 1));
    m_widgets.gain->setText(comCon::set_text(10) + lineBreak + PeqPanel::gainText(gain));
    m_widgets.q->setText(comCon::set_text(12) + lineBreak + PeqPanel::qText(q));
    m_widgets.frequency->setText(comCon::set_text(13) + lineBreak + PeqPanel::frequencyText(frequency));
    showCaption(band);
}

void EqBandGrid::showCaption(int band)
{
    const StrPEQ* peq = m_block();
    if (!isBand(band) || !peq)
        return;
    m_widgets.bands.at(band)->setText(QString::number(band + 1) + QStringLiteral("\n")
                                      + PeqPanel::frequencyText(peq->freq[band]));
}

void EqBandGrid::showValuesFromBlock(int band)
{
    // Nothing is shown while the block accessor returns null.
    if (const StrPEQ* peq = m_block())
        showValues(band, peq->freq[band], peq->gain[band], peq->q[band]);
}

void EqBandGrid::pressButton(int id)
{
    // An id that is neither a band nor a cut drops the highlight but leaves the current band, so
    // finish publishes nothing new.
    if (!isBand(id) && id != HighPassButton && id != LowPassButton) {
        styleHighlighted(false);
        m_highlighted = id;
        finish(true);
        return;
    }
    highlight(id);
    if (isBand(id)) {
        m_current = id;
        m_widgets.badge->setText(twoDigits(id + 1));
        takeEncoder(id);
        showValuesFromBlock(id);
        m_widgets.curve->setCurrentSelect(id);
    } else {
        // A cut shows badge "00" and the bare parameter captions, and the encoder's cut index is
        // its offset from HighPassButton.
        m_current = -1;
        m_widgets.badge->setText(QStringLiteral("00"));
        clearParameter();
        comCon::setClickParam(comCon::ENCODER_CUT_FREQ, id - HighPassButton);
        m_widgets.curve->setCurrentSelect(id == HighPassButton ? PeqPanel::HighPass : PeqPanel::LowPass);
    }
    finish(true);
}

void EqBandGrid::select(int n)
{
    if (n < 0) {
        deselect();
        finish(false);
        return;
    }
    // PeqPanel::LowPass is mapped onto the low-pass button's id; any other number is used as a
    // button id as it is.
    highlight(n == PeqPanel::LowPass ? LowPassButton : n);
    if (isBand(n)) {
        // With Refresh::Always a repeated band is shown again; otherwise only a new band takes the
        // encoder and reloads its values.
        if (m_refresh == Refresh::Always || n != m_current) {
            m_current = n;
            takeEncoder(n);
            showValuesFromBlock(n);
        }
    } else {
        m_current = -1;
        clearParameter();
        // The encoder moves to a cut only when the highlighted id is one of the two cut buttons.
        if (m_highlighted == HighPassButton || m_highlighted == LowPassButton)
            comCon::setClickParam(comCon::ENCODER_CUT_FREQ, m_highlighted - HighPassButton);
    }
    finish(false);
}

void EqBandGrid::deselect()
{
    styleHighlighted(false);
    m_highlighted = -1;
    m_current = -1;
}

void EqBandGrid::pressParameter(int parameter)
{
    if (parameter < Gain || parameter > Frequency)
        return;
    m_parameter = parameter;
    styleParameters(parameter);
    // With no band highlighted, band 0 is pressed first so the parameter has a band. For example,
    // pressing Q while a cut is lit selects band 0 with Q as the encoder target.
    if (!isBand(m_highlighted))
        pressButton(0);
    comCon::setClickParam(comCon::ENCODER_EQ_GAIN + m_parameter, m_highlighted);
}

void EqBandGrid::finish(bool byButton)
{
    if (publish(m_current))
        emit bandPublished(byButton);
}
