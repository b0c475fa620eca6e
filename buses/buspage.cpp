#include "buses/buspage.h"

#include "buses/buses_log.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/frequencyspectrum.h"
#include "core/image_field.h"
#include "eq/panels/bus_eq_panel.h"
#include "eq/curves/comp_view.h"
#include "eq/panels/compview.h"
#include "eq/curves/ctouchviewpeq.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/cs_dial.h"
#include "widgets/sendfaders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QStackedWidget>
#include <QToolButton>


namespace {

// The longest delay a bus keeps, in steps of 1 ms.
constexpr int kMaxDelay = 320;

// The encoder target each set-up button gives: type and control.
struct SetupTarget {
    int id;
    int type;
    int control;
};
constexpr SetupTarget kSetupTargets[] = {
    {BusPage::BalanceFocus, 31, -1},
    {BusPage::DelayLeftFocus, 30, 0},
    {BusPage::DelayRightFocus, 30, 1},
};

// The encoder target of a send to a matrix.
constexpr int kMatrixSendTarget = 29;

} // namespace

BusPage::BusPage(const char* className, QWidget* parent)
    : QWidget(parent),
      m_touch(this, TouchAreaFilter::Form::Page),
      m_className(className),
      m_sendTag(m_className + "::sendSignal"),
      m_sends(new SendFaders(this)),
      m_setupFocus(PageStyle::SetupButtonPlain, PageStyle::SetupButtonFocus)
{
    connect(m_sends, &SendFaders::sigFaderMoved, this, &BusPage::onFaderMoved);
    connect(m_sends, &SendFaders::sigFaderPressed, this, &BusPage::onFaderPressed);
}

BusPage::~BusPage() = default;

void BusPage::setUpBusPage(const Widgets& widgets)
{
    m_widgets = widgets;
    for (int side = 0; side < 2; ++side) {
        // The dials only show the delay; the encoder sets it.
        m_widgets.delayDial[side]->setMaxMin(kMaxDelay, 0);
        m_widgets.delayDial[side]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    addSetupButton(DelayLeftFocus, m_widgets.delayButton[0]);
    addSetupButton(DelayRightFocus, m_widgets.delayButton[1]);

    m_colours = new ColourBoxes(m_widgets.colourBoxes, m_widgets.swatches, this);
    connect(m_colours->group(), &QButtonGroup::idClicked, this, &BusPage::allButtonSlot_Color);

    StripItem* strip = m_widgets.strip;
    connect(strip, &StripItem::sigSwitchWidonws, this, &BusPage::onSelectWidget);
    connect(strip, &StripItem::sigMuteClicked, this, [this](unionCH ch) {
        if (ch == m_bus)
            toggleSwitch(CTL_MUTE, &StrCH::mute);
    });
    connect(strip, &StripItem::sigPflClicked, this, [this](unionCH ch) {
        if (ch == m_bus)
            toggleSwitch(CTL_PFL, &StrCH::pfl);
    });
    connect(m_widgets.eq, &BusEqPanel::sigDataChange, this, &BusPage::sigDataChange);
    connect(m_widgets.comp, &CompView::sigDataChange, this, &BusPage::sigDataChange);
}

void BusPage::addSetupButton(int id, QToolButton* button)
{
    m_setupFocus.add(id, button);
    connect(button, &QToolButton::clicked, this, [this, id] { all_Slider_slot(id); });
}

StrCH* BusPage::busRecord() const
{
    return m_bus.isNone() ? nullptr : PageEdit::channelRecord(m_bus);
}

bool BusPage::showsSpectrum() const
{
    return m_widgets.stack && m_widgets.stack->currentWidget() == m_widgets.eq;
}

QString BusPage::delayText(int delay)
{
    return QString::number(delay, 'f', 1) + QStringLiteral("ms");
}

// --- Announcing ---------------------------------------------------------------

void BusPage::sendSignal(int ctl, int type, int number, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, number, value),
                       {m_sendTag.constData(), QtDebugMsg, lcBuses});
}

void BusPage::sendSignal(int ctl, unionCH ch, unionCH ch2)
{
    PageEdit::announce(this, PageEdit::message(ctl, ch, ch2));
}

// --- Sub-pages ------------------------------------------------------------------

void BusPage::SelectWidget(int code)
{
    qCDebug(lcBuses).noquote() << m_className + "::SelectWidget" << int(m_bus.type) << int(m_bus.num) << code;
    enterSubPage(code);
    showSubPage(code);
}

