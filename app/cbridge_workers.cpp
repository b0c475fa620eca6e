// The workers and their threads: created in the order the start needs them,
// stopped in the order that lets nothing reach a worker that is gone.

#include "app/cbridge.h"

#include "app/mainwindow.h"
#include "core/comcon_state.h"
#include "core/prompt_wakeup.h"
#include "core/worker_thread.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/hub/cmsghandle.h"
#include "devices/core/controlcore.h"
#include "devices/audio/dspthread.h"
#include "devices/disk/mp3datahandle.h"
#include "devices/audio/tqrecorddata.h"

void CBridge::createWorkers()
{
    m_writerThread = std::make_unique<WorkerThread>(QStringLiteral("writer"));
    auto* writer = new CDownWritePort;
    m_writer = writer;
    // The writer's timers are made in its own thread, which sends a line's
    // next frame as soon as its answer is in (see core/prompt_wakeup.h).
    m_writerThread->start(writer, [writer] {
        PromptWakeup::requestForThisThread();
        writer->onStartTimeout();
    });

    // The ports are opened here, in the GUI thread, before the reader waits on them.
    m_reader = std::make_unique<CDownReadPort>();
    m_reader->init();
    m_reader->start(QThread::InheritPriority);

    m_mountWatcher = std::make_unique<Mp3DataHandle>();

    m_controlCoreThread = std::make_unique<WorkerThread>(QStringLiteral("control core"));
    m_controlCore = ControlCore::startInThread(*m_controlCoreThread);

    m_levelWorker = std::make_unique<DspThread>();

    m_messageThread = std::make_unique<CMsgHandle>(m_reader->readQueue());
    m_messageThread->start(QThread::InheritPriority);
}

void CBridge::createCaptureThread()
{
    m_captureThread = std::make_unique<TQRecordData>();
}

void CBridge::startCapture()
{
    m_captureThread->start(QThread::InheritPriority);
    m_captureThread->recordSound();
}

void CBridge::stopWorkers()
{
    // Sources first: nothing new is read, decoded or captured.
    if (m_captureThread)
        m_captureThread->finish();
    if (m_messageThread)
        m_messageThread->stop();
    if (m_reader)
        m_reader->stop();
    // Then the workers they fed; each is deleted in its own thread.
    if (m_controlCoreThread)
        m_controlCoreThread->stop();
    m_controlCore = nullptr;
    if (m_writerThread)
        m_writerThread->stop();
    m_writer = nullptr;
    m_mountWatcher.reset();
    m_levelWorker.reset();

    if (comCon::BaseWindows == m_mainWindow.get())
        comCon::BaseWindows = nullptr;
    m_mainWindow.reset();
    m_captureThread.reset();
    m_messageThread.reset();
    m_reader.reset();

    // Only now, with no thread left to use them, the descriptors go.
    CDownReadPort::closePorts();
}
