/*
 * Wires the eleven-band panel's controls into two paths. For selection, the band and cut buttons
 * share one group and the gain, Q and frequency buttons another. Their clicks and the curve's
 * selection signal end in allButtonParam_EQ or setSelectChange. These restyle the highlighted
 * button, update m_band and m_row, point the encoder via comCon::setClickParam and finish in
 * publishBand. For edits, the curve, switch and cut-type boxes write straight into the bound
 * StrPEQ and then announce through sendSignal. setGQF, setSw and setTyleHL redraw without writing
 * the block. Those writers do nothing until init binds a block.
 */
#include "eq/peqview11.h"

#include "ui_peqview11.h"

#include "eq/ctouchviewpeq.h"
#include "eq/eq_log.h"

#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "widgets/messagebox.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"

#include <QButtonGroup>
#include <QListView>

namespace {

// A selected band button, and the parameter button chosen for the encoder.
const char* const kBandSelected = "QToolButton {    color: rgb(0, 0, 0);    background-color: rgb(84, 169, 182);}";
// The cut frequency buttons wear the encoder-focus looks of the pages.
const char* const kCutPlain = PageStyle::SetupButtonPlain;
const char* const kCutSelected = PageStyle::SetupButtonFocus;

// The ids compared here come from EqBandGrid, not from the curve's cut keys.
bool isCutButton(int id)
{
    return id == PeqView11::HighPassButton || id == PeqView11::LowPassButton;
}

QString hertz(qint32 frequency)
{
    return QString::number(frequency) + QStringLiteral("Hz");
}

// "01" .. "09", "10", "11" (up to "31" for the bands of wider panels).
QString bandNumber(int band)
{
    // Width 2, base 10, zero padding: band 0 gives "01" and band 10 gives "11".
    return QStringLiteral("%1").arg(band + 1, 2, 10, QLatin1Char('0'));
}

QString restoreQuestion(int language)
{
    // Only languages 0 to 2 have a question; any other value yields an empty string.
    switch (language) {
    case 0: return QStringLiteral("Restore equalizer data?");
    case 1: return QStringLiteral("恢复均衡器数据?");
    case 2: return QStringLiteral("恢復均衡器數據?");
    default: return QString();
    }
}

} // namespace

PeqView11::PeqView11(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::PeqView11),
      m_bandButtons(new QButtonGroup(this)),
      m_rowButtons(new QButtonGroup(this)),
      m_touch(this, TouchAreaFilter::Form::Panel)
{
    ui->setupUi(this);
    // Each box gets its own QListView popup carrying the box's font, so the list is drawn in the
    // same font as the box.
    for (QComboBox* box : {static_cast<QComboBox*>(ui->comboBox_L), static_cast<QComboBox*>(ui->comboBox_H)}) {
        auto* list = new QListView(box);
        list->setFont(box->font());
        box->setView(list);
    }
    ui->widget_EQ_SW->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    ui->widget_EQ_SW->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    ui->widget_EQ->setAttribute(Qt::WA_AcceptTouchEvents);
    ui->widget_EQ->setBackgroundColor(Qt::transparent);
    ui->widget_EQ->setTableColor(QColor(255, 255, 255));
    ui->widget_EQ->setFontColor(QColor(255, 255, 255));

    const QList<QToolButton*> bands{ui->toolButton_1, ui->toolButton_2, ui->toolButton_3, ui->toolButton_4,
                                    ui->toolButton_5, ui->toolButton_6, ui->toolButton_7, ui->toolButton_8,
                                    ui->toolButton_9, ui->toolButton_10, ui->toolButton_11};
    // Bands take ids 0 to 10, and the cut buttons join the same group, so allButtonParam_EQ
    // handles every one of them.
    for (int band = 0; band < BANDS; ++band)
        m_bandButtons->addButton(bands.at(band), band);
    m_bandButtons->addButton(ui->toolButton_HPF_F, HighPassButton);
    m_bandButtons->addButton(ui->toolButton_LPF_F, LowPassButton);
    connect(m_bandButtons, &QButtonGroup::idClicked, this, &PeqView11::allButtonParam_EQ);
    // The row ids reach onEQParamSelect, which stores them in m_row as the encoder offset.
    m_rowButtons->addButton(ui->toolButton_GAIN, GainRow);
    m_rowButtons->addButton(ui->toolButton_Q, QRow);
    m_rowButtons->addButton(ui->toolButton_FREQ, FrequencyRow);
    connect(m_rowButtons, &QButtonGroup::idClicked, this, &PeqView11::onEQParamSelect);

    connect(ui->widget_EQ, &CTouchViewPEQ::sigDataChange, this, &PeqView11::onEQDataChange);
    connect(ui->widget_EQ, &CTouchViewPEQ::sigCurrentSelectChange, this, &PeqView11::onCurrentSelectChange);
    // This runs after setupUi because the areas name widgets the form creates.
    registerTouchAreas();
}

