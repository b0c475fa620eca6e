#pragma once

// What the control core sends, as a test sees it: every write of the three
// sigWrite signals (port, frame, key, acknowledged or not) and every tap-LED
// period, in the order they left the core.

#include "core/comcon.h"
#include "devices/core/controlcore.h"
#include "surface_fixture.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

// The control core and the core functions it calls log every message they
// route; its tests switch those debug and info lines off and keep warnings
// and everything outside the console's own libraries.
inline const char* const kQuietRoutingLogs =
    "vevoro.core.debug=false\n"
    "vevoro.core.info=false\n"
    "vevoro.devices.*.debug=false\n"
    "vevoro.devices.*.info=false\n"
    "vevoro.storage.debug=false\n"
    "vevoro.storage.info=false";

struct CoreWrite {
    QString port;               // target name ("TAP" for a tap-LED period)
    QByteArray frame;
    QByteArray key;             // empty for a write without acknowledgement
    bool acknowledged = false;
    int tapMs = 0;
};

class CoreRecorder : public QObject {
public:
    explicit CoreRecorder(ControlCore* core, Qt::ConnectionType type = Qt::DirectConnection)
    {
        connect(core, qOverload<SendType, SendPack>(&ControlCore::sigWrite), this,
                [this](const SendType& target, const SendPack& pack) {
                    writes.append({target.name, pack.data, pack.checkout, pack.wait, 0});
                }, type);
        connect(core, qOverload<SendType, QByteArray>(&ControlCore::sigWrite), this,
                [this](const SendType& target, const QByteArray& frame) {
                    writes.append({target.name, frame, QByteArray(), false, 0});
                }, type);
        connect(core, qOverload<SendType, QByteArray, QByteArray>(&ControlCore::sigWrite), this,
                [this](const SendType& target, const QByteArray& frame, const QByteArray& key) {
                    writes.append({target.name, frame, key, true, 0});
                }, type);
        connect(core, &ControlCore::sigTapInit, this,
                [this](int ms) { writes.append({QStringLiteral("TAP"), QByteArray(), QByteArray(), false, ms}); }, type);
        connect(core, &ControlCore::sigDataChange, this,
                [this](const SendType& origin, const MessageCtl& msg) { echoes.append({origin, msg}); }, type);
    }

    // The writes to these ports (and tap periods when "TAP" is named), in order.
    QList<CoreWrite> to(const QStringList& ports) const
    {
        QList<CoreWrite> selected;
        for (const CoreWrite& write : writes) {
            if (ports.contains(write.port))
                selected.append(write);
        }
        return selected;
    }
    QList<CoreWrite> to(const QString& port) const { return to(QStringList{port}); }

    void clear()
    {
        writes.clear();
        echoes.clear();
    }

    struct Echo {
        SendType origin;
        MessageCtl msg;
    };
    QList<CoreWrite> writes;
    QList<Echo> echoes;
};

// The payload of a DSP or peer request frame AD 21 56 / FD 32 E2: serial,
// two length bytes, payload, sum. Empty for anything else.
inline QByteArray requestPayload(const QByteArray& frame)
{
    if (frame.size() < 7)
        return QByteArray();
    const int length = (static_cast<unsigned char>(frame[4]) << 8) | static_cast<unsigned char>(frame[5]);
    return frame.mid(6, qMin(length, frame.size() - 7));
}

// The shared state back at its start with the world's image, zeroed,
// attached, and each input its own source as the factory values have it.
inline void resetCoreState(TestEnvironment& env)
{
    env.resetSharedState();
    comCon::resetInputSourceGroups();
}

constexpr unionCH Input(int n) { return unionCH(CHANNEL_INPUT, static_cast<unsigned char>(n)); }
constexpr unionCH Aux(int n) { return unionCH(CHANNEL_AUX, static_cast<unsigned char>(n)); }
constexpr unionCH FxReturn(int n) { return unionCH(CHANNEL_FX, static_cast<unsigned char>(n)); }
constexpr unionCH Main() { return unionCH(CHANNEL_MAIN, 0); }
