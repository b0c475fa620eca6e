/*
 * Implements the channel strip every kind shares. setUpForm looks up the form's widgets by object
 * name once, init fills them from a channel's record, and the setters repaint single parts
 * afterwards. The kind's StripKind data picks several things: which areas take taps, which bars
 * show which send targets, and which captions appear. It also decides whether sends come from the
 * channel's own record or from each target's record. Taps on areas, mute, PFL and L/R become
 * signals carrying the channel shown. init must follow setUpForm, since every fill step uses the
 * pointers it stores.
 */
#include "strips/stripitem.h"

#include "strips/strips_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "eq/curves/comp_view.h"
#include "eq/curves/ctouchviewpeq.h"
#include "eq/curves/gate_view.h"
#include "widgets/applicationlook.h"
#include "widgets/dlabel.h"
#include "widgets/dlevelbarview.h"
#include "widgets/button_styles.h"
#include "widgets/dwidget.h"
#include "widgets/meterscale.h"
#include "widgets/pagecaptions.h"
#include "widgets/panwin.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/zmprogressbar.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

const char* const StripItem::AreaNormal =
    "QWidget{    border-top:2px solid rgb(0,0,0);    border-bottom:2px solid rgb(0,0,0);}";
const char* const StripItem::AreaHighlight =
    "QWidget{    border:2px solid rgb(0,0,255);    background-color: rgb(44, 91, 107); }";
const char* const StripItem::LampRed =
    "QLabel{    background-color: rgb(255, 0, 0);    border:1px solid rgb(0,0,0);    border-radius:17px;}";
const char* const StripItem::LampGrey =
    "QLabel{    background-color: rgb(39, 39, 39);    border:1px solid rgb(0,0,0);    border-radius:17px;}";
const char* const StripItem::AutoMixOff =
    "QLabel{    border:1px solid rgb(74, 75, 67);    color: rgb(255, 255, 255);    background-color: rgb(39, 39, 39);    "
    "border-radius:17px;}";
const char* const StripItem::AutoMixOn =
    "QLabel{    border:1px solid rgb(74, 75, 67);    color: rgb(255, 255, 255);    "
    "background-color: rgba(197, 115, 33, 255);    border-radius:17px;}";
const char* const StripItem::FxModeUnlit = "QLabel{    background-image: url(:/new/prefix1/image/FXMODE_OFF.png);}";
const char* const StripItem::FxModeLit =
    "QLabel{    border:2px solid rgb(0,0,255);    background-image: url(:/new/prefix1/image/FXMODE_ON.png);}";

namespace {

// The gain ring spans -32 to 10 and shows -30 until init passes a channel's gain through setGain.
constexpr double kGainRingLow = -32.0;
constexpr double kGainRingHigh = 10.0;
constexpr double kGainRingStart = -30.0;
// Send bars are fed raw record bytes, on a 0 to 250 scale.
constexpr int kSendSteps = 250;
// Only this exact phantom value lights the 48V lamp red; every other value, nonzero ones included,
// shows grey.
constexpr int kPhantomOn = 127;
constexpr int kDcaGroups = 16;
constexpr int kBluetoothSource = 3;
constexpr int kGateRange = 100;   // the miniature gate's fixed range

// The record byte of a bus's send from an input: the bus family's first send
// byte plus the bus number; -1 for a type that is no AUX bus.
int busSendOffset(unionCH bus)
{
    switch (bus.type) {
    // For AUX 3, byte 47 + 3 = 50 of each input's record holds the send to it.
    case CHANNEL_AUX: return 47 + bus.num;
    case CHANNEL_SLAVE_A_AUX: return 98 + bus.num;
    case CHANNEL_SLAVE_B_AUX: return 114 + bus.num;
    default: return -1;
    }
}

// Lets a kind's bar offsets and the bus send offsets index a record byte by byte.
const unsigned char* bytesOf(const StrCH* record)
{
    return reinterpret_cast<const unsigned char*>(record);
}

} // namespace

StripItem::StripItem(const StripKind& kind, QWidget* parent) : QWidget(parent), m_kind(kind) {}

StripItem::~StripItem() = default;

