#pragma once

// Hands board and peer frames to the write port. The owner (the control
// core, the start-up bridge, the main window's operations) gives it its
// three ways out, usually its own three sigWrite signals (of()); the helper
// builds what it is given to build and drops what is empty, so no caller
// writes an empty frame or a frame without the acknowledgement key it needs.
//
// A keyed frame and its key come from one builder called twice, with the
// same arguments and serial: once for the frame (key false), once for the
// key the write port waits for (key true).

#include "core/comcon_types.h"

#include <QByteArray>

#include <functional>

class FrameWriter {
public:
    using PackOut = std::function<void(const SendType&, const SendPack&)>;
    using OnceOut = std::function<void(const SendType&, const QByteArray&)>;
    using KeyedOut = std::function<void(const SendType&, const QByteArray&, const QByteArray&)>;
    using Build = std::function<QByteArray(bool key)>;
    using SerialBuild = std::function<QByteArray(int serial, bool key)>;

    FrameWriter(PackOut pack, OnceOut once, KeyedOut keyed);

    // The writer of an object with the three sigWrite signals (packet,
    // frame written once, frame with key).
    template <class Owner>
    static FrameWriter of(Owner* owner)
    {
        return FrameWriter(
            [owner](const SendType& target, const SendPack& pack) { emit owner->sigWrite(target, pack); },
            [owner](const SendType& target, const QByteArray& frame) { emit owner->sigWrite(target, frame); },
            [owner](const SendType& target, const QByteArray& frame, const QByteArray& key) {
                emit owner->sigWrite(target, frame, key);
            });
    }

    // A packet, acknowledged when its wait flag is set.
    void pack(const SendType& target, const SendPack& pack) const;
    // A frame written once, no acknowledgement.
    void once(const SendType& target, const QByteArray& frame) const;
    // A frame and its key; nothing when either is empty.
    void keyed(const SendType& target, const QByteArray& frame, const QByteArray& key) const;
    void keyed(const SendType& target, const Build& build) const;
    // The same with a fresh frame serial (comCon::getWriteSerial) for frame
    // and key.
    void keyedWithSerial(const SendType& target, const SerialBuild& build) const;
    // A small-display frame with a fresh serial and its key.
    void smallScreen(const SerialBuild& build) const;
    // An acknowledged request to a peer (lead byte 1), built around the
    // payload with a fresh serial.
    void peerRequest(const SendType& peer, const QByteArray& payload) const;

private:
    PackOut m_pack;
    OnceOut m_once;
    KeyedOut m_keyed;
};
