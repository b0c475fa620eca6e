#pragma once

// The front panel against the real reader and message thread: key codes and
// encoder steps are written into the harness's device FIFOs, the reader
// queues them and the hub's thread handles them. The hub runs on the test's
// clock, so key and encoder intervals are exact. After each press or turn the
// messages it produced are taken (and their gates released, as the control
// core would), so every step is checked on its own.

#include "record_notation.h"

#include "core/comcon.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/hub/cmsghandle.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <memory>

// Counts the key codes and encoder steps it handled, from its own thread.
class PanelHub : public CMsgHandle {
public:
    explicit PanelHub(ReadQueue& queue)
        : CMsgHandle(
            queue, nullptr, [this] { return now.load(); },
            [this] {
                const qint64 at = timeOfDay.load();
                return at != 0 ? QDateTime::fromMSecsSinceEpoch(at) : QDateTime::currentDateTime();
            })
    {
    }

    std::atomic<qint64> now{1000};
    // The time of day in milliseconds since the epoch; 0 for the real one.
    std::atomic<qint64> timeOfDay{0};
    std::atomic<int> handled{0};

protected:
    void KeyHandle(int code, int interval) override
    {
        CMsgHandle::KeyHandle(code, interval);
        ++handled;
    }
    void underclipperAnal(int value, int direction) override
    {
        CMsgHandle::underclipperAnal(value, direction);
        ++handled;
    }
};

class Panel {
public:
    Panel(const TestEnvironment& env)
        : m_harness(env.root(),
                    DeviceHarness::SoundKeyDevice | DeviceHarness::EncoderDevice | DeviceHarness::LedDevice)
    {
        comCon::clearPortDescriptors();
        m_reader.devicePortInit();
        m_reader.start();
        m_hub = std::make_unique<PanelHub>(m_reader.readQueue());
        m_changes = std::make_unique<QSignalSpy>(m_hub.get(), &CMsgHandle::sigDataChange);
        m_hub->start();
    }

    ~Panel()
    {
        m_hub->stop();
        m_reader.stop();
        CDownReadPort::closePorts();
    }

    PanelHub& hub() { return *m_hub; }

    // A key pressed (or an encoder turned: raw code) and handled; the
    // messages it produced, in the one message notation (record_notation.h).
    QStringList press(int code) { return deliver("SOUND_KEY_FD", code); }
    QStringList turn(int raw) { return deliver("ENCODER_DEV_FD", raw); }

    // Several presses; all their messages in order.
    QStringList press(const QList<int>& codes)
    {
        QStringList all;
        for (int code : codes)
            all += press(code);
        return all;
    }

private:
    QStringList deliver(const char* port, int code)
    {
        const int before = m_hub->handled.load();
        m_harness.fifo(QLatin1String(port))->sendCode(quint32(code));
        if (!waitUntil([&] { return m_hub->handled.load() > before; }))
            qWarning() << "the hub did not handle" << code << "from" << port;
        QStringList out;
        // The hub's thread is done with this code: its signals are all in.
        for (const QList<QVariant>& args : qAsConst(*m_changes)) {
            const MessageCtl msg = args.at(1).value<MessageCtl>();
            out << describe(msg);
            comCon::removeMsg(msg);
        }
        m_changes->clear();
        return out;
    }

    DeviceHarness m_harness;
    CDownReadPort m_reader;
    std::unique_ptr<PanelHub> m_hub;
    std::unique_ptr<QSignalSpy> m_changes;
};
