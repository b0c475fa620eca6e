/*
 * Builds the five-band panel. Fifteen value buttons and the two cut buttons share one button group
 * whose ids route every click to allButtonParam_EQ. A FocusHighlight draws the clicked one with
 * the blue border. Selections from the curve or another page arrive through setSelectBand and end
 * in setSelectChange. Both paths point the front-panel encoder at a value with
 * comCon::setClickParam and finish with publishBand. Incoming values go through setGQF and
 * setShelfHL, which only redraw. The shelf buttons flip the shape in the bound block and announce
 * it.
 */
#include "eq/panels/peqview5.h"

#include "ui_peqview5.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/eq_log.h"

#include "core/comcon.h"
#include "core/encoder_targets.h"
#include "widgets/switchbutton.h"

#include <QButtonGroup>

namespace {

const char* const kValuePlain = "QToolButton{    border:1px solid rgb(255, 255, 255);    border-radius:6px;}";
const char* const kValueSelected = "QToolButton{    border:1px solid rgb(0, 0, 255);    border-radius:6px;}";
const char* const kBandNameHighlight = "color: rgb(0, 0, 255);";

// Value buttons: gain, Q and frequency of band b are b, 5 + b and 10 + b.
constexpr int kQButtons = 5;
// Band b's frequency button has id 10 + b, so band 4's is 14.
constexpr int kFrequencyButtons = 10;
// Ids 0 to 14 are value buttons, and anything from 15 up is a cut button.
constexpr int kBandButtons = 15;

// The analyser shows the channels up to the expansion units' AUX buses.
constexpr int kLastAnalysedChannel = comCon::lastChannelIndex(CHANNEL_SLAVE_B_AUX);

bool isBand(int n)
{
    return n >= 0 && n < PeqView5::BANDS;
}

// What a selection may name: a band, a cut, or none (negative).
bool isSelectable(int n)
{
    // Negative numbers pass because they mean "no selection", not an error.
    return n < 0 || isBand(n) || n == PeqPanel::HighPass || n == PeqPanel::LowPass;
}

} // namespace

PeqView5::PeqView5(QWidget* parent)
    : PeqPanel("PeqView5", parent),
      ui(new Ui_PeqView5),
      m_group(new QButtonGroup(this)),
      m_buttons(kValuePlain, kValueSelected)
{
    ui->setupUi(this);
    setUpCommon(commonWidgetsOf(ui));

    // The array order fixes the ids: the gain row takes 0-4, the Q row 5-9 and the frequency row
    // 10-14.
    QToolButton* const values[] = {
        ui->toolButton_G1, ui->toolButton_G2, ui->toolButton_G3, ui->toolButton_G4, ui->toolButton_G5,
        ui->toolButton_Q1, ui->toolButton_Q2, ui->toolButton_Q3, ui->toolButton_Q4, ui->toolButton_Q5,
        ui->toolButton_F1, ui->toolButton_F2, ui->toolButton_F3, ui->toolButton_F4, ui->toolButton_F5};
    for (int id = 0; id < kBandButtons; ++id) {
        m_group->addButton(values[id], id);
        m_buttons.add(id, values[id]);
    }
    // The cut buttons join the same group, so one slot and one highlight cover all seventeen
    // buttons.
    m_group->addButton(ui->toolButton_HPF_F, HighPassButton);
    m_group->addButton(ui->toolButton_LPF_F, LowPassButton);
    m_buttons.add(HighPassButton, ui->toolButton_HPF_F);
    m_buttons.add(LowPassButton, ui->toolButton_LPF_F);

    connect(m_group, &QButtonGroup::idClicked, this, &PeqView5::allButtonParam_EQ);
}

PeqView5::~PeqView5()
{
    delete ui;
}

bool PeqView5::hasBand(int n) const
{
    return isBand(n);
}