void StripItem::setUpForm()
{
    // part yields null when the form has no child of that name and type; the parts asserted below
    // are required, and the rest are null-checked wherever they are used.
    m_panel = part<QWidget>("widget");
    m_header = part<QFrame>("frame_CH");
    m_level = part<DLevelBarView>("widget_level_L");
    m_title = part<QLabel>("label_Title");
    m_pan = part<PanWin>("widget_PAN");
    m_name = part<DLabel>("label_name");
    // Area index 0 is widget_CH_1, so index k finds widget_CH_{k+1}.
    for (int area = 0; area < StripKind::kAreas; ++area)
        m_areas[area] = part<DWidget>(qPrintable(QStringLiteral("widget_CH_%1").arg(area + 1)));
    m_gain = part<QRoundProgressBar>("widget_GAIN");
    m_48V = part<QLabel>("label_48V");
    m_autoMixX = part<QLabel>("label_AutoMix_X");
    m_autoMixY = part<QLabel>("label_AutoMix_Y");
    m_dca = part<QLabel>("label_DCA");
    m_fxMode = part<QLabel>("label_FXMode");
    m_gate = part<GATE_VIEW>("widget_GATE");
    m_peq = part<CTouchViewPEQ>("widget_PEQ");
    m_comp = part<COMP_VIEW>("widget_COMP");
    m_left = part<QToolButton>("toolButton_L");
    m_right = part<QToolButton>("toolButton_R");
    m_mute = part<QToolButton>("toolButton_MUTE");
    m_pfl = part<QToolButton>("toolButton_PFL");
    // m_bars keeps the kind's bar order, which lets bar() map a kind index straight to its widget.
    for (const StripBar& bar : m_kind.bars)
        m_bars.append(part<ZMProgressbar>(bar.object));
    Q_ASSERT(m_header && m_level && m_title && m_name && m_dca && m_peq && m_comp && m_mute && m_pfl);
    Q_ASSERT(!m_bars.contains(nullptr));

    // Names are shown as they were typed, never as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_name->setTextFormat(Qt::PlainText);

    // eventFilter returns false, so every header event still reaches the header.
    m_header->installEventFilter(this);

    // The set-up area's gear, of the strips that have one: its picture is
    // drawn far larger than the label shows it.
    if (auto* gear = part<QLabel>("label"))
        gear->setPixmap(ApplicationLook::fittedPicture(QStringLiteral(":/new/prefix1/image/SysSet.png"), gear->size()));

    if (m_gain)
        m_gain->setRange(kGainRingLow, kGainRingHigh);

    m_level->setDistributionColor(70, 90);
    m_level->setBarSize(4);
    m_level->setBarSpace(1);
    m_level->setValue(-100, 0);
    m_level->setBarTransparent(120);
    m_level->setOrientation(1);
    setConsoleMeterScale(m_level);
    // Fed every few milliseconds: a change must not repaint the header under it.
    m_level->setOpaqueOverParent(true);

    // Taps on the pan display fall through to the area beneath it.
    if (m_pan)
        m_pan->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The miniature EQ gets the same set-up as the gate and compressor below: no touch, brief
    // curve, dark background, white table colour.
    m_peq->setTouch(false);
    m_peq->setBriefCurve(true);
    m_peq->setBackgroundColor(QColor(39, 39, 39));
    m_peq->setTableColor(Qt::white);

    if (m_gain)
        m_gain->setValue(kGainRingStart);

    // A form without a gate skips it through the null check.
    for (DynamicsCurveView* view : {static_cast<DynamicsCurveView*>(m_gate), static_cast<DynamicsCurveView*>(m_comp)}) {
        if (!view)
            continue;
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setBriefCurve(true);
        view->setBackgroundColor(QColor(39, 39, 39));
        view->setTableColor(Qt::white);
    }

    // Only areas that exist and have an id get the press/release look and the click signal; the
    // rest stay inert.
    for (int area = 0; area < StripKind::kAreas; ++area) {
        if (!m_areas[area] || m_kind.areaIds[area] == StripKind::kNoArea)
            continue;
        connect(m_areas[area], &DWidget::sigMouseEvent, this, &StripItem::onSelectStyle);
        connect(m_areas[area], &DWidget::sigClicked, this, &StripItem::onClicked);
    }
    connect(m_mute, &QToolButton::clicked, this, &StripItem::MUTEClicked);
    connect(m_pfl, &QToolButton::clicked, this, &StripItem::PFLClicked);
    if (m_left && m_right) {
        connect(m_left, &QToolButton::clicked, this, &StripItem::LClicked);
        connect(m_right, &QToolButton::clicked, this, &StripItem::RClicked);
    }

    m_flashTimer = new QTimer(this);
    m_flashTimer->setObjectName(QStringLiteral("flashTimer"));
    // Single-shot and restarted by each setFaderVol, so the name comes back kFlashMs after the
    // last level change, not the first.
    m_flashTimer->setSingleShot(true);
    connect(m_flashTimer, &QTimer::timeout, this, &StripItem::onTimerFaderVol);

    // The L and R buttons only show the assignment: a touch on them lands on
    // the send area below.
    for (QToolButton* button : {m_left, m_right})
        if (button)
            button->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (ZMProgressbar* bar : qAsConst(m_bars)) {
        bar->setRange(0, kSendSteps);
        bar->setOrientation(Qt::Horizontal);
        bar->setColor(QColor(50, 50, 50), QColor(0, 85, 255));
    }
}

