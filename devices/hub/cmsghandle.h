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
// thread. The buffers, residues, counters and the requests held for a
// peer's connect are touched by the message thread only. The spectrum export
// text is appended from the GUI thread and taken by the message thread, under
// m_exportMutex; so are the window's answers to connects, under
// m_answerMutex.

#include "core/comcon_types.h"
#include "core/failure_run.h"
#include "devices/ports/read_queue.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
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
    // The time of day that names a spectrum export; tests inject their own.
    using WallClock = std::function<QDateTime()>;

    // Receive buffers never grow past this: a stream that never completes a
    // frame loses its oldest bytes instead of the console's memory.
    static constexpr int MaxBuffer = 128 * 1024;

    // Unchanged and growing passes tolerated before a peer residue, or the
    // fader and control-board buffers, are given up as junk.
    static constexpr int MaxStalePasses = 10;
    static constexpr int MaxGrowingPasses = 30;

    // Ports (network peers among them) whose run of junk is followed at once.
    static constexpr int MaxJunkRuns = 64;

    // Requests (and their bytes) of one peer kept while its connect waits
    // for the window, and peers whose connect is followed at once; beyond
    // them a peer's requests before its registration are dropped (logged),
    // as any unconnected peer's are.
    static constexpr int MaxHeldRequests = 256;
    static constexpr int MaxHeldBytes = 1024 * 1024;
    static constexpr int MaxWaitingPeers = 16;

    explicit CMsgHandle(ReadQueue& queue, QObject* parent = nullptr, Clock clock = Clock(),
                        WallClock wallClock = WallClock());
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

    // Front-panel actions on a channel, announced with the origin "SEND_KEY".
    // Toggles the PFL of a channel index 0-89 (DCAs have none).
    void SoloHandle(int index);
    // Toggles the mute of a channel index 0-105.
    void MuteHandle(int index);
    // Asks for the channel to be selected; returns 1.
    int SwitchCH(int type, int num);
    int SwitchCH(int type, const QString& text);    // only logged

    // One encoder step within [min, max]: the new value, or -1 when nothing
    // is to change. A step of 10 is a fast turn, whose increment depends on
    // the range (and, for frequencies, on the value); it never gives -1 and
    // writes a limit again. Any other step moves by step and gives -1 at a
    // limit; a value found outside the range comes back to the nearer limit.
    static int EncoderAdjust(int min, int max, int step, int direction, int current);
    // Steps the byte in place; 1 when it was written, 0 when it stayed.
    static int EncoderAdjust2(int min, int max, int step, int direction, unsigned char* value);

    // Spectrum export: while on, every spectrum line is collected as text,
    // at most SpectrumExportCap bytes of it: an export left on keeps its
    // newest lines, the oldest go.
    static constexpr qint64 SpectrumExportCap = 32 * 1024 * 1024;
    bool spectrumExportOn() const { return m_exportOn.load(); }
    void setSpectrumExport(bool on) { m_exportOn.store(on); }
    // Hands out the collected text and empties it.
    QByteArray takeSpectrumExportText();

    // What the hub keeps between chunks (for inspection by tests).
    QByteArray faderBuffer() const { return m_faderBuffer; }
    QByteArray controlBoardBuffer() const { return m_controlBoardBuffer; }
    QByteArray peerResidue(const SendType& peer) const { return m_peerResidue.value(peer); }
    int peerCount() const { return m_peerResidue.size(); }
    QByteArray expansionResidue(const QString& port) const;