bool PeqView5::overlayAllowed() const
{
    // Channels whose index lies beyond the expansion units' AUX buses get no analyser overlay.
    return channelIndex() <= kLastAnalysedChannel;
}

// The channel, overlay, cleared selection and texts are set even when no record exists, but the
// value controls then keep whatever they showed before.
void PeqView5::init(unionCH ch)
{
    bindChannel(ch);
    applyOverlaySettings();
    m_selectedBand = -1;
    setText();
    StrPEQ* peq = block();
    if (!peq) {
        qCDebug(lcEq) << "PeqView5::init: no record for" << int(ch.type) << int(ch.num);
        return;
    }
    ui->widget_EQ->setParam(*peq, BANDS);
    // A wider panel may have left a band this one does not have.
    if (comCon::EQ_Band > BANDS - 1)
        comCon::EQ_Band = 0;
    // The band is clamped before this call, so the selection never names a band this panel lacks.
    setSelectBand(comCon::EQ_Band);
    for (int band = 0; band < BANDS; ++band)
        showBandValues(band, peq->freq[band], peq->gain[band], peq->q[band]);
    showCutFrequency(HighPass, peq->hpfFreq);
    showCutFrequency(LowPass, peq->lpfFreq);
    showCutTypes(*peq);
    showShelf(0, peq->shape[0]);
    showShelf(BANDS - 1, peq->shape[BANDS - 1]);
    ui->widget_EQ_SW->setChecked(peq->sw != 0);
}

void PeqView5::setGQF(int band, int F, int G, int Q)
{
    if (isBand(band))
        showBandValues(band, F, G, Q);
    else if (band == HighPass || band == LowPass)
        showCutFrequency(band, F);
    else
        return;
    // The curve takes frequency, Q, gain in that order. For example, setGQF(2, 1000, 120, 7)
    // reaches it as (2, 1000, 7, 120).
    ui->widget_EQ->setGQF(band, F, Q, G);
}

void PeqView5::setShelfHL(int band, int type)
{
    // Only the outer bands 0 and 4 have a shelf shape.
    if (band != 0 && band != BANDS - 1)
        return;
    ui->widget_EQ->setShelfHL(band, type);
    showShelf(band, type);
}

void PeqView5::setSelectBand(int band)
{
    // An unknown number such as 7 becomes -1, so the curve and the buttons both show no selection.
    if (!isSelectable(band))
        band = -1;
    ui->widget_EQ->setCurrentSelect(band);
    setSelectChange(band);
}

void PeqView5::ClearSelect()
{
    // The console-wide band is reset first, so it matches the band that setSelectBand then
    // selects.
    comCon::EQ_Band = 0;
    setSelectBand(0);
}

void PeqView5::setText()
{
    setCommonTexts();
    static const char* const english[BANDS] = {"LOW", "LOW-MID", "MID", "HI-MID", "HI"};
    static const char* const chinese[BANDS] = {"低音", "中低音", "中音", "中高音", "高音"};
    QLabel* names[BANDS] = {ui->label_Low, ui->label_LowMid, ui->label_Mid, ui->label_HiMid, ui->label_Hi};
    const int language = comCon::SysData.language;
    // Language 0 uses the English names and 1 or 2 the other table. Any other value leaves the
    // labels as they were.
    if (language >= 0 && language <= 2) {
        for (int band = 0; band < BANDS; ++band)
            names[band]->setText(QString::fromUtf8(language == 0 ? english[band] : chinese[band]));
    }
    ui->label_PEQ_G->setText(comCon::set_text(10) + QStringLiteral("(dB)"));
    ui->label_PEQ_F->setText(comCon::set_text(13) + QStringLiteral("(Hz)"));
    ui->label_PEQ_Q->setText(comCon::set_text(12));
    ui->label_shelf->setText(comCon::set_text(14));
}

