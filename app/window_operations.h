#pragma once

// The base of the main window's operations objects (scenes, effects,
// expansion units, peers): plain objects, no widget, that the window owns
// and whose slots it calls. What they write and announce leaves through the
// same signals the window has; the window forwards them as its own, so
// whoever listens to the window hears the operations too. A test can build
// one alone and listen to it directly.

#include "core/comcon_types.h"
#include "core/frame_writer.h"

#include <QByteArray>
#include <QObject>

class WindowOperations : public QObject {
    Q_OBJECT
public:
    explicit WindowOperations(QObject* parent = nullptr);

signals:
    // A message for the control core, let through the pending-message gate.
    void sigDataChange(SendType send, MessageCtl msg);
    // Frames for the write port (FrameWriter's three ways out).
    void sigWrite(SendType send, QByteArray data);
    void sigWrite(SendType send, QByteArray data, QByteArray checkout);
    void sigWrite(SendType send, SendPack pack);

protected:
    // Announces a message from `origin` (the touch screen when not given)
    // unless the same one is still pending.
    void announce(const SendType& origin, int ctl, unionCH ch, int value);
    void announce(int ctl, unionCH ch, int value);

    // Whether a sync partner (the master this console follows, or its
    // follower) is known at all.
    static bool syncPartnerKnown();

    const FrameWriter frames = FrameWriter::of(this);
};