bool StripItem::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched)
    Q_UNUSED(event)
    return false;
}

const StrCH* StripItem::liveRecord() const
{
    // A negative index means the channel has no record, and without the image (UserData null)
    // there is none either; both cases return null.
    const int index = comCon::checkedChannelIndex(m_ch);
    if (index < 0 || !comCon::UserData)
        return nullptr;
    return &comCon::record(index);
}

void StripItem::init(int type, int num, StrCH rec)
{
    // The miniature curves repaint at once on each change, and a fill
    // changes all of them: held back, the strip paints once, as a whole, at
    // the next paint.
    if (testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        fill(type, num, rec);
        return;
    }
    setUpdatesEnabled(false);
    fill(type, num, rec);
    setUpdatesEnabled(true);
}

void StripItem::fill(int type, int num, StrCH& rec)
{
    // m_ch is set first: SetText, liveRecord, setDCA, setAutoMix and fillSends all read it.
    m_ch = unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    SetText();
    // Each active area receives its id from the kind through addValue.
    for (int area = 0; area < StripKind::kAreas; ++area)
        if (m_areas[area] && m_kind.areaIds[area] != StripKind::kNoArea)
            m_areas[area]->addValue(m_kind.areaIds[area]);

    // Compressor, gate and EQ come from the copy rec, not the live record.
    m_comp->setParam(rec.comp.threshold, rec.comp.ratio, rec.comp.sw, comCon::CompGainType(rec.comp.knee),
                     comCon::StringToIntGain(rec.comp.gain));
    if (m_gate)
        m_gate->setParam(rec.gate.threshold, kGateRange, rec.gate.sw);
    m_peq->setParam(rec.eq, m_kind.eqBands);

    const StrCH* live = liveRecord();
    // Without a live record the preamp comes from rec, and pan, L/R and sends keep what they
    // showed before.
    if (!live)
        qCDebug(lcStrips) << m_kind.className << "::init: no record for" << type << num;

    // A local input's preamp lives in the record of its physical input.
    const StrCH* preamp = &rec;
    // An input whose inputSource names another input with a record takes 48V and gain from that
    // input's record. With any other source, or no record for it, the input takes them from its
    // own live record. Other types use rec.
    if (type == CHANNEL_INPUT && live) {
        const unionCH source = live->inputSource;
        const int sourceIndex = comCon::checkedChannelIndex(source);
        if (source.type == CHANNEL_INPUT && sourceIndex >= 0)
            preamp = &comCon::record(sourceIndex);
        else
            preamp = live;
    }
    set48V(preamp->phantom);
    setGain(preamp->gain);

    setMute(rec.mute);
    setPfl(rec.pfl);
    setAutoMix();
    setDCA();
    // initOwn runs after the shared steps and gets live even when it is null, so a kind must check
    // it.
    initOwn(rec, live);

    // With liveOnlyForOwnTypes set, pan, L/R and sends show only for channel types the kind owns.
    if (live && (!m_kind.liveOnlyForOwnTypes || m_kind.ownsType(type))) {
        if (m_kind.showsPan)
            setPan(live->pan);
        setMLRSW(live->mainL, live->mainR);
        fillSends(live);
    }
}

void StripItem::fillSends(const StrCH* live)
{
    // An own-record strip reads each bar's byte at that bar's offset inside this channel's live
    // record.
    if (m_kind.sendSource == SendSource::OwnRecord) {
        for (const StripBar& bar : m_kind.bars)
            setprogressBarValue(bar.target, bytesOf(live)[bar.offset]);
        return;
    }
    // Otherwise the strip shows a bus: each bar reads the bus's send byte in its target's record,
    // e.g. AUX 3 reads byte 50. A bus that is no AUX leaves the bars as they were.
    const int offset = busSendOffset(m_ch);
    if (offset < 0)
        return;
    for (const StripBar& bar : m_kind.bars)
        setprogressBarValue(bar.target, comCon::recordBytes(bar.target)[offset]);
}

