#pragma once

// The message thread: the single consumer of the read queue. It takes every
// queued chunk at each wake-up, keeps a receive buffer per port (and per
// network peer), cuts the buffers into the frames each port carries and turns
// them into signals: acknowledgements for the writer, control messages for the
// control core and notices for the main window. Nothing leaves the message
// thread except signals.
//
// Threads: the object lives in the thread that made it (the GUI thread), so
// its slots run there; run() and everything it calls runs in the message
// thread. The buffers, residues and counters are touched by the message
// thread only. The spectrum export text is appended from the GUI thread and
// taken by the message thread, under m_exportMutex.

#include "core/comcon_types.h"
#include "devices/read_queue.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ExpansionDecoder;

class CMsgHandle : public QThread {
    Q_OBJECT

public:
    // Milliseconds on a monotonic clock; tests inject their own so key and
    // encoder intervals do not depend on the time of day or on scheduling.
    using Clock = std::function<qint64()>;

    // Receive buffers never grow past this: a stream that never completes a
    // frame loses its oldest bytes instead of the console's memory.
    static constexpr int MaxBuffer = 128 * 1024;

    // Unchanged and growing passes tolerated before a peer residue, or the
    // fader and control-board buffers, are given up as junk.
    static constexpr int MaxStalePasses = 10;
    static constexpr int MaxGrowingPasses = 30;

    explicit CMsgHandle(ReadQueue& queue, QObject* parent = nullptr, Clock clock = Clock());
    ~CMsgHandle() override;     // stop()

    // Leaves the queue loop and joins the thread; safe to call more than once.
    void stop();

    // One chunk, dispatched by the name of the port it came from.
    void AllDataAnalysis(const SendType& origin, const QByteArray& chunk, const QTime& time);

    // Message builders: each builds a control message, offers it to the
    // pending-message gate and emits sigDataChange only when the gate takes it.
    void sendSignal_Type(const SendType& origin, int CTL, int type, int num, int value);
    void sendSignal_CH(const SendType& origin, int CTL, int index, int value);
    void sendSignal(const SendType& origin, int CTL, int index, int value);
    void sendSignal(const SendType& origin, int CTL, int index, int value, int refer);
    void sendSignal(const SendType& origin, int CTL, unionCH CH, unionCH CH2);
    void sendFaderSignal(const SendType& origin, int CTL, int type, int num, const QList<unionCH>& list);
    static void addObjCH(QList<unionCH>& list, unsigned char type, unsigned char num);

    // Spectrum export: while on, every spectrum line is collected as text.
    bool spectrumExportOn() const { return m_exportOn.load(); }
    void setSpectrumExport(bool on) { m_exportOn.store(on); }
    // Hands out the collected text and empties it.
    QString takeSpectrumExportText();

    // What the hub keeps between chunks (for inspection by tests).
    QByteArray faderBuffer() const { return m_faderBuffer; }
    QByteArray controlBoardBuffer() const { return m_controlBoardBuffer; }
    QByteArray peerResidue(const SendType& peer) const { return m_peerResidue.value(peer); }
    int peerCount() const { return m_peerResidue.size(); }
    QByteArray expansionResidue(const QString& port) const;

public slots:
    // Appends one line of spectrum export text (bytes as upper-case hex).
    void onSpecDataWrite(QByteArray data);

signals:
    void sigDataChange(SendType origin, MessageCtl msg);
    void sigCheck(SendType origin, QByteArray key);
    void sigWrite(SendType target, QByteArray data);
    void sigScreenState(int state);
    void sigFaderDemo(bool on);
    void sigHotplug(int event);
    void sigWriteRecData(bool on);
    void sigExpandShow();
    void sigFaderCorrect();
    void sigExandStatusChange();
    // The DSP board's processor reports 1 (running) or -1 (fault).
    void sigDspProcessorStatus(int status);

protected:
    void run() override;

    // Decoders of what the splitting finds. Each runs in the message thread.
    // A key code with the tap interval the hub computed.
    virtual void KeyHandle(int code, int interval);
    // An encoder step: value and direction (-1 or +1).
    virtual void underclipperAnal(int value, int direction);
    // The bytes of one fader report after its length byte, without its last.
    virtual void FaderHandle(const QByteArray& report);
    // Requests of a network peer or the PC link, decoded from its residue.
    virtual void DataAnalysis(const SendType& origin, QByteArray& residue);
    // The body of one central-control frame.
    virtual void msgHandle_CTL(const SendType& origin, const QByteArray& body);

private:
    void handleKeyChunk(const SendType& origin, const QByteArray& chunk);
    void handleKeyCode(int code);
    void handleEncoderChunk(const QByteArray& chunk);
    void handleFaderChunk(const QByteArray& chunk);
    bool takeFaderFrame();
    void handleControlBoardChunk(const SendType& origin, const QByteArray& chunk);
    bool takeControlBoardFrame(const SendType& origin);
    void handlePeerChunk(const SendType& origin, const QByteArray& chunk);
    void handleExpansionChunk(const SendType& origin, const QByteArray& chunk);
    void handleHotplugChunk(const QByteArray& chunk);
    void applyPurgeRule(const SendType& peer, QByteArray& residue, int sizeBefore);
    void offer(const SendType& origin, const MessageCtl& msg);

    ReadQueue& m_queue;
    Clock m_clock;
    std::atomic<bool> m_stopRequested{false};

    // Message thread only.
    QHash<QString, QByteArray> m_keyBuffer;         // a key code split over reads, per port
    std::optional<qint64> m_lastKeyTime;
    std::optional<qint64> m_lastTapTime;
    int m_keyInterval = 0;
    std::optional<qint64> m_lastEncoderTime;
    int m_lastEncoderCode = -1;
    int m_lastEncoderValue = 0;
    QByteArray m_faderBuffer;
    int m_faderStalePasses = 0;
    QByteArray m_controlBoardBuffer;
    int m_controlBoardStalePasses = 0;
    QHash<SendType, QByteArray> m_peerResidue;
    QHash<SendType, qint8> m_unchangedCount;
    QHash<SendType, qint8> m_growingCount;
    QHash<QString, std::shared_ptr<ExpansionDecoder>> m_expansionDecoders;

    // Spectrum export: the flag is switched by the key handler and read by
    // the GUI thread's slot; the text is shared under the mutex.
    std::atomic<bool> m_exportOn{false};
    QMutex m_exportMutex;
    QString m_exportText;                           // guarded by m_exportMutex
};
