#include "channels/channelpageframe.h"

#include "channels/channelring.h"
#include "channels/channels_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "devices/comcon_surface.h"
#include "eq/compview.h"
#include "eq/gateview.h"
#include "eq/peqview5.h"
#include "strips/stripitem.h"

#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <iterator>

ChannelPageFrame::ChannelPageFrame(QWidget* parent, const char* logTag, const char* echoTag,
                                   PageEdit::LogCategory category)
    : QWidget(parent), m_editLog{logTag, QtInfoMsg, category}, m_echoLog{echoTag, QtInfoMsg, category}
{
}

void ChannelPageFrame::setUpFrame(const Frame& frame)
{
    m_frame = frame;
    connect(frame.strip, &StripItem::sigSwitchWidonws, this, &ChannelPageFrame::onSelectWidget);
    connect(frame.strip, &StripItem::sigMuteClicked, this, &ChannelPageFrame::MUTE_clicked);
    connect(frame.strip, &StripItem::sigPflClicked, this, &ChannelPageFrame::PFL_clicked);
    connect(frame.strip, &StripItem::sigLRClicked, this, &ChannelPageFrame::LR_clicked);
    // The editors' edits leave the page like its own.
    connect(frame.eq, &PeqView5::sigDataChange, this, &ChannelPageFrame::sigDataChange);
    connect(frame.comp, &CompView::sigDataChange, this, &ChannelPageFrame::sigDataChange);
    if (frame.gate)
        connect(frame.gate, &GateView::sigDataChange, this, &ChannelPageFrame::sigDataChange);
}

QWidget* ChannelPageFrame::shownSubPage() const
{
    return m_frame.stack ? m_frame.stack->currentWidget() : nullptr;
}

bool ChannelPageFrame::showsSpectrum() const
{
    return m_frame.eq && shownSubPage() == m_frame.eq;
}

// --- announcing --------------------------------------------------------------

void ChannelPageFrame::sendSignal(int CTL, int type, int num, int value)
{
    PageEdit::announce(this, PageEdit::message(CTL, type, num, value), m_editLog);
}

void ChannelPageFrame::sendSignal(int CTL, unionCH ch, unionCH target)
{
    PageEdit::announce(this, PageEdit::message(CTL, ch, target));
}

void ChannelPageFrame::sendSignal(int CTL, unionCH ch, const QList<unionCH>& list)
{
    PageEdit::announce(this, PageEdit::message(CTL, ch, list));
}

void ChannelPageFrame::logEcho(const MessageCtl& msg) const
{
    PageEdit::logMessage(msg, m_echoLog);
}

// --- sub-pages ---------------------------------------------------------------

int ChannelPageFrame::shownCode(int num) const
{
    switch (num) {
    case SetupPage:
    case CompPage:
    case SendsPage: return num;
    case GatePage: return m_frame.gate ? GatePage : EqPage;
    default: return EqPage;
    }
}

QWidget* ChannelPageFrame::subPageWidget(int code) const
{
    if (QWidget* own = ownSubPage(code))
        return own;
    switch (code) {
    case SetupPage: return m_frame.setup;
    case GatePage: return m_frame.gate;
    case CompPage: return m_frame.comp;
    case SendsPage: return m_frame.sends;
    default: return m_frame.eq;
    }
}

void ChannelPageFrame::beginSubPage(int num)
{
    m_frame.strip->setWidgetStyleSheet(num);
    m_setupFocus.clear();
    m_sendFocus.clear();
    comCon::setClickParam(-1, -1);
    comCon::CurrentIterface = num;
}

void ChannelPageFrame::showSubPage(unionCH ch, int num)
{
    const int code = shownCode(num);
    // A channel without a record (none shown yet) leaves the editors as they
    // were; the stack still turns to the sub-page asked for.
    if (unsigned char* record = PageEdit::channelRecordBytes(ch))
        fillSubPage(ch, code, *reinterpret_cast<StrCH*>(record));
    m_frame.stack->setCurrentWidget(subPageWidget(code));
}

