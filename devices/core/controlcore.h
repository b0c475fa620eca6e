#pragma once

// The control core: turns every accepted control message into its effects on
// the devices and the peers, keeps the control surface refreshed and saves
// the state a short while after the last change.
//
// It writes nothing itself. Every byte leaves through one of the three
// sigWrite signals, which the start-up connects to the write port; every
// message is echoed to the main window through sigDataChange. The program's
// instance lives in a thread of its own (startInThread) and is reached only
// through queued signals; without a thread (tests) it runs on its caller's.
//
// One class, one source file per concern:
//   controlcore.cpp            construction, thread, writes, members without work
//   controlcore_dispatch.cpp   message sequence, echo, peer filter, save marks, data handler
//   controlcore_dsp.cpp        DSP packets, preamp and effect-processor frames
//   controlcore_timers.cpp     50 ms refresh, delayed save
//   controlcore_leds.cpp       LEDs of a message, direct LED requests, tap LED
//   controlcore_notify.cpp     peers, central control, expansion unit A
//   controlcore_screen.cpp     small displays
//   controlcore_surface.cpp    channel selection, layers, motor faders, demonstration
//   controlcore_peerdata.cpp   peer data queries, bulk loads and batch assembly
//   controlcore_links.cpp      link groups, input-source links, fader reports

#include "core/comcon_types.h"
#include "core/frame_writer.h"
#include "core/ports.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class WorkerThread;


// The link value of a channel that is in no link group.
constexpr int LinkValueUnlinked = 100;

class ControlCore : public QObject {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 50;
    static constexpr int SaveDelayMs = 2000;
    static constexpr int LayerPaceMs = 600;
    static constexpr int ScreenFaderPaceMs = 300;
    // A batch load that would grow beyond this is dropped.
    static constexpr int BatchBufferLimit = 128 * 1024;

    // Creates the four timers (none started). The core runs on the thread
    // that creates it until it is moved.
    explicit ControlCore(QObject* parent = nullptr);
    ~ControlCore() override;

    // The program's instance: a new core, moved with its timers into the
    // worker thread and run there; the thread owns and ends it.
    static ControlCore* startInThread(WorkerThread& thread);

    // State areas marked for the next save (comCon::SaveArea bits).
    int pendingSaveMask() const { return m_pendingSave; }

    // The motor fader (0-16) that shows ch's level on the layer now shown;
    // -1 when none does.
    static int faderPosition(unionCH ch);

signals:
    // A packet; acknowledged when its wait flag is set.
    void sigWrite(SendType target, SendPack pack);
    // A frame written once, no acknowledgement.
    void sigWrite(SendType target, QByteArray frame);
    // A frame and the acknowledgement key the write port waits for.
    void sigWrite(SendType target, QByteArray frame, QByteArray key);
    // The echo of a handled message to the main window.
    void sigDataChange(SendType origin, MessageCtl msg);
    void sigPromptbox(QString text, int ms);
    void sigLoadind(QString flag, int ms, QString TimeroutText, QString prompt);
    void sigHideLoadind(QString flag);
    // The main window pushes the whole state to every device.
    void sigAllUpdate();
    // Tap-tempo LED period in ms; -1 stops it.
    void sigTapInit(int ms);
    // Connected by the start-up to the main window's lock and talkback views.
    void sigLock();
    void sigTalDialog();

public slots:
    // --- Entry points, reached by queued signals --------------------------
    // Fader reports ("SEND_FADER") take faderHandle, every other origin
    // messageHandle.
    void onMessageHandle(SendType origin, MessageCtl msg);
    // Starts the 50 ms refresh.
    void onInit();
    // Bulk data from a peer: its first byte says what it holds (a control
    // code, a channel clear FA, or 00 for the full state of a console).
    void onDataUpdata(SendType peer, QByteArray data);
    // One piece of a batch load: count, number (from 1), data. The last
    // piece hands the assembled load to onDataUpdata.
    void onBatchDataHandle(SendType peer, QByteArray piece);
    // A peer's data query: answered with the full-state dump.
    void onSendData(SendType peer, QByteArray request);
    void onScreenState(int state);
    // The writer gave up on a glyph upload: those characters go out again
    // with the next name that uses them.
    void onGlyphsLost(QList<int> units);
    void onFaderDemo(bool on);
    // Sets one LED and writes the LED image at once.
    void onLedHandle(int led, int value);

    // --- Timers -----------------------------------------------------------
    void timeout();
    void onTimerSaveMode();
    void onLayerTimerout();
    void onTimerScreenFader();