void BusPage::enterSubPage(int code)
{
    m_widgets.strip->setWidgetStyleSheet(code);
    m_setupFocus.clear();
    m_sends->clearPressed();
    comCon::setClickParam(-1, -1);
    comCon::CurrentIterface = code;
}

void BusPage::showSubPage(int code)
{
    StrCH* record = busRecord();
    QWidget* shown = nullptr;
    switch (code) {
    case SetupSubPage:
        Init_CHSetPage();
        shown = m_widgets.setupPage;
        break;
    case CompSubPage:
        if (record)
            m_widgets.comp->init(m_bus, reinterpret_cast<unsigned char*>(&record->comp));
        shown = m_widgets.comp;
        break;
    case SendSubPage:
        Init_CHSendPage();
        shown = m_widgets.sendPage;
        break;
    default:
        if (record)
            m_widgets.eq->init(m_bus);
        shown = m_widgets.eq;
        break;
    }
    m_widgets.stack->setCurrentWidget(shown);
}

void BusPage::reload(int code)
{
    SetText();
    if (const StrCH* record = busRecord())
        m_widgets.strip->init(m_bus.type, m_bus.num, *record);
    SelectWidget(code == -1 ? int(comCon::CurrentIterface) : code);
}

void BusPage::onSelectWidget(TypeNumCH, int code)
{
    SelectWidget(code);
}

void BusPage::ClearSelect()
{
    QWidget* front = m_widgets.stack->currentWidget();
    if (front == m_widgets.eq)
        m_widgets.eq->ClearSelect();
    else if (front == m_widgets.comp)
        m_widgets.comp->ClearSelect();
    else if (front == m_widgets.sendPage)
        m_sends->clearPressed();
    else
        m_setupFocus.clear();
}

// --- Main-window calls -------------------------------------------------------------

void BusPage::onHandleLevel(int level)
{
    m_widgets.strip->setLevel(level);
    m_widgets.comp->updateLevelValue();
}

void BusPage::spectrumChanged(const FrequencySpectrum& spectrum)
{
    if (showsSpectrum())
        m_widgets.eq->spectrumChanged(spectrum);
}

void BusPage::updatePEQ_G(StrPEQ& peq, QList<int>& bands)
{
    qCDebug(lcBuses).noquote() << m_className + "::updatePEQ_G" << bands.size();
    m_widgets.strip->getPeq()->setGQF(peq, bands);
    m_widgets.eq->setGQF(peq, bands);
}

// --- Set-up ------------------------------------------------------------------------

void BusPage::showName()
{
    m_widgets.nameButton->setText(ChannelNaming::shownName(m_bus));
}

void BusPage::showDelay(int side)
{
    const StrCH* record = busRecord();
    if (!record || side < 0 || side > 1)
        return;
    const int delay = side == 0 ? record->delayL : record->delayR;
    m_widgets.delayDial[side]->setvalue(delay);
    m_widgets.delayButton[side]->setText(delayText(delay));
}

void BusPage::showPhase()
{
    if (const StrCH* record = busRecord())
        comCon::Update_Phaser(m_widgets.phase, record->phase);
}

void BusPage::showColour()
{
    const int index = comCon::checkedChannelIndex(m_bus);
    m_colours->Transform(index < 0 ? -1 : comCon::channelColour(index));
}

void BusPage::on_toolButton_Key_clicked()
{
    ChannelNaming::rename(this, m_bus, m_widgets.nameButton->text());
}

void BusPage::on_toolButton_CH_Name_default_clicked()
{
    ChannelNaming::restoreDefaultName(this, m_bus);
}

void BusPage::on_toolButton_CH_Clean_clicked()
{
    ChannelNaming::requestReset(this, m_bus);
}

void BusPage::on_toolButton_Phase_clicked()
{
    toggleSwitch(CTL_PHASE, &StrCH::phase);
}

void BusPage::allButtonSlot_Color(int colour)
{
    if (m_colours->choose(m_bus, colour))
        sendSignal(CTL_COLOR, m_bus.type, m_bus.num, -1);
}

void BusPage::toggleSwitch(int ctl, unsigned char StrCH::*field)
{
    StrCH* record = busRecord();
    if (!record)
        return;
    comCon::Shift_SW(&(record->*field));
    sendSignal(ctl, m_bus.type, m_bus.num, -1);
}