void StripItem::SetText()
{
    // A channel type outside textActs changes nothing: title, name, captions and setTextOwn are
    // all skipped.
    if (!m_kind.acts(m_kind.textActs, m_ch.type))
        return;
    const QString title = comCon::ChannelName(m_ch);
    m_title->setText(title);
    const int index = comCon::checkedChannelIndex(m_ch);
    // The name label shows the typed channel name when there is one, else the same text as the
    // title.
    m_name->setText(index >= 0 && comCon::hasChannelName(index) ? comCon::channelName(index) : title);

    // sendCaptionObjects and sendCaptionTexts are parallel lists matched by index, and they are
    // set only for types the kind owns.
    if (m_kind.ownsType(m_ch.type))
        for (int k = 0; k < m_kind.sendCaptionObjects.size(); ++k)
            PageCaptions::setText(part<QWidget>(m_kind.sendCaptionObjects[k]),
                                  QString::fromLatin1(m_kind.sendCaptionTexts[k]));

    for (const StripCaption& caption : m_kind.captions) {
        QString text = comCon::set_text(caption.textId);
        if (caption.secondTextId >= 0)
            text += QLatin1Char('/') + comCon::set_text(caption.secondTextId);
        PageCaptions::setText(part<QWidget>(caption.object), text);
    }
    // setTextOwn gets null when the channel has no live record.
    setTextOwn(liveRecord());
}

void StripItem::setFaderVol(int level)
{
    // The name turns red and shows the level; each call restarts the timer that restores it.
    m_name->setInsideColor(QColor(255, 0, 0), true);
    m_name->setText(QString_Vol(level));
    m_flashTimer->start(kFlashMs);
}

void StripItem::onTimerFaderVol()
{
    // Types outside restoreActs keep the level text after the timeout.
    if (!m_kind.acts(m_kind.restoreActs, m_ch.type))
        return;
    const int index = comCon::checkedChannelIndex(m_ch);
    // Restores the same name SetText chose: the typed name, or the channel's default name.
    setName(index >= 0 && comCon::hasChannelName(index) ? comCon::channelName(index) : comCon::ChannelName(m_ch));
}

void StripItem::setName(const QString& name)
{
    // Clears the red set by setFaderVol; a pending timeout later overwrites this text with the
    // channel's name, for types in restoreActs.
    m_name->setInsideColor(QColor(255, 0, 0), false);
    m_name->setText(name);
}

void StripItem::setGain(int step)
{
    // Int_Gain turns the record's gain step into the value the ring shows.
    if (m_gain)
        m_gain->setValue(double(Int_Gain(step)));
}

void StripItem::setPan(int pan)
{
    if (m_pan)
        m_pan->setValue(pan);
}

void StripItem::setMute(int on)
{
    comCon::Update_Mute(m_mute, on);
}

void StripItem::setPfl(int on)
{
    comCon::setToolButtonStylePFL(m_pfl, on);
}

void StripItem::setMLRSW(int left, int right)
{
    comCon::TButtonSW_2(m_left, left);
    comCon::TButtonSW_2(m_right, right);
}

void StripItem::setLRSW(int value, int side)
{
    if (side == 0)
        comCon::TButtonSW_2(m_left, value);
    else if (side == 1)
        comCon::TButtonSW_2(m_right, value);
}

void StripItem::set48V(int value)
{
    // Strips without a 48V label ignore the call.
    if (m_48V)
        comCon::setStyleSheetIfChanged(m_48V, QLatin1String(value == kPhantomOn ? LampRed : LampGrey));
}

bool StripItem::isLampArea(QWidget* area) const
{
    // On a form with an FX-mode label, area 1 (widget_CH_2) shows its state through that label's
    // picture instead of its own sheet.
    return m_fxMode && area == m_areas[1];
}

void StripItem::highlight(int areaIndex, bool raise)
{
    DWidget* area = m_areas[areaIndex];
    if (!area)
        return;
    if (raise)
        area->raise();
    if (isLampArea(area))
        comCon::setStyleSheetIfChanged(m_fxMode, QLatin1String(FxModeLit));
    else
        comCon::setStyleSheetIfChanged(area, QLatin1String(AreaHighlight));
}

