#pragma once

// The boards and peers behind the console's serial lines, each written from
// the frame layouts the console and its devices agreed on (not from the
// console's own decoders, so the two can be checked against each other).
//
// On "GAIN_FX_FD":
//   DspBoard           AD 21 56 s LL payload sum (LL: payload only)
//                      -> FD 32 E2 s 00 00 (none for serial 0)
//                      A1 D3 B5 n -> A1 D3 B5 n mode; sends AD 24 25 s 00
//   PreampBoard        D1 32 33 t N ... -> D1 32 33 t
//   EffectBoard        D2 32 33 t N ... -> D2 32 33 t
//   SmallDisplayBoard  B1 A5 32 s LL body sum -> B1 A5 23 s (none for serial 0)
// On "FADER_FD":
//   FaderBoard         A5 30 F0|FA L body, A5 30 FB 03 n level sum
//                      -> A5 30 F0|FA|FB; A1 D4 B5 n -> A1 D4 B5 n mode;
//                      sends reports A5 30 FD 17 ... and AA BB CC
// On "PC_FD" (MultiplexEnd unwraps E1 B2 A8 p LL payload and wraps what its
// peers send in C8 B4 E1 p LL payload):
//   PcPeer             port F0: AD 21 56 s LL payload sum (LL: payload and
//                      sum) -> FD 32 E2 s 00 00; replies FD 32 E2 s LL ...
//   CentralController  port F1: the console's raw answers, one per read;
//                      sends C5 66 36 L body
//   ExpansionUnit      ports FB (A) and FA (B): FA 21 D4 s n body sum
//                      -> AF 32 A1 s 00, the status query FF F1 answered
//                      with AF 32 A1 s n F1 present woken sound [bridge] sum;
//                      the console's replies AD 21 B4 s n [data sum]
//
// Each board acknowledges (setAcknowledging(false) to stay silent), records
// every frame it took (frames()), and answers what its kind answers; more
// canned answers can be added with addAnswer(). Helpers build the frames a
// board sends of its own accord.

#include "board.h"

#include <QHash>
#include <QMutex>
#include <QVector>

#include <atomic>
#include <map>
#include <memory>

class UdpPeer;

// Length of a frame with a fixed header whose total size is known once
// `known` bytes are there: -1 not this header, 0 wait, else the size.
int framedLength(const QByteArray& buffer, const QByteArray& header, int known,
                 const std::function<int(const QByteArray&)>& total);

// The mode bytes a board answers its mode queries A1 xx B5 n with.
class ModeAnswers {
public:
    void set(int n, quint8 mode);
    // The five-byte answer to a query frame (header and n, then the mode).
    QByteArray answer(const QByteArray& query) const;

private:
    mutable QMutex m_mutex;
    QHash<int, quint8> m_modes;
};

class DspBoard : public SimulatedBoard {
public:
    DspBoard();
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
    QList<QByteArray> answers(const QByteArray& frame) const override;
    // The mode byte answered to query n (0 until set).
    void setMode(int n, quint8 mode) { m_modes.set(n, mode); }
    // Payloads of the requests taken (frames without header, serial, length and sum).
    QList<QByteArray> payloads() const;
    // The processor status report AD 24 25 s 00 (s 1: running).
    static QByteArray processorStatus(bool running);

private:
    ModeAnswers m_modes;
};

class PreampBoard : public SimulatedBoard {
public:
    PreampBoard();
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
};

class EffectBoard : public SimulatedBoard {
public:
    EffectBoard();
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
};

class SmallDisplayBoard : public SimulatedBoard {
public:
    SmallDisplayBoard();
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
    // The controller's 9-byte state report with the state at byte 7.
    static QByteArray stateReport(quint8 state);
    // Report ready (state 7F) after each glyph upload (sub-code FA), as the
    // displays do once they have stored the glyphs; off by default, so a
    // test decides when the displays are ready.
    void setReportingReady(bool on) { m_reportingReady = on; }
    QList<QByteArray> answers(const QByteArray& frame) const override;
    // Sub-codes (body byte 0) of the frames taken, in order.
    QList<quint8> subCodes() const;

private:
    std::atomic<bool> m_reportingReady{false};
};