void BusPage::all_Slider_slot(int id)
{
    qCDebug(lcBuses).noquote() << m_className + "::all_Slider_slot" << id;
    if (!m_setupFocus.select(id))
        return;
    for (const SetupTarget& target : kSetupTargets) {
        if (target.id == id)
            comCon::setClickParam(target.type, target.control);
    }
}

// --- Sends ---------------------------------------------------------------------------

void BusPage::onFaderMoved(int id, int value)
{
    if (!isMatrix(id)) {
        sendFaderMoved(id, value);
        return;
    }
    const unionCH matrix(CHANNEL_MATRIX, static_cast<unsigned char>(id - FirstMatrix));
    unsigned char* level = m_bus.isNone() ? nullptr : PageEdit::sendLevelByte(m_bus, matrix);
    if (!level)
        return;
    comCon::storeField(level, value);   // read by the periodic save meanwhile
    sendSignal(CTL_SEND_TO_CH, m_bus, matrix);
}

void BusPage::onFaderPressed(int id)
{
    if (!isMatrix(id)) {
        sendFaderPressed(id);
        return;
    }
    if (!busRecord())
        return;
    const int m = id - FirstMatrix;
    comCon::setClickParam(kMatrixSendTarget, m);
    comCon::setClickCH(m_bus, unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(m)));
}

void BusPage::showMatrixSends()
{
    if (m_bus.isNone())
        return;
    for (int m = 0; m < Matrices; ++m) {
        if (const unsigned char* level =
                PageEdit::sendLevelByte(m_bus, unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(m))))
            m_sends->show(FirstMatrix + m, *level);
    }
}

bool BusPage::showMatrixSend(const MessageCtl& msg)
{
    if (msg.CH != m_bus || msg.CH2.type != CHANNEL_MATRIX)
        return false;
    if (const unsigned char* level = m_bus.isNone() ? nullptr : PageEdit::sendLevelByte(m_bus, msg.CH2))
        m_sends->show(FirstMatrix + msg.CH2.num, *level);
    return true;
}

// --- Incoming changes ------------------------------------------------------------------

void BusPage::onShowPage(const MessageCtl& msg)
{
    if (msg.value != comCon::CurrentIterface)
        SelectWidget(msg.value == -1 ? int(comCon::CurrentIterface) : msg.value);
}

bool BusPage::routeBusUi(const MessageCtl& msg)
{
    using Route = UiRoute<BusPage>;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_NAME, shown, &BusPage::onName},
        {CTL_COLOR, shown, &BusPage::onColour},
        {CTL_RTA_SW, shown, &BusPage::onAnalyser},
        {CTL_EQ_SELECT, shown, &BusPage::onEqSelect},
        {CTL_LANGUAGE, shown, &BusPage::onLanguage},
        {CTL_MUTE, shown, &BusPage::onMute},
        {CTL_PFL, shown, &BusPage::onPfl},
        {CTL_FADER, shown, &BusPage::onFader},
        {CTL_EQ, shown, &BusPage::onEqBand},
        {CTL_EQ_GAIN, shown, &BusPage::onEqBand},
        {CTL_EQ_FREQ, shown, &BusPage::onEqBand},
        {CTL_EQ_Q, shown, &BusPage::onEqBand},
        {CTL_EQ_SW, shown, &BusPage::onEqSwitch},
        {CTL_EQ_RESET, shown, &BusPage::onEqReload},
        {CTL_FX_UPDATE, shown, &BusPage::onEqReload},
        {CTL_COMP, shown, &BusPage::onCompressor},
        {CTL_COMP_SW, shown, &BusPage::onCompressor},
        {CTL_COMP_SIDECHAIN, shown, &BusPage::onCompressor},
        {CTL_EQ_H_FREQ, shown, &BusPage::onCutFrequency},
        {CTL_EQ_L_FREQ, shown, &BusPage::onCutFrequency},
        {CTL_EQ_H_TYPE, shown, &BusPage::onCutType},
        {CTL_EQ_L_TYPE, shown, &BusPage::onCutType},
        {CTL_DELAY, shown, &BusPage::onDelay},
        {CTL_PHASE, shown, &BusPage::onPhase},
        {CTL_DCA_ASSIGN, shown, &BusPage::onDca},
        {CTL_DCA_CLEAR, shown, &BusPage::onDca},
        {CTL_DCA_CLEAR_EXA, shown, &BusPage::onDca},
        {CTL_DCA_CLEAR_EXB, shown, &BusPage::onDca},
    };
    return routeUi(this, routes, msg, m_bus);
}

