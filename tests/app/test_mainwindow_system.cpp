// The USB disk, the DSP firmware update, busy screens, prompts and the
// front-panel service actions as the main window shows them.

#include "pageharness.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "devices/core/controlcore.h"
#include "devices/audio/device_metatypes.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// One status report replayed into onDspUpdateStatus: the report's flag and the image name sent
// with it. Each row of the update test is a list of these, applied in order, with one expected
// busy text per entry.
struct Step {
    // Passed unchanged as the first argument of onDspUpdateStatus. The rows pair 1 to 4 with an
    // image being written, 100 with the end of a run, -1 and -10 with failures, and 0 and 150 with
    // reports the window ignores.
    int flag;
    QString image;
};

} // namespace

// Registers QList<Step> with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// whole report sequences as one data column.
Q_DECLARE_METATYPE(QList<Step>)

class MainWindowSystemTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again for every data row, so each case
    // starts from mainWindow.beginCase().
    void init();

    void diskEventsShowAndHideTheBusyScreen_data();
    void diskEventsShowAndHideTheBusyScreen();
    void theUpdateHandsTheDspLineOverFirst();
    void updateReportsAreShownAsTheyCome_data();
    void updateReportsAreShownAsTheyCome();
    void theSmallDisplaysBusyScreenRunsOutAndReopensInput();
    void relaysShowWhatOtherThreadsAsk();
    void touchCalibrationRunsTheToolThenReboots();
    void faderCorrectionIsAnnounced_data();
    void faderCorrectionIsAnnounced();
    void theSmallDisplayResetRemovesItsFiles();

private:
    // Declared before mainWindow because the session is built from it. C++ constructs members in
    // declaration order and destroys them in reverse, so env exists for the whole life of the
    // window.
    TestEnvironment env;
    // The window session. Tests reach the MainWindow through -> and pass get() to the window::
    // helpers that read the busy screen.
    window::Session mainWindow{env};
};

void MainWindowSystemTest::init()
{
    mainWindow.beginCase();
}

// flags are hotplug events fed in order. language is stored in SysData.language before them. busy
// is whether the busy screen should be up afterwards. notice and noticeMs are the last notice's
// text and duration; "" and -1 mean no notice was posted.
void MainWindowSystemTest::diskEventsShowAndHideTheBusyScreen_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("noticeMs");

    // Events 0 then 2 leave the busy screen shown with empty text. Events 0, 1, 3 in the next row
    // end with it hidden and no notice.
    QTest::newRow("a mouse") << QList<int>{0, 2} << 0 << true << "" << -1;
    QTest::newRow("a disk, mounted") << QList<int>{0, 1, 3} << 0 << false << "" << -1;
    // A removal event (-1) after 0 and 1 hides the busy screen and posts the English notice for
    // 3000 ms. The two Chinese rows below send -1 alone and expect 2000 ms instead.
    QTest::newRow("pulled out while recognised") << QList<int>{0, 1, -1} << 0 << false
                                                 << "The U disk has been pulled out !" << 3000;
    QTest::newRow("pulled out, simplified") << QList<int>{-1} << 1 << false << QString::fromUtf8("U盘已拔出！")
                                            << 2000;
    QTest::newRow("pulled out, traditional") << QList<int>{-1} << 2 << false << QString::fromUtf8("U盤已拔出！")
                                             << 2000;
    // Codes the window has no case for, 7 and -5, leave neither a busy screen nor a notice.
    QTest::newRow("unknown events") << QList<int>{7, -5} << 0 << false << "" << -1;
}

void MainWindowSystemTest::diskEventsShowAndHideTheBusyScreen()
{
    QFETCH(QList<int>, flags);
    QFETCH(int, language);
    QFETCH(bool, busy);
    QFETCH(QString, notice);
    QFETCH(int, noticeMs);

    // Set before any event so the removal notice is picked in the row's language.
    comCon::SysData.language = language;
    for (int flag : flags)
        mainWindow->hotplug(flag);

    // The text is only read when the screen is shown: in the mouse row it must be empty.
    QCOMPARE(window::busyShown(mainWindow.get()), busy);
    if (busy)
        QCOMPARE(window::busyText(mainWindow.get()), QString());
    QCOMPARE(window::shownNotice().text, notice);
    QCOMPARE(window::shownNotice().ms, noticeMs);

    // The unconnected helpers: the disk found, and its error.
    mainWindow->onFindUdisk();
    // In the mouse row the busy screen was still up, so this check shows that onFindUdisk hides it
    // rather than merely leaving it hidden.
    QVERIFY(!window::busyShown(mainWindow.get()));
    mainWindow->Exception();
    // Indexed by language. Every row keeps language within 0..2, the range this three-entry table
    // covers.
    const char* const errors[] = {"U disk exception!", "U盘异常！", "U盤異常！"};
    QCOMPARE(window::shownNotice().text, QString::fromUtf8(errors[language]));
}

