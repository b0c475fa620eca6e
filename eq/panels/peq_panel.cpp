/*
 * Holds the behaviour every EQ panel shares. setUpCommon takes the form's widgets once, styles
 * them and routes the curve's edits to onEQDataChange and its selections to the subclass's
 * setSelectChange. block() resolves the bound channel (set by bindChannel) to its record's EQ
 * block on every call, and each edit slot writes into that block before sendSignal announces it
 * under a tag built from the panel's name. The static text helpers format values for subclasses
 * and other panels alike.
 */
#include "eq/panels/peq_panel.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/panels/eq_band_grid.h"
#include "eq/eq_log.h"

#include "core/comcon.h"
#include "core/language_text.h"
#include "widgets/messagebox.h"
#include "widgets/pageedits.h"
#include "widgets/popupview.h"
#include "widgets/switchbutton.h"
#include "widgets/zmcombobox.h"

#include <QLabel>
#include <QToolButton>

namespace {

// The analyser overlay of every EQ panel: 90 bars from 16 Hz to 24 kHz.
constexpr int kSpectrumBars = 90;
constexpr double kSpectrumLow = 16.0;
constexpr double kSpectrumHigh = 24000.0;


} // namespace

QStringList PeqPanel::cutTypeNames()
{
    return {QStringLiteral("Bypass"),      QStringLiteral("Bworth-12dB"), QStringLiteral("Bessel-12dB"),
            QStringLiteral("Lnkwtz-12dB"), QStringLiteral("Bworth-24dB"), QStringLiteral("Bessel-24dB"),
            QStringLiteral("Lnkwtz-24dB")};
}

QString PeqPanel::restoreQuestion(int language)
{
    return LanguageText{"Restore equalizer data?", "恢复均衡器数据?", "恢復均衡器數據?"}.in(language);
}

QString PeqPanel::modeQuestion(int language)
{
    const LanguageText question{"Switching the equalizer mode will restore equalizer data,Sure to switch?",
                                "切换均衡器模式将重置均衡器数据，是否切换?",
                                "切換均衡器模式將重置均衡器數據, 是否切換?"};
    return question.in(language);
}

// 'g' with 6 significant digits drops trailing zeros, so a gain shown as -12 reads "-12dB".
// faderGainText's fixed one decimal gives "-12.0dB".
QString PeqPanel::gainText(int gain)
{
    return QString::number(comCon::GainToShowValue(static_cast<unsigned char>(gain)), 'g', 6) + QStringLiteral("dB");
}

QString PeqPanel::qText(int q)
{
    // Fixed to one decimal, so a Q of 15 reads "15.0".
    return QString::number(comCon::QToShowValue(static_cast<unsigned char>(q)), 'f', 1);
}

QString PeqPanel::frequencyText(qint32 hertz)
{
    return QString::number(hertz) + QStringLiteral("Hz");
}

QString PeqPanel::faderGainText(int gain)
{
    return QString::number(comCon::GainToShowValue(static_cast<unsigned char>(gain)), 'f', 1) + QStringLiteral("dB");
}

PeqPanel::PeqPanel(const char* name, QWidget* parent)
    : QWidget(parent), m_touchAreas(this, TouchAreaFilter::Form::Panel), m_name(name)
{
}

PeqPanel::~PeqPanel() = default;