    // --- Handlers, called by the core itself ------------------------------
    void messageHandle(SendType origin, MessageCtl msg);
    void faderHandle(SendType origin, MessageCtl msg);
    void sendSignal(SendType origin, MessageCtl msg);
    // Whether peers are told about this kind of message.
    bool isSendMsg(SendType origin, const MessageCtl& msg);
    void setSaveFlag(SendType origin, const MessageCtl& msg);
    // Record and file side effects that precede the device packets.
    void DataHandle(SendType origin, const MessageCtl& msg);
    void DspHandle(SendType origin, const MessageCtl& msg);
    void otherDspSend(SendType origin, const MessageCtl& msg);
    void LinkHandle(SendType origin, const MessageCtl& msg);
    void inputSounrceLinkHandle(int kind, QList<int>& visited, int input);
    void snedExData(SendType origin, MessageCtl msg);
    void snedData(SendType origin, const MessageCtl& msg);
    void sendDataHandle_CTL(SendType origin, const MessageCtl& msg);
    void LedHandleCurrentCH(const MessageCtl& msg);
    void LedHandle(const MessageCtl& msg);
    void Tapinit();
    void ScreenHandle(SendType origin, const MessageCtl& msg);
    void onFaderScreenUpdate();
    void onLayerChange();
    void switchCH(MessageCtl msg);
    void faderCtlHandle(SendType origin, const MessageCtl& msg);
    void sendFaderDemo(bool on);

    // Kept for the callers that still name them; they do nothing.
    void SlaveMessage(QString port, const MessageCtl& msg);
    void OUT7_OUT8(int a, int b, int c);
    void OUT7_OUT8(int a, int b);
    void FaderLinkHandle(SendType origin, const MessageCtl& msg);
    void WriteShareBuf(int a, int b, int c, QString text);
    void slaveLedHandleCurrentCH(const MessageCtl& msg);
    void sendDataHandle_batch(QString port, const MessageCtl& msg);

private:
    // Writes: each drops an empty frame (nothing to send).
    void writePack(const SendType& target, const SendPack& pack) { m_frames.pack(target, pack); }
    void writePack(const QString& port, const SendPack& pack) { writePack(SendType(port), pack); }
    void writeOnce(const SendType& target, const QByteArray& frame) { m_frames.once(target, frame); }
    void writeOnce(const QString& port, const QByteArray& frame) { writeOnce(SendType(port), frame); }
    void writeChecked(const QString& port, const QByteArray& frame, const QByteArray& key)
    {
        m_frames.keyed(SendType(port), frame, key);
    }
    // The LED image as it is now, written once.
    void writeLedImage();
    // The save timer (re)started: the save follows 2 s after the last change.
    void restartSaveTimer();

    // Small displays: acknowledged frames on "SCREEN_FD", each builder's
    // frame with a fresh serial and its key.
    void writeScreen(const QByteArray& frame, const QByteArray& key);
    void writeScreenAll(int type);
    void writeScreenChannel(int type, int number);
    void writeScreenNameClear(int type, int number);
    // The user name of ch (or the default when it has none); with glyphs,
    // the characters the displays lack are uploaded first.
    void writeScreenName(unionCH ch, bool withGlyphs);
    // Writes the glyphs text needs and holds packet until the displays
    // report ready; writes packet at once when no glyph is new.
    void holdBehindGlyphs(const QString& text, const SendPack& packet);
    void reloadCustomLayer();
    void writeGeqFrequencies(int serial);

    // Uploads of onDataUpdata.
    void applyFaderUpload(const SendType& peer, const QList<QByteArray>& items);
    void applySendTable(const SendType& peer, const QByteArray& table);
    void applyFullState(const SendType& peer, QByteArray dump);
    // Forgets the batch load being assembled.
    void dropBatch(const SendType& peer, const QString& why);

    // Motor faders: one fader moved (acknowledged); the whole layer and the
    // displays' layer marked for the end of the message.
    void moveFader(int fader, int level);
    void markLayerChanged();
    // A send level changed while sends of this bus type are on the faders.
    void sendOnFaders(const MessageCtl& msg, unsigned char busType, int faderMode);

    // Talkback holds a send toward or from its path back from the DSP, which
    // routes talkback itself. A fader report's sends are held when either
    // end is either end of the talkback path.
    static bool talkbackHoldsBack(const MessageCtl& msg, bool fromFaderReport = false);

    const FrameWriter m_frames = FrameWriter::of(this);   // the three sigWrite signals
    QTimer* m_refreshTimer;         // repeating, 50 ms from onInit
    QTimer* m_saveTimer;            // single-shot, 2000 ms after a change
    QTimer* m_layerTimer;           // single-shot, 600 ms after a layer change
    QTimer* m_screenFaderTimer;     // single-shot, 300 ms after a fader refresh

    int m_pendingSave = 0;          // comCon::SaveArea bits
    // Set by handlers, acted on at the end of the message.
    bool m_ledImageDue = false;
    bool m_fadersDue = false;
    bool m_layerChangeDue = false;

    QByteArray m_batch;             // batch load being assembled
    int m_nextBatchPiece = 0;       // number of the piece it waits for; 0 none

    // The refresh's change detection: what was sent last.
    QByteArray m_frame;             // scratch frame of the refresh
    QByteArray m_lastLedImage;
    QByteArray m_lastPeerLevels;
    QByteArray m_lastCentralLevels;
    QByteArray m_lastMeterFrame;
    unsigned char m_meterRepeats = 0;

    // Counts starts and stops of the fader demonstration, so a step delayed
    // behind a wait knows whether a later start or stop overtook it.
    int m_demoGeneration = 0;
};
