// The expansion units' operations: the status evaluation (frames in order
// and the combined notice), the status query after a power command, the mute
// release and the test mode.

#include "expansion_frames.h"
#include "pageharness.h"
#include "testenvironment.h"

#include "app/expansion_operations.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"

#include <QTimer>
#include <QTest>

#include <memory>

using namespace expansion_frames;

class ExpansionOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statusReportsBecomeFramesAndOneNotice_data();
    void statusReportsBecomeFramesAndOneNotice();
    void foundUnitsAreAskedForTheirStatusHalfASecondLater();
    void theMuteReleaseSparesUnitsWhoseLinkWentDown();
    void theTestModeGoesToTheAwakeUnit();

private:
    TestEnvironment env;
    page::NoticesHeldUp prompts;   // up until read, however loaded the machine
    std::unique_ptr<ExpansionOperations> expansion;
    std::unique_ptr<window::WriteRecorder> recorder;
};

// Runs before every case: registers the message types used by queued signals, closes any notice
// and prompt left by the previous case, and resets the shared state so no case sees another's
// units or texts.
void ExpansionOperationsTest::init()
{
    registerMessageTypes();
    registerDeviceMessageTypes();
    window::closeNotice();
    page::takePrompt();
    env.resetSharedState();
    // Language 0 selects the English texts that most rows expect.
    comCon::SysData.language = 0;
    // A new object per case: it remembers the units it has seen.
    expansion = std::make_unique<ExpansionOperations>();
    // The recorder is built on the expansion object's pointer, so cleanup() resets it before the
    // object it watches.
    recorder = std::make_unique<window::WriteRecorder>(expansion.get());
}

void ExpansionOperationsTest::cleanup()
{
    window::closeNotice();
    recorder.reset();
    expansion.reset();
}

// Each row feeds the `earlier` reports to build up the units' cache, then delivers `report` and
// checks the described frames, the combined notice and whether the mute-release timer was started.
void ExpansionOperationsTest::statusReportsBecomeFramesAndOneNotice_data()
{
    QTest::addColumn<QList<Report>>("earlier");
    QTest::addColumn<Report>("report");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("releaseTimed");

    const QList<Report> none;
    const QList<Report> bothUp{{3, 3, 3, 0}};
    // In the report fields, bit 1 stands for unit A and bit 2 for unit B. Each unit gets a mute
    // and a data frame, then a mute and a wake frame, and the four messages are joined by newlines
    // into a single notice.
    QTest::newRow("both units come up at once")
        << none << Report{3, 3, 3, 0} << 0
        << QStringList{"mute A", "data A", "mute B", "data B", "mute A", "wake A", "mute B", "wake B"}
        << "Discover extension machine A(17~32)\nDiscover extension machine B(33~48)\n"
           "The extension machine A(17~32) has woken up\nThe extension machine B(33~48) has woken up\n"
           "Extension machine A(17~32) initialization completed\n"
           "Extension machine B(33~48) initialization completed"
        << true;
    QTest::newRow("only B lost") << bothUp << Report{1, 3, 3, 0} << 0 << QStringList()
                                 << "extension machine B(33~48) disconnected" << false;
    // The cache follows an absent unit's awake bit: when A then appears
    // asleep, it is found, not also shut down.
    QTest::newRow("A's awake bit cleared while absent")
        << QList<Report>{{2, 3, 0, 0}, {2, 2, 0, 0}} << Report{3, 2, 0, 0} << 0
        << QStringList{"mute A", "wake A"} << "Discover extension machine A(17~32)" << false;
    // A sleeping unit that loses its link raises no notice, while an awake one raises the error in
    // the next row.
    QTest::newRow("a sleeping unit's link down") << QList<Report>{{1, 0, 1, 0}} << Report{1, 0, 0, 0} << 0
                                                 << QStringList() << QString() << false;
    QTest::newRow("an awake unit's link down") << QList<Report>{{1, 1, 1, 0}} << Report{1, 1, 0, 0} << 0
                                               << QStringList() << "A2B init error !" << false;
    // Language 1 gives the simplified Chinese texts and language 2 the traditional ones; both
    // messages still share one notice.
    QTest::newRow("shut down, then an amplifier")
        << QList<Report>{{2, 2, 0, 0}} << Report{2, 0, 0, 2} << 1 << QStringList()
        << QString::fromUtf8("接口箱B(33~48)已经关机\n接口箱B(33~48) 存在放大器") << false;
    QTest::newRow("an amplifier removed") << QList<Report>{{1, 1, 0, 1}} << Report{1, 1, 0, 0} << 0
                                          << QStringList() << QString() << false;
    QTest::newRow("found in traditional Chinese") << none << Report{1, 0, 0, 0} << 2
                                                  << QStringList{"mute A", "wake A"}
                                                  << QString::fromUtf8("發現接口箱A(17~32)") << false;
    // An out-of-range language still sends every frame but leaves the notice empty.
    QTest::newRow("no texts outside the three languages")
        << none << Report{1, 1, 1, 1} << 7 << QStringList{"mute A", "data A", "mute A", "wake A"} << QString()
        << true;
}

