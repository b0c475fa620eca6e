/*
 * Implements the resets of the shared areas, the locked accessors of the key filter, the held
 * small-display packets and the current channel, a sleep that keeps handling events, the MAC read
 * and the factory values of the channel records. resetSharedState runs each area's reset in turn.
 * The key filter and the held packets each sit behind a mutex private to this file, while the
 * current channel goes through lockRW. defaultData writes straight into the records by flat
 * channel index, so its loops depend on the matrices and DCAs following every other channel.
 */
#include "core/comcon_state.h"

#include "core/channel_layout.h"
#include "core/platform.h"

#include <QCoreApplication>
#include <QReadLocker>
#include <QWriteLocker>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstring>
#include <utility>

namespace comCon {

namespace {
// Each mutex guards only what its accessors below touch: keyFilterMutex the filter codes,
// heldScreenMutex the held display packets and their delay.
QMutex keyFilterMutex;
QMutex heldScreenMutex;
QList<int> keyFilterCodes;
}

void resetSharedState()
{
    resetImageAccess();
    resetTables();
    resetPeersAndPorts();
    resetMessageGates();
    resetMeters();
    resetSurface();
}

void resetImageAccess()
{
    UserData = nullptr;
}

void resetMeters()
{
    for (LevelPair& level : AllLevel) {
        level.left = 0;
        level.right = 0;
    }
    for (Relaxed<qint32>& level : LevelPFL)
        level = 0;
    for (Relaxed<qint32>& level : CompLevel)
        level = 0;
    Bit_SoundStatus = 0;
    Bit_ObjStatus = 0;
    Bit_ExandCount = 0;
    Bit_BridgeStatus = 0;
}

void resetSurface()
{
    LED_Data.clear();
    {
        // The fader decoder reads FaderVal under lockRW, so clearing it takes the write lock as
        // well.
        QWriteLocker locker(&lockRW);
        FaderVal.clear();
    }
    // The filter is cleared through its accessor so the clear happens under keyFilterMutex.
    clearKeyFilter();
    BaseWindows = nullptr;
    INITEND = true;
    EN_KEY = true;
    EN_FADER = true;
    EN_ENABlED = true;
    EN_CTL = true;
    Adjust_Lock = false;
    CurrentIterface = 0;
    newPage = 100;
    oldPage = 100;
    cursorData = 100;
    StepF = 0;
    ST_CH = 0;
    UDiskMount = -1;
    FootSW = 0;
    FootSW2 = 0;
    IS_SCREEN_LEVEL_SEND = true;
    isScreenInit = false;
    smallScreenDelay = 0;
    // Cleared without heldScreenMutex, since the reset runs only while no other thread does.
    smallScreenDataList.clear();
    smallScreenFontHash.clear();
    smallScreenFontCount = 0;
    ExandCount = 0;
    isExpand = false;
    isDspInit = false;
    haveRecordOutput = false;
    HaveSound = false;
    isWriteFaderTest = false;
    TimerOption = 0;
    timeControl = 0;
    // ok is thread_local, so this clears only the calling thread's copy.
    ok = false;
}

QList<int> keyFilter()
{
    QMutexLocker locker(&keyFilterMutex);
    return keyFilterCodes;
}

void setKeyFilter(const QList<int>& codes)
{
    QMutexLocker locker(&keyFilterMutex);
    keyFilterCodes = codes;
}

void appendKeyFilter(int code)
{
    QMutexLocker locker(&keyFilterMutex);
    keyFilterCodes.append(code);
}

void clearKeyFilter()
{
    QMutexLocker locker(&keyFilterMutex);
    keyFilterCodes.clear();
}

bool keyFilterAllows(int code)
{
    QMutexLocker locker(&keyFilterMutex);
    // An empty filter lets every code through. With {5, 7}, code 6 is refused and 7 is accepted.
    return keyFilterCodes.isEmpty() || keyFilterCodes.contains(code);
}

void holdScreenPacket(const SendPack& packet, int delayMs)
{
    QMutexLocker locker(&heldScreenMutex);
    smallScreenDelay = delayMs;
    smallScreenDataList.append(packet);
}

QList<SendPack> takeHeldScreenPackets(int& delayMs)
{
    QMutexLocker locker(&heldScreenMutex);
    delayMs = smallScreenDelay;
    // std::exchange moves the list out and leaves an empty one, so each packet is handed over
    // once. The delay keeps its value until the next holdScreenPacket.
    return std::exchange(smallScreenDataList, {});
}

unionCH getCurrentCH()
{
    QReadLocker locker(&lockRW);
    return global().currentCH;
}

unionCH setCurrentCH(unionCH ch)
{
    QWriteLocker locker(&lockRW);
    // The returned value is read under the same write lock, so the caller sees the channel as it
    // stands right after this call.
    if (global().currentCH != ch)
        global().currentCH = ch;
    return global().currentCH;
}

void sleep(unsigned ms)
{
    if (ms == 0)
        return;
    // A local event loop woken by a timer: events are handled as they come
    // and the thread sleeps in between instead of polling.
    QDeadlineTimer deadline(qint64(ms), Qt::PreciseTimer);
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!deadline.hasExpired()) {
        // Each wait is clamped to 1-100 ms and the deadline is checked again after every wake. A
        // 250 ms sleep runs as roughly 100, 100 and 50 ms, minus the time spent handling events.
        wake.start(int(qBound<qint64>(1, deadline.remainingTime(), 100)));
        loop.exec();
    }
}