void PeqView5::showBandValues(int band, qint32 F, int G, int Q)
{
    // For band 2 this writes to buttons 2 (gain), 7 (Q) and 12 (frequency).
    m_buttons.control(band)->setProperty("text", gainText(G));
    m_buttons.control(kQButtons + band)->setProperty("text", qText(Q));
    m_buttons.control(kFrequencyButtons + band)->setProperty("text", frequencyText(F));
}

void PeqView5::showShelf(int band, int type)
{
    // Any nonzero type shows the shelf name. This covers the low shelf's 1 and the high shelf's 2.
    if (band == 0)
        ui->Button_L_Shelf->setText(type ? QStringLiteral("LShelf") : QStringLiteral("PEQ"));
    else
        ui->Button_H_Shelf->setText(type ? QStringLiteral("HShelf") : QStringLiteral("PEQ"));
}

void PeqView5::highlightBandName(int band)
{
    QLabel* names[BANDS] = {ui->label_Low, ui->label_LowMid, ui->label_Mid, ui->label_HiMid, ui->label_Hi};
    for (QLabel* name : names)
        name->setStyleSheet(QString());
    if (isBand(band))
        names[band]->setStyleSheet(QString::fromLatin1(kBandNameHighlight));
}

// Selecting a band always moves the encoder to its gain, whichever row was active. A cut passes id
// - HighPassButton, giving 0 for high-pass and 1 for low-pass.
void PeqView5::setSelectChange(int n)
{
    qCDebug(lcEq) << "PeqView5::setSelectChange" << n;
    if (n < 0 || !isSelectable(n)) {
        m_selectedBand = -1;
        highlightBandName(-1);
        return;
    }
    if (isBand(n)) {
        // A band touched on the curve selects its gain button.
        m_buttons.select(n);
        m_selectedBand = n;
        highlightBandName(n);
        comCon::setClickParam(comCon::ENCODER_EQ_GAIN, n);
    } else {
        const int id = n == LowPass ? LowPassButton : HighPassButton;
        m_buttons.select(id);
        comCon::setClickParam(comCon::ENCODER_CUT_FREQ, id - HighPassButton);
        m_selectedBand = -1;
        highlightBandName(-1);
    }
    publishBand(m_selectedBand, false);
}

// id % 5 gives the band and id / 5 the row. For example, id 12 gives band 2, row 2, so the encoder
// target becomes ENCODER_EQ_GAIN + 2 for band 2. A negative id only clears the highlight.
void PeqView5::allButtonParam_EQ(int id)
{
    if (id < 0) {
        m_buttons.clear();
        return;
    }
    m_buttons.select(id);
    int band = -1;
    if (id < kBandButtons) {
        band = id % BANDS;
        highlightBandName(band);
        ui->widget_EQ->setCurrentSelect(band);
        // Gain, Q and frequency buttons, a row each.
        comCon::setClickParam(comCon::ENCODER_EQ_GAIN + id / BANDS, band);
    } else {
        highlightBandName(-1);
        // The curve is given its cut keys, not the button ids 100 and 101.
        ui->widget_EQ->setCurrentSelect(id == LowPassButton ? LowPass : HighPass);
        comCon::setClickParam(comCon::ENCODER_CUT_FREQ, id == LowPassButton ? 1 : 0);
    }
    publishBand(band, true);
}

void PeqView5::on_Button_L_Shelf_clicked()
{
    StrPEQ* peq = block();
    if (!peq)
        return;
    // The low shelf toggles between 0 and 1. The button text is not changed here; it follows only
    // through init or setShelfHL.
    peq->shape[0] = peq->shape[0] == 0 ? 1 : 0;
    sendSignal(CTL_EQ_SHELF, 0);
}

void PeqView5::on_Button_H_Shelf_clicked()
{
    StrPEQ* peq = block();
    if (!peq)
        return;
    // The high shelf toggles between 0 and 2, not 1.
    peq->shape[BANDS - 1] = peq->shape[BANDS - 1] == 0 ? 2 : 0;
    sendSignal(CTL_EQ_SHELF, BANDS - 1);
}