PeqView11::~PeqView11()
{
    delete ui;
}

void PeqView11::init(unionCH ch, StrPEQ* peq)
{
    m_channel = ch;
    m_peq = peq;
    // Resetting m_band makes the following setSelectBand treat the console-wide band as new, so
    // its values are shown even if it was the previous selection.
    m_band = -1;
    setText();
    if (!peq)
        return;
    ui->widget_EQ->setSpectrumEnabled(comCon::isSpectrumSw);
    ui->widget_EQ->setParam(*peq, BANDS);
    for (int band = 0; band < BANDS; ++band)
        setParam_EQ(band, peq->freq[band], peq->gain[band], peq->q[band]);
    setSelectBand(comCon::EQ_Band);
    ui->toolButton_HPF_F->setText(hertz(peq->hpfFreq));
    ui->toolButton_LPF_F->setText(hertz(peq->lpfFreq));
    // The box index is the stored cut type itself.
    ui->comboBox_H->setCurrentIndex(peq->hpfType);
    ui->comboBox_L->setCurrentIndex(peq->lpfType);
    ui->widget_EQ_SW->setChecked(peq->sw != 0);
}

// The raw gain is tenths of a dB offset by 120: G = 125 shows "0.5dB" and G = 0 shows "-12dB". Q
// is tenths: Q = 7 shows "0.7".
void PeqView11::setParam_EQ(int num, int F, unsigned char G, unsigned char Q)
{
    if (!m_peq)
        return;
    ui->label_BandNum->setText(bandNumber(num));
    // Single precision, at most six significant digits: "0.5dB", "-12dB".
    const float gain = float(G - 120) / 10;
    ui->toolButton_GAIN->setText(comCon::set_text(10) + QLatin1Char('\n') + QString::number(gain, 'g', 6)
                                 + QStringLiteral("dB"));
    ui->toolButton_Q->setText(comCon::set_text(12) + QLatin1Char('\n') + QString::number(Q / 10.0, 'f', 1));
    ui->toolButton_FREQ->setText(comCon::set_text(13) + QLatin1Char('\n') + hertz(F));
    setFreq(num);
}

// A band number refreshes only that button's caption. Any other number, such as a cut key,
// refreshes all eleven from the bound block. Callers check m_peq first.
void PeqView11::setFreq(int num)
{
    for (int band = 0; band < BANDS; ++band) {
        if (band == num || !isBand(num))
            m_bandButtons->button(band)->setText(QString::number(band + 1) + QLatin1Char('\n') + hertz(m_peq->freq[band]));
    }
}

// Passing NoRow matches no row, so all three parameter buttons lose the selected look.
void PeqView11::setSelectButtonStyle(int num)
{
    for (int row : {GainRow, QRow, FrequencyRow})
        m_rowButtons->button(row)->setStyleSheet(row == num ? QLatin1String(kBandSelected) : QString());
}

// Ids with no button in the group are ignored. This includes bands of wider panels that
// setSelectChange may record.
void PeqView11::setButtonStyle(int id, const QString& style)
{
    if (QAbstractButton* button = m_bandButtons->button(id))
        button->setStyleSheet(style);
}