void MainWindowSystemTest::theUpdateHandsTheDspLineOverFirst()
{
    // Each signal appends its entry as it is emitted, so the list holds both in emission order and
    // the comparison below proves the release comes first.
    QStringList order;
    // The released port is identified by name alone: the lambda also requires its ip and port to
    // be empty.
    connect(mainWindow.get(), &MainWindow::sigDeleteEpollFb, this, [&](const SendType& port) {
        order << QStringLiteral("release ") + port.name;
        QVERIFY(port.ip.isEmpty() && port.port.isEmpty());
    });
    connect(mainWindow.get(), &MainWindow::sigDspDataUpdate, this, [&] { order << QStringLiteral("update"); });

    // Both signals must come out of this one call, first sigDeleteEpollFb naming GAIN_FX_FD and
    // then sigDspDataUpdate, with nothing else recorded in between.
    mainWindow->onDspUpdate(5);

    QCOMPARE(order, (QStringList{"release GAIN_FX_FD", "update"}));
}

void MainWindowSystemTest::updateReportsAreShownAsTheyCome_data()
{
    // steps are replayed in order. texts holds one expected entry per step, at the same index.
    // notice is the last notice text, "" when none is expected.
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");   // the busy text after each step, "-" when hidden
    QTest::addColumn<QString>("notice");

    // After each image report the busy text is the image name followed by " update". For example,
    // {3, "DSP2"} gives "DSP2 update". Flag 100 then hides the screen and leaves the completion
    // notice.
    QTest::newRow("every image written")
        << QList<Step>{{1, "MCU"}, {2, "DSP1"}, {3, "DSP2"}, {4, "DSP3"}, {2, "DSP"}, {100, ""}} << 0
        << QStringList{"MCU update", "DSP1 update", "DSP2 update", "DSP3 update", "DSP update", "-"}
        << "Dsp update is complete, please restart";
    // In language 1 a failure report (-1) turns the busy text into an error naming DSP2. The next
    // image report brings back the normal text, and no notice is posted.
    QTest::newRow("the third image failed")
        << QList<Step>{{3, "DSP2"}, {-1, "DSP2"}, {4, "DSP3"}} << 1
        << QStringList{QString::fromUtf8("DSP2更新中"), QString::fromUtf8("错误：DSP2"), QString::fromUtf8("DSP3更新中")}
        << "";
    // Flag -10 hides the busy screen and posts the error notice in the row's language. It does so
    // whether or not an image report came first, as the English row below shows.
    QTest::newRow("nothing written, traditional")
        << QList<Step>{{1, "MCU"}, {-10, ""}} << 2 << QStringList{QString::fromUtf8("MCU更新中"), "-"}
        << QString::fromUtf8("Dsp更新出錯，請重新啓動");
    QTest::newRow("nothing written, English") << QList<Step>{{-10, ""}} << 0 << QStringList{"-"}
                                              << "Dsp update error, please restart";
    // Flags 0 and 150 neither show a busy screen nor post a notice, so both entries are "-".
    QTest::newRow("an unknown report") << QList<Step>{{0, "x"}, {150, "y"}} << 0 << QStringList{"-", "-"} << "";
}

void MainWindowSystemTest::updateReportsAreShownAsTheyCome()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    QFETCH(QString, notice);

    comCon::SysData.language = language;
    for (int i = 0; i < steps.size(); ++i) {
        // EN_CTL is raised again before every report, so the check after it proves that each
        // report clears it, not only the first.
        comCon::EN_CTL = true;
        mainWindow->onDspUpdateStatus(steps[i].flag, steps[i].image);
        QVERIFY(!comCon::EN_CTL);   // peers are shut out from every report on
        const bool shown = window::busyShown(mainWindow.get());
        // A hidden screen is mapped to "-", so a single string list checks both visibility and
        // text for every step.
        QCOMPARE(shown ? window::busyText(mainWindow.get()) : QStringLiteral("-"), texts[i]);
    }
    // Only the notice left after the last step is compared. Intermediate notices are not checked.
    QCOMPARE(window::shownNotice().text, notice);
    if (!notice.isEmpty())
        QCOMPARE(window::shownNotice().ms, 0);   // until the restart
}

