/*
 * Drives a bus channel's EQ page. The page shows either the parametric editor (curve plus band
 * grid) or graphic faders, chosen by the channel's entry in comCon::isGeq. setUpBus must run
 * first: it wires the common widgets and the faders and creates the EqBandGrid that m_grid points
 * to. init then binds a channel and fills the active page from the channel's StrPEQ record.
 * Changes from outside arrive through setGQF, user edits write the record and call sendSignal, and
 * the mode button switches pages and stores the modes.
 */
#include "eq/panels/bus_eq_panel.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/eq_log.h"

#include "core/comcon.h"
#include "core/encoder_targets.h"
#include "storage/settings_files.h"
#include "widgets/cs_slider.h"
#include "widgets/switchbutton.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The detent of a graphic fader: 0 dB.
constexpr int kFaderDetent = 120;

// The two fader stylesheets differ in the middle colour of the handle gradient; kFaderSelected
// marks the fader last pressed.
const char* const kFaderPlain =
    "QSlider::handle:vertical  {         background-image: url();    background-color: qlineargradient(spread:pad, "
    "x1:0.539455, y1:0, x2:0.471273, y2:1, stop:0.0284091 rgba(255, 255, 255, 180), stop:0.494318 rgba(0, 170, 255, "
    "255), stop:1 rgba(255, 255, 255, 180));    border:1px solid rgb(50,50,50);    border-radius:5px;    margin:0px "
    "-9px 0px -9px;     height: 20px;}QSlider::sub-page:vertical {   border:1px solid rgb(74, 75, "
    "67);border-radius:6px;margin-top:0px; } QSlider::add-page:vertical {  border:1px solid rgb(74, 75, "
    "67);background-color:  rgb(0, 0, 0);border-radius:6px;margin-bottom:0px; }";
const char* const kFaderSelected =
    "QSlider::handle:vertical    {         background-image: url();    background-color: qlineargradient(spread:pad, "
    "x1:0.539455, y1:0, x2:0.471273, y2:1, stop:0.0284091 rgba(255, 255, 255, 180), stop:0.494318 rgba(197, 115, 33, "
    "255), stop:1 rgba(255, 255, 255, 180));    border:1px solid rgb(50,50,50);    border-radius:5px;    margin:0px "
    "-9px 0px -9px;     height: 20px;}QSlider::sub-page:vertical {   border:1px solid rgb(74, 75, "
    "67);border-radius:6px;margin-top:0px; } QSlider::add-page:vertical {  border:1px solid rgb(74, 75, "
    "67);background-color:  rgb(0, 0, 0);border-radius:6px;margin-bottom:0px; }";

// The scene number of the current state, which the start-up loads.
constexpr int kCurrentState = 0;

} // namespace

// refresh is handed to the band grid in setUpBus; keepsWiderBand stops PeqInit from resetting a
// remembered band number beyond this bus's band count.
BusEqPanel::BusEqPanel(const char* name, EqBandGrid::Refresh refresh, bool keepsWiderBand, QWidget* parent)
    : PeqPanel(name, parent), m_refresh(refresh), m_keepsWiderBand(keepsWiderBand)
{
}

BusEqPanel::~BusEqPanel() = default;

BusEqPanel::GraphicWidgets BusEqPanel::graphicWidgets(QToolButton* mode, QStackedWidget* stack, int bands) const
{
    return {mode, stack, numbered<CS_Slider>("verticalSlider_F%1", bands), numbered<QLabel>("label_F%1_V", bands),
            numbered<QLabel>("label_F%1", bands)};
}

void BusEqPanel::setUpBus(const CommonWidgets& common, const EqBandGrid::Widgets& grid,
                          const GraphicWidgets& graphic, const QStringList& faderCaptions)
{
    setUpCommon(common);
    m_graphic = graphic;
    common.curve->setAttribute(Qt::WA_AcceptTouchEvents);
    for (int band = 0; band < m_graphic.faders.size(); ++band) {
        // QStringList::value gives an empty caption when the list is shorter than the faders.
        m_graphic.faderCaptions.at(band)->setText(faderCaptions.value(band));
        CS_Slider* fader = m_graphic.faders.at(band);
        fader->detentValue = kFaderDetent;
        fader->showBar = true;
        // Each lambda captures its band index, so all faders share one pair of slots.
        connect(fader, &CS_Slider::sliderPressed, this, [this, band] { all_SliderPress_slot(band); });
        connect(fader, &CS_Slider::sliderMoved, this, [this, band] { all_SliderValue_slot(band); });
    }
    // The grid reads the record through a lambda, so it sees the block of whichever channel is
    // bound at the time, not one fixed here.
    m_grid = new EqBandGrid(grid, [this] { return block(); }, m_refresh, this);
    connect(m_grid, &EqBandGrid::bandPublished, this, [this](bool byButton) {
        // A band published by a grid button reports this panel's channel; any other publication
        // reports the console's current channel.
        sendSignal(CTL_EQ_SELECT, byButton ? channel() : comCon::getCurrentCH(), -1);
    });
}