// A band button returns to its form style and a cut button to the plain cut look. -1 and other ids
// restyle nothing.
void PeqView11::restoreHighlighted()
{
    if (isBand(m_highlighted))
        setButtonStyle(m_highlighted, QString());
    else if (m_highlighted > 10)
        setButtonStyle(m_highlighted, QLatin1String(kCutPlain));
}

void PeqView11::showBand(int num)
{
    if (m_peq)
        setParam_EQ(num, m_peq->freq[num], m_peq->gain[num], m_peq->q[num]);
}

// With no values shown, the buttons tell the user that no band's gain, Q or frequency is active.
void PeqView11::clearParameterButtons()
{
    setSelectButtonStyle(NoRow);
    ui->toolButton_GAIN->setText(comCon::set_text(10));
    ui->toolButton_Q->setText(comCon::set_text(12));
    ui->toolButton_FREQ->setText(comCon::set_text(13));
}

void PeqView11::selectCut(int button)
{
    m_band = -1;
    m_row = NoRow;
    clearParameterButtons();
    // The encoder target 7 gets 0 for the high-pass cut and 1 for the low-pass cut.
    comCon::setClickParam(7, button == HighPassButton ? 0 : 1);
}

// A row chosen earlier is kept across band changes; gain is only the default when no row is set.
void PeqView11::ensureRow()
{
    if (m_row != NoRow)
        return;
    m_row = GainRow;
    setSelectButtonStyle(GainRow);
}

// Only a change is announced, so reselecting the same band sends nothing. A cut selection
// publishes -1.
void PeqView11::publishBand()
{
    if (m_band == comCon::EQ_Band)
        return;
    comCon::EQ_Band = m_band;
    sendSignal(CTL_EQ_SELECT, -1);
}

void PeqView11::allButtonParam_EQ(int num)
{
    // The old highlight is reset before m_highlighted is overwritten; reversing these steps would
    // leave the old button styled.
    restoreHighlighted();
    m_highlighted = num;
    if (isCutButton(num)) {
        setButtonStyle(num, QLatin1String(kCutSelected));
        ui->label_BandNum->setText(QStringLiteral("00"));
        selectCut(num);
        // The curve is given its own cut key, not the button id.
        ui->widget_EQ->setCurrentSelect(num == HighPassButton ? CTouchViewPEQ::kHighPassKey
                                                              : CTouchViewPEQ::kLowPassKey);
    } else if (isBand(num)) {
        setButtonStyle(num, QLatin1String(kBandSelected));
        m_band = num;
        ui->label_BandNum->setText(bandNumber(num));
        ensureRow();
        showBand(num);
        // The encoder target is 4 plus the row id, with the band as its index.
        comCon::setClickParam(4 + m_row, num);
        ui->widget_EQ->setCurrentSelect(num);
    }
    // This also runs for an id that is neither band nor cut. In that case m_band is unchanged and
    // nothing is sent.
    publishBand();
}

void PeqView11::setSelectChange(int num)
{
    restoreHighlighted();
    if (num < 0) {
        // Not a band of any panel: nothing is selected.
        m_highlighted = -1;
        m_band = -1;
        publishBand();
        return;
    }
    // Only the low-pass key is mapped to its button id before it is stored and tested.
    if (num == CTouchViewPEQ::kLowPassKey)
        num = LowPassButton;
    m_highlighted = num;
    if (isBand(num)) {
        setButtonStyle(num, QLatin1String(kBandSelected));
        // Reselecting the current band keeps the encoder target and the shown values. init and
        // ClearSelect reset m_band so their reselection still shows the values.
        if (num != m_band) {
            m_band = num;
            ensureRow();
            comCon::setClickParam(4 + m_row, num);
            showBand(num);
        }
    } else if (isCutButton(num)) {
        setButtonStyle(num, QLatin1String(kCutSelected));
        selectCut(num);
    } else {
        // A band of a wider panel: no button, nothing to adjust.
        m_band = -1;
        m_row = NoRow;
        clearParameterButtons();
    }
    publishBand();
}