void ExpansionOperationsTest::statusReportsBecomeFramesAndOneNotice()
{
    QFETCH(QList<Report>, earlier);
    QFETCH(Report, report);
    QFETCH(int, language);
    QFETCH(QStringList, frames);
    QFETCH(QString, notice);
    QFETCH(bool, releaseTimed);

    // The earlier reports only prime the cache, so their frames and notice are cleared and the
    // timer stopped; the checks then see just this delivery.
    for (const Report& before : earlier)
        deliver(expansion.get(), before);
    recorder->written.clear();
    window::closeNotice();
    comCon::SysData.language = language;
    QTimer* release = expansion->muteTimer();
    release->stop();

    deliver(expansion.get(), report);

    QCOMPARE(described(recorder->written), frames);
    const window::Notice shown = window::shownNotice();
    QCOMPARE(shown.text, notice);
    // The notice's duration is only meaningful when a notice was shown.
    if (!notice.isEmpty())
        QCOMPARE(shown.ms, 5000);
    for (const Written& written : qAsConst(recorder->written)) {
        // Mutes and parameters are acknowledged; power commands are not.
        const bool power = describe(written).startsWith(QLatin1String("wake"));
        QCOMPARE(written.pack.wait, !power);
    }
    // The release is due 15 s after the link came up.
    QCOMPARE(release->isActive(), releaseTimed);
    if (releaseTimed)
        QCOMPARE(release->interval(), 15000);
}

// Four frames are written at once; the two status queries follow later from a timer, so the test
// polls for up to 30 s until six frames exist.
void ExpansionOperationsTest::foundUnitsAreAskedForTheirStatusHalfASecondLater()
{
    deliver(expansion.get(), Report{3, 0, 0, 0});
    QCOMPARE(described(recorder->written), (QStringList{"mute A", "wake A", "mute B", "wake B"}));
    QTRY_COMPARE_WITH_TIMEOUT(recorder->written.size(), 6, 30000);
    QCOMPARE(described(recorder->written.mid(4)), (QStringList{"query", "query"}));
    // The first query is sent with the acknowledgement flag set.
    QVERIFY(recorder->written.at(4).pack.wait);
}

void ExpansionOperationsTest::theMuteReleaseSparesUnitsWhoseLinkWentDown()
{
    deliver(expansion.get(), Report{3, 3, 3, 0});
    // The third field drops from 3 to 2, so A's link is down and only B remains linked.
    deliver(expansion.get(), Report{3, 3, 2, 0});
    recorder->written.clear();

    // The timer's slot is called directly instead of waiting the 15 s.
    expansion->onExTimerMute();

    QCOMPARE(described(recorder->written), QStringList{"restore B"});

    QVERIFY(recorder->written.constFirst().pack.wait);
}

void ExpansionOperationsTest::theTestModeGoesToTheAwakeUnit()
{
    // With no unit counted, the call asks nothing, yet INITEND must still be set afterwards.
    comCon::Bit_ExandCount = 0;
    expansion->onExpandStartText();   // no unit: no question
    QVERIFY(comCon::INITEND);

    // A count of 3 with status 2 makes B the awake unit, so the test-mode frames go to B.
    comCon::Bit_ExandCount = 3;
    comCon::Bit_ObjStatus = 2;
    QString question;
    // The scripted box answers yes and captures the question it was shown.
    auto answer = page::ModalAnswer::messageBox(true, &question);
    expansion->onExpandStartText();
    QVERIFY(answer->answered());
    QCOMPARE(question, QStringLiteral("Whether to put the extender into test mode ?"));
    QVERIFY(comCon::INITEND);
    // Cancelling sends the matching test-off frame to the same unit.
    expansion->onExpandCancelText();
    QCOMPARE(described(recorder->written), (QStringList{"test on B", "test off B"}));
    QVERIFY(recorder->written.constFirst().pack.wait);

    recorder->written.clear();
    // A refused question must leave INITEND set and write nothing.
    auto refusal = page::ModalAnswer::messageBox(false);
    expansion->onExpandStartText();
    QVERIFY(refusal->answered());
    QVERIFY(comCon::INITEND);
    QVERIFY(recorder->written.isEmpty());
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(ExpansionOperationsTest)
#include "test_expansion_operations.moc"
