#include "app/stopsignalnotifier.h"

#include "app/app_log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket end the handler writes to; -1 while no notifier is installed.
// Written by the GUI thread, read by the handler in whatever thread the
// signal lands in.
std::atomic<int> s_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free descriptor");

// Only async-signal-safe calls in here.
extern "C" void writeStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = s_writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // The socket does not block: when it is full a stop is pending anyway.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

StopSignalNotifier::StopSignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    if (s_writeEnd.load() >= 0) {
        std::fprintf(stderr, "stop signals: another notifier is installed\n");
        return;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        std::fprintf(stderr, "stop signals: no socket pair: %s\n", std::strerror(errno));
        return;
    }
    m_writeEnd = ends[0];
    m_readEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignalNotifier::readSignals);
    s_writeEnd.store(m_writeEnd);

    m_active = true;
    for (int signalNumber : signalNumbers) {
        struct sigaction action {};
        action.sa_handler = writeStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        Installed installed{signalNumber, {}};
        if (::sigaction(signalNumber, &action, &installed.previous) != 0) {
            std::fprintf(stderr, "stop signals: no handler for signal %d: %s\n", signalNumber, std::strerror(errno));
            m_active = false;
            continue;
        }
        m_installed.push_back(installed);
    }
}

StopSignalNotifier::~StopSignalNotifier()
{
    // The old handlers first, so a late signal takes its old course rather
    // than a closed socket.
    for (auto it = m_installed.rbegin(); it != m_installed.rend(); ++it)
        ::sigaction(it->signalNumber, &it->previous, nullptr);
    if (m_writeEnd >= 0 && s_writeEnd.load() == m_writeEnd)
        s_writeEnd.store(-1);
    delete m_notifier;
    if (m_readEnd >= 0)
        ::close(m_readEnd);
    if (m_writeEnd >= 0)
        ::close(m_writeEnd);
}

void StopSignalNotifier::readSignals()
{
    unsigned char received[16];
    ssize_t count = 0;
    while ((count = ::read(m_readEnd, received, sizeof received)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            const int signalNumber = received[i];
            qCInfo(lcApp) << "stop signal" << signalNumber << "received, quitting";
            m_stopRequested = true;
            emit stopSignalReceived(signalNumber);
        }
    }
    if (m_stopRequested)
        QCoreApplication::quit();
}