void PeqView11::setSelectBand(int num)
{
    // The curve is told first, so the curve and the panel name the same selection.
    ui->widget_EQ->setCurrentSelect(num);
    setSelectChange(num);
}

// Resetting m_band makes the reselection show the band's stored values again.
void PeqView11::ClearSelect()
{
    m_band = -1;
    setSelectBand(comCon::EQ_Band);
}

void PeqView11::onEQParamSelect(int num)
{
    // m_row is set before any band is selected, so ensureRow keeps it and does not fall back to
    // gain.
    m_row = num;
    setSelectButtonStyle(num);
    // With no band highlighted (none, a cut or a wider band), band 0 is selected first, so the
    // encoder target always names a band.
    if (!isBand(m_highlighted))
        allButtonParam_EQ(0);
    comCon::setClickParam(4 + m_row, m_highlighted);
}

void PeqView11::onCurrentSelectChange(int num)
{
    setSelectChange(num);
}

// The curve sends frequency, Q, gain in that order. Band numbers run up to the block's EQ_BANDS,
// not only the eleven buttons.
void PeqView11::onEQDataChange(int num, int F, int Q, int G)
{
    if (!m_peq)
        return;
    // The block is written and the selection moved before the announcement. The value buttons stay
    // as they were until setGQF echoes the change.
    if (num >= 0 && num < EQ_BANDS) {
        m_peq->freq[num] = F;
        m_peq->gain[num] = static_cast<unsigned char>(G);
        m_peq->q[num] = static_cast<unsigned char>(Q);
        setSelectChange(num);
        sendSignal(CTL_EQ, num);
    } else if (num == CTouchViewPEQ::kHighPassKey) {
        setSelectChange(num);
        m_peq->hpfFreq = F;
        sendSignal(CTL_EQ_H_FREQ, -1);
    } else if (num == CTouchViewPEQ::kLowPassKey) {
        setSelectChange(num);
        m_peq->lpfFreq = F;
        sendSignal(CTL_EQ_L_FREQ, -1);
    }
}

void PeqView11::on_widget_EQ_SW_checkedChanged(bool SW)
{
    qCDebug(lcEq) << "on_widget_EQ_SW_checkedChanged" << SW << static_cast<const void*>(m_peq);
    if (!m_peq)
        return;
    // On is stored as 127; setSw reads any nonzero value as on.
    m_peq->sw = SW ? 127 : 0;
    sendSignal(CTL_EQ_SW, -1);
}

void PeqView11::on_Button_Restore_clicked()
{
    const int language = comCon::SysData.language;
    // Only the announcement happens here; the block itself is not changed by this method.
    if (MessageBox::message(comCon::BaseWindows, restoreQuestion(language), language))
        sendSignal(CTL_EQ_RESET, -1);
}

void PeqView11::on_comboBox_H_activated(int index)
{
    if (!m_peq)
        return;
    // The chosen index is stored as the cut type, the same mapping init uses.
    m_peq->hpfType = static_cast<unsigned char>(index);
    sendSignal(CTL_EQ_H_TYPE, -1);
}

void PeqView11::on_comboBox_L_activated(int index)
{
    if (!m_peq)
        return;
    m_peq->lpfType = static_cast<unsigned char>(index);
    sendSignal(CTL_EQ_L_TYPE, -1);
}

// The curve gets every number, including ones the buttons ignore. Note its frequency, Q, gain
// order.
void PeqView11::setGQF(int num, int F, int G, int Q)
{
    if (!m_peq)
        return;
    if (isBand(num))
        setParam_EQ(num, F, static_cast<unsigned char>(G), static_cast<unsigned char>(Q));
    else if (num == CTouchViewPEQ::kHighPassKey)
        ui->toolButton_HPF_F->setText(hertz(F));
    else if (num == CTouchViewPEQ::kLowPassKey)
        ui->toolButton_LPF_F->setText(hertz(F));
    ui->widget_EQ->setGQF(num, F, Q, G);
}

