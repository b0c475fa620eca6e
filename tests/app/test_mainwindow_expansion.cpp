// Expansion units as the main window shows them: the EX button's look and
// click, the layer key and the expansion navigation.

#include "expansion_frames.h"
#include "pageharness.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "buses/outputwindows.h"
#include "channels/inputwindows.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/popupview.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace expansion_frames;

// Exercises the expansion controls of one shared window; init builds a fresh WriteRecorder for
// each case, and cleanup closes any notice before dropping it.
class MainWindowExpansionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theExButtonNamesWhatAClickDoes_data();
    void theExButtonNamesWhatAClickDoes();
    void theExButtonSleepsOrWakesTheShownUnit_data();
    void theExButtonSleepsOrWakesTheShownUnit();
    void theLayerKeyCyclesTheLayers();
    void theExpansionNavigationAppearsOnceSupported();

private:
    TestEnvironment env;
    window::Session mainWindow{env};
    std::unique_ptr<window::WriteRecorder> recorder;
};

void MainWindowExpansionTest::init()
{
    mainWindow.beginCase();
    // The recorder is built after beginCase so that it listens to the window this case uses and
    // starts with nothing written.
    recorder = std::make_unique<window::WriteRecorder>(mainWindow.get());
}

void MainWindowExpansionTest::cleanup()
{
    window::closeNotice();
    recorder.reset();
}

void MainWindowExpansionTest::theExButtonNamesWhatAClickDoes_data()
{
    QTest::addColumn<int>("layer");
    // Each row is traced with present feeding Bit_ExandCount and awake feeding Bit_ObjStatus;
    // layer 1 shows unit A and layer 2 unit B, bit 0 standing for A and bit 1 for B, so {2, 2, 0,
    // 0} on layer 1 means A is absent.
    QTest::addColumn<Report>("state");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("green");

    // Layer 0 shows the console's own channels, so the button is hidden and nothing else is
    // checked.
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
    // With a language it does not know, the window leaves the text alone but still sets the
    // colour.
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
    // The text is set before the call so that the unknown-language row can see that it was kept.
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
    // Green rgb(0,200,0) marks an awake unit and grey rgb(40,40,40) any other, never both at once,
    // and the stylesheet must end with "} ".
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
    // With {3, 1, 0, 0} both units are present but only A is awake, so on layer 2 the click wakes
    // B after muting it.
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
    // The text is read after changeExFlag, so the comparison after the click shows that clicking
    // alone does not change it.
    const QString before = button->text();

    button->click();

    QCOMPARE(described(recorder->written), frames);
    // The text waits for the unit's next report.
    QCOMPARE(button->text(), before);
    if (!frames.isEmpty()) {
        // The last click frame does not wait for an answer; within 30 seconds one more frame, a
        // query, follows it.
        QVERIFY(!recorder->written.last().pack.wait);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->written.size(), frames.size() + 1, 30000);
        QCOMPARE(describe(recorder->written.last()), QStringLiteral("query"));
    }
}

void MainWindowExpansionTest::theLayerKeyCyclesTheLayers()
{
    PopupView::popupView->show();
    // Without expansion units the key does nothing: the layer stays 0 and the popup stays open.
    comCon::isExpand = false;
    mainWindow->onSwitchSlave();
    QCOMPARE(comCon::global().faderBank, uchar(0));
    QVERIFY(!PopupView::popupView->isHidden());   // not even the list closes

    comCon::isExpand = true;
    // With expansion, three presses go to unit A, unit B and back home, and each one closes the
    // popup; at the end the layer is 0 and the main page is shown.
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
    // A window that has never been told of expansion units.
    mainWindow.renew();
    auto* unitA = mainWindow->findChild<QToolButton*>(QStringLiteral("toolButton_Extend1"));
    auto* unitB = mainWindow->findChild<QToolButton*>(QStringLiteral("toolButton_Extend2"));
    // The input page shows the expansion units' send tabs after its own three.
    auto* inputTabs = mainWindow->inputWindows()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // The meter bridge shows the units' two groups.
    auto* bridgeA = mainWindow->findChild<QGroupBox*>(QStringLiteral("groupBox_EXA"));
    auto* bridgeB = mainWindow->findChild<QGroupBox*>(QStringLiteral("groupBox_EXB"));
    // The AUX bus page shows their send tabs after its sources and matrices.
    auto* auxTabs = mainWindow->outputWindows()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // Without expansion: unit A's button and both bridge groups are hidden, the input page has 3
    // tabs and the AUX page 2.
    comCon::isExpand = false;
    mainWindow->onExpandShow();
    QVERIFY(unitA->isHidden());
    QCOMPARE(inputTabs->count(), 3);
    QVERIFY(bridgeA->isHidden());
    QVERIFY(bridgeB->isHidden());
    QCOMPARE(auxTabs->count(), 2);

    // The log is started only now, so it records just the pages handed showExpand by the second
    // onExpandShow call.
    window::HandOffLog handOffs;
    comCon::isExpand = true;
    mainWindow->onExpandShow();
    QVERIFY(!unitA->isHidden());
    QVERIFY(!unitB->isHidden());
    // Expansion adds two tabs to each page: 3 to 5 for inputs and 2 to 4 for AUX.
    QCOMPARE(inputTabs->count(), 5);
    QVERIFY(!bridgeA->isHidden());
    QVERIFY(!bridgeB->isHidden());
    QCOMPARE(auxTabs->count(), 4);
    QCOMPARE(handOffs.pages("showExpand"), (QStringList{"Aux", "Digital", "Fx", "Input", "Level", "Stereo", "System"}));
}

QTEST_MAIN(MainWindowExpansionTest)
#include "test_mainwindow_expansion.moc"