void ChannelPageFrame::fillSubPage(unionCH ch, int code, StrCH& rec)
{
    if (ownSubPage(code)) {
        initOwnSubPage(ch, code);
        return;
    }
    switch (code) {
    case SetupPage: initSetupPage(); break;
    case GatePage: m_frame.gate->init(ch, reinterpret_cast<unsigned char*>(&rec.gate)); break;
    case CompPage: m_frame.comp->init(ch, reinterpret_cast<unsigned char*>(&rec.comp)); break;
    case SendsPage: initSendsPage(); break;
    default: m_frame.eq->init(ch); break;
    }
}

void ChannelPageFrame::SelectWidget(unionCH ch, int num)
{
    beginSubPage(num);
    showSubPage(ch, num);
}

void ChannelPageFrame::onSelectWidget(TypeNumCH CH, int num)
{
    beginSubPage(num);
    const SendsEvent event = num == SendsPage ? SendsEvent::SendsArea : SendsEvent::OtherArea;
    if (driveSendsOnFaders(event, CH, num))
        return;   // shown when CTL_PAGE comes back
    showSubPage(CH, num);
}

bool ChannelPageFrame::rightBankTakesSends()
{
    const unsigned char bank = comCon::global().rightBankMode;
    return bank == comCon::RIGHT_FX_AUX || bank == comCon::RIGHT_AUX;
}

ChannelPageFrame::FaderSends ChannelPageFrame::sendsAreaFaders(unionCH ch) const
{
    Q_UNUSED(ch)
    return {comCon::FADER_AUX_SENDS, 0};
}

bool ChannelPageFrame::driveSendsOnFaders(SendsEvent event, unionCH ch, int code)
{
    // The faders change to `mode` (and back to bus 0) when they do not show
    // it yet; a rule that starts only from levels applies only while they show
    // levels, a rule of the page's own channels only for those channels while
    // the right bank takes sends.
    struct Rule {
        SendsEvent event;
        int mode;
        bool onlyFromLevels;
        bool ownChannelsOnly;
    };
    const FaderSends sendsArea = sendsAreaFaders(ch);
    const Rule rules[] = {
        {SendsEvent::SendsArea, sendsArea.mode, true, true},
        {SendsEvent::OtherArea, comCon::FADER_LEVELS, false, false},
        {SendsEvent::FxTab, comCon::FADER_FX_SENDS, false, true},
        {SendsEvent::AuxTab, comCon::FADER_AUX_SENDS, false, true},
    };
    const Rule& rule = *std::find_if(std::begin(rules), std::end(rules), [event](const Rule& r) { return r.event == event; });
    StrGlobal& global = comCon::global();
    if (global.faderMode == rule.mode)
        return false;
    if (rule.onlyFromLevels && global.faderMode != comCon::FADER_LEVELS)
        return false;
    if (rule.ownChannelsOnly && !(carriesSendsOnFaders(ch) && rightBankTakesSends()))
        return false;
    global.faderMode = rule.mode;
    global.sendsBus = event == SendsEvent::SendsArea ? sendsArea.bus : 0;
    sendSignal(CTL_PAGE, ch.type, ch.num, code);
    return true;
}

void ChannelPageFrame::initStrip(unionCH ch)
{
    if (const StrCH* record = PageEdit::channelRecord(ch))
        m_frame.strip->init(ch.type, ch.num, *record);
}

// --- strip relays ------------------------------------------------------------

void ChannelPageFrame::MUTE_clicked(TypeNumCH CH)
{
    StrCH* record = PageEdit::channelRecord(CH);
    if (!record)
        return;
    comCon::Shift_SW(&record->mute);
    sendSignal(CTL_MUTE, CurrentCH.type, CurrentCH.num, -1);
}