void StripItem::setWidgetStyleSheet(int n)
{
    // First every active area returns to the plain look, so only one stays marked.
    for (int area = 0; area < StripKind::kAreas; ++area) {
        if (!m_areas[area] || m_kind.areaIds[area] == StripKind::kNoArea)
            continue;
        if (isLampArea(m_areas[area]))
            comCon::setStyleSheetIfChanged(m_fxMode, QLatin1String(FxModeUnlit));
        else
            comCon::setStyleSheetIfChanged(m_areas[area], QLatin1String(AreaNormal));
    }
    // areaOf gives a negative index for an id with no area; the area of id 2 is then highlighted
    // and raised.
    const int shown = m_kind.areaOf(n);
    if (shown < 0) {
        highlight(m_kind.areaOf(2), true);
        return;
    }
    // The area of unraisedId is highlighted without being raised above its neighbours.
    highlight(shown, n != m_kind.unraisedId);
}

void StripItem::setWidgetStyle(const QString& sheet)
{
    comCon::setStyleSheetIfChanged(m_panel, sheet);
}

void StripItem::setDcaStyle(int i)
{
    if (i < 0) {
        m_dca->setText(QStringLiteral("DCA"));
        comCon::setStyleSheetIfChanged(m_dca, QLatin1String(LampGrey));
    } else {
        // Groups are shown counted from 1: i = 0 gives "DCA" over "1".
        m_dca->setText(QStringLiteral("DCA\n%1").arg(i + 1));
        comCon::setStyleSheetIfChanged(m_dca, QLatin1String(LampRed));
    }
}

void StripItem::setDCA()
{
    // With no channel or no live record, the lamp keeps its last state.
    if (m_ch.type == CHANNEL_NONE)
        return;
    const StrCH* live = liveRecord();
    if (!live)
        return;
    // The lowest group wins: with dca[0] and dca[1] zero and dca[2] nonzero, the lamp shows DCA 3
    // even if later groups are set too.
    for (int group = 0; group < kDcaGroups; ++group) {
        if (live->dca[group] != 0) {
            setDcaStyle(group);
            return;
        }
    }
    setDcaStyle(-1);
}

void StripItem::setAutoMix()
{
    if (m_ch.type == CHANNEL_NONE || !m_autoMixX || !m_autoMixY)
        return;
    const StrCH* live = liveRecord();
    // The group counts only while automix is on globally; otherwise, or without a record, group 0
    // leaves both lamps off. Group 1 lights X, 2 lights Y, and any other value lights neither.
    const int group = live && comCon::global().autoMixOn != 0 ? live->autoMixGroup : 0;
    comCon::setStyleSheetIfChanged(m_autoMixX, QLatin1String(group == 1 ? AutoMixOn : AutoMixOff));
    comCon::setStyleSheetIfChanged(m_autoMixY, QLatin1String(group == 2 ? AutoMixOn : AutoMixOff));
}

ZMProgressbar* StripItem::bar(int target) const
{
    // A linear search in the kind's order; with a repeated target the first bar wins.
    for (int k = 0; k < m_kind.bars.size(); ++k)
        if (m_kind.bars[k].target == target)
            return m_bars[k];
    return nullptr;
}

void StripItem::setprogressBarValue(int target, int value)
{
    if (ZMProgressbar* shown = bar(target))
        shown->setValue(value);
}

void StripItem::setLevel(int dB)
{
    m_level->setValue(dB, 0);
}

void StripItem::onSelectStyle(QWidget* wid, int flag, int num)
{
    Q_UNUSED(num)
    if (!wid)
        return;
    // A press raises and highlights the area, and a release returns it to the plain look whatever
    // setWidgetStyleSheet marked; other flags do nothing.
    if (flag == DWidget::Press) {
        wid->raise();
        if (isLampArea(wid))
            comCon::setStyleSheetIfChanged(m_fxMode, QLatin1String(FxModeLit));
        else
            comCon::setStyleSheetIfChanged(wid, QLatin1String(AreaHighlight));
    } else if (flag == DWidget::Release) {
        if (isLampArea(wid))
            comCon::setStyleSheetIfChanged(m_fxMode, QLatin1String(FxModeUnlit));
        else
            comCon::setStyleSheetIfChanged(wid, QLatin1String(AreaNormal));
    }
}

void StripItem::onClicked(int num)
{
    // Forwards the tapped area's num together with the channel shown.
    emit sigSwitchWidonws(m_ch, num);
}

void StripItem::MUTEClicked()
{
    emit sigMuteClicked(m_ch);
}

void StripItem::PFLClicked()
{
    emit sigPflClicked(m_ch);
}

void StripItem::LClicked()
{
    // 0 is L and 1 is R, the same sides setLRSW takes.
    emit sigLRClicked(m_ch, 0);
}

void StripItem::RClicked()
{
    emit sigLRClicked(m_ch, 1);
}
