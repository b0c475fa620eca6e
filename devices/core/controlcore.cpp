/*
 * Creates the control core with its four timers and starts it in a worker thread. The save, layer
 * and screen-fader timers are single-shot, while the refresh timer repeats. It also writes the LED
 * image and restarts the delayed save.
 */
#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/worker_thread.h"
#include "core/comcon_led.h"
#include "devices/core/core_log.h"

#include <QTimer>

ControlCore::ControlCore(QObject* parent)
    : QObject(parent)
    , m_refreshTimer(new QTimer(this))
    , m_saveTimer(new QTimer(this))
    , m_layerTimer(new QTimer(this))
    , m_screenFaderTimer(new QTimer(this))
{
    // The timers are children, so they move into the core's thread with it;
    // each gets its interval when it is started.
    m_saveTimer->setSingleShot(true);
    m_layerTimer->setSingleShot(true);
    m_screenFaderTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &ControlCore::timeout);
    connect(m_saveTimer, &QTimer::timeout, this, &ControlCore::onTimerSaveMode);
    connect(m_layerTimer, &QTimer::timeout, this, &ControlCore::onLayerTimerout);
    connect(m_screenFaderTimer, &QTimer::timeout, this, &ControlCore::onTimerScreenFader);
}

ControlCore::~ControlCore() = default;

ControlCore* ControlCore::startInThread(WorkerThread& thread)
{
    // The core is created without a parent and handed to the worker thread's start.
    auto* core = new ControlCore;
    thread.start(core);
    return core;
}

void ControlCore::writeLedImage()
{
    writeOnce(CorePort::Leds, comCon::charToByteArray_LED(1));
}

void ControlCore::restartSaveTimer()
{
    // Calling this again while the save timer is running restarts it, so the save happens
    // SaveDelayMs after the last call.
    m_saveTimer->start(SaveDelayMs);
}

void ControlCore::SlaveMessage(QString, const MessageCtl&) {}
void ControlCore::OUT7_OUT8(int, int, int) {}
void ControlCore::OUT7_OUT8(int, int) {}
void ControlCore::FaderLinkHandle(SendType, const MessageCtl&) {}
void ControlCore::WriteShareBuf(int, int, int, QString) {}
void ControlCore::slaveLedHandleCurrentCH(const MessageCtl&) {}
void ControlCore::sendDataHandle_batch(QString, const MessageCtl&) {}