void ChannelPageFrame::PFL_clicked(TypeNumCH CH)
{
    StrCH* record = PageEdit::channelRecord(CH);
    if (!record)
        return;
    comCon::Shift_SW(&record->pfl);
    sendSignal(CTL_PFL, CurrentCH.type, CurrentCH.num, -1);
}

void ChannelPageFrame::LR_clicked(TypeNumCH val, int num)
{
    StrCH* record = PageEdit::channelRecord(val);
    if (!record || (num != 0 && num != 1))
        return;
    comCon::Shift_SW_Main(num == 0 ? &record->mainL : &record->mainR);
    sendSignal(CTL_TO_MAIN, CurrentCH.type, CurrentCH.num, num);
}

// --- channel ring --------------------------------------------------------------

void ChannelPageFrame::on_toolButton_Left_clicked()
{
    const unionCH next = ChannelRing::left(CurrentCH);
    if (!next.isNone())
        sendSignal(CTL_SELECT_CH, next.type, next.num, -1);
}

void ChannelPageFrame::on_toolButton_Right_clicked()
{
    const unionCH next = ChannelRing::right(CurrentCH);
    if (!next.isNone())
        sendSignal(CTL_SELECT_CH, next.type, next.num, -1);
}

// --- level, spectrum, focus ------------------------------------------------------

void ChannelPageFrame::onHandleLevel(int level)
{
    m_frame.strip->setLevel(level);
    m_frame.comp->updateLevelValue();
}

void ChannelPageFrame::spectrumChanged(const FrequencySpectrum& spectrum)
{
    if (showsSpectrum())
        m_frame.eq->spectrumChanged(spectrum);
}

void ChannelPageFrame::ClearSelect()
{
    QWidget* shown = shownSubPage();
    if (shown == m_frame.setup)
        m_setupFocus.clear();
    else if (shown == m_frame.comp)
        m_frame.comp->ClearSelect();
    else if (m_frame.gate && shown == m_frame.gate)
        m_frame.gate->ClearSelect();
    else if (shown == m_frame.eq)
        m_frame.eq->ClearSelect();
    else if (shown == m_frame.sends)
        m_sendFocus.clear();
}

// --- expansion tabs --------------------------------------------------------------

bool ChannelPageFrame::expansionTabCaptions(int language, QString& a, QString& b) const
{
    switch (language) {
    case 0:
        a = QStringLiteral("To EXA-AUX");
        b = QStringLiteral("To EXB-AUX");
        return true;
    case 1:
    case 2:
        a = QStringLiteral("到接口箱A");
        b = QStringLiteral("到接口箱B");
        return true;
    default: return false;
    }
}

void ChannelPageFrame::showExpand()
{
    QString a;
    QString b;
    if (!expansionTabCaptions(comCon::SysData.language, a, b))
        return;
    hideExpand();   // a second call leaves one tab of each
    m_frame.tabs->insertTab(m_frame.firstExpansionTab, m_frame.expansionA, a);
    m_frame.tabs->insertTab(m_frame.firstExpansionTab + 1, m_frame.expansionB, b);
}

void ChannelPageFrame::hideExpand()
{
    for (QWidget* tab : {m_frame.expansionA, m_frame.expansionB}) {
        const int index = m_frame.tabs->indexOf(tab);
        if (index >= 0)
            m_frame.tabs->removeTab(index);
    }
}

void ChannelPageFrame::setTabItemText(QWidget* page, const QString& text)
{
    const int index = m_frame.tabs->indexOf(page);
    if (index >= 0)
        m_frame.tabs->setTabText(index, text);
}

// --- touch areas -------------------------------------------------------------------

bool ChannelPageFrame::eventFilter(QObject* watched, QEvent* event)
{
    return m_touch.filterPress(watched, event);
}

void ChannelPageFrame::moveEvent(QMoveEvent* event)
{
    Q_UNUSED(event)
    registerTouchAreas(true);
}
