/*
 * Implements what both bus pages share. The constructor routes the send faders to private handlers
 * and sets the delay buttons' encoder targets; setUpBusPage then stores the form's widgets, which
 * every later method reads, and connects the strip and the panels. SelectWidget and showSubPage
 * load the chosen sub-page and bring it to the front. Send faders in the matrix id range are
 * written and announced here, while the others go to the page's overrides. Incoming messages reach
 * routeBusUi, which takes delay and phase before the routes every detail page shares.
 */
#include "buses/buspage.h"

#include "buses/buses_log.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "eq/panels/bus_eq_panel.h"
#include "eq/curves/comp_view.h"
#include "eq/panels/compview.h"
#include "eq/curves/ctouchviewpeq.h"
#include "strips/stripeditorviews.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/cs_dial.h"
#include "widgets/sendfaders.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>


namespace {

// The longest delay a bus keeps, in steps of 1 ms.
constexpr int kMaxDelay = 320;

} // namespace

// The trace tags join the class name and the method, e.g. "MainOutputWindow" gives
// "MainOutputWindow::sendSignal" and "MainOutputWindow::onHandleUI".
BusPage::BusPage(const char* className, QWidget* parent)
    : DetailPage(parent, {(QByteArray(className) + "::sendSignal").constData(), lcBuses},
                 {(QByteArray(className) + "::onHandleUI").constData(), lcBuses}),
      m_touch(this, TouchAreaFilter::Form::Page),
      m_className(className)
{
    connect(sendFaders(), &SendFaders::sigFaderMoved, this, &BusPage::onFaderMoved);
    connect(sendFaders(), &SendFaders::sigFaderPressed, this, &BusPage::onFaderPressed);
    // Balance carries -1 and the delays carry their side, 0 left and 1 right.
    setSetupTargets({
        {BalanceFocus, comCon::ENCODER_BALANCE, -1},
        {DelayLeftFocus, comCon::ENCODER_DELAY, 0},
        {DelayRightFocus, comCon::ENCODER_DELAY, 1},
    });
}

BusPage::~BusPage() = default;

