// The connections between the workers, the bridge and the main window, made
// in three batches so that nothing is delivered to an object before it
// exists: among the workers before any state is loaded, toward and from the
// main window once it exists, and of the capture thread once that exists.
// All use the automatic type: a signal is queued exactly when sender and
// receiver live in different threads.

#include "app/cbridge.h"

#include "app/app_log.h"
#include "app/mainwindow.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/hub/cmsghandle.h"
#include "devices/core/controlcore.h"
#include "devices/audio/dspthread.h"
#include "devices/disk/mp3datahandle.h"
#include "devices/audio/tqrecorddata.h"

#include <utility>

namespace {

using PackWrite = QOverload<SendType, SendPack>;
using PlainWrite = QOverload<SendType, QByteArray>;
using CheckedWrite = QOverload<SendType, QByteArray, QByteArray>;

} // namespace

void CBridge::connectWorkers()
{
    CDownWritePort* writer = m_writer;
    ControlCore* core = m_controlCore;
    CMsgHandle* hub = m_messageThread.get();

    connect(core, PackWrite::of(&ControlCore::sigWrite), writer, PackWrite::of(&CDownWritePort::Write));
    connect(core, PlainWrite::of(&ControlCore::sigWrite), writer, PlainWrite::of(&CDownWritePort::Write));
    connect(core, CheckedWrite::of(&ControlCore::sigWrite), writer, CheckedWrite::of(&CDownWritePort::Write));
    connect(core, &ControlCore::sigTapInit, writer, &CDownWritePort::onTapinit);

    connect(this, &CBridge::sigDataChange, core, &ControlCore::onMessageHandle);
    connect(this, &CBridge::sigStart, core, &ControlCore::onInit);

    connect(this, PackWrite::of(&CBridge::sigWrite), writer, PackWrite::of(&CDownWritePort::Write));
    connect(this, PlainWrite::of(&CBridge::sigWrite), writer, PlainWrite::of(&CDownWritePort::Write));
    connect(this, CheckedWrite::of(&CBridge::sigWrite), writer, CheckedWrite::of(&CDownWritePort::Write));

    connect(hub, PlainWrite::of(&CMsgHandle::sigWrite), writer, PlainWrite::of(&CDownWritePort::Write));
    connect(hub, PackWrite::of(&CMsgHandle::sigWrite), writer, PackWrite::of(&CDownWritePort::Write));
    connect(hub, &CMsgHandle::sigCheck, writer, &CDownWritePort::onCheckoutData);

    connect(hub, &CMsgHandle::sigScreenState, core, &ControlCore::onScreenState);
    connect(hub, &CMsgHandle::sigDataChange, core, &ControlCore::onMessageHandle);
    connect(hub, &CMsgHandle::sigDataUpdate, core, &ControlCore::onDataUpdata);
    connect(hub, &CMsgHandle::sigBatchDataHandle, core, &ControlCore::onBatchDataHandle);
    connect(hub, &CMsgHandle::sigFaderDemo, core, &ControlCore::onFaderDemo);

    // A peer's connect is acknowledged as soon as the message thread has
    // decoded it; one that comes before the window can register peers is
    // kept here until it can. The message thread holds what the peer sends
    // meanwhile until the window answers the connect (sigConnectAnswered).
    m_earlyConnects = connect(hub, &CMsgHandle::sigConnectHandleUI, this, &CBridge::keepEarlyConnect);
}

void CBridge::keepEarlyConnect(SendType peer, QByteArray data)
{
    // Queued before the window took over, delivered after: the window's own
    // connection did not carry it.
    if (m_windowConnected) {
        m_mainWindow->onConnectHandleUI(peer, data);
        return;
    }
    qCDebug(lcApp) << "CBridge: connect of" << peer.name << peer.ip << peer.port << "kept until the window exists";
    m_keptConnects.append({peer, data});
}

void CBridge::registerKeptConnects()
{
    m_windowConnected = true;
    const QList<QPair<SendType, QByteArray>> kept = std::exchange(m_keptConnects, {});
    for (const auto& early : kept)
        m_mainWindow->onConnectHandleUI(early.first, early.second);
}

