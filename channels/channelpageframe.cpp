/*
 * Implements the frame shared by the channel pages and the effects page: it wires the preview
 * strip, the editors and the send faders to the page, picks and fills the sub-page the stack
 * shows, drives the sends-on-faders mode, relays the strip's buttons as messages, and keeps the
 * send columns in step with the shown channel's record. setUpFrame must run first, because every
 * widget lookup searches the stack held in m_frame. An edit always follows one path: sendByte
 * finds the record byte, comCon::storeField writes it, and sendSignal announces it. A sub-page
 * code the page lacks falls back to the EQ.
 */
#include "channels/channelpageframe.h"

#include "channels/channelring.h"
#include "channels/channels_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/control_fields.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "core/language_text.h"
#include "core/comcon_surface.h"
#include "eq/panels/compview.h"
#include "eq/panels/gateview.h"
#include "eq/panels/peqview5.h"
#include "strips/stripeditorviews.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/cs_slider.h"
#include "widgets/panwin.h"
#include "widgets/sendfaders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <memory>

ChannelPageFrame::ChannelPageFrame(QWidget* parent, const char* logTag, const char* echoTag,
                                   PageEdit::LogCategory category)
    : DetailPage(parent, {logTag, category}, {echoTag, category})
{
    // The matrix faders write the shown channel's matrix send; the others
    // their column's send (sendEnds).
    connect(sendFaders(), &SendFaders::sigFaderMoved, this, [this](int id) {
        // The dispatch looks only at the destination's type, so a matrix column always writes the
        // shown channel's send, even on a page whose sendEnds turns the ends round.
        if (ChDataToMsgData(id).type == CHANNEL_MATRIX)
            onSliderValueMatrixChange(id);
        else
            all_SliderValue_slot(id);
    });
    // Every press goes to one slot. That slot ignores a bus type without a SendFamily row.
    connect(sendFaders(), &SendFaders::sigFaderPressed, this, &ChannelPageFrame::all_SliderPress_slot);
    // Each row names a set-up button id, the encoder target it takes and a third value, which is
    // -1 for MfButton and 0 for the others.
    setSetupTargets({
        {MfButton, comCon::ENCODER_INPUT_FEEDBACK, -1},
        {PanButton, comCon::ENCODER_PAN, 0},
        {DelayButton, comCon::ENCODER_DELAY, 0},
    });
}

void ChannelPageFrame::setUpFrame(const Frame& frame)
{
    // This assignment must come before the lookups below: named() searches from m_frame.stack
    // through subPageRoot().
    m_frame = frame;
    // setViews takes ownership of the views through the unique_ptr.
    setViews(std::make_unique<StripEditorViews>(frame.strip, frame.eq, frame.comp, frame.stack));
    connect(frame.strip, &StripItem::sigSwitchWidonws, this, &ChannelPageFrame::onSelectWidget);
    connect(frame.strip, &StripItem::sigMuteClicked, this, &ChannelPageFrame::MUTE_clicked);
    connect(frame.strip, &StripItem::sigPflClicked, this, &ChannelPageFrame::PFL_clicked);
    connect(frame.strip, &StripItem::sigLRClicked, this, &ChannelPageFrame::LR_clicked);
    // The editors' edits leave the page like its own.
    connect(frame.eq, &PeqView5::sigDataChange, this, &ChannelPageFrame::sigDataChange);
    connect(frame.comp, &CompView::sigDataChange, this, &ChannelPageFrame::sigDataChange);
    // A null gate is allowed; shownCode and ClearSelect check it the same way.
    if (frame.gate)
        connect(frame.gate, &GateView::sigDataChange, this, &ChannelPageFrame::sigDataChange);
    // Each lookup searches only the stack's children, so the strip's captions of the same name are
    // never found. A form without a widget leaves its member null.
    setNameButton(named<QAbstractButton>(QStringLiteral("toolButton_Key")));
    m_phaseButton = named<QToolButton>(QStringLiteral("toolButton_Phase"));
    m_panButton = named<QAbstractButton>(QStringLiteral("toolButton_Pan_MAIN"));
    m_panBar = named<PanWin>(QStringLiteral("widget_PAN_MAIN"));
    m_mainButtons[0] = named<QToolButton>(QStringLiteral("toolButton_Send_L"));
    m_mainButtons[1] = named<QToolButton>(QStringLiteral("toolButton_Send_R"));
    // The main buttons toggle the channel's assignment (0 / 190); a form
    // without them (the effects page) has nothing to connect.
    for (int side = 0; side < 2; ++side) {
        // A null entry is skipped, so toggleMain is reachable only through buttons the form has.
        if (m_mainButtons[side])
            connect(m_mainButtons[side], &QAbstractButton::clicked, this, [this, side] { toggleMain(side); });
    }
}

