// The periodic work of the control side: the 50 ms refresh of the LEDs, the
// small displays' meters and the peers' level data, and the save that
// follows the last change.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/comcon_led.h"
#include "devices/surface/comcon_screen.h"
#include "devices/core/core_log.h"
#include "storage/state_saving.h"
#include "storage/state_writes.h"

#include <QTimer>

namespace {

constexpr unsigned char TicksPerCycle = 50;     // 2.5 s
constexpr int FlashEvery = 5;                   // 250 ms
constexpr int MetersEvery = 4;                  // 200 ms
constexpr int LevelsEvery = 3;                  // 150 ms
constexpr unsigned char MeterRepeats = 10;      // an unchanged meter frame, at most

constexpr unsigned char TimerNormal = 0;
constexpr unsigned char TimerFaderDemo = 1;

constexpr unsigned char CentralLevelsCode = 0xA2;

} // namespace

void ControlCore::onInit()
{
    m_refreshTimer->start(RefreshMs);
}

void ControlCore::timeout()
{
    using namespace comCon;
    if (TimerOption == TimerFaderDemo) {
        // One demonstration image every cycle.
        if (timeControl >= TicksPerCycle)
            timeControl = 0;
        if (timeControl == 0)
            writeOnce(CorePort::Leds, LED_Demo());
        ++timeControl;
        return;
    }
    if (TimerOption != TimerNormal) {
        ++timeControl;
        return;
    }

    if (timeControl >= TicksPerCycle)
        timeControl = 0;
    const int tick = timeControl;
    if (tick % FlashEvery == 0)
        LED_Flash();

    m_frame = charToByteArray_LED(1);
    if (m_frame != m_lastLedImage)
        writeOnce(CorePort::Leds, m_frame);
    m_lastLedImage = m_frame;

    // Meters never run into a glyph upload: they wait while the displays
    // are busy.
    if (tick % MetersEvery == 0 && IS_SCREEN_LEVEL_SEND) {
        m_frame = smallScreenLevel();
        if (m_frame != m_lastMeterFrame) {
            m_meterRepeats = 0;
            writeOnce(CorePort::SmallScreens, m_frame);
        } else if (m_meterRepeats < MeterRepeats) {
            ++m_meterRepeats;
            writeOnce(CorePort::SmallScreens, m_frame);
        }
        m_lastMeterFrame = m_frame;
    }

    if (tick % LevelsEvery == 0) {
        const QList<SendType> meterPeers = LevelObjList();
        if (!meterPeers.isEmpty()) {
            SendPack levels;
            sendPcData(levels, CTL_DATA_UPDATE, MessageCtl(), CTL_LEVEL_SUBSCRIBE);
            if (levels.data != m_lastPeerLevels) {
                for (const SendType& peer : meterPeers)
                    writePack(peer, levels);
            }
            m_lastPeerLevels = levels.data;
        }
        const QList<SendType> subscribers = getSubscribeObj();
        if (!subscribers.isEmpty()) {
            m_frame = bytes({0xFF, CentralLevelsCode});
            AllLevelToByteArray(m_frame);
            if (m_frame != m_lastCentralLevels) {
                for (const SendType& subscriber : subscribers) {
                    if (getSubscribeType(subscriber).contains(char(CentralLevelsCode)))
                        writeOnce(subscriber, m_frame);
                }
            }
            m_lastCentralLevels = m_frame;
        }
    }
    ++timeControl;
}

void ControlCore::onTimerSaveMode()
{
    qCDebug(lcControlCore) << "ControlCore::onTimerSaveMode()" << (comCon::INITEND ? "true" : "false") << m_pendingSave;
    // An area whose file could not be written stays marked and is tried
    // again soon, not only after the next change.
    // While an update replaces the stored state nothing is written: the
    // areas stay pending, for the restart to drop or for the next save after
    // an update that failed and put the old state back.
    m_pendingSave = comCon::saveCurrentState(m_pendingSave);
    if (m_pendingSave != 0) {
        if (comCon::StateWrites::closed())
            qCDebug(lcControlCore) << "ControlCore::onTimerSaveMode() the stored state is closed; kept" << m_pendingSave;
        else
            qCWarning(lcControlCore) << "ControlCore::onTimerSaveMode() kept for the next save" << m_pendingSave;
        restartSaveTimer();
    }
    qCDebug(lcControlCore) << "ControlCore::onTimerSaveMode() end";
}