void CBridge::connectWindow()
{
    MainWindow* window = m_mainWindow.get();
    CDownWritePort* writer = m_writer;
    ControlCore* core = m_controlCore;
    CMsgHandle* hub = m_messageThread.get();
    CDownReadPort* reader = m_reader.get();
    Mp3DataHandle* mounts = m_mountWatcher.get();

    // Peer data queries are answered only once the window exists.
    connect(hub, &CMsgHandle::sigSendData, core, &ControlCore::onSendData);

    connect(hub, &CMsgHandle::sigExpandShow, window, &MainWindow::onExpandShow);
    connect(hub, &CMsgHandle::sigScreenInit, window, &MainWindow::onSmallScreenNameInit);
    connect(hub, &CMsgHandle::sigToDcaMessageBox, window, &MainWindow::onToDcaMessageBox);
    connect(hub, &CMsgHandle::sigTalsw, window, &MainWindow::onTalSw);
    connect(hub, &CMsgHandle::sigTslib, window, &MainWindow::onTslib);
    connect(hub, &CMsgHandle::sigSwitchSlave, window, &MainWindow::onSwitchSlave);
    connect(hub, &CMsgHandle::sigFaderCorrect, window, &MainWindow::onFaderCorrect);
    connect(hub, &CMsgHandle::sigStatus, window, &MainWindow::onStatus);
    connect(hub, &CMsgHandle::sigCustomKey, window, &MainWindow::onCustomKey);
    disconnect(m_earlyConnects);
    connect(hub, &CMsgHandle::sigConnectHandleUI, window, &MainWindow::onConnectHandleUI);
    // Thread-safe: runs in the GUI thread and wakes the message thread.
    connect(window, &MainWindow::sigConnectAnswered, hub, &CMsgHandle::onConnectAnswered);
    connect(hub, &CMsgHandle::sigPromptbox, window, &MainWindow::promptbox_slot);
    connect(hub, &CMsgHandle::sigLoadFxMode, window, &MainWindow::onFxMode);
    connect(hub, &CMsgHandle::sigFxUserModeLoad, window, &MainWindow::onFxUserModeLoad);
    connect(hub, &CMsgHandle::sigFxUserModeSave, window, &MainWindow::onFxUserModeSave);
    connect(hub, &CMsgHandle::sigLoadUser, window, QOverload<int>::of(&MainWindow::onLoadUser));
    connect(hub, &CMsgHandle::sigLoadUser_PC, window, &MainWindow::onLoadUser_PC);
    connect(hub, &CMsgHandle::sigRestoreFactory, window, &MainWindow::onRestoreFactory);
    connect(hub, &CMsgHandle::sigSyncView, window, &MainWindow::onSyncShow);
    connect(hub, &CMsgHandle::sigCustomLayer, window, &MainWindow::onCustomLayer);
    connect(hub, &CMsgHandle::sigCopy, window, &MainWindow::onCopy);
    connect(hub, &CMsgHandle::sigLock, window, &MainWindow::onLock);
    connect(hub, &CMsgHandle::sigModeDataSave, window, &MainWindow::onUserModeSave);
    connect(hub, &CMsgHandle::sigExandStatusChange, window, &MainWindow::onExandStatusChange);
    connect(hub, &CMsgHandle::sigHotplug, window, &MainWindow::hotplug);
    connect(hub, &CMsgHandle::sigHotplug, window, &MainWindow::sigHotplug);
    connect(hub, &CMsgHandle::sigHotplug, mounts, &Mp3DataHandle::onMp3Handel);

    connect(core, &ControlCore::sigTalDialog, window, &MainWindow::onTalDialog);
    connect(core, &ControlCore::sigLock, window, &MainWindow::onLock);
    connect(core, &ControlCore::sigDataChange, window, &MainWindow::onMessageHandle);
    connect(core, &ControlCore::sigAllUpdate, window, &MainWindow::UserDataInit);
    connect(core, &ControlCore::sigLoadind, window, &MainWindow::onLoadind);
    connect(core, &ControlCore::sigHideLoadind, window, &MainWindow::onHideLoadind);
    connect(core, &ControlCore::sigPromptbox, window, &MainWindow::promptbox_slot);

    connect(this, &CBridge::sigHotplugData, mounts, &Mp3DataHandle::onGetData);

    connect(window, &MainWindow::sigLedHandle, core, &ControlCore::onLedHandle);
    connect(window, &MainWindow::sigDataChange, core, &ControlCore::onMessageHandle);
    connect(window, &MainWindow::SwitchPages, hub, &CMsgHandle::SwitchCH_Layer);
    connect(window, &MainWindow::sigDspDataUpdate, writer, &CDownWritePort::onDspUpdate);
    connect(window, PlainWrite::of(&MainWindow::sigWrite), writer, PlainWrite::of(&CDownWritePort::Write));
    connect(window, CheckedWrite::of(&MainWindow::sigWrite), writer, CheckedWrite::of(&CDownWritePort::Write));
    connect(window, PackWrite::of(&MainWindow::sigWrite), writer, PackWrite::of(&CDownWritePort::Write));
    connect(window, &MainWindow::sigTapInit, writer, &CDownWritePort::onTapinit);
    // The glyph table belongs to the control core's thread.
    connect(window, &MainWindow::sigGlyphsLost, core, &ControlCore::onGlyphsLost);
    connect(window, &MainWindow::sigEpollAddFd, reader, &CDownReadPort::onEpollAddFd);
    connect(window, &MainWindow::sigDeleteEpollFb, reader, &CDownReadPort::onDeleteEpollFb);

    connect(writer, &CDownWritePort::sigWritListener, window, &MainWindow::onWritListener);
    connect(writer, &CDownWritePort::sigDspUpdateStatus, window, &MainWindow::onDspUpdateStatus);
    connect(writer, &CDownWritePort::sigWriteTimeout, window, &MainWindow::onTimeoutWrite);

    connect(reader, &CDownReadPort::sigObjIp, window, &MainWindow::onUpdateIpList);

    connect(mounts, &Mp3DataHandle::sigHotplug, window, &MainWindow::hotplug);
    connect(mounts, &Mp3DataHandle::sigHotplug, window, &MainWindow::sigHotplug);

    // Last: registering answers the peer through the writer.
    registerKeptConnects();
}

void CBridge::connectCapture()
{
    TQRecordData* capture = m_captureThread.get();
    connect(capture, &TQRecordData::spectrumChanged, m_mainWindow.get(), &MainWindow::onSpectrumChanged);
    connect(m_mainWindow.get(), &MainWindow::sigSpectrumWanted, capture, &TQRecordData::setSpectrumWanted);
    // What the window announced before the capture existed.
    capture->setSpectrumWanted(m_mainWindow->isSpectrumWanted());
    // Never emitted: the capture thread feeds a level worker of its own.
    connect(capture, &TQRecordData::sigLevelHandle, m_levelWorker.get(), &DspThread::onLevelHandle);
    connect(capture, &TQRecordData::sigSpecData, m_messageThread.get(), &CMsgHandle::onSpecDataWrite);
    connect(m_messageThread.get(), &CMsgHandle::sigWriteRecData, capture, &TQRecordData::onWriteRecData);
}