void BusPage::onName(const MessageCtl&)
{
    const QString name = ChannelNaming::shownName(m_bus);
    m_widgets.strip->setName(name);
    m_widgets.nameButton->setText(name);
    showColour();
}

void BusPage::onColour(const MessageCtl&)
{
    showColour();
}

void BusPage::onAnalyser(const MessageCtl&)
{
    m_widgets.eq->setSpectrumSW(comCon::isSpectrumSw);
    m_widgets.eq->setSpectrumHighlight(comCon::isSpectrumHighlight);
}

void BusPage::onEqSelect(const MessageCtl&)
{
    m_widgets.eq->setSelectBand(comCon::EQ_Band);
}

void BusPage::onLanguage(const MessageCtl&)
{
    SetText();
}

void BusPage::onMute(const MessageCtl&)
{
    m_widgets.strip->setMute(busRecord()->mute);
}

void BusPage::onPfl(const MessageCtl&)
{
    m_widgets.strip->setPfl(busRecord()->pfl);
}

void BusPage::onFader(const MessageCtl&)
{
    m_widgets.strip->setFaderVol(busRecord()->fader);
}

void BusPage::onEqBand(const MessageCtl& msg)
{
    // A band beyond the panel's reads nothing.
    const int band = msg.value;
    if (band < 0 || band >= m_widgets.eq->bandCount())
        return;
    StrPEQ& eq = busRecord()->eq;
    QList<int> bands{band};
    m_widgets.eq->setGQF(eq, bands);
    m_widgets.strip->getPeq()->setGQF(eq, bands);
}

void BusPage::onEqSwitch(const MessageCtl&)
{
    const int sw = busRecord()->eq.sw;
    m_widgets.eq->setSw(sw);
    m_widgets.strip->getPeq()->setBypass(sw);
}

void BusPage::onEqReload(const MessageCtl&)
{
    m_widgets.eq->init(m_bus);
    m_widgets.strip->getPeq()->setParam(busRecord()->eq, m_widgets.eq->bandCount());
}

void BusPage::onCompressor(const MessageCtl& msg)
{
    m_widgets.comp->onHandleUI(msg);
    if (msg.CTL == CTL_COMP_SIDECHAIN)
        return;
    const StrCOMP& comp = busRecord()->comp;
    m_widgets.strip->getComp()->setParam(comp.threshold, comp.ratio, comp.sw, comCon::CompGainType(comp.knee),
                                         comCon::StringToIntGain(comp.gain));
}

void BusPage::onCutFrequency(const MessageCtl& msg)
{
    const StrPEQ& eq = busRecord()->eq;
    const bool high = msg.CTL == CTL_EQ_H_FREQ;
    const int key = high ? BusEqPanel::HighPass : BusEqPanel::LowPass;
    const qint32 frequency = high ? eq.hpfFreq : eq.lpfFreq;
    m_widgets.eq->setGQF(key, frequency, 0, 0);
    m_widgets.strip->getPeq()->setGQF(key, frequency, 0, 0);
}

void BusPage::onCutType(const MessageCtl& msg)
{
    const StrPEQ& eq = busRecord()->eq;
    const bool high = msg.CTL == CTL_EQ_H_TYPE;
    const int type = high ? eq.hpfType : eq.lpfType;
    m_widgets.eq->setTyleHL(high ? BusEqPanel::HighPass : BusEqPanel::LowPass, type);
    m_widgets.strip->getPeq()->setHLCutType(high ? 0 : 1, type);
}

void BusPage::onDelay(const MessageCtl& msg)
{
    showDelay(msg.value);
}

void BusPage::onPhase(const MessageCtl&)
{
    showPhase();
}

void BusPage::onDca(const MessageCtl&)
{
    m_widgets.strip->setDCA();
}

// --- Touch areas ---------------------------------------------------------------------

bool BusPage::eventFilter(QObject* watched, QEvent* event)
{
    m_touch.filterPress(watched, event);
    return QWidget::eventFilter(watched, event);
}

void BusPage::registerTouchAreas()
{
    // The delay dials above their buttons take no presses: a press on them
    // reaches the button.
    m_touch.addTouchAreas({
        {m_widgets.delayButton[0], "click", 0, -80, 0, 0},
        {m_widgets.delayButton[1], "click", 0, -80, 0, 0},
        {m_widgets.phase, "click", 0, -20, 0, 0},
    });
    ownTouchAreas();
}
