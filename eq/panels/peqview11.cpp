/*
 * Drives an eleven-band EQ panel that is its own QWidget. It borrows PeqPanel's text helpers and
 * leaves the band buttons, the value row and the encoder to an EqBandGrid. init stores the channel
 * and its EQ block in m_channel and m_peq. The grid reads the block through a lambda returning
 * m_peq, so it sees null until init has run. Curve drags write into m_peq and are announced.
 * Echoed changes come back through setGQF, setSw and setTyleHL, which redraw the buttons and the
 * curve.
 */
#include "eq/panels/peqview11.h"

#include "ui_peqview11.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/eq_log.h"
#include "eq/panels/peq_panel.h"

#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "widgets/messagebox.h"
#include "widgets/pageedits.h"

#include <QListView>

namespace {

QString restoreQuestion(int language)
{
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
      m_touch(this, TouchAreaFilter::Form::Panel)
{
    ui->setupUi(this);
    // Each type box gets its own QListView carrying the box's font, so the popup rows use that
    // font.
    for (QComboBox* box : {static_cast<QComboBox*>(ui->comboBox_L), static_cast<QComboBox*>(ui->comboBox_H)}) {
        auto* list = new QListView(box);
        list->setFont(box->font());
        box->setView(list);
    }
    ui->widget_EQ_SW->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    ui->widget_EQ_SW->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    // The curve is marked to take touch events.
    ui->widget_EQ->setAttribute(Qt::WA_AcceptTouchEvents);
    ui->widget_EQ->setBackgroundColor(Qt::transparent);
    ui->widget_EQ->setTableColor(QColor(255, 255, 255));
    ui->widget_EQ->setFontColor(QColor(255, 255, 255));

    const EqBandGrid::Widgets grid{
        {ui->toolButton_1, ui->toolButton_2, ui->toolButton_3, ui->toolButton_4, ui->toolButton_5, ui->toolButton_6,
         ui->toolButton_7, ui->toolButton_8, ui->toolButton_9, ui->toolButton_10, ui->toolButton_11},
        ui->toolButton_HPF_F, ui->toolButton_LPF_F,
        ui->toolButton_GAIN, ui->toolButton_Q, ui->toolButton_FREQ,
        ui->label_BandNum, ui->widget_EQ};
    // A selection of the band already shown keeps the encoder where it is.
    m_grid = new EqBandGrid(grid, [this] { return m_peq; }, EqBandGrid::Refresh::WhenChanged, this);
    // Every grid publication, by button or from the curve, is announced as CTL_EQ_SELECT for the
    // bound channel with -1.
    connect(m_grid, &EqBandGrid::bandPublished, this, [this] { sendSignal(CTL_EQ_SELECT, -1); });

    connect(ui->widget_EQ, &CTouchViewPEQ::sigDataChange, this, &PeqView11::onEQDataChange);
    connect(ui->widget_EQ, &CTouchViewPEQ::sigCurrentSelectChange, this, &PeqView11::onCurrentSelectChange);
    registerTouchAreas();
}

PeqView11::~PeqView11()
{
    delete ui;
}

// Forgetting the current band first makes the later setSelectBand(EQ_Band) count as a change under
// Refresh::WhenChanged. The row and the encoder are then refreshed for the new channel. Texts are
// set even without a block, and everything after the check needs one.
void PeqView11::init(unionCH ch, StrPEQ* peq)
{
    m_channel = ch;
    m_peq = peq;
    m_grid->forgetCurrentBand();
    setText();
    if (!peq)
        return;
    ui->widget_EQ->setSpectrumEnabled(comCon::isSpectrumSw);
    // The curve gets the whole block and the band count before the buttons are captioned band by
    // band.
    ui->widget_EQ->setParam(*peq, BANDS);
    for (int band = 0; band < BANDS; ++band)
        showBand(band, peq->freq[band], peq->gain[band], peq->q[band]);
    setSelectBand(comCon::EQ_Band);
    ui->toolButton_HPF_F->setText(PeqPanel::frequencyText(peq->hpfFreq));
    ui->toolButton_LPF_F->setText(PeqPanel::frequencyText(peq->lpfFreq));
    ui->comboBox_H->setCurrentIndex(peq->hpfType);
    ui->comboBox_L->setCurrentIndex(peq->lpfType);
    ui->widget_EQ_SW->setChecked(peq->sw != 0);
}

void PeqView11::showBand(int num, qint32 frequency, unsigned char gain, unsigned char q)
{
    if (!m_peq)
        return;
    m_grid->showValues(num, frequency, gain, q);
    // For a number outside the bands, every band caption is redrawn from the block.
    if (!isBand(num))
        showCaptions(num);
}

void PeqView11::showCaptions(int num)
{
    if (isBand(num)) {
        m_grid->showCaption(num);
        return;
    }
    for (int band = 0; band < BANDS; ++band)
        m_grid->showCaption(band);
}

void PeqView11::allButtonParam_EQ(int num)
{
    m_grid->pressButton(num);
}

void PeqView11::setSelectChange(int num)
{
    // A band of a wider panel has no button here: the grid shows nothing
    // selected and leaves the encoder alone.
    m_grid->select(num);
}

void PeqView11::setSelectBand(int num)
{
    // The curve is moved here because the grid's select never tells it.
    ui->widget_EQ->setCurrentSelect(num);
    setSelectChange(num);
}

void PeqView11::ClearSelect()
{
    // Forgetting first forces the re-selection of EQ_Band to refresh the row, even when the same
    // band stays selected.
    m_grid->forgetCurrentBand();
    setSelectBand(comCon::EQ_Band);
}

void PeqView11::onEQParamSelect(int num)
{
    m_grid->pressParameter(num);
}

void PeqView11::onCurrentSelectChange(int num)
{
    setSelectChange(num);
}

void PeqView11::onEQDataChange(int num, int F, int Q, int G)
{
    if (!m_peq)
        return;
    // The record's range is checked against EQ_BANDS. The cut keys come from the curve's own
    // constants.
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
    m_peq->sw = SW ? 127 : 0;
    sendSignal(CTL_EQ_SW, -1);
}

void PeqView11::on_Button_Restore_clicked()
{
    const int language = comCon::SysData.language;
    // Asked even without a block. sendSignal still drops the reset while no channel is bound. For
    // a language other than 0, 1 or 2 the question text is empty.
    if (MessageBox::message(comCon::BaseWindows, restoreQuestion(language), language))
        sendSignal(CTL_EQ_RESET, -1);
}

// activated is emitted only for a user's choice, so setTyleHL's setCurrentIndex never comes back
// through here.
void PeqView11::on_comboBox_H_activated(int index)
{
    if (!m_peq)
        return;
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

void PeqView11::setGQF(int num, int F, int G, int Q)
{
    if (!m_peq)
        return;
    if (isBand(num))
        showBand(num, F, static_cast<unsigned char>(G), static_cast<unsigned char>(Q));
    else if (num == CTouchViewPEQ::kHighPassKey)
        ui->toolButton_HPF_F->setText(PeqPanel::frequencyText(F));
    else if (num == CTouchViewPEQ::kLowPassKey)
        ui->toolButton_LPF_F->setText(PeqPanel::frequencyText(F));
    // The curve is told after the null check for any number, and its argument order puts Q before
    // G.
    ui->widget_EQ->setGQF(num, F, Q, G);
}

void PeqView11::setGQF(StrPEQ& peq, QList<int>& list)
{
    // Band numbers come from peers: only the block's bands and the cuts.
    QList<int> bands;
    // Numbers are kept only if they are record bands or cut keys. For example {3, 150, 100}
    // becomes {3, 100}.
    for (int entry : qAsConst(list)) {
        if ((entry >= 0 && entry < EQ_BANDS) || entry == CTouchViewPEQ::kHighPassKey
            || entry == CTouchViewPEQ::kLowPassKey)
            bands << entry;
    }
    if (!m_peq || bands.isEmpty())
        return;
    // A cut key redraws every band caption and a band redraws its own.
    for (int entry : qAsConst(bands))
        showCaptions(entry);
    // Only the last kept entry updates the value row or its cut button, with values read from
    // `peq`. In the example, 100 shows peq.hpfFreq.
    const int last = bands.last();
    if (last < EQ_BANDS)
        showBand(last, peq.freq[last], peq.gain[last], peq.q[last]);
    else if (last == CTouchViewPEQ::kHighPassKey)
        ui->toolButton_HPF_F->setText(PeqPanel::frequencyText(peq.hpfFreq));
    else
        ui->toolButton_LPF_F->setText(PeqPanel::frequencyText(peq.lpfFreq));
    ui->widget_EQ->setGQF(peq, bands);
}

void PeqView11::setSw(int sw)
{
    // The curve takes the raw switch byte, while the button is checked for any non-zero value.
    ui->widget_EQ->setBypass(sw);
    ui->widget_EQ_SW->setChecked(sw != 0);
}

void PeqView11::setTyleHL(int which, int type)
{
    if (which == CTouchViewPEQ::kHighPassKey) {
        ui->widget_EQ->setHLCutType(0, type);
        // The box shows `type` directly. setCurrentIndex does not emit activated, so no message
        // goes out.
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
    PageEdit::announce(this, PageEdit::message(ctl, m_channel.type, m_channel.num, value),
                       {"PeqView11::sendSignal", lcEq});
}

void PeqView11::registerTouchAreas()
{
    // The -20 top offset stretches each area upward over the caption above its control.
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