public slots:
    // Appends one line of spectrum export text (bytes as upper-case hex).
    void onSpecDataWrite(QByteArray data);
    // The main window's page switch; nothing to do here but log it.
    void SwitchCH_Layer(int page);
    // The window has registered (or refused) a peer whose connect this hub
    // handed on: the requests held for it are applied (or dropped) in the
    // message thread. Callable from any thread.
    void onConnectAnswered(SendType peer, bool registered);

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

    // Front-panel keys the main window carries out.
    void sigTalsw();
    void sigToDcaMessageBox();
    void sigCustomKey(int code);
    void sigSwitchSlave();
    void sigLoadUser(int scene);
    void sigModeDataSave(SendType origin, int scene);
    void sigCustomLayer();
    void sigTslib();
    void sigSyncView();
    void sigLock();
    void sigScreenInit();
    void sigPromptbox(QString text, int ms);

    // Requests of network peers and the PC link.
    void sigWrite(SendType target, SendPack pack);
    void sigDataUpdate(SendType origin, QByteArray data);
    void sigBatchDataHandle(SendType origin, QByteArray data);
    void sigSendData(SendType origin, QByteArray query);
    void sigStatus(SendType origin, QByteArray data);
    void sigConnectHandleUI(SendType origin, QByteArray data);
    void sigCopy(SendType origin, unionCH source, QList<unionCH> targets);
    void sigLoadFxMode(SendType origin, unionCH fxReturn, int kind);
    void sigFxUserModeLoad(SendType origin, unionCH fxReturn, int preset);
    void sigFxUserModeSave(SendType origin, unionCH fxReturn, int preset);
    void sigLoadUser_PC(int scene);
    void sigRestoreFactory(int kind);