void MainWindowSystemTest::theSmallDisplaysBusyScreenRunsOutAndReopensInput()
{
    // The display controller reports busy and never ready again.
    ControlCore core;
    // Because core is a local ControlCore, Qt removes both connections when it is destroyed at the
    // end of this test.
    connect(&core, &ControlCore::sigLoadind, mainWindow.get(), &MainWindow::onLoadind);
    connect(&core, &ControlCore::sigHideLoadind, mainWindow.get(), &MainWindow::onHideLoadind);
    // Screen state 0 must close the input (INITEND false) and raise the busy screen with the
    // small-display text.
    core.onScreenState(0);
    QVERIFY(!comCon::INITEND);
    QVERIFY(window::busyShown(mainWindow.get()));
    QCOMPARE(window::busyText(mainWindow.get()), QStringLiteral("Updating small screen"));

    // The overlay runs out after 20 s; the wait leaves a busy machine 30 s more.
    QTRY_VERIFY_WITH_TIMEOUT(comCon::INITEND.load(), 50000);
    // The 50 s limit covers the 20 s overlay plus the 30 s wait. QTRY keeps the event loop running
    // while it polls, so both timers can fire. Once input reopens, the overlay is gone and the
    // 5000 ms failure notice is up.
    QVERIFY(!window::busyShown(mainWindow.get()));
    QCOMPARE(window::shownNotice().text, QStringLiteral("update error"));
    QCOMPARE(window::shownNotice().ms, 5000);
}

void MainWindowSystemTest::relaysShowWhatOtherThreadsAsk()
{
    // Two overlays under different keys. Hiding DATA_LOAD alone leaves the screen up because
    // DSP_LOAD is still open; it goes only after both keys are hidden.
    mainWindow->onLoadind(QStringLiteral("DATA_LOAD"), 0, QString(), QStringLiteral("loading"));
    mainWindow->onLoadind(QStringLiteral("DSP_LOAD"), 0, QString(), QStringLiteral("pushing"));
    mainWindow->onHideLoadind(QStringLiteral("DATA_LOAD"));
    QVERIFY(window::busyShown(mainWindow.get()));
    mainWindow->onHideLoadind(QStringLiteral("DSP_LOAD"));
    QVERIFY(!window::busyShown(mainWindow.get()));

    // The text and duration given to promptbox_slot come back unchanged as the shown notice.
    mainWindow->promptbox_slot(QStringLiteral("Export done"), 1500);
    QCOMPARE(window::shownNotice().text, QStringLiteral("Export done"));
    QCOMPARE(window::shownNotice().ms, 1500);

    // A busy time-out reopens the input whatever its key.
    comCon::INITEND = false;
    // The key ANY is none of the keys shown above, yet INITEND comes back true and the given text
    // is posted for 5000 ms.
    mainWindow->onLoadTimerout(QStringLiteral("ANY"), QStringLiteral("gave up"));
    QVERIFY(comCon::INITEND);
    QCOMPARE(window::shownNotice().text, QStringLiteral("gave up"));
    QCOMPARE(window::shownNotice().ms, 5000);

    // Starts false so the check below proves that ShowMessageBox wrote true through the pointer.
    bool answer = false;
    // Kept in a named variable so the yes-answer stays alive while ShowMessageBox runs its box. A
    // temporary would be destroyed at the end of this statement.
    auto yes = page::ModalAnswer::messageBox(true);
    mainWindow->ShowMessageBox(&answer, QStringLiteral("Go on?"), 0);
    QVERIFY(answer);
}