void BusPage::setUpBusPage(const Widgets& widgets)
{
    m_widgets = widgets;
    // The views object gets the strip, both panels and the stack, and setViews takes ownership of
    // it.
    setViews(std::make_unique<StripEditorViews>(m_widgets.strip, m_widgets.eq, m_widgets.comp, m_widgets.stack));
    for (int side = 0; side < 2; ++side) {
        // The dials only show the delay; the encoder sets it.
        m_widgets.delayDial[side]->setMaxMin(kMaxDelay, 0);
        m_widgets.delayDial[side]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    addSetupButton(DelayLeftFocus, m_widgets.delayButton[0]);
    addSetupButton(DelayRightFocus, m_widgets.delayButton[1]);

    setNameButton(m_widgets.nameButton);
    setUpColourBoxes(m_widgets.colourBoxes, m_widgets.swatches);

    StripItem* strip = m_widgets.strip;
    connect(strip, &StripItem::sigSwitchWidonws, this, &BusPage::onSelectWidget);
    // A click for any other channel is dropped; before the first selection toggleSwitch finds no
    // record.
    connect(strip, &StripItem::sigMuteClicked, this, [this](unionCH ch) {
        if (ch == CurrentCH)
            toggleSwitch(CTL_MUTE, &StrCH::mute);
    });
    connect(strip, &StripItem::sigPflClicked, this, [this](unionCH ch) {
        if (ch == CurrentCH)
            toggleSwitch(CTL_PFL, &StrCH::pfl);
    });
    connect(m_widgets.eq, &BusEqPanel::sigDataChange, this, &BusPage::sigDataChange);
    connect(m_widgets.comp, &CompView::sigDataChange, this, &BusPage::sigDataChange);
}

void BusPage::addSetupButton(int id, QToolButton* button)
{
    m_setupFocus.add(id, button);
    // The id is captured per button, so each click aims the encoder at its own SetupFocus target.
    connect(button, &QToolButton::clicked, this, [this, id] { all_Slider_slot(id); });
}

StrCH* BusPage::busRecord() const
{
    return CurrentCH.isNone() ? nullptr : PageEdit::channelRecord(CurrentCH);
}

QString BusPage::delayText(int delay)
{
    // One decimal of the stored number, e.g. 25 gives "25.0ms" and 0 gives "0.0ms".
    return QString::number(delay, 'f', 1) + QStringLiteral("ms");
}

// --- Sub-pages ------------------------------------------------------------------

void BusPage::SelectWidget(unionCH bus, int code)
{
    qCDebug(lcBuses).noquote() << m_className + "::SelectWidget" << int(bus.type) << int(bus.num) << code;
    enterSubPage(code);
    showSubPage(code);
}

void BusPage::showSubPage(int code)
{
    // With no record the EQ and compressor panels are not reloaded, yet the stack still switches;
    // the set-up and send loaders run either way.
    StrCH* record = busRecord();
    QWidget* shown = nullptr;
    switch (code) {
    case SetupSubPage:
        Init_CHSetPage();
        shown = m_widgets.setupPage;
        break;
    case CompSubPage:
        if (record)
            m_widgets.comp->init(CurrentCH, reinterpret_cast<unsigned char*>(&record->comp));
        shown = m_widgets.comp;
        break;
    case SendSubPage:
        Init_CHSendPage();
        shown = m_widgets.sendPage;
        break;
    default:
        if (record)
            m_widgets.eq->init(CurrentCH);
        shown = m_widgets.eq;
        break;
    }
    m_widgets.stack->setCurrentWidget(shown);
}

void BusPage::initStrip(unionCH bus)
{
    // The strip is loaded only for a named bus with a record; otherwise it keeps what it shows.
    if (const StrCH* record = bus.isNone() ? nullptr : PageEdit::channelRecord(bus))
        m_widgets.strip->init(bus.type, bus.num, *record);
}

void BusPage::onSelectWidget(TypeNumCH, int code)
{
    // The strip's own channel argument is ignored: the sub-page opens for the bus shown.
    SelectWidget(CurrentCH, code);
}

void BusPage::ClearSelect()
{
    // What is cleared depends on the widget in front; the set-up page, and anything else, drops
    // the set-up button focus.
    QWidget* front = m_widgets.stack->currentWidget();
    if (front == m_widgets.eq)
        m_widgets.eq->ClearSelect();
    else if (front == m_widgets.comp)
        m_widgets.comp->ClearSelect();
    else if (front == m_widgets.sendPage)
        sendFaders()->clearPressed();
    else
        m_setupFocus.clear();
}

// --- Main-window calls -------------------------------------------------------------

void BusPage::updatePEQ_G(StrPEQ& peq, QList<int>& bands)
{
    qCDebug(lcBuses).noquote() << m_className + "::updatePEQ_G" << bands.size();
    m_widgets.strip->getPeq()->setGQF(peq, bands);
    m_widgets.eq->setGQF(peq, bands);
}

// --- Set-up ------------------------------------------------------------------------

void BusPage::showName()
{
    m_widgets.nameButton->setText(ChannelNaming::shownName(CurrentCH));
}

void BusPage::showDelay(int side)
{
    const StrCH* record = busRecord();
    // The side comes from msg.value through onDelay, so any value but 0 or 1 is ignored.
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

void BusPage::on_toolButton_Phase_clicked()
{
    toggleSwitch(CTL_PHASE, &StrCH::phase);
}

void BusPage::toggleSwitch(int ctl, unsigned char StrCH::*field)
{
    StrCH* record = busRecord();
    if (!record)
        return;
    // The member pointer lets mute, pfl and phase share one path; Shift_SW flips the field in
    // place.
    comCon::Shift_SW(&(record->*field));
    sendSignal(ctl, CurrentCH.type, CurrentCH.num, -1);
}

void BusPage::all_Slider_slot(int id)
{
    qCDebug(lcBuses).noquote() << m_className + "::all_Slider_slot" << id;
    aimEncoderAtSetupButton(id);
}

// --- Sends ---------------------------------------------------------------------------

void BusPage::onFaderMoved(int id, int value)
{
    // Ids outside FirstMatrix to FirstMatrix + Matrices - 1 belong to the page's own sends.
    if (!isMatrix(id)) {
        sendFaderMoved(id, value);
        return;
    }
    // The matrix number is the offset into that range, e.g. id FirstMatrix + 2 names matrix 2.
    const unionCH matrix(CHANNEL_MATRIX, static_cast<unsigned char>(id - FirstMatrix));
    unsigned char* level = CurrentCH.isNone() ? nullptr : PageEdit::sendLevelByte(CurrentCH, matrix);
    if (!level)
        return;
    comCon::storeField(level, value);   // read by the periodic save meanwhile
    // The announcement names the bus as CH and the matrix as CH2, the pair showMatrixSend checks
    // on the way back.
    sendSignal(CTL_SEND_TO_CH, CurrentCH, matrix);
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
    comCon::setClickParam(comCon::ENCODER_MATRIX_SEND, m);
    comCon::setClickCH(CurrentCH, unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(m)));
}

void BusPage::showMatrixSends()
{
    if (CurrentCH.isNone())
        return;
    for (int m = 0; m < Matrices; ++m) {
        if (const unsigned char* level =
                PageEdit::sendLevelByte(CurrentCH, unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(m))))
            sendFaders()->show(FirstMatrix + m, *level);
    }
}