class FaderBoard : public SimulatedBoard {
public:
    FaderBoard();
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
    QList<QByteArray> answers(const QByteArray& frame) const override;
    void setMode(int n, quint8 mode) { m_modes.set(n, mode); }

    // A report of all 17 faders with the layer context the console last gave.
    static QByteArray report(quint8 faderMode, quint8 page, quint8 rightBankMode, quint8 selected,
                             const QVector<quint8>& levels);
    static QByteArray correctionNotice();

private:
    ModeAnswers m_modes;
};

class MultiplexEnd : public SimulatedBoard {
public:
    MultiplexEnd();
    ~MultiplexEnd() override;
    int frameLength(const QByteArray& buffer) const override;

    // Attaches a board behind a logical port byte (F0, F1, FA, FB); owned.
    // The line's thread, or before the end itself is attached to its line.
    template <typename Board>
    Board* attach(int port, Board* board)
    {
        busFor(port).attach(board);
        return board;
    }
    // Wraps a payload as the peer at that port byte sends it.
    static QByteArray wrap(int port, const QByteArray& payload);
    // Payloads for ports no board is attached to.
    QByteArray unclaimed(int port) const;

protected:
    void onFrame(const QByteArray& frame) override;

private:
    BoardBus& busFor(int port);
    mutable QMutex m_busesMutex;                        // guards the map, not the buses
    std::map<int, std::unique_ptr<BoardBus>> m_buses;   // buses are fed in the line's thread
};

class PcPeer : public SimulatedBoard {
public:
    PcPeer();
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
    // A request as a peer sends it: AD 21 56 s LL payload sum, LL counting
    // the payload and the sum.
    static QByteArray request(quint8 serial, const QByteArray& payload);
    // FD 32 E2 s 00 00 for a request with a serial; empty for serial 0 and
    // anything else.
    static QByteArray acknowledgementOf(const QByteArray& frame);
};

// The console's requests as a UDP peer receives them: each one not looked at
// before is acknowledged, as a peer app does so the console keeps it.
class PeerRequestWatch {
public:
    explicit PeerRequestWatch(UdpPeer* peer) : m_peer(peer) {}
    // True when a request so far carries `payload` in its body.
    bool received(const QByteArray& payload);

private:
    UdpPeer* m_peer;
    int m_acknowledged = 0;   // datagrams already answered
};

class CentralController : public SimulatedBoard {
public:
    CentralController();
    int frameLength(const QByteArray& buffer) const override;
    // C5 66 36 L body.
    static QByteArray command(const QByteArray& body);
};

class ExpansionUnit : public SimulatedBoard {
public:
    // unit 0 for A (port FB), 1 for B (port FA).
    explicit ExpansionUnit(int unit);
    int frameLength(const QByteArray& buffer) const override;
    QByteArray acknowledgement(const QByteArray& frame) const override;
    // What the unit reports to a status query: present, woken, sound and,
    // when not negative, bridge status bytes.
    void setStatus(quint8 present, quint8 woken, quint8 sound, int bridge = -1);
    // Whether a frame the unit took is the console's status query.
    static bool isStatusQuery(const QByteArray& frame);
    // A request from the unit: FA 21 D4 s n body sum.
    static QByteArray request(quint8 serial, const QByteArray& body);
    // The unit's status report as a request.
    QByteArray statusReport(quint8 serial) const;

private:
    QByteArray statusData() const;

    mutable QMutex m_statusMutex;
    QByteArray m_status;
};

// The default boards of a console, attached to a harness's lines.
class DeviceHarness;
struct ConsoleBoards {
    DspBoard* dsp = nullptr;
    PreampBoard* preamp = nullptr;
    EffectBoard* effects = nullptr;
    SmallDisplayBoard* displays = nullptr;
    FaderBoard* faders = nullptr;
    MultiplexEnd* link = nullptr;
    PcPeer* pc = nullptr;
    CentralController* central = nullptr;
    ExpansionUnit* unitA = nullptr;
    ExpansionUnit* unitB = nullptr;

    // Attaches every board to the harness's serial lines.
    static ConsoleBoards standUp(DeviceHarness& harness);
    // Every board (the ones stood up) keeps its frames, or none does.
    void setRecording(bool on) const;
};