void MainWindowSystemTest::touchCalibrationRunsTheToolThenReboots()
{
    // The background starts hidden and EN_CTL starts true, so the observer's samples show what
    // onTslib changes before each command runs.
    mainWindow->showMainBackground(false);
    comCon::EN_CTL = true;
    // While each command runs, peers are shut out behind the background.
    QList<bool> peersOpen;
    QList<bool> backgroundShown;
    env.setCommandObserver([&](const RecordedCommand&) {
        peersOpen.append(comCon::EN_CTL);
        backgroundShown.append(!mainWindow->logoPicture()->isHidden());
    });
    // qScopeGuard clears the observer on every exit, including a failed QCOMPARE that returns
    // early. Without it, the lambda's references to these locals could be used after they are
    // gone.
    auto noObserver = qScopeGuard([this] { env.setCommandObserver({}); });
    // Only commands recorded after this count belong to onTslib. The slice below starts at
    // commandsBefore.
    const int commandsBefore = env.commands().size();
    mainWindow->onTslib();
    const QList<RecordedCommand> commands = env.commands().mid(commandsBefore);
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0].program, QStringLiteral("/usr/TSLIB/bin/ts_calibrate"));
    QCOMPARE(commands[0].arguments, QStringList{QStringLiteral("-r1")});
    QCOMPARE(commands[1].program, QStringLiteral("/sbin/reboot"));
    QVERIFY(commands[1].arguments.isEmpty());
    // Both commands, the calibration tool and the reboot, ran with peers shut out and the
    // background shown, hence two false and two true.
    QCOMPARE(peersOpen, (QList<bool>{false, false}));
    QCOMPARE(backgroundShown, (QList<bool>{true, true}));

    // A reboot that returns (only logged, or refused) leaves the console as
    // a restart would: open to peers, the page in front.
    QVERIFY(comCon::EN_CTL);
    QVERIFY(mainWindow->logoPicture()->isHidden());
}

void MainWindowSystemTest::faderCorrectionIsAnnounced_data()
{
    // Each row gives a language and its notice. The notice duration is 3000 ms in every row.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");
    QTest::newRow("English") << 0 << "Fader reset succeeded!";
    QTest::newRow("simplified") << 1 << QString::fromUtf8("推子重置成功！");
    // The traditional row expects the same string as the simplified one.
    QTest::newRow("traditional") << 2 << QString::fromUtf8("推子重置成功！");
}

void MainWindowSystemTest::faderCorrectionIsAnnounced()
{
    QFETCH(int, language);
    QFETCH(QString, notice);
    comCon::SysData.language = language;
    // Raised first so the check after onFaderCorrect shows that the call clears it.
    comCon::isWriteFaderTest = true;
    mainWindow->onFaderCorrect();
    QVERIFY(!comCon::isWriteFaderTest);
    QCOMPARE(window::shownNotice().text, notice);
    QCOMPARE(window::shownNotice().ms, 3000);
}

void MainWindowSystemTest::theSmallDisplayResetRemovesItsFiles()
{
    // The first two files are the ones the reset must delete. The file under /Data/START must keep
    // its contents.
    QVERIFY(env.writeFile(QStringLiteral("/ScreenInit.init"), QByteArray()));
    QVERIFY(env.writeFile(QStringLiteral("/_SmallScreenFont.txt"), QByteArray("00c4Ä\n")));
    QVERIFY(env.writeFile(QStringLiteral("/Data/START/keep.txt"), QByteArray("kept")));
    // Language 2 selects the traditional restart notice checked at the end.
    comCon::SysData.language = 2;
    const int commandsBefore = env.commands().size();

    mainWindow->onSmallScreenNameInit();

    // Paths are given as the program names them. env.path maps the same names onto the test
    // environment for QFile.
    QVERIFY(!QFile::exists(env.path(QStringLiteral("/ScreenInit.init"))));
    QVERIFY(!QFile::exists(env.path(QStringLiteral("/_SmallScreenFont.txt"))));
    QCOMPARE(env.readFile(QStringLiteral("/Data/START/keep.txt")), QByteArray("kept"));
    // The input stays closed, and the notice below has duration 0, so it stays up rather than
    // timing out.
    QVERIFY(!comCon::INITEND);
    QCOMPARE(env.commands().size(), commandsBefore);   // no shell
    QCOMPARE(window::shownNotice().text, QString::fromUtf8("請重新啓動"));
    QCOMPARE(window::shownNotice().ms, 0);
}

QTEST_MAIN(MainWindowSystemTest)
#include "test_mainwindow_system.moc"
