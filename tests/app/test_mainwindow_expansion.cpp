// Expansion units as the main window handles them: the status evaluation
// (frames in order and the combined notice), the EX button's look and
// click, the mute release, the layer key, the expansion navigation and the
// test mode.

#include "pageharness.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "buses/outputwindows.h"
#include "channels/inputwindows.h"
#include "core/comcon_dsp.h"
#include "core/comcon_expansion.h"
#include "core/comcon_meters.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "devices/device_metatypes.h"
#include "widgets/popupview.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using window::Written;

namespace {

// One status report: the presence, awake, audio-link and amplifier bits.
struct Report {
    unsigned char present;
    unsigned char awake;
    unsigned char linked;
    unsigned char amplified;
};

void deliver(MainWindow* window, const Report& report)
{
    comCon::Bit_ExandCount = report.present;
    comCon::Bit_ObjStatus = report.awake;
    comCon::Bit_SoundStatus = report.linked;
    comCon::Bit_BridgeStatus = report.amplified;
    window->onExandStatusChange();
}

// A DSP frame with its serial blanked, so frames of different serials compare.
QByteArray withoutSerial(QByteArray frame)
{
    if (frame.size() > 3)
        frame[3] = 0;
    return frame;
}

// What a written packet is, in words: "mute A", "restore B", "wake A",
// "sleep B", "data A", "query", "test on B", "test off A".
QString describe(const Written& written)
{
    const QByteArray& frame = written.pack.data;
    if (written.target.name == QLatin1String("GAIN_FX_FD")) {
        for (int unit = 0; unit < 2; ++unit) {
            const QString letter = unit == 0 ? QStringLiteral("A") : QStringLiteral("B");
            if (withoutSerial(frame) == withoutSerial(comCon::sendMuteData_EX(unit, 127).data))
                return QStringLiteral("mute ") + letter;
            if (withoutSerial(frame) == withoutSerial(comCon::sendMuteData_EX(unit, 0).data))
                return QStringLiteral("restore ") + letter;
        }
        return QStringLiteral("DSP ") + QString::fromLatin1(frame.toHex(' '));
    }
    if (written.target.name != QLatin1String("SLAVE_A") || frame.size() < 7 || !frame.startsWith("\xFA\x21\xD4"))
        return written.target.name + QLatin1Char(' ') + QString::fromLatin1(frame.toHex(' '));
    const auto body = [&](int i) { return static_cast<unsigned char>(frame.at(5 + i)); };
    if (body(0) == 255)
        return QStringLiteral("query");
    const QString letter = body(0) == comCon::EX_UNIT_A ? QStringLiteral("A") : QStringLiteral("B");
    switch (body(1)) {
    case 242: return (body(2) == 127 ? QStringLiteral("wake ") : QStringLiteral("sleep ")) + letter;
    case 240: return QStringLiteral("data ") + letter;
    case 0xD0: return (body(2) == 127 ? QStringLiteral("test on ") : QStringLiteral("test off ")) + letter;
    default: return QStringLiteral("unit ") + QString::fromLatin1(frame.toHex(' '));
    }
}

QStringList described(const QList<Written>& written)
{
    QStringList out;
    for (const Written& one : written)
        out << describe(one);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Report)
Q_DECLARE_METATYPE(QList<Report>)

class MainWindowExpansionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statusReportsBecomeFramesAndOneNotice_data();
    void statusReportsBecomeFramesAndOneNotice();
    void foundUnitsAreAskedForTheirStatusHalfASecondLater();
    void theExButtonNamesWhatAClickDoes_data();
    void theExButtonNamesWhatAClickDoes();
    void theExButtonSleepsOrWakesTheShownUnit_data();
    void theExButtonSleepsOrWakesTheShownUnit();
    void theMuteReleaseSparesUnitsWhoseLinkWentDown();
    void theLayerKeyCyclesTheLayers();
    void theExpansionNavigationAppearsOnceSupported();
    void theTestModeGoesToTheAwakeUnit();

private:
    TestEnvironment env;
    window::Session mainWindow{env, window::Session::Window::PerCase};
    std::unique_ptr<window::WriteRecorder> recorder;
};

