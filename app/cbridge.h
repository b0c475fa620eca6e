#pragma once

// Turns an empty process into a running console: attaches the parameter
// image, names the product, shows the splash screen, creates every worker and
// its thread and wires them together, brings the state into the image (from
// the stored files on a normal start, as the last run left it on a quick
// start), creates the main window, sends the first packets to the boards,
// panel and displays, and two seconds later starts the control core's
// refresh. The whole start runs in the constructor, in the GUI thread.
//
// A class spread over several concerns: the start order, the start step, the
// event filter and the image in cbridge.cpp; workers, threads and their
// ordered shut-down in cbridge_workers.cpp; the connections in
// cbridge_connections.cpp; the data start (stored state, small displays) in
// cbridge_datastart.cpp; the device and window start in
// cbridge_devicestart.cpp.
//
// Threads: the writer, the control core, the mount watcher and the level
// workers live in threads of their own; the reader, the message thread and
// the capture thread are thread objects that live here, so their slots run
// in the GUI thread. The destructor stops and joins every worker thread
// before it closes the port descriptors.

#include "app/spuriousmovefilter.h"
#include "core/comcon_types.h"
#include "core/frame_writer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class CDownReadPort;
class CDownWritePort;
class CMsgHandle;
class ControlCore;
class DspThread;
class MainWindow;
class Mp3DataHandle;
class QEvent;
class QSplashScreen;
class TQRecordData;
class WorkerThread;

class CBridge : public QObject {
    Q_OBJECT
public:
    // Start modes.
    static constexpr int NormalStart = 0;
    static constexpr int QuickStart = 1;

    // How long after the constructor the start step runs.
    static constexpr int StartStepDelayMs = 2000;

    // mode 1: quick start (the image keeps the previous run's state), 0: normal start.
    explicit CBridge(int mode, QObject* parent = nullptr);
    ~CBridge() override;

    // False when the parameter image could not be had: nothing else was done,
    // and the program must end.
    bool imageAttached() const { return m_imageAttached; }
    // True when the start found another program in place of the one running
    // and restarts the console: nothing else was done, and the program ends.
    bool restarting() const { return m_restarting; }

    // Swallows the touch panel's spurious moves (SpuriousMoveFilter); the
    // entry function installs the bridge on the application.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Attaches (creating when absent) the shared parameter image and stores its
    // address in comCon::UserData. False, after saying why on standard error,
    // when it cannot be had, the block under the key is not the console's own
    // or another running process has it attached.
    static bool ShareBufCreate();

    // Runtime defaults of a normal start, a factory restore and a user-data
    // update; ends with the factory values of the channel records.
    static void defaultData();

    // The last device step of a normal start: the first channel selected, the
    // window's texts, lock and expansion state, LEDs, effect processor, faders
    // and display faders.
    void init();

    // The small displays' tables on a first start (screeninit.h).
    void ScreenInit();

    // Offers a control message to the pending-message gate and, when taken,
    // emits it to the control core with the origin send.
    void sendSignal_Type(QString send, int CTL, int type, int number, int value);
    void sendSignal_CH(QString send, int CTL, int index, int value);

    // What the start made, for tests.
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    ControlCore* controlCore() const { return m_controlCore; }
    CDownReadPort* reader() const { return m_reader.get(); }
    CDownWritePort* writer() const { return m_writer; }
    CMsgHandle* messageThread() const { return m_messageThread.get(); }
    TQRecordData* captureThread() const { return m_captureThread.get(); }
    Mp3DataHandle* mountWatcher() const { return m_mountWatcher.get(); }
    bool startStepDone() const { return m_startStepDone; }

signals:
    void sigWrite(SendType send, SendPack pack);
    void sigWrite(SendType send, QByteArray data);
    void sigWrite(SendType send, QByteArray data, QByteArray checkout);
    void sigStart();
    void sigDataChange(SendType send, MessageCtl msg);
    void sigHotplugData();

private:
    // cbridge_workers.cpp
    void createWorkers();
    void createCaptureThread();
    void startCapture();
    void stopWorkers();

    // cbridge_connections.cpp
    void connectWorkers();      // before any state is loaded
    void connectWindow();       // once the main window exists
    void connectCapture();      // once the capture thread exists
    // A peer's connect decoded before the window exists is kept (its
    // acknowledgement has gone out) and registered once the window can.
    void keepEarlyConnect(SendType peer, QByteArray data);
    void registerKeptConnects();

    // cbridge_datastart.cpp
    void normalDataStart();
    void quickDataStart();
    void uploadUserNames();

    // cbridge_devicestart.cpp
    void createWindow();
    void normalDeviceStart();
    void quickWindowStart();
    void displaysOn();
    void startStep();

    // Hands frames to the writer through the three sigWrite signals.
    const FrameWriter m_frames = FrameWriter::of(this);
    int m_mode = NormalStart;
    bool m_imageAttached = false;
    bool m_restarting = false;
    bool m_startStepDone = false;
    SpuriousMoveFilter m_spuriousMoves;
    QMetaObject::Connection m_earlyConnects;
    bool m_windowConnected = false;                 // the window registers connects itself
    QList<QPair<SendType, QByteArray>> m_keptConnects;

    std::unique_ptr<QSplashScreen> m_splash;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<WorkerThread> m_writerThread;
    CDownWritePort* m_writer = nullptr;             // owned by m_writerThread
    std::unique_ptr<CDownReadPort> m_reader;
    std::unique_ptr<Mp3DataHandle> m_mountWatcher;
    std::unique_ptr<WorkerThread> m_controlCoreThread;
    ControlCore* m_controlCore = nullptr;           // owned by m_controlCoreThread
    std::unique_ptr<DspThread> m_levelWorker;       // connected, never fed
    std::unique_ptr<CMsgHandle> m_messageThread;
    std::unique_ptr<TQRecordData> m_captureThread;
};
