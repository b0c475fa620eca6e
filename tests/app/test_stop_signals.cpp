// The stop-signal notifier: a SIGTERM or SIGINT, raised in the process or
// sent to it, is read in the event loop and quits the application; a stop
// read before the loop runs is remembered; only one notifier takes the
// signals at a time, and the old handlers come back when it goes.

#include "app/stopsignalnotifier.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;

// Runs the application's event loop until it is quit; false when the
// safety timer had to end it.
bool runUntilQuit()
{
    bool timedOut = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    safety.start(kWaitMs);
    QCoreApplication::exec();
    return !timedOut;
}

volatile std::sig_atomic_t s_ownHandlerCalls = 0;
extern "C" void ownHandler(int) { s_ownHandlerCalls = s_ownHandlerCalls + 1; }

sighandler_t currentHandler(int signalNumber)
{
    struct sigaction now {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

class StopSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void aStopSignalQuitsTheEventLoop_data();
    void aStopSignalQuitsTheEventLoop();
    void aStopReadBeforeTheLoopRunsIsRemembered();
    void theOldHandlersComeBackAndOnlyOneNotifierTakesTheSignals();
};

void StopSignalsTest::aStopSignalQuitsTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("sentToTheProcess");     // kill() rather than raise()
    QTest::newRow("SIGTERM raised") << int(SIGTERM) << false;
    QTest::newRow("SIGINT raised") << int(SIGINT) << false;
    QTest::newRow("SIGTERM sent to the process") << int(SIGTERM) << true;
    QTest::newRow("SIGINT sent to the process") << int(SIGINT) << true;
}

void StopSignalsTest::aStopSignalQuitsTheEventLoop()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, sentToTheProcess);
    StopSignalNotifier notifier;
    QVERIFY(notifier.isActive());
    QSignalSpy received(&notifier, &StopSignalNotifier::stopSignalReceived);

    QVERIFY(!notifier.stopRequested());
    if (sentToTheProcess)
        QCOMPARE(::kill(::getpid(), signalNumber), 0);
    else
        QCOMPARE(::raise(signalNumber), 0);
    QVERIFY2(runUntilQuit(), "the signal did not quit the event loop");

    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toInt(), signalNumber);
    QVERIFY(notifier.stopRequested());
}

void StopSignalsTest::aStopReadBeforeTheLoopRunsIsRemembered()
{
    StopSignalNotifier notifier;
    QSignalSpy received(&notifier, &StopSignalNotifier::stopSignalReceived);
    // Two signals while the start runs a local event loop of its own.
    QCOMPARE(::raise(SIGTERM), 0);
    QCOMPARE(::raise(SIGINT), 0);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, kWaitMs);
    QVERIFY(notifier.stopRequested());
    QCOMPARE(received.at(0).first().toInt(), int(SIGTERM));
    QCOMPARE(received.at(1).first().toInt(), int(SIGINT));

    // The quit asked for inside that local loop is what the main loop would
    // forget once it starts; clear it here the way starting it would.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

void StopSignalsTest::theOldHandlersComeBackAndOnlyOneNotifierTakesTheSignals()
{
    struct sigaction own {};
    own.sa_handler = ownHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction before {};
    QCOMPARE(::sigaction(SIGUSR1, &own, &before), 0);

    {
        StopSignalNotifier notifier({SIGUSR1});
        QVERIFY(notifier.isActive());
        QVERIFY(currentHandler(SIGUSR1) != &ownHandler);

        // A second one would take the signals behind the first one's back.
        StopSignalNotifier second({SIGUSR1});
        QVERIFY(!second.isActive());

        QSignalSpy received(&notifier, &StopSignalNotifier::stopSignalReceived);
        QCOMPARE(::raise(SIGUSR1), 0);
        QVERIFY(runUntilQuit());
        QCOMPARE(received.size(), 1);
    }

    QVERIFY(currentHandler(SIGUSR1) == &ownHandler);
    QCOMPARE(::raise(SIGUSR1), 0);
    QCOMPARE(int(s_ownHandlerCalls), 1);
    ::sigaction(SIGUSR1, &before, nullptr);

    // And a new notifier takes the signals again.
    StopSignalNotifier again({SIGUSR1});
    QVERIFY(again.isActive());
}

QTEST_GUILESS_MAIN(StopSignalsTest)
#include "test_stop_signals.moc"