void MainWindowExpansionTest::init()
{
    mainWindow.beginCase();
    recorder = std::make_unique<window::WriteRecorder>(mainWindow.get());
}

void MainWindowExpansionTest::cleanup()
{
    window::closeNotice();
    recorder.reset();
}

void MainWindowExpansionTest::statusReportsBecomeFramesAndOneNotice_data()
{
    QTest::addColumn<QList<Report>>("earlier");
    QTest::addColumn<Report>("report");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("releaseTimed");

    const QList<Report> none;
    const QList<Report> bothUp{{3, 3, 3, 0}};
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
    QTest::newRow("a sleeping unit's link down") << QList<Report>{{1, 0, 1, 0}} << Report{1, 0, 0, 0} << 0
                                                 << QStringList() << QString() << false;
    QTest::newRow("an awake unit's link down") << QList<Report>{{1, 1, 1, 0}} << Report{1, 1, 0, 0} << 0
                                               << QStringList() << "A2B init error !" << false;
    QTest::newRow("shut down, then an amplifier")
        << QList<Report>{{2, 2, 0, 0}} << Report{2, 0, 0, 2} << 1 << QStringList()
        << QString::fromUtf8("接口箱B(33~48)已经关机\n接口箱B(33~48) 存在放大器") << false;
    QTest::newRow("an amplifier removed") << QList<Report>{{1, 1, 0, 1}} << Report{1, 1, 0, 0} << 0
                                          << QStringList() << QString() << false;
    QTest::newRow("found in traditional Chinese") << none << Report{1, 0, 0, 0} << 2
                                                  << QStringList{"mute A", "wake A"}
                                                  << QString::fromUtf8("發現接口箱A(17~32)") << false;
    QTest::newRow("no texts outside the three languages")
        << none << Report{1, 1, 1, 1} << 7 << QStringList{"mute A", "data A", "mute A", "wake A"} << QString()
        << true;
}

void MainWindowExpansionTest::statusReportsBecomeFramesAndOneNotice()
{
    QFETCH(QList<Report>, earlier);
    QFETCH(Report, report);
    QFETCH(int, language);
    QFETCH(QStringList, frames);
    QFETCH(QString, notice);
    QFETCH(bool, releaseTimed);

    for (const Report& before : earlier)
        deliver(mainWindow.get(), before);
    recorder->written.clear();
    window::closeNotice();
    comCon::SysData.language = language;
    QTimer* release = mainWindow->expansionMuteTimer();
    release->stop();

    deliver(mainWindow.get(), report);

    QCOMPARE(described(recorder->written), frames);
    const window::Notice shown = window::shownNotice();
    QCOMPARE(shown.text, notice);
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

void MainWindowExpansionTest::foundUnitsAreAskedForTheirStatusHalfASecondLater()
{
    deliver(mainWindow.get(), Report{3, 0, 0, 0});
    QCOMPARE(described(recorder->written), (QStringList{"mute A", "wake A", "mute B", "wake B"}));
    QTRY_COMPARE_WITH_TIMEOUT(recorder->written.size(), 6, 30000);
    QCOMPARE(described(recorder->written.mid(4)), (QStringList{"query", "query"}));
    QVERIFY(recorder->written.at(4).pack.wait);
}

void MainWindowExpansionTest::theExButtonNamesWhatAClickDoes_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<Report>("state");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("green");

    QTest::newRow("own channels: no button") << 0 << Report{3, 3, 0, 0} << 0 << false << "" << false;
    QTest::newRow("A absent") << 1 << Report{0, 0, 0, 0} << 0 << true << "NULL" << false;
    QTest::newRow("A absent, B present") << 1 << Report{2, 2, 0, 0} << 0 << true << "NULL" << false;
    QTest::newRow("A awake") << 1 << Report{1, 1, 0, 0} << 0 << true << "Sleep" << true;
    QTest::newRow("A asleep") << 1 << Report{1, 0, 0, 0} << 0 << true << "Wake" << false;
    QTest::newRow("B awake, simplified") << 2 << Report{2, 2, 0, 0} << 1 << true << QString::fromUtf8("关机") << true;
    QTest::newRow("B asleep, simplified") << 2 << Report{2, 0, 0, 0} << 1 << true << QString::fromUtf8("开机")
                                          << false;
    QTest::newRow("B absent, traditional") << 2 << Report{1, 1, 0, 0} << 2 << true << QString::fromUtf8("空")
                                           << false;
    QTest::newRow("A asleep, traditional") << 1 << Report{1, 0, 0, 0} << 2 << true << QString::fromUtf8("開機")
                                           << false;
    QTest::newRow("unknown language keeps the text") << 1 << Report{1, 1, 0, 0} << 9 << true << "kept" << true;
}