protected:
    void run() override;

    // Decoders of what the splitting finds. Each runs in the message thread.
    // A key code with the tap interval the hub computed.
    virtual void KeyHandle(int code, int interval);
    // An encoder step: value and direction (-1 or +1).
    virtual void underclipperAnal(int value, int direction);
    // The bytes of one fader report after its length byte, without its last.
    virtual void FaderHandle(const QByteArray& report);
    // Takes every complete request and reply frame out of a peer's residue
    // (replies first, sums checked, false headers dropped) and leaves the
    // incomplete ones. A reply completes the writer's write; a numbered
    // request is answered through sigWrite.
    virtual void DataAnalysis(const SendType& origin, QByteArray& residue);
    // Decodes one request payload (lead byte, code, body) into writes of the
    // image and tables, announced with the peer as origin, or hands it on.
    // Returns the reply payload: empty for every request but the identity
    // query. Only five requests are served for peers that are not connected;
    // a peer whose connect the window has yet to register has its requests
    // (but the identity query) held until it has (cmsghandle_peer_holds.cpp).
    virtual QByteArray PCDataHandle(const SendType& origin, const QByteArray& payload);
    // The body of one central-control frame: applied when it comes from the
    // central controller's line or a connected peer, answered with raw bytes.
    virtual void msgHandle_CTL(const SendType& origin, const QByteArray& body);
    // A peer's reply frame: its first four bytes complete the pending write.
    void response(const SendType& origin, const QByteArray& frame);

    // Encoder helpers on the current channel (its address and its record
    // index, -1 when it has none), announced with the origin "SEND_ENCODER".
    // Steps the gain (what 1), Q (2) or frequency (3) of the EQ band that
    // setEqBand() chose; the new value or -1.
    int _EQ_Data(int direction, int what);
    // A compressor parameter (0-6), with its message.
    void Comp_Data(int direction, int parameter, unionCH current, int index);
    // A gate parameter (0-3), with its message.
    void GAT_E_Data(int direction, int parameter, unionCH current, int index);
    // Stores a cut filter's frequency (which 0 high-pass, 1 low-pass) or
    // type (2, 3) and announces it.
    void Shift_CUT(int frequency, int type, int which, unionCH current, int index);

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
    // Junk (bytes a port delivered that belong to no frame) is logged once
    // per run of it on a port; the next frame taken on the port ends the run
    // with one line that says how much there was.
    static QString portText(const SendType& origin);
    void junkDropped(const QString& port, qint64 bytes, const char* why);
    void frameTaken(const QString& port);
    // One step of the frame search in a peer residue; false when nothing
    // more can be taken until more bytes arrive.
    bool takeReplyFrame(const SendType& peer, QByteArray& residue, int at);
    bool takeRequestFrame(const SendType& peer, QByteArray& residue, int at);
    void dropBadSumFrame(const SendType& peer, QByteArray& residue, int at, int length, const QByteArray& header);
    // The central controller's state answer for a type; empty when the type
    // has none (meters only when subscribing).
    static QByteArray centralStateAnswer(unsigned char type, bool subscribing);
    void offer(const SendType& origin, const MessageCtl& msg);

    // Between a peer's connect and the window's answer to it
    // (cmsghandle_peer_holds.cpp). A connect is on its way to the window.
    void awaitRegistration(const SendType& peer);
    // Whether the request must wait for the peer's registration; it is then
    // kept (or, past the cap, dropped). Applies what waited first when the
    // peer has been registered meanwhile.
    bool heldForRegistration(const SendType& peer, CONTROL kind, const QByteArray& body,
                             const QByteArray& payload);
    void settleConnectAnswers();
    // Ends the peer's hold: what it held (its last connect or disconnect
    // past the caps last), and how many requests were dropped; the peer is
    // forgotten unless a connect of it still awaits an answer. False when
    // nothing was held.
    bool endHold(const SendType& peer, QList<QByteArray>& held, int& dropped);
    void applyHeldRequests(const SendType& peer);
    void dropHeldRequests(const SendType& peer);

    // Shows a channel page's sub-page (ChannelPage code): while the faders
    // carry levels only the sub-page changes; otherwise the faders return to
    // levels and the page of the current channel is shown.
    void sendSubPage(const SendType& origin, unionCH current, int index, int subPage);

    // Keys.
    void stepEqBand(int code, unionCH current);
    void toggleSendsOnFaders(int faderMode, unionCH current);
    void toggleBusLayer(unsigned char rightBankMode, unionCH layerChannel, unionCH current);
    void positionKey(int code);
    void tapTempo(int interval, unionCH current, int index);
    void togglePhantomPower(unionCH current, int index);
    void toggleSpectrumExport();
    bool writeSpectrumExport();
    void toggleFootSwitch(std::atomic<unsigned char>& state, int which, unionCH current);
    void togglePanelLock(unionCH current);

    // Encoders.
    void setEqBand(int index, int band);
    void stepFocus(int direction, unionCH current, int index);
    void stepDelay(int direction, int which, unionCH current, int index);

    ReadQueue& m_queue;
    Clock m_clock;
    WallClock m_wallClock;
    std::atomic<bool> m_stopRequested{false};

    // Message thread only.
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
    QHash<QString, FailureRun> m_junk;              // ports in a run of junk, by portText
    unionCH m_layerReturn;                          // selected again when the matrix or DCA layer is left
    int m_eqRecord = -1;                            // record and EQ band _EQ_Data steps
    int m_eqBand = 0;

    // Peers whose connect went to the window: how many of their connects
    // await an answer and, while the newest does, what they sent since.
    struct ConnectWait {
        int unanswered = 0;
        bool holding = false;
        QList<QByteArray> held;                     // request payloads, in order
        int heldBytes = 0;
        bool full = false;                          // a request went past the caps:
        int dropped = 0;                            // it and every later one are dropped,
        QByteArray lastSession;                     // but the newest connect or disconnect
    };
    QHash<SendType, ConnectWait> m_connectWaits;    // message thread only

    // Spectrum export: the flag is switched by the key handler and read by
    // the GUI thread's slot; the text is shared under the mutex.
    std::atomic<bool> m_exportOn{false};
    QMutex m_exportMutex;
    QList<QByteArray> m_exportLines;                // guarded by m_exportMutex
    qint64 m_exportBytes = 0;                       // their bytes, likewise
    bool m_exportTrimmed = false;                   // lines were dropped, likewise

    // The window's answers to connects: appended by the GUI thread, taken by
    // the message thread.
    QMutex m_answerMutex;
    QList<QPair<SendType, bool>> m_connectAnswers;  // guarded by m_answerMutex
};
