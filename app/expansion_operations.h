#pragma once

// Expansion units A and B: the state each unit reports turned into actions
// and one combined notice, waking or putting to sleep the unit of the shown
// layer, the mute release 15 s after an audio link came up, and the units'
// test mode. The window shows the EX button as buttonLook() says and the
// expansion navigation; the rest needs no window.
//
// A unit is muted in the DSP from the moment it is found (and again when its
// audio link comes up or the EX button sends it a command) until the release;
// one timer serves both units.

#include "app/window_operations.h"

#include <QString>

class QTimer;

class ExpansionOperations : public WindowOperations {
    Q_OBJECT
public:
    explicit ExpansionOperations(QObject* parent = nullptr);

    // The EX button of the shown unit: its caption (empty: keep the one it
    // has) and its style sheet; none when the shown layer is no unit's.
    struct ButtonLook {
        bool shown = false;
        QString caption;
        QString style;
    };
    static ButtonLook buttonLook();

    // The single-shot timer of the mute release.
    QTimer* muteTimer() const { return m_muteTimer; }

signals:
    // What the EX button should show may have changed.
    void sigStatusChanged();

public slots:
    // Each step reads its bit set once and works on that reading only: a
    // report arriving meanwhile is the next evaluation's.
    void onExandStatusChange();
    // Puts the unit of the shown layer to sleep or wakes it; its answer is
    // its next status report.
    void onToggleShownUnit();
    void onExTimerMute();
    void onExpandStartText();
    void onExpandCancelText();
    QString tempSlaveConnectObj();
    void slaveDisconnectHandle(QString port);

private:
    // Unit 0 is A, 1 is B.
    void sendUnitMute(int unit, int value);
    void sendUnitPower(int unit, int value);

    QTimer* m_muteTimer;
    qint32 tempSlaveType = 0;
    unsigned char lastExandCount = 0;
    unsigned char lastObjStatus = 0;
    unsigned char lastSoundStatus = 0;
    unsigned char lastBridgeStatus = 0;
    unsigned char exWakePending[2] = {0, 0};   // A, B
};