void PeqView11::setGQF(StrPEQ& peq, QList<int>& list)
{
    // Band numbers come from peers: only the block's bands and the cuts.
    QList<int> bands;
    for (int entry : qAsConst(list)) {
        // Only entries in the block's band range and the two cut keys are kept. A list such as {3,
        // 500} becomes {3}.
        if ((entry >= 0 && entry < EQ_BANDS) || entry == CTouchViewPEQ::kHighPassKey
            || entry == CTouchViewPEQ::kLowPassKey)
            bands << entry;
    }
    if (!m_peq || bands.isEmpty())
        return;
    // A cut entry makes setFreq refresh every band caption from the bound block.
    for (int entry : qAsConst(bands))
        setFreq(entry);
    // Only the last entry is shown in the buttons, and its values come from the passed peq. For
    // example, {3, 100} shows the high-pass frequency, not band 3.
    const int last = bands.last();
    if (last < EQ_BANDS)
        setParam_EQ(last, peq.freq[last], peq.gain[last], peq.q[last]);
    else if (last == CTouchViewPEQ::kHighPassKey)
        ui->toolButton_HPF_F->setText(hertz(peq.hpfFreq));
    else
        ui->toolButton_LPF_F->setText(hertz(peq.lpfFreq));
    // The curve receives the filtered list, not the caller's.
    ui->widget_EQ->setGQF(peq, bands);
}

void PeqView11::setSw(int sw)
{
    // The raw switch value goes to the curve; the switch only distinguishes zero from nonzero.
    ui->widget_EQ->setBypass(sw);
    ui->widget_EQ_SW->setChecked(sw != 0);
}

void PeqView11::setTyleHL(int which, int type)
{
    // The curve numbers the cuts 0 for high-pass and 1 for low-pass. Other values of which change
    // nothing.
    if (which == CTouchViewPEQ::kHighPassKey) {
        ui->widget_EQ->setHLCutType(0, type);
        ui->comboBox_H->setCurrentIndex(type);
    } else if (which == CTouchViewPEQ::kLowPassKey) {
        ui->widget_EQ->setHLCutType(1, type);
        ui->comboBox_L->setCurrentIndex(type);
    }
}

void PeqView11::setText()
{
    ui->label_title->setText(comCon::set_text(43));
    ui->Button_Restore->setText(comCon::set_text(44));
    ui->label_HT->setText(comCon::set_text(15));
    ui->label_HF->setText(comCon::set_text(17) + QStringLiteral("(Hz)"));
    ui->label_LT->setText(comCon::set_text(16));
    ui->label_LF->setText(comCon::set_text(18) + QStringLiteral("(Hz)"));
}

void PeqView11::sendSignal(int ctl, int value)
{
    // An unbound panel names no channel, so it announces nothing.
    if (m_channel.isNone())
        return;
    // The message carries the control, the bound channel's type and number, and the band or -1.
    PageEdit::announce(this, PageEdit::message(ctl, m_channel.type, m_channel.num, value),
                       {"PeqView11::sendSignal", QtInfoMsg, lcEq});
}

void PeqView11::registerTouchAreas()
{
    // Each entry names a widget and the method invoked on a press there. The list is registered
    // again on every move.
    m_touch.addTouchAreas({
        {ui->comboBox_H, "onShowPopup", 0, -20, 0, 0},
        {ui->comboBox_L, "onShowPopup", 0, -20, 0, 0},
        {ui->toolButton_HPF_F, "click", 0, -20, 0, 0},
        {ui->toolButton_LPF_F, "click", 0, -20, 0, 0},
    });
}

void PeqView11::mousePressEvent(QMouseEvent* event)
{
    // The press ends here: the panel's background and labels pass nothing on.
    m_touch.dispatchPress(event);
}

void PeqView11::moveEvent(QMoveEvent* event)
{
    // The base handler runs first, and the areas are then registered again for the new position.
    QWidget::moveEvent(event);
    registerTouchAreas();
}
