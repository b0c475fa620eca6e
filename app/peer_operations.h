#pragma once

// Remote peers: PC and tablet peers that connect and disconnect, the pairing
// of two consoles (this one following another as its sync master, or
// accepting a follower), the busy and error states paired consoles report,
// the write port's time-outs turned into notices, and the end of a bulk
// transfer to the DSP. The window shows the sync mark as sigSyncMarkShown
// says and keeps the list of consoles found; the busy overlay is the
// window's.
//
// Frames to peers are requests (lead byte 1) written acknowledged: a peer
// that stops answering comes back here as a time-out and is dropped.

#include "app/window_operations.h"

#include <QList>
#include <QString>

class LoadWindows;

class PeerOperations : public WindowOperations {
    Q_OBJECT
public:
    explicit PeerOperations(LoadWindows* busy, QObject* parent = nullptr);

signals:
    // The mark that this console is paired: shown or hidden.
    void sigSyncMarkShown(bool shown);
    // Glyphs of an upload the writer gave up on (UTF-16 code units).
    void sigGlyphsLost(QList<int> units);
    // A peer's connect registered, or refused: the message thread holds
    // what the peer sent after it until this answer.
    void sigConnectAnswered(SendType peer, bool registered);

public slots:
    void onConnectHandleUI(SendType send, QByteArray data);
    void onStatus(SendType send, QByteArray data);
    void onTimeoutWrite(SendType send, QByteArray data, int flag = 0);
    void onWritListener(SendType send);
    // Asks, then leaves the pairing with the known partner.
    void onLeavePartner();
    void onConnectNetServer(QString ip);
    int connectNetServer(QString ip);

private:
    void sendToPeer(const SendType& peer, const QByteArray& payload);
    void dropSyncPartner();
    // The peer registry's changes, one information line each: a peer
    // registered, and a registered peer dropped with why (what it sends stays
    // in the debug lines).
    void registerPeer(const SendType& peer, const char* how);
    void dropPeer(const SendType& peer, const char* why);

    LoadWindows* m_busy;
};