QWidget* ChannelPageFrame::shownSubPage() const
{
    // Null before setUpFrame has run.
    return m_frame.stack ? m_frame.stack->currentWidget() : nullptr;
}

// --- sub-pages ---------------------------------------------------------------

int ChannelPageFrame::shownCode(int num) const
{
    // Maps a number to a code. On a page without a gate, 1 gives EqPage (2). An unknown number
    // such as 7 also gives EqPage.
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
    // A page's own sub-page wins over the frame's widget for the same code.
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

void ChannelPageFrame::showSubPage(unionCH ch, int num)
{
    // The record is checked, but the stack turns in either case, so a sub-page can show stale
    // editor contents.
    const int code = shownCode(num);
    // A channel without a record (none shown yet) leaves the editors as they
    // were; the stack still turns to the sub-page asked for.
    if (unsigned char* record = PageEdit::channelRecordBytes(ch))
        fillSubPage(ch, code, *reinterpret_cast<StrCH*>(record));
    m_frame.stack->setCurrentWidget(subPageWidget(code));
}

void ChannelPageFrame::fillSubPage(unionCH ch, int code, StrCH& rec)
{
    // An own sub-page fills itself from `ch`; the frame's record is not passed on.
    if (ownSubPage(code)) {
        initOwnSubPage(ch, code);
        return;
    }
    switch (code) {
    case SetupPage: initSetupPage(); break;
    // The gate and compressor editors get pointers into the record's own bytes, not copies of
    // them.
    case GatePage: m_frame.gate->init(ch, reinterpret_cast<unsigned char*>(&rec.gate)); break;
    case CompPage: m_frame.comp->init(ch, reinterpret_cast<unsigned char*>(&rec.comp)); break;
    case SendsPage: initSendsPage(); break;
    default: m_frame.eq->init(ch); break;
    }
}

// This path sends no message and leaves the sends-on-faders mode alone. Echoes use it.
void ChannelPageFrame::SelectWidget(unionCH ch, int num)
{
    enterSubPage(num);
    showSubPage(ch, num);
}

void ChannelPageFrame::onSelectWidget(TypeNumCH CH, int num)
{
    enterSubPage(num);
    // Only the sends area counts as SendsArea; every other strip area is OtherArea.
    const SendsEvent event = num == SendsPage ? SendsEvent::SendsArea : SendsEvent::OtherArea;
    // When a mode change was announced, the stack stays as it is until the echo arrives.
    if (driveSendsOnFaders(event, CH, num))
        return;   // shown when CTL_PAGE comes back
    showSubPage(CH, num);
}

bool ChannelPageFrame::rightBankTakesSends()
{
    // Only the two sends modes count; any other bank mode keeps the faders off sends.
    const unsigned char bank = comCon::loadField(&comCon::global().rightBankMode);
    return bank == comCon::RIGHT_FX_AUX || bank == comCon::RIGHT_AUX;
}

ChannelPageFrame::FaderSends ChannelPageFrame::sendsAreaFaders(unionCH ch) const
{
    // The default ignores `ch`: AUX sends on bus 0.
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
    // There is one row for each of the four SendsEvent values, so the search always finds a row to
    // dereference.
    const Rule& rule = *std::find_if(std::begin(rules), std::end(rules), [event](const Rule& r) { return r.event == event; });
    StrGlobal& global = comCon::global();
    // Example: faders at levels, a tap on an own channel's sends area while the right bank is
    // RIGHT_AUX. The mode becomes FADER_AUX_SENDS, sendsBus becomes 0, CTL_PAGE goes out with code
    // 4, and the result is true. Had the faders already carried AUX sends, the result would be
    // false and the sub-page would show at once.
    if (comCon::loadField(&global.faderMode) == rule.mode)
        return false;
    if (rule.onlyFromLevels && comCon::loadField(&global.faderMode) != comCon::FADER_LEVELS)
        return false;
    if (rule.ownChannelsOnly && !(carriesSendsOnFaders(ch) && rightBankTakesSends()))
        return false;
    comCon::storeField(&global.faderMode, rule.mode);
    // Every rule except the sends area's resets the bus to 0.
    comCon::storeField(&global.sendsBus, event == SendsEvent::SendsArea ? sendsArea.bus : 0);
    sendSignal(CTL_PAGE, ch.type, ch.num, code);
    return true;
}

void ChannelPageFrame::initStrip(unionCH ch)
{
    // Without a record the strip keeps what it showed.
    if (const StrCH* record = PageEdit::channelRecord(ch))
        m_frame.strip->init(ch.type, ch.num, *record);
}

// --- strip relays ------------------------------------------------------------

void ChannelPageFrame::MUTE_clicked(TypeNumCH CH)
{
    // The toggle goes into the record of the strip's channel `CH`, while the message names
    // CurrentCH.
    StrCH* record = PageEdit::channelRecord(CH);
    if (!record)
        return;
    // Shift_SW flips the byte in place. The message carries no value, so its last field is -1.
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
    // Only sides 0 (left) and 1 (right) exist; any other `num` does nothing.
    if (!record || (num != 0 && num != 1))
        return;
    comCon::Shift_SW_Main(num == 0 ? &record->mainL : &record->mainR);
    sendSignal(CTL_TO_MAIN, CurrentCH.type, CurrentCH.num, num);
}

// --- channel ring --------------------------------------------------------------

void ChannelPageFrame::on_toolButton_Left_clicked()
{
    // At the end of the ring there is no neighbour and nothing is sent. Otherwise the page changes
    // only when CTL_SELECT_CH echoes back.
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

// --- focus -------------------------------------------------------------------------

void ChannelPageFrame::ClearSelect()
{
    // Only the focus of the sub-page shown now is cleared.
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
        sendFaders()->clearPressed();
}

// --- expansion tabs --------------------------------------------------------------

QVector<PageCaption> ChannelPageFrame::expansionTabCaptions() const
{
    // Two rows, expansion A then B, with captions for languages 0-2. The tab bar is their host.
    return {{m_frame.expansionA, QStringLiteral("To EXA-AUX"), QStringLiteral("到接口箱A"), QStringLiteral("到接口箱A"),
             m_frame.tabs},
            {m_frame.expansionB, QStringLiteral("To EXB-AUX"), QStringLiteral("到接口箱B"), QStringLiteral("到接口箱B"),
             m_frame.tabs}};
}

void ChannelPageFrame::showExpand()
{
    const QVector<PageCaption> captions = expansionTabCaptions();
    const int language = comCon::SysData.language;
    // In a language beyond 2, the caption is null and the tabs stay out. The same happens when an
    // override returns a row count other than two.
    if (captions.size() != 2 || captions.at(0).text(language).isNull())
        return;
    hideExpand();   // a second call leaves one tab of each
    // A goes back in at firstExpansionTab, and B right after it.
    m_frame.tabs->insertTab(m_frame.firstExpansionTab, m_frame.expansionA, captions.at(0).text(language));
    m_frame.tabs->insertTab(m_frame.firstExpansionTab + 1, m_frame.expansionB, captions.at(1).text(language));
}

void ChannelPageFrame::hideExpand()
{
    for (QWidget* tab : {m_frame.expansionA, m_frame.expansionB}) {
        const int index = m_frame.tabs->indexOf(tab);
        // indexOf gives -1 for a tab already taken out, so it is skipped.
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
    // The filter's answer decides whether the press stops here.
    return m_touch.filterPress(watched, event);
}

void ChannelPageFrame::moveEvent(QMoveEvent* event)
{
    Q_UNUSED(event)
    if (m_touch.markPlaced())
        registerTouchAreas(true);
}

// --- send columns ----------------------------------------------------------------

namespace {

// What a press on a send fader of each family aims the encoder at, and the
// sends-on-faders mode in which it also moves the faders to its bus.
struct SendFamily {
    unsigned char busType;
    int encoderType;
    // Chooses whether setClickParam gets the column id or the bus number.
    bool controlIsId;   // the effect sends give their id, the others the bus number
    int faderMode;      // -1: the faders never carry this family
};

// Returns a pointer into the static table, or null for a bus type without a row.
const SendFamily* sendFamily(unsigned char busType)
{
    static const SendFamily families[] = {
        {CHANNEL_FX, comCon::ENCODER_FX_SEND, true, comCon::FADER_FX_SENDS},
        {CHANNEL_AUX, comCon::ENCODER_AUX_SEND, false, comCon::FADER_AUX_SENDS},
        {CHANNEL_SLAVE_A_AUX, comCon::ENCODER_AUX_SEND, false, -1},
        {CHANNEL_SLAVE_B_AUX, comCon::ENCODER_AUX_SEND, false, -1},
        {CHANNEL_MATRIX, comCon::ENCODER_MATRIX_SEND, false, -1},
        {CHANNEL_MAIN, comCon::ENCODER_MAIN_SEND, true, -1},
    };
    for (const SendFamily& family : families) {
        if (family.busType == busType)
            return &family;
    }
    return nullptr;
}

// The send ids in the order a caption refresh walks them: AUX, effect,
// expansion A, expansion B.
struct IdRun {
    int first;
    int count;
};
// Each run is the first ChannelIndex of a type and the count from its layout. Matrix ids are not
// in any run.
constexpr IdRun idRun(unsigned char type)
{
    return {comCon::firstChannelIndex(type), comCon::layoutOf(type).count};
}
constexpr IdRun kRefreshOrder[] = {idRun(CHANNEL_AUX), idRun(CHANNEL_FX), idRun(CHANNEL_SLAVE_A_AUX),
                                   idRun(CHANNEL_SLAVE_B_AUX)};

} // namespace

void ChannelPageFrame::addSendColumns(const QVector<SendColumn>& columns)
{
    // Every column joins the send faders. Only a column with a pre/post button enters m_prePost
    // and the button group.
    for (const SendColumn& column : columns) {
        sendFaders()->add(column.id, column.fader, column.level);
        if (column.prePost) {
            m_prePost.insert(column.id, column.prePost);
            addSendButton(column.id, column.prePost);
        }
    }
}

void ChannelPageFrame::addSendButton(int id, QAbstractButton* button)
{
    // The group is created on the first button. It is not exclusive, so each pre/post switch
    // toggles on its own. idClicked passes the id given to addButton.
    if (!m_sendButtons) {
        m_sendButtons = new QButtonGroup(this);
        m_sendButtons->setExclusive(false);
        connect(m_sendButtons, &QButtonGroup::idClicked, this, &ChannelPageFrame::allButtonSlot);
    }
    m_sendButtons->addButton(button, id);
}

ChannelPageFrame::SendEnds ChannelPageFrame::sendEnds(int id) const
{
    // Ends go from the shown channel to the column's destination.
    return {CurrentCH, ChDataToMsgData(id)};
}

unsigned char* ChannelPageFrame::sendByte(unionCH from, unionCH to, bool prePost)
{
    unsigned char* record = PageEdit::channelRecordBytes(from);
    // A `to` whose index checkedChannelIndex rejects gives null before any offset is computed.
    if (!record || comCon::checkedChannelIndex(to) < 0)
        return nullptr;
    // Matrix and main sends have no pre/post byte, so asking for one gives null.
    if (to.type == CHANNEL_MATRIX)
        return prePost ? nullptr : PageEdit::sendLevelByte(from, to);
    if (to.type == CHANNEL_MAIN)
        return prePost ? nullptr : &reinterpret_cast<StrCH*>(record)->mainL;
    MessageCtl send;
    send.CH = from;
    send.CH2 = to;
    // Example: `to` = AUX 3 with prePost false gives CTL_TO_AUX_VOL. controlFieldSpan then locates
    // the byte, and its offset is added to the record's base.
    const int kind = prePost ? CTL_SEND_SW : to.type == CHANNEL_FX ? CTL_TO_FX_VOL : CTL_TO_AUX_VOL;
    const comCon::FieldSpan span = comCon::controlFieldSpan(kind, send);
    return span.valid() ? record + span.offset : nullptr;
}

int ChannelPageFrame::sendLevelKind(unionCH) const
{
    // The default kind is CTL_SEND_TO_CH; pages whose sends travel otherwise override it.
    return CTL_SEND_TO_CH;
}

void ChannelPageFrame::setSliderValue(int id, int level)
{
    sendFaders()->show(id, level);
}

void ChannelPageFrame::setSliderStyle(int id, const QString& style)
{
    sendFaders()->setStyle(id, style);
}

int ChannelPageFrame::ToAuxValue(int id) const
{
    return sendFaders()->value(id);
}

QString ChannelPageFrame::prePostText(bool pre, int language)
{
    switch (language) {
    // Languages 1 and 2 differ only in their "after" text. Any other language gets an empty
    // caption.
    case 0: return pre ? QStringLiteral("Pre") : QStringLiteral("Post");
    case 1: return pre ? QStringLiteral("推子前") : QStringLiteral("推子后");
    case 2: return pre ? QStringLiteral("推子前") : QStringLiteral("推子後");
    default: return QString();
    }
}

void ChannelPageFrame::setPostText(int id, int value)
{
    QAbstractButton* button = m_prePost.value(id);
    if (!button)
        return;
    // Any non-zero byte counts as Pre, 0 as Post.
    button->setText(prePostText(value != 0, comCon::SysData.language));
    setPostStyle(id, QLatin1String(value != 0 ? comCon::StyleOn : comCon::StyleOff));
}

void ChannelPageFrame::setPostStyle(int id, const QString& style)
{
    comCon::setStyleSheetIfChanged(m_prePost.value(id), style);
}

void ChannelPageFrame::refreshSendTexts()
{
    // The runs are walked in AUX, effect, expansion A, expansion B order. Each id is read from the
    // shown channel through sendByte(to), not through sendEnds.
    for (const IdRun& run : kRefreshOrder) {
        for (int id = run.first; id < run.first + run.count; ++id) {
            const unionCH to = ChDataToMsgData(id);
            // An id without a button or without a fader skips that half.
            if (m_prePost.contains(id)) {
                if (const unsigned char* prePost = sendByte(to, true))
                    setPostText(id, *prePost);
            }
            if (sendFaders()->contains(id)) {
                if (const unsigned char* level = sendByte(to))
                    setSliderValue(id, *level);
            }
        }
    }
}

void ChannelPageFrame::refreshSendColumn(int id)
{
    if (!sendFaders()->contains(id))
        return;
    // Unlike refreshSendTexts, this reads through sendEnds, so a page that turns the ends round
    // shows the other channel's byte.
    const SendEnds ends = sendEnds(id);
    if (m_prePost.contains(id)) {
        if (const unsigned char* prePost = sendByte(ends.from, ends.to, true))
            setPostText(id, *prePost);
    }
    if (const unsigned char* level = sendByte(ends.from, ends.to, false))
        setSliderValue(id, *level);
}

void ChannelPageFrame::refreshSendColumns()
{
    // Only registered fader ids are walked.
    for (int id : sendFaders()->ids())
        refreshSendColumn(id);
}

void ChannelPageFrame::all_SliderValue_slot(int id)
{
    CS_Slider* fader = sendFaders()->fader(id);
    const SendEnds ends = sendEnds(id);
    // No fader, no record, or an out-of-range destination leaves the record untouched.
    unsigned char* level = fader ? sendByte(ends.from, ends.to, false) : nullptr;
    if (!level)
        return;
    // The control core reads the level for the small screens at the same time.
    comCon::storeField(level, fader->value());
    // A main send writes mainL, so it is announced as side 0.
    if (ends.to.type == CHANNEL_MAIN)
        sendSignal(CTL_TO_MAIN, ends.from.type, ends.from.num, 0);
    else
        sendSignal(sendLevelKind(ends.to), ends.from, ends.to);
}

void ChannelPageFrame::onSliderValueMatrixChange(int id)
{
    CS_Slider* fader = sendFaders()->fader(id);
    const unionCH to = ChDataToMsgData(id);
    // Nothing while no channel is shown: sendByte finds no record.
    unsigned char* level = fader && to.type == CHANNEL_MATRIX ? sendByte(to) : nullptr;
    if (!level)
        return;
    comCon::storeField(level, fader->value());   // read by the periodic save meanwhile
    // The message goes from CurrentCH, the same channel sendByte(to) wrote.
    sendSignal(CTL_SEND_TO_CH, CurrentCH, to);
}

void ChannelPageFrame::all_SliderPress_slot(int id)
{
    const SendEnds ends = sendEnds(id);
    const unionCH to = ends.to;
    const SendFamily* family = sendFamily(to.type);
    // The press is ignored for an id without a fader or for a bus type without a family.
    if (!sendFaders()->contains(id) || !family)
        return;
    sendFaders()->markPressed(id);
    // The click type first: it clears the focus channels.
    comCon::setClickParam(family->encoderType, family->controlIsId ? id : to.num);
    comCon::setClickCH(ends.from, to);
    // The faders follow the pressed bus only when they carry its family, and
    // never while the right bank shows DCAs: an AUX press while they carry
    // effect sends would aim them at effect returns that do not exist.
    StrGlobal& global = comCon::global();
    // A family whose faderMode is -1 never moves the bus.
    if (sendPressMovesFaders() && family->faderMode >= 0 && comCon::loadField(&global.faderMode) == family->faderMode
        && comCon::loadField(&global.rightBankMode) != comCon::RIGHT_DCA)
        comCon::storeField(&global.sendsBus, to.num);
}

void ChannelPageFrame::allButtonSlot(int id)
{
    const unionCH to = ChDataToMsgData(id);
    // An effect return's button opens that channel instead of toggling a switch.
    if (to.type == CHANNEL_FX && comCon::checkedChannelIndex(to) >= 0) {
        // Opens the effect return's page.
        sendSignal(CTL_SELECT_CH, to.type, to.num, -1);
        return;
    }
    // Only ids with a pre/post button reach the toggle.
    unsigned char* prePost = m_prePost.contains(id) ? sendByte(to, true) : nullptr;
    if (!prePost)
        return;
    comCon::Shift_SW(prePost);
    // The message names the shown channel and the destination; the byte's new value is not in it.
    sendSignal(CTL_SEND_SW, CurrentCH, to);
}

void ChannelPageFrame::toggleMain(int side)
{
    // Unlike LR_clicked, this always acts on CurrentCH.
    StrCH* record = PageEdit::channelRecord(CurrentCH);
    if (!record)
        return;
    comCon::Shift_SW_Main(side == 0 ? &record->mainL : &record->mainR);
    sendSignal(CTL_TO_MAIN, CurrentCH.type, CurrentCH.num, side);
}

// --- captions -------------------------------------------------------------------------

QObject* ChannelPageFrame::subPageRoot() const
{
    // With the stack as the root, lookups find only sub-page widgets. Before setUpFrame it is null
    // and every lookup gives null.
    return m_frame.stack;
}

const QVector<PageCaption>& ChannelPageFrame::sharedCaptions()
{
    // The list is built once and cached. If no row's widget was found, the list stays empty and is
    // rebuilt on the next call.
    if (!m_sharedCaptions.isEmpty())
        return m_sharedCaptions;
    struct Row {
        const char* name;
        LanguageText text;
    };
    // Each row carries its captions for languages 0, 1 and 2.
    static const Row rows[] = {
        {"label_CH_Name_title", {"  Channel name :", "  通道名称 :", "  通道名稱 :"}},
        {"label_CH_BaCl_title", {"  Channel color :", "  通道颜色 :", "  通道顏色 :"}},
        {"toolButton_CH_Name_default", {"Default", "默认", "默認"}},
        {"radioButton_color0", {" Default", " 默认", " 默認"}},
        {"label_CHSet", {"SETUP", "通道设置", "通道設置"}},
        {"tab_ToAux", {"To AUX", "到辅助输出", "到輔助輸出"}},
        {"tab_Matrix", {"To Matrix", "到矩阵", "到矩陣"}},
        {"tab_EXA_AUX", {"To Expand A", "到接口箱A", "到接口箱A"}},
        {"tab_EXB_AUX", {"To Expand B", "到接口箱B", "到接口箱B"}},
    };
    for (const Row& row : rows) {
        QWidget* widget = named<QWidget>(QLatin1String(row.name));
        if (!widget)
            continue;
        // A send tab's caption sits on the tab bar; an expansion tab taken
        // out keeps none.
        const bool tab = QLatin1String(row.name).startsWith(QLatin1String("tab_"));
        m_sharedCaptions.append(
            {widget, row.text.in(0), row.text.in(1), row.text.in(2), tab ? m_frame.tabs : nullptr});
    }
    // Titles run from 1 to Matrices. Example: n = 3 gives "Matrix3" in language 0, with no tab
    // host.
    for (int n = 1; n <= Matrices; ++n) {
        if (QWidget* title = named<QWidget>(QStringLiteral("label_T_Matrix_%1").arg(n)))
            m_sharedCaptions.append({title, QStringLiteral("Matrix%1").arg(n), QStringLiteral("矩阵%1").arg(n),
                                     QStringLiteral("矩陣%1").arg(n)});
    }
    return m_sharedCaptions;
}

void ChannelPageFrame::SetText()
{
    if (nameButton())
        nameButton()->setText(ChannelNaming::shownName(CurrentCH));
    const int language = comCon::SysData.language;
    PageCaptions::write(sharedCaptions(), language);
    PageCaptions::write(ownCaptions(language), language);
    writeTextTableCaptions();
    // This runs last, so the pre/post captions follow the language just written.
    refreshSendTexts();
}

void ChannelPageFrame::writeSendTitle()
{
    // The text comes from the shared text table by index and follows the language the table holds.
    PageCaptions::setText(named<QWidget>(QStringLiteral("label_SEND")), comCon::set_text(47));
}

void ChannelPageFrame::writePanTitle()
{
    // Two table entries joined by one space.
    PageCaptions::setText(named<QWidget>(QStringLiteral("label_PAN_MAIN")),
                          comCon::set_text(24) + QLatin1Char(' ') + comCon::set_text(11));
}

void ChannelPageFrame::writePhaseTitle()
{
    PageCaptions::setText(named<QWidget>(QStringLiteral("label_Phase")), comCon::set_text(23));
}

void ChannelPageFrame::writeAuxTitles()
{
    const QString aux = comCon::set_text(6);
    const struct {
        const char* prefix;
        int count;
    } rows[] = {{"label_A%1", 12}, {"label_EXA_A%1", 8}, {"label_EXB_A%1", 8}};
    // Written at every channel shown: a search of the sub-pages by name for
    // each title cost more than writing them.
    int titles = 0;
    for (const auto& row : rows)
        titles += row.count;
    // 12 + 8 + 8 = 28 slots. resize keeps the labels already found from earlier calls.
    m_auxTitles.resize(titles);
    int title = 0;
    for (const auto& row : rows) {
        for (int n = 1; n <= row.count; ++n, ++title) {
            QPointer<QWidget>& label = m_auxTitles[title];
            // Looks up by name only while the slot is null; a QPointer also becomes null if its
            // label is destroyed.
            if (!label)
                label = named<QWidget>(QString::fromLatin1(row.prefix).arg(n));
            // Example: the third row at n = 2 is slot 21, label "label_EXB_A2", with the AUX text
            // followed by "2".
            PageCaptions::setText(label, aux + QString::number(n));
        }
    }
}