bool BusPage::showMatrixSend(const MessageCtl& msg)
{
    // Once the message is a matrix send of the bus shown, true is returned even if no level byte
    // is found, so the caller tries no other send.
    if (msg.CH != CurrentCH || msg.CH2.type != CHANNEL_MATRIX)
        return false;
    if (const unsigned char* level = CurrentCH.isNone() ? nullptr : PageEdit::sendLevelByte(CurrentCH, msg.CH2))
        sendFaders()->show(FirstMatrix + msg.CH2.num, *level);
    return true;
}

// --- Incoming changes ------------------------------------------------------------------

bool BusPage::routeBusUi(const MessageCtl& msg)
{
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const UiRoute<BusPage> routes[] = {
        {CTL_DELAY, shown, &BusPage::onDelay},
        {CTL_PHASE, shown, &BusPage::onPhase},
    };
    const auto showsBus = [this](const MessageCtl& m) { return namesShownChannel(m, CurrentCH); };
    // Through the short-circuit, routeDetailUi sees the message only when routeUiWhen returns
    // false.
    return routeUiWhen(this, routes, msg, showsBus) || routeDetailUi(msg, showsBus);
}

// The bus pages show the colour boxes again with every name; the channel
// pages leave them as they are.
void BusPage::onName(const MessageCtl&)
{
    const QString name = ChannelNaming::shownName(CurrentCH);
    m_widgets.strip->setName(name);
    m_widgets.nameButton->setText(name);
    showColour();
}

void BusPage::onEqBand(const MessageCtl& msg)
{
    // A band beyond the panel's reads nothing.
    const int band = msg.value;
    // E.g. with bandCount() 31, values 0 to 30 redraw and 31 is dropped.
    if (band < 0 || band >= m_widgets.eq->bandCount())
        return;
    StrPEQ& eq = busRecord()->eq;
    // A one-band list, so only that band is redrawn on the panel and the strip.
    QList<int> bands{band};
    m_widgets.eq->setGQF(eq, bands);
    m_widgets.strip->getPeq()->setGQF(eq, bands);
}

void BusPage::onEqReload(const MessageCtl&)
{
    m_widgets.eq->init(CurrentCH);
    // The strip's curve is rebuilt from the whole EQ with the panel's band count.
    m_widgets.strip->getPeq()->setParam(busRecord()->eq, m_widgets.eq->bandCount());
}

void BusPage::onCompressor(const MessageCtl& msg)
{
    m_widgets.comp->onHandleUI(msg);
    // The panel sees every compressor message; a sidechain change leaves the strip's summary
    // untouched.
    if (msg.CTL == CTL_COMP_SIDECHAIN)
        return;
    const StrCOMP& comp = busRecord()->comp;
    // The strip's summary converts the knee with CompGainType and the gain with StringToIntGain.
    m_widgets.strip->getComp()->setParam(comp.threshold, comp.ratio, comp.sw, comCon::CompGainType(comp.knee),
                                         comCon::StringToIntGain(comp.gain));
}

void BusPage::onDelay(const MessageCtl& msg)
{
    showDelay(msg.value);
}

void BusPage::onPhase(const MessageCtl&)
{
    showPhase();
}

// --- Touch areas ---------------------------------------------------------------------

bool BusPage::eventFilter(QObject* watched, QEvent* event)
{
    m_touch.filterPress(watched, event);
    // filterPress only watches; the base filter's result decides whether the event goes on.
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
