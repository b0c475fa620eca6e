#pragma once

// Ends the console when the process is asked to stop: SIGTERM from a service
// manager or a test, SIGINT from a terminal. The console itself never quits,
// so without this a stop would kill it in the middle of whatever it does.
//
// A signal handler may do next to nothing safely, so it only writes the
// signal's number into one end of a socket pair. A socket notifier in the
// GUI thread reads the other end and quits the application: the event loop
// is left the normal way and the start-up bridge's destructor stops and
// joins every worker thread before the ports close.
//
// A stop that arrives before the event loop runs (during the start, whose
// local event loops may already read it) is remembered in stopRequested():
// quitting there would be forgotten once the loop starts, so the entry
// function checks it before entering the loop.
//
// One notifier at a time: the handler finds its socket through a static.
// The constructor installs the handlers, the destructor puts back what was
// there before. Lives in the GUI thread.

#include <QObject>

#include <csignal>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

class StopSignalNotifier : public QObject {
    Q_OBJECT
public:
    explicit StopSignalNotifier(std::initializer_list<int> signalNumbers = {SIGTERM, SIGINT},
                                QObject* parent = nullptr);
    ~StopSignalNotifier() override;

    StopSignalNotifier(const StopSignalNotifier&) = delete;
    StopSignalNotifier& operator=(const StopSignalNotifier&) = delete;

    // False when the socket pair or a handler could not be had (said on
    // standard error); the console then runs on without a clean stop.
    bool isActive() const { return m_active; }

    // Whether a stop signal has been read.
    bool stopRequested() const { return m_stopRequested; }

signals:
    // A stop signal was read; the application has been asked to quit.
    void stopSignalReceived(int signalNumber);

private:
    void readSignals();

    struct Installed {
        int signalNumber;
        struct sigaction previous;
    };

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<Installed> m_installed;
    bool m_active = false;
    bool m_stopRequested = false;
};