bool BusEqPanel::isGraphic() const
{
    const int index = channelIndex();
    // With no bound channel (negative index) the panel counts as parametric.
    return index >= 0 && comCon::isGeq[index] != 0;
}

bool BusEqPanel::hasBand(int n) const
{
    return m_grid->isBand(n);
}

bool BusEqPanel::isBandOrCut(int n) const
{
    return m_grid->isBand(n) || n == HighPass || n == LowPass;
}

void BusEqPanel::init(unionCH ch)
{
    bindChannel(ch);
    m_grid->forgetCurrentBand();
    setText();
    StrPEQ* peq = block();
    // Without a record the page keeps what it showed; only the texts have changed.
    if (!peq) {
        qCDebug(lcEq) << name() << "init: no record for" << int(ch.type) << int(ch.num);
        return;
    }
    applyOverlaySettings();
    if (isGraphic()) {
        GeqInit(*peq);
        openGraphicPage();
    } else {
        PeqInit(*peq);
    }
    showGraphic(isGraphic());
    common().eqSwitch->setChecked(peq->sw != 0);
}

void BusEqPanel::PeqInit(StrPEQ& peq)
{
    common().curve->setSpectrumEnabled(comCon::isSpectrumSw);
    common().curve->setParam(peq, bandCount());
    // The row ends showing the last band until a band is selected.
    for (int band = 0; band < bandCount(); ++band)
        m_grid->showValues(band, peq.freq[band], peq.gain[band], peq.q[band]);
    // For example, with 8 bands and a remembered band 10, the selection falls back to band 0,
    // unless this bus keeps wider bands.
    if (!m_keepsWiderBand && comCon::EQ_Band > bandCount() - 1)
        comCon::EQ_Band = 0;
    setSelectBand(comCon::EQ_Band);
    showCutFrequency(HighPass, peq.hpfFreq);
    showCutFrequency(LowPass, peq.lpfFreq);
    showCutTypes(peq);
}

void BusEqPanel::GeqInit(const StrPEQ& peq)
{
    for (int band = 0; band < bandCount(); ++band)
        setSliderValue(band, peq.gain[band]);
}

void BusEqPanel::showGraphic(bool graphic)
{
    // Stack page 1 holds the faders, page 0 the parametric editor.
    m_graphic.stack->setCurrentIndex(graphic ? 1 : 0);
}

void BusEqPanel::setGQF(int band, int F, int G, int Q)
{
    if (!isBandOrCut(band))
        return;
    // In graphic mode only a band's gain has a widget; frequency, Q and cut changes are dropped.
    if (isGraphic()) {
        if (m_grid->isBand(band))
            setSliderValue(band, G);
        return;
    }
    if (m_grid->isBand(band))
        m_grid->showValues(band, F, static_cast<unsigned char>(G), static_cast<unsigned char>(Q));
    else
        showCutFrequency(band, F);
    // The curve takes Q before G.
    common().curve->setGQF(band, F, Q, G);
}

void BusEqPanel::setGQF(StrPEQ& peq, QList<int>& bands)
{
    QList<int> known;
    for (int band : qAsConst(bands)) {
        if (isBandOrCut(band))
            known.append(band);
    }
    if (known.isEmpty())
        return;
    if (isGraphic()) {
        for (int band : qAsConst(known)) {
            if (m_grid->isBand(band))
                setSliderValue(band, peq.gain[band]);
        }
        return;
    }
    // Every changed band gets its caption, but only the last one in the list has its values shown
    // in the grid row.
    for (int band : qAsConst(known))
        m_grid->showCaption(band);
    const int last = known.last();
    if (m_grid->isBand(last))
        m_grid->showValues(last, peq.freq[last], peq.gain[last], peq.q[last]);
    else
        showCutFrequency(last, last == HighPass ? peq.hpfFreq : peq.lpfFreq);
    common().curve->setGQF(peq, known);
}