void MainWindowExpansionTest::theExButtonNamesWhatAClickDoes()
{
    QFETCH(int, layer);
    QFETCH(Report, state);
    QFETCH(int, language);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    QFETCH(bool, green);

    auto* button = mainWindow->findChild<QToolButton*>(QStringLiteral("toolButton_EX_Flag"));
    button->setText(QStringLiteral("kept"));
    comCon::SysData.language = language;
    comCon::Bit_ExandCount = state.present;
    comCon::Bit_ObjStatus = state.awake;
    comCon::global().faderBank = uchar(layer);

    mainWindow->changeExFlag();

    QCOMPARE(!button->isHidden(), shown);
    if (!shown)
        return;
    QCOMPARE(button->text(), text);
    QCOMPARE(button->styleSheet().contains(QLatin1String("rgb(0,200,0)")), green);
    QCOMPARE(button->styleSheet().contains(QLatin1String("rgb(40,40,40)")), !green);
    QVERIFY(button->styleSheet().endsWith(QLatin1String("} ")));
}

void MainWindowExpansionTest::theExButtonSleepsOrWakesTheShownUnit_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<Report>("state");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("awake A sleeps") << 1 << Report{1, 1, 0, 0} << QStringList{"mute A", "sleep A"};
    QTest::newRow("asleep B wakes") << 2 << Report{3, 1, 0, 0} << QStringList{"mute B", "wake B"};
    QTest::newRow("the shown unit absent") << 1 << Report{2, 2, 0, 0} << QStringList();
    QTest::newRow("no unit at all") << 1 << Report{0, 0, 0, 0} << QStringList();
    QTest::newRow("own channels shown") << 0 << Report{3, 3, 0, 0} << QStringList();
}

void MainWindowExpansionTest::theExButtonSleepsOrWakesTheShownUnit()
{
    QFETCH(int, layer);
    QFETCH(Report, state);
    QFETCH(QStringList, frames);

    comCon::global().faderBank = uchar(layer);
    comCon::Bit_ExandCount = state.present;
    comCon::Bit_ObjStatus = state.awake;
    auto* button = mainWindow->findChild<QToolButton*>(QStringLiteral("toolButton_EX_Flag"));
    mainWindow->changeExFlag();
    const QString before = button->text();

    button->click();

    QCOMPARE(described(recorder->written), frames);
    // The text waits for the unit's next report.
    QCOMPARE(button->text(), before);
    if (!frames.isEmpty()) {
        QVERIFY(!recorder->written.last().pack.wait);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->written.size(), frames.size() + 1, 30000);
        QCOMPARE(describe(recorder->written.last()), QStringLiteral("query"));
    }
}

void MainWindowExpansionTest::theMuteReleaseSparesUnitsWhoseLinkWentDown()
{
    deliver(mainWindow.get(), Report{3, 3, 3, 0});
    deliver(mainWindow.get(), Report{3, 3, 2, 0});
    recorder->written.clear();

    mainWindow->onExTimerMute();

    QCOMPARE(described(recorder->written), QStringList{"restore B"});

    QVERIFY(recorder->written.constFirst().pack.wait);
}

