/*
 * Turns the status bits the two expansion units report into frames and one combined notice. Four
 * bit sets in comCon hold one bit per unit (A 1, B 2): present, awake, audio linked and amplifier.
 * onExandStatusChange compares each set with the copy it kept last time and acts only on changes.
 * Mutes go out on the DSP port, while power, data and test-mode frames go on unit A's line, and
 * each power command is followed by a status query. One single-shot timer releases the mutes of
 * the linked units.
 */
#include "app/expansion_operations.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_dsp.h"
#include "core/comcon_expansion.h"
#include "core/comcon_meters.h"
#include "core/comcon_state.h"
#include "core/image_field.h"
#include "core/ports.h"
#include "widgets/messagebox.h"

#include <QTimer>

namespace {

using MainWindowNotices::Texts;
using MainWindowNotices::showNotice;

// A unit's index in kUnits (0 for A, 1 for B) is the unit number that sendUnitMute and
// sendUnitPower take.
struct ExpansionUnitEntry {
    unsigned char bit;          // in each of the four status bit sets
    unsigned char inputType;    // names the unit to the frame builders
    unsigned char unitByte;     // of the test-mode frame
    const char* letter;
    int firstChannel;           // console channel numbers named in notices
    int lastChannel;
};

constexpr ExpansionUnitEntry kUnits[2] = {
    {1, CHANNEL_SLAVE_A_INPUT, comCon::EX_UNIT_A, "A", 17, 32},
    {2, CHANNEL_SLAVE_B_INPUT, comCon::EX_UNIT_B, "B", 33, 48},
};

// Marks a unit found in this evaluation. Its mute and power-on frames go out at the end of the
// same evaluation.
constexpr unsigned char kWakePending = 127;
constexpr int kMuteAll = 127;
constexpr int kRestoreStored = 0;
constexpr int kPowerOn = 127;
constexpr int kPowerOff = 0;
constexpr int kTestModeOn = 127;
constexpr int kTestModeOff = 0;
constexpr int kStatusQueryDelayMs = 500;
// Mutes are released 15 s after the latest audio link-up.
constexpr int kMuteReleaseMs = 15000;
constexpr int kExpansionNoticeMs = 5000;


const Texts kFoundText{"Discover extension machine %1(%2~%3)", "发现接口箱%1(%2~%3)", "發現接口箱%1(%2~%3)"};
const Texts kLostText{"extension machine %1(%2~%3) disconnected", "接口箱%1(%2~%3)断开", "接口箱%1(%2~%3)斷開"};
const Texts kWokenText{"The extension machine %1(%2~%3) has woken up", "接口箱%1(%2~%3)已经开机",
                           "接口箱%1(%2~%3)已經開機"};
const Texts kShutDownText{"The extension machine %1(%2~%3) has been shut down", "接口箱%1(%2~%3)已经关机",
                              "接口箱%1(%2~%3)已經關機"};
const Texts kLinkUpText{"Extension machine %1(%2~%3) initialization completed", "接口箱%1(%2~%3)初始化完成",
                            "接口箱%1(%2~%3)初始化完成"};
const Texts kLinkFailedText{"A2B init error !", "A2B 初始化出错 !", "A2B 初始化出錯 !"};
const Texts kAmplifierText{"Extension machine %1(%2~%3) Existence amplifier", "接口箱%1(%2~%3) 存在放大器",
                               "接口箱%1(%2~%3) 存在放大器"};
const Texts kTestModeQuestion{"Whether to put the extender into test mode ?", "是否让接口箱进入测试模式？",
                                  "是否讓接口箱進入測試模式？"};

// What a click on the EX button will do, by the unit's state.
const Texts kAbsentButton{"NULL", "空", "空"};
const Texts kSleepButton{"Sleep", "关机", "關機"};
const Texts kWakeButton{"Wake", "开机", "開機"};
const QString kGreyStyle = QStringLiteral(
    "QToolButton{    border:3px solid rgb(40,40,40);     border-radius:35px;    color:rgb(40,40,40);}"
    "QToolButton:pressed{    border:3px solid rgb(10,10,10);     border-radius:35px;    color:rgb(10,10,10);} ");
const QString kGreenStyle = QStringLiteral(
    "QToolButton{    border:3px solid rgb(0,200,0);     border-radius:35px;    color:rgb(0,200,0);}"
    "QToolButton:pressed{    border:3px solid rgb(0,150,0);     border-radius:35px;    color:rgb(0,150,0);} ");

// The notice: one entry per line.
class Notice {
public:
    // Fills %1 with the letter and %2, %3 with the channel range. For example, kFoundText for unit
    // A gives "Discover extension machine A(17~32)". An empty translation adds nothing.
    void append(const Texts& entry, const ExpansionUnitEntry& unit)
    {
        const QString text = entry.current();
        if (!text.isEmpty())
            append(text.arg(QLatin1String(unit.letter)).arg(unit.firstChannel).arg(unit.lastChannel));
    }
    void append(const QString& entry)
    {
        if (entry.isEmpty())
            return;
        if (!m_text.isEmpty())
            m_text += QLatin1Char('\n');
        m_text += entry;
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

bool hasBit(unsigned char bits, const ExpansionUnitEntry& unit)
{
    return (bits & unit.bit) != 0;
}

// The unit of the shown layer, when it is one.
const ExpansionUnitEntry* shownUnit()
{
    // Fader bank 1 shows unit A and bank 2 unit B. Any other bank has no unit and no EX button.
    switch (comCon::loadField(&comCon::global().faderBank)) {
    case 1: return &kUnits[0];
    case 2: return &kUnits[1];
    default: return nullptr;
    }
}

// The awake unit a test-mode frame goes to: A before B.
const ExpansionUnitEntry* awakeUnit()
{
    // The bits are read once, so both units are tested against the same reading.
    const unsigned char awake = comCon::Bit_ObjStatus;
    for (const ExpansionUnitEntry& unit : kUnits)
        if (hasBit(awake, unit))
            return &unit;
    return nullptr;
}

} // namespace

ExpansionOperations::ExpansionOperations(QObject* parent) : WindowOperations(parent), m_muteTimer(new QTimer(this))
{
    m_muteTimer->setSingleShot(true);
    connect(m_muteTimer, &QTimer::timeout, this, &ExpansionOperations::onExTimerMute);
}

ExpansionOperations::ButtonLook ExpansionOperations::buttonLook()
{
    ButtonLook look;
    const ExpansionUnitEntry* unit = shownUnit();
    // With no unit on the shown layer, shown stays false and caption and style stay empty.
    if (!unit)
        return look;
    const Texts* caption = &kAbsentButton;
    const QString* style = &kGreyStyle;
    // An absent unit shows NULL in grey. A present unit shows Sleep in green while awake and Wake
    // in grey while asleep.
    if (hasBit(comCon::Bit_ExandCount, *unit)) {
        const bool awake = hasBit(comCon::Bit_ObjStatus, *unit);
        caption = awake ? &kSleepButton : &kWakeButton;
        style = awake ? &kGreenStyle : &kGreyStyle;
    }
    look.shown = true;
    look.caption = caption->current();
    look.style = *style;
    return look;
}

void ExpansionOperations::onExandStatusChange()
{
    Notice notice;

    const unsigned char present = comCon::Bit_ExandCount;
    for (int u = 0; u < 2; ++u) {
        const ExpansionUnitEntry& unit = kUnits[u];
        // Only a change since the last evaluation counts, so a repeated report adds no notice
        // line.
        if (hasBit(present, unit) == hasBit(lastExandCount, unit))
            continue;
        if (hasBit(present, unit)) {
            exWakePending[u] = kWakePending;
            notice.append(kFoundText, unit);
        } else {
            exWakePending[u] = 0;
            notice.append(kLostText, unit);
        }
    }
    lastExandCount = present;

    const unsigned char awake = comCon::Bit_ObjStatus;
    for (const ExpansionUnitEntry& unit : kUnits) {
        // Wake and sleep changes are reported only for present units, but lastObjStatus is updated
        // regardless.
        if (!hasBit(present, unit) || hasBit(awake, unit) == hasBit(lastObjStatus, unit))
            continue;
        notice.append(hasBit(awake, unit) ? kWokenText : kShutDownText, unit);
    }
    lastObjStatus = awake;

    const unsigned char linked = comCon::Bit_SoundStatus;
    for (int u = 0; u < 2; ++u) {
        const ExpansionUnitEntry& unit = kUnits[u];
        if (hasBit(linked, unit) == hasBit(lastSoundStatus, unit))
            continue;
        // On link-up the unit is muted, a waited CTL_DATA_UPDATE frame for its input type goes
        // out, and the timer starts. Starting a running timer restarts it, so with both units
        // linked the release comes 15 s after the later link-up.
        if (hasBit(linked, unit)) {
            sendUnitMute(u, kMuteAll);
            SendPack parameters;
            parameters.wait = true;
            comCon::ExDataHandle(parameters, CTL_DATA_UPDATE, unit.inputType, 0);
            qCDebug(lcApp) << "ExpansionOperations::onExandStatusChange CHANNEL_SLAVE_A_INPUT" << parameters.data.toHex(' ');
            frames.pack(CorePort::ExpansionA, parameters);
            m_muteTimer->start(kMuteReleaseMs);
            notice.append(kLinkUpText, unit);
        } else if (hasBit(present, unit) && hasBit(awake, unit)) {
            notice.append(kLinkFailedText.current());
        }
    }
    lastSoundStatus = linked;

    const unsigned char amplified = comCon::Bit_BridgeStatus;
    for (const ExpansionUnitEntry& unit : kUnits) {
        // Only a bit that rises from 0 to 1 adds the amplifier line.
        if (hasBit(amplified, unit) && !hasBit(lastBridgeStatus, unit))
            notice.append(kAmplifierText, unit);
    }
    lastBridgeStatus = amplified;

    // Units marked as found in this call are muted and then powered on. The mark is cleared first
    // so no later evaluation repeats it.
    for (int u = 0; u < 2; ++u) {
        if (exWakePending[u] != kWakePending)
            continue;
        exWakePending[u] = 0;
        sendUnitMute(u, kMuteAll);
        sendUnitPower(u, kPowerOn);
    }

    // Emitted on every evaluation, even when nothing changed.
    emit sigStatusChanged();
    if (!notice.text().isEmpty())
        showNotice(notice.text(), kExpansionNoticeMs);
}

void ExpansionOperations::onToggleShownUnit()
{
    const unsigned char present = comCon::Bit_ExandCount;
    // With no unit present the click does nothing, not even the signal.
    if (present == 0)
        return;
    const ExpansionUnitEntry* unit = shownUnit();
    if (unit && hasBit(present, *unit)) {
        const int u = unit == &kUnits[0] ? 0 : 1;
        sendUnitMute(u, kMuteAll);
        // An awake unit is powered off and a sleeping one on, and the unit is muted first either
        // way.
        sendUnitPower(u, hasBit(comCon::Bit_ObjStatus, *unit) ? kPowerOff : kPowerOn);
    }
    // The text changes with the unit's next status report.
    emit sigStatusChanged();
}

void ExpansionOperations::onExTimerMute()
{
    qCDebug(lcApp) << "===========0=========ExpansionOperations::onExTimerMute()";
    // Uses the link state kept at the last evaluation rather than the live bits, so only units
    // linked at that evaluation are released.
    const unsigned char linked = lastSoundStatus;
    if (hasBit(linked, kUnits[0])) {
        qCDebug(lcApp) << "=========1===========ExpansionOperations::onExTimerMute()";
        sendUnitMute(0, kRestoreStored);
    }
    if (hasBit(linked, kUnits[1])) {
        qCDebug(lcApp) << "===========2=========ExpansionOperations::onExTimerMute()";
        sendUnitMute(1, kRestoreStored);
    }
}

void ExpansionOperations::onExpandStartText()
{
    if (comCon::Bit_ExandCount == 0)
        return;
    // INITEND is held false while the modal question is open.
    comCon::INITEND = false;
    if (MessageBox::message(comCon::BaseWindows, kTestModeQuestion.current(), comCon::SysData.language)) {
        // The frame goes to the first awake unit, A before B. With none awake the question is
        // still asked but nothing is sent.
        if (const ExpansionUnitEntry* unit = awakeUnit())
            frames.pack(CorePort::ExpansionA, comCon::ExTestHandle(unit->unitByte, kTestModeOn));
    }
    comCon::INITEND = true;
}

void ExpansionOperations::onExpandCancelText()
{
    if (comCon::Bit_ExandCount == 0)
        return;
    if (const ExpansionUnitEntry* unit = awakeUnit())
        frames.pack(CorePort::ExpansionA, comCon::ExTestHandle(unit->unitByte, kTestModeOff));
}

QString ExpansionOperations::tempSlaveConnectObj()
{
    // Type 1 maps to unit A's line, types 2 and 3 to unit B's, and anything else to the text NULL.
    switch (tempSlaveType) {
    case 1: return CorePort::ExpansionA;
    case 2:
    case 3: return CorePort::ExpansionB;
    default: return QStringLiteral("NULL");
    }
}

void ExpansionOperations::slaveDisconnectHandle(QString) {}

void ExpansionOperations::sendUnitMute(int unit, int value)
{
    frames.pack(CorePort::DspAndEffects, comCon::sendMuteData_EX(unit, value));
}

// Power commands go unacknowledged; the unit's answer is its next status
// report, asked for a moment later.
void ExpansionOperations::sendUnitPower(int unit, int value)
{
    SendPack command;
    comCon::ExDataHandle(command, CTL_EX_POWER, kUnits[unit].inputType, value);
    // When ExDataHandle builds no frame, nothing is sent and no status query is scheduled.
    if (command.data.isEmpty())
        return;
    // Frames of both units travel on unit A's line; the unit byte tells them apart.
    frames.pack(CorePort::ExpansionA, command);
    // Half a second later, a waited CTL_QUERY of CTL_STATUS asks the units for their status.
    QTimer::singleShot(kStatusQueryDelayMs, this, [this] {
        SendPack query;
        query.wait = true;
        comCon::ExDataHandle(query, CTL_QUERY, CTL_STATUS, 0);
        frames.pack(CorePort::ExpansionA, query);
    });
}