int get_mac()
{
    const QByteArray mac = Platform::macAddress();
    // The field is zeroed first, so a failed read leaves zeros in it rather than stale bytes.
    std::memset(SysData.mac, 0, sizeof SysData.mac);
    // Any length other than the field's size counts as failure, an empty result included.
    if (mac.size() != int(sizeof SysData.mac))
        return -1;
    std::memcpy(SysData.mac, mac.constData(), sizeof SysData.mac);
    return 0;
}

} // namespace comCon

// Sets only some fields: side-chain sources, local input sources, the digital source, the effect
// returns' compressors, the main bus's expansion sends and the matrix state. Every other field of
// the records keeps its value.
void DataHandle::defaultData()
{
    using namespace comCon;
    // Flat positions: the matrices and DCAs come after every other channel.
    const int firstMatrix = firstChannelIndex(CHANNEL_MATRIX);
    const int lastMatrix = lastChannelIndex(CHANNEL_MATRIX);
    const int mainBus = firstChannelIndex(CHANNEL_MAIN);
    // Every channel starts as its own side-chain source.
    for (int n = 0; n < firstMatrix; ++n)
        record(n).comp.sideChain = ChDataToMsgData(n);
    for (int n = firstChannelIndex(CHANNEL_INPUT); n <= lastChannelIndex(CHANNEL_INPUT); ++n)
        record(n).inputSource = ChDataToMsgData(n);
    tail().digitalSource = 2;
    // Effect returns: threshold 0 dB, 1:1, attack and release step 10, on,
    // make-up 0 dB, hard knee.
    for (int n = firstChannelIndex(CHANNEL_FX); n <= lastChannelIndex(CHANNEL_FX); ++n) {
        StrCOMP& comp = record(n).comp;
        comp.threshold = 50;
        comp.ratio = 0;
        comp.attack = 10;
        comp.release = 10;
        comp.sw = 127;
        comp.gain = 190;
        comp.knee = 0;
    }
    std::memset(record(mainBus).exaSend, 0, sizeof record(mainBus).exaSend);
    std::memset(record(mainBus).exbSend, 0, sizeof record(mainBus).exbSend);
    // Matrices start with fader, mute and PFL at 0. Below, every earlier channel's matrix sends
    // and every matrix's source table are zeroed too.
    for (int n = firstMatrix; n <= lastMatrix; ++n) {
        record(n).fader = 0;
        record(n).mute = 0;
        record(n).pfl = 0;
    }
    for (int n = 0; n < firstMatrix; ++n)
        std::memset(record(n).matrixSend, 0, sizeof record(n).matrixSend);
    for (int n = firstMatrix; n <= lastMatrix; ++n)
        std::memset(record(n).matrixSource, 0, sizeof record(n).matrixSource);
}