void MainWindowExpansionTest::theLayerKeyCyclesTheLayers()
{
    PopupView::popupView->show();
    comCon::isExpand = false;
    mainWindow->onSwitchSlave();
    QCOMPARE(comCon::global().faderBank, uchar(0));
    QVERIFY(!PopupView::popupView->isHidden());   // not even the list closes

    comCon::isExpand = true;
    const int expected[] = {MainWindow::TitleExpandA, MainWindow::TitleExpandB, MainWindow::TitleHome};
    for (int title : expected) {
        PopupView::popupView->show();
        mainWindow->onSwitchSlave();
        QCOMPARE(mainWindow->titlePage(), title);
        QVERIFY(PopupView::popupView->isHidden());
    }
    QCOMPARE(comCon::global().faderBank, uchar(0));
    QCOMPARE(mainWindow->visiblePage(), mainWindow->mainPageWidget());
}

void MainWindowExpansionTest::theExpansionNavigationAppearsOnceSupported()
{
    auto* unitA = mainWindow->findChild<QToolButton*>(QStringLiteral("toolButton_Extend1"));
    auto* unitB = mainWindow->findChild<QToolButton*>(QStringLiteral("toolButton_Extend2"));
    // The input page shows the expansion units' send tabs after its own three.
    auto* inputTabs = mainWindow->inputWindows()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // The meter bridge shows the units' two groups.
    auto* bridgeA = mainWindow->findChild<QGroupBox*>(QStringLiteral("groupBox_EXA"));
    auto* bridgeB = mainWindow->findChild<QGroupBox*>(QStringLiteral("groupBox_EXB"));
    // The AUX bus page shows their send tabs after its sources and matrices.
    auto* auxTabs = mainWindow->outputWindows()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    comCon::isExpand = false;
    mainWindow->onExpandShow();
    QVERIFY(unitA->isHidden());
    QCOMPARE(inputTabs->count(), 3);
    QVERIFY(bridgeA->isHidden());
    QVERIFY(bridgeB->isHidden());
    QCOMPARE(auxTabs->count(), 2);

    window::HandOffLog handOffs;
    comCon::isExpand = true;
    mainWindow->onExpandShow();
    QVERIFY(!unitA->isHidden());
    QVERIFY(!unitB->isHidden());
    QCOMPARE(inputTabs->count(), 5);
    QVERIFY(!bridgeA->isHidden());
    QVERIFY(!bridgeB->isHidden());
    QCOMPARE(auxTabs->count(), 4);
    QCOMPARE(handOffs.pages("showExpand"), (QStringList{"Aux", "Digital", "Fx", "Input", "Level", "Stereo", "System"}));
}

void MainWindowExpansionTest::theTestModeGoesToTheAwakeUnit()
{
    comCon::Bit_ExandCount = 0;
    mainWindow->onExpandStartText();   // no unit: no question
    QVERIFY(comCon::INITEND);

    comCon::Bit_ExandCount = 3;
    comCon::Bit_ObjStatus = 2;
    QString question;
    auto answer = page::ModalAnswer::messageBox(true, &question);
    mainWindow->onExpandStartText();
    QVERIFY(answer->answered());
    QCOMPARE(question, QStringLiteral("Whether to put the extender into test mode ?"));
    QVERIFY(comCon::INITEND);
    mainWindow->onExpandCancelText();
    QCOMPARE(described(recorder->written), (QStringList{"test on B", "test off B"}));
    QVERIFY(recorder->written.constFirst().pack.wait);

    recorder->written.clear();
    auto refusal = page::ModalAnswer::messageBox(false);
    mainWindow->onExpandStartText();
    QVERIFY(refusal->answered());
    QVERIFY(comCon::INITEND);
    QVERIFY(recorder->written.isEmpty());
}

QTEST_MAIN(MainWindowExpansionTest)
#include "test_mainwindow_expansion.moc"