// Must run before any other member reads m_common, since its pointers stay null until then.
// Selections from the curve go straight to the subclass through the virtual setSelectChange.
void PeqPanel::setUpCommon(const CommonWidgets& widgets)
{
    m_common = widgets;
    m_common.eqSwitch->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    m_common.eqSwitch->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    m_common.curve->setBackgroundColor(Qt::transparent);
    // Analyser frames come many times a second: none may repaint the panel under the curve.
    m_common.curve->setOpaqueOverBeneath(true);
    m_common.curve->setTableColor(QColor(255, 255, 255));
    m_common.curve->setFontColor(QColor(255, 255, 255));
    m_common.curve->setSpectrumParams(kSpectrumBars, kSpectrumLow, kSpectrumHigh);
    connect(m_common.curve, &CTouchViewPEQ::sigDataChange, this, &PeqPanel::onEQDataChange);
    connect(m_common.curve, &CTouchViewPEQ::sigCurrentSelectChange, this, [this](int n) { setSelectChange(n); });

    // The captions above the cut controls belong to their touch areas.
    m_touchAreas.addTouchAreas({{m_common.highPassFrequency, "click", 0, -20, 0, 0},
                                {m_common.lowPassFrequency, "click", 0, -20, 0, 0},
                                {m_common.highType, "onShowPopup", 0, -20, 0, 0},
                                {m_common.lowType, "onShowPopup", 0, -20, 0, 0}});

    // Both boxes' popup rows take highType's font at 7 pt and 70 px per row. addSignalWidget hands
    // each box to PopupView.
    QFont itemFont = m_common.highType->font();
    itemFont.setPointSize(7);
    for (ZMComboBox* box : {m_common.lowType, m_common.highType}) {
        box->setViewItemVaule(cutTypeNames());
        box->setViewItemHeight(70);
        box->setViewItemFont(itemFont);
        PopupView::addSignalWidget(box);
    }
}

StrPEQ* PeqPanel::block() const
{
    // CHANNEL_NONE is tested before the lookup, so an unbound panel fetches no record. A channel
    // without a record also yields null.
    if (m_channel.type == CHANNEL_NONE)
        return nullptr;
    StrCH* record = PageEdit::channelRecord(m_channel);
    return record ? &record->eq : nullptr;
}

int PeqPanel::channelIndex() const
{
    return comCon::checkedChannelIndex(m_channel);
}

void PeqPanel::applyOverlaySettings()
{
    // The analyser shows only when the panel allows it and the console's switch is on. The
    // highlight follows its own setting either way.
    m_common.curve->setSpectrumEnabled(overlayAllowed() && comCon::isSpectrumSw);
    m_common.curve->setSpectrumHighlight(comCon::isSpectrumHighlight != 0);
}

void PeqPanel::setCommonTexts()
{
    const QString hertz = QStringLiteral("(Hz)");
    m_common.title->setText(comCon::set_text(43));
    m_common.restore->setText(comCon::set_text(44));
    m_common.highTypeCaption->setText(comCon::set_text(15));
    m_common.highFrequencyCaption->setText(comCon::set_text(17) + hertz);
    m_common.lowTypeCaption->setText(comCon::set_text(16));
    m_common.lowFrequencyCaption->setText(comCon::set_text(18) + hertz);
}

void PeqPanel::showCutTypes(const StrPEQ& peq)
{
    m_common.highType->setCurrentSelect(peq.hpfType);
    m_common.lowType->setCurrentSelect(peq.lpfType);
}

void PeqPanel::showCutFrequency(int which, qint32 hertz)
{
    // Keys other than 100 and 200 are ignored.
    if (which == HighPass)
        m_common.highPassFrequency->setText(frequencyText(hertz));
    else if (which == LowPass)
        m_common.lowPassFrequency->setText(frequencyText(hertz));
}

void PeqPanel::setSw(int sw)
{
    m_common.curve->setBypass(sw);
    m_common.eqSwitch->setChecked(sw != 0);
}

// The curve takes `type` as given, with slot 0 for high-pass and 1 for low-pass. The box is set
// from the record, and only while a block is bound.
void PeqPanel::setTyleHL(int which, int type)
{
    const StrPEQ* peq = block();
    if (which == HighPass) {
        m_common.curve->setHLCutType(0, type);
        if (peq)
            m_common.highType->setCurrentSelect(peq->hpfType);
    } else if (which == LowPass) {
        m_common.curve->setHLCutType(1, type);
        if (peq)
            m_common.lowType->setCurrentSelect(peq->lpfType);
    }
}

void PeqPanel::setSpectrumSW(bool on)
{
    m_common.curve->setSpectrumEnabled(on && overlayAllowed());
}

void PeqPanel::setSpectrumHighlight(int highlight)
{
    m_common.curve->setSpectrumHighlight(highlight != 0);
}

void PeqPanel::spectrumChanged(const FrequencySpectrum& spectrum)
{
    m_common.curve->spectrumChanged(spectrum);
}

void PeqPanel::sendSignal(int ctl, int value)
{
    sendSignal(ctl, m_channel, value);
}

