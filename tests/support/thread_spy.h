#pragma once

// Records a signal's emissions like QSignalSpy, for a signal emitted in
// another thread: QSignalSpy appends in the emitting thread while the test
// reads it, a race. Here each emission arrives as a queued call in the thread
// the spy lives in (the test's), so the list is only touched there; read it
// after letting events run (QTRY_*, QTest::qWait).

#include <QList>
#include <QObject>
#include <QVariant>

#include <type_traits>

class ThreadSpy : public QObject, public QList<QVariantList> {
public:
    template <typename Sender, typename... Args>
    ThreadSpy(const Sender* sender, void (Sender::*signal)(Args...))
    {
        connect(sender, signal, this, [this](Args... args) {
            append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...});
        }, Qt::QueuedConnection);
    }
};
