// A thread that asks for prompt wake-ups gets the kernel's shortest time
// slice and keeps its policy and nice value: the request never lends a
// thread more of the processor, nor takes a policy given to it away.

#include "core/prompt_wakeup.h"

#include <QTest>

#include <cstdint>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's scheduling attributes in their first layout.
struct Attributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};

Attributes attributesOfThisThread()
{
    Attributes attributes{};
    ::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0);
    return attributes;
}

// A sandbox may filter the call out: then there is nothing to test.
bool schedulingAttributesReachable()
{
    Attributes attributes{};
    return ::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) == 0;
}

struct Outcome {
    bool granted = false;
    Attributes before{};
    Attributes after{};
};

// In a thread of its own, so the test's thread keeps its settings. Raising
// the nice value needs no privilege (lowering it again would).
Outcome requestInThreadWith(int policy, int raiseNiceBy)
{
    Outcome outcome;
    std::thread thread([&] {
        sched_param parameters{};
        ::sched_setscheduler(0, policy, &parameters);
        ::setpriority(PRIO_PROCESS, 0, qMin(19, ::getpriority(PRIO_PROCESS, 0) + raiseNiceBy));
        outcome.before = attributesOfThisThread();
        outcome.granted = PromptWakeup::requestForThisThread();
        outcome.after = attributesOfThisThread();
    });
    thread.join();
    return outcome;
}

} // namespace

class PromptWakeupTest : public QObject {
    Q_OBJECT
private slots:
    void keepsPolicyAndNice_data();
    void keepsPolicyAndNice();
};

void PromptWakeupTest::keepsPolicyAndNice_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("raiseNiceBy");
    QTest::addColumn<bool>("shortSlice");

    QTest::newRow("ordinary") << int(SCHED_OTHER) << 0 << true;
    QTest::newRow("ordinary, nicer") << int(SCHED_OTHER) << 7 << true;
    QTest::newRow("batch") << int(SCHED_BATCH) << 0 << false;
}

void PromptWakeupTest::keepsPolicyAndNice()
{
    QFETCH(int, policy);
    QFETCH(int, raiseNiceBy);
    QFETCH(bool, shortSlice);
    if (!schedulingAttributesReachable())
        QSKIP("this system does not let a thread read its scheduling attributes");

    const Outcome outcome = requestInThreadWith(policy, raiseNiceBy);
    QVERIFY(outcome.granted);
    QCOMPARE(int(outcome.before.policy), policy);
    QCOMPARE(int(outcome.after.policy), policy);
    QCOMPARE(outcome.after.nice, outcome.before.nice);
    // A kernel without a slice per thread reports none and ignores the request.
    if (outcome.before.runtime != 0) {
        if (shortSlice)
            QCOMPARE(quint64(outcome.after.runtime), quint64(PromptWakeup::SliceNs));
        else
            QCOMPARE(quint64(outcome.after.runtime), quint64(outcome.before.runtime));
    }
}

QTEST_GUILESS_MAIN(PromptWakeupTest)
#include "test_prompt_wakeup.moc"