void PeqPanel::sendSignal(int ctl, unionCH ch, int value)
{
    // The tag is rebuilt on each call from the panel's name, for example "PeqView5::sendSignal",
    // and goes with lcEq to the announcement.
    const QByteArray tag = QByteArray(m_name) + "::sendSignal";
    PageEdit::announce(this, PageEdit::message(ctl, ch.type, ch.num, value),
                       {tag.constData(), lcEq});
}

void PeqPanel::publishBand(int band, bool forBoundChannel)
{
    // publish both compares and stores, so publishing the band already held sends nothing. The
    // message value is always -1.
    if (!EqBandGrid::publish(band))
        return;
    sendSignal(CTL_EQ_SELECT, forBoundChannel ? m_channel : comCon::getCurrentCH(), -1);
}

bool PeqPanel::confirm(const QString& question) const
{
    return MessageBox::message(comCon::BaseWindows, question, comCon::SysData.language);
}

void PeqPanel::onEQDataChange(int num, int F, int Q, int G)
{
    qCDebug(lcEq) << m_name << "onEQDataChange" << num << F << Q;
    StrPEQ* peq = block();
    if (!peq)
        return;
    // The curve reports Q before G, and the record takes each into its own field. A band edit
    // announces CTL_EQ with the band number. A cut edit announces its frequency control with -1.
    // Any other number is dropped.
    if (hasBand(num)) {
        peq->freq[num] = F;
        peq->gain[num] = static_cast<unsigned char>(G);
        peq->q[num] = static_cast<unsigned char>(Q);
        setSelectChange(num);
        sendSignal(CTL_EQ, num);
    } else if (num == HighPass) {
        setSelectChange(num);
        peq->hpfFreq = F;
        sendSignal(CTL_EQ_H_FREQ, -1);
    } else if (num == LowPass) {
        setSelectChange(num);
        peq->lpfFreq = F;
        sendSignal(CTL_EQ_L_FREQ, -1);
    }
}

void PeqPanel::on_widget_EQ_SW_checkedChanged(bool on)
{
    StrPEQ* peq = block();
    if (!peq)
        return;
    // The switch byte holds 127 for on and 0 for off. setSw tests it only against zero.
    peq->sw = on ? 127 : 0;
    sendSignal(CTL_EQ_SW, -1);
}

void PeqPanel::on_Button_Restore_clicked()
{
    if (!block())
        return;
    // Nothing is sent while no block is bound or when the user answers no.
    if (confirm(restoreQuestion(comCon::SysData.language)))
        sendSignal(CTL_EQ_RESET, -1);
}

void PeqPanel::on_toolButton_H_Type_sigCurrentIndexChange(int index)
{
    StrPEQ* peq = block();
    if (!peq)
        return;
    // The row the user picked is stored as the cut-type code, matching cutTypeNames' order.
    peq->hpfType = static_cast<unsigned char>(index);
    sendSignal(CTL_EQ_H_TYPE, -1);
}

void PeqPanel::on_toolButton_L_Type_sigCurrentIndexChange(int index)
{
    StrPEQ* peq = block();
    if (!peq)
        return;
    peq->lpfType = static_cast<unsigned char>(index);
    sendSignal(CTL_EQ_L_TYPE, -1);
}

void PeqPanel::mousePressEvent(QMouseEvent* event)
{
    // The press ends here: the areas stand in for the controls.
    m_touchAreas.dispatchPress(event);
}

void PeqPanel::moveEvent(QMoveEvent* event)
{
    // The base handler runs first. Areas are added only when markPlaced reports the placement, and
    // this set includes the restore button.
    QWidget::moveEvent(event);
    // The restore button's area comes with the first placement.
    if (!m_touchAreas.markPlaced())
        return;
    m_touchAreas.addTouchAreas({{m_common.highType, "onShowPopup", 0, -20, 0, 0},
                                {m_common.lowType, "onShowPopup", 0, -20, 0, 0},
                                {m_common.highPassFrequency, "click", 0, -20, 0, 0},
                                {m_common.lowPassFrequency, "click", 0, -20, 0, 0},
                                {m_common.restore, "click", 0, 0, 0, 0}});
}