void BusEqPanel::setSelectBand(int band)
{
    // -1 means no band and passes through; an unknown band clears the selection in both the curve
    // and the grid.
    if (band != -1 && !isBandOrCut(band)) {
        common().curve->setCurrentSelect(-1);
        m_grid->deselect();
        return;
    }
    common().curve->setCurrentSelect(band);
    setSelectChange(band);
}

void BusEqPanel::ClearSelect()
{
    m_grid->forgetCurrentBand();
    // Applies the globally remembered band again after the grid has forgotten its own.
    setSelectBand(comCon::EQ_Band);
}

void BusEqPanel::setSelectChange(int n)
{
    if (n != -1 && !isBandOrCut(n)) {
        m_grid->deselect();
        return;
    }
    m_grid->select(n);
}

void BusEqPanel::setText()
{
    setCommonTexts();
    // The button names the mode it switches to.
    m_graphic.mode->setText(isGraphic() ? QStringLiteral("PEQ") : QStringLiteral("GEQ"));
}

void BusEqPanel::setSliderValue(int n, int gain)
{
    if (n < 0 || n >= m_graphic.faders.size())
        return;
    m_graphic.faders.at(n)->setValue(gain);
    m_graphic.faderValues.at(n)->setText(faderGainText(gain));
}

void BusEqPanel::setSliderStyle(int n, bool selected)
{
    if (n < 0 || n >= m_graphic.faders.size())
        return;
    m_graphic.faders.at(n)->setStyleSheet(QString::fromLatin1(selected ? kFaderSelected : kFaderPlain));
}

void BusEqPanel::all_SliderPress_slot(int n)
{
    // The fader pressed before is restyled first; setSliderStyle ignores an out-of-range index.
    setSliderStyle(m_selectedFader, false);
    setSliderStyle(n, true);
    m_selectedFader = n;
    // A negative index leaves the encoder without a target; otherwise the encoder drives this
    // band's gain.
    if (n < 0)
        comCon::setClickParam(comCon::ENCODER_NONE, -1);
    else
        comCon::setClickParam(comCon::ENCODER_EQ_GAIN, n);
}

void BusEqPanel::all_SliderValue_slot(int n)
{
    StrPEQ* peq = block();
    if (!peq || n < 0 || n >= m_graphic.faders.size())
        return;
    const int value = m_graphic.faders.at(n)->value();
    setSliderValue(n, value);
    // The fader value is stored unchanged as the raw gain byte, the same scale GeqInit loads the
    // faders from.
    peq->gain[n] = static_cast<unsigned char>(value);
    sendSignal(CTL_EQ, n);
}

void BusEqPanel::on_Button_Mode_clicked()
{
    StrPEQ* peq = block();
    if (!peq)
        return;
    const int index = channelIndex();
    if (isGraphic()) {
        // Back to parametric at once: the bands keep their graphic values.
        comCon::isGeq[index] = 0;
        m_graphic.mode->setText(QStringLiteral("GEQ"));
        PeqInit(*peq);
        showGraphic(false);
    } else if (confirm(modeQuestion(comCon::SysData.language))) {
        // The control core reads the mode when it resets the bands.
        comCon::isGeq[index] = GraphicMode;
        m_graphic.mode->setText(QStringLiteral("PEQ"));
        sendSignal(CTL_EQ_RESET, -1);
        GeqInit(*peq);
        // Presses the last selected fader again, so its highlight and the encoder target come back
        // on the new page.
        all_SliderPress_slot(m_selectedFader);
        openGraphicPage();
        showGraphic(true);
    }
    // Runs on every path past the record check, a declined confirmation included, in which case it
    // stores the unchanged mode.
    storeModes();
}

// The user mode last recalled keeps the modes, and so does the current state,
// which the next start reads.
void BusEqPanel::storeModes()
{
    const int userMode = comCon::LoadMode;
    bool stored = comCon::Save_ModeEq(userMode);
    // Save_ModeEq(kCurrentState) is evaluated before && stored, so the second save is attempted
    // even when the first has failed.
    if (userMode != kCurrentState)
        stored = comCon::Save_ModeEq(kCurrentState) && stored;
    if (!stored)
        qCWarning(lcEq) << name() << "EQ modes not stored; the mode stays switched until the next start";
}
