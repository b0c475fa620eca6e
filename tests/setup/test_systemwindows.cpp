// The system page in the console's main window: its menu and the routing of
// echoes to its sub-pages, the settings page (network, language, about), the
// factory reset, the software update, the signal generator and the talkback
// page, hostile echoes, and the sub-pages in the three languages.
//
// One main window serves every case. Each case starts from the shared state
// at its start with the system page in front; the page's edits travel to the
// window's relay and come back as the control core echoes them: out of the
// pending-message gate, into MainWindow::onMessageHandle.

#include "touch.h"

#include "factory_archives.h"
#include "fifo_watchdog.h"
#include "restricted_process.h"
#include "gallery.h"
#include "image_notation.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_dsp.h"
#include "core/platform.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "core/comcon_led.h"
#include "devices/audio/device_metatypes.h"
#include "core/frequencyspectrum.h"
#include "eq/curves/ctouchviewpeq.h"
#include "setup/dcustomizelayerview.h"
#include "setup/dcustomkeyview.h"
#include "setup/ddanteview.h"
#include "widgets/dtableview.h"
#include "widgets/tabelmodel.h"
#include "setup/drecordcontrolview.h"
#include "setup/spectrumwindows.h"
#include "setup/systemwindows.h"
#include "setup/talkbackwindows.h"
#include "storage/setup_files.h"
#include "storage/software_update.h"
#include "storage/state_saving.h"
#include "storage/state_writes.h"
#include "storage/system_files.h"
#include "widgets/button_styles.h"
#include "widgets/cs_slider.h"
#include "widgets/messagebox.h"
#include "widgets/pageedits.h"
#include "widgets/promptbox.h"
#include "widgets/switchbutton.h"
#include "widgets/virtualkeyboardqml.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDirIterator>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtEndian>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <sys/stat.h>

namespace {

// The origin every echo in this file carries when it is handed to the window. WindowEcho and the
// direct onMessageHandle calls both use it, and the generator and grid cases check that the page's
// own edits leave with this same origin.
const SendType kUi(QStringLiteral("SEND_UI"));
// The only write target allToTheDsp accepts. The update cases use it to check that the all-mute
// frames an update sends go to this port and nowhere else.
const SendType kDspPort(QStringLiteral("GAIN_FX_FD"));
// The signal generator's channel: type CHANNEL_SIGNAL_GEN, number 0. The generator rows use it as
// the source or the target of a send, and the hostile-echo loop uses it as one of the channels it
// addresses.
const unionCH kGenerator(CHANNEL_SIGNAL_GEN, 0);
// The folder below the test root from which an update takes its package files. writePackage and
// the update cases write into it; cleanup removes it by removing all of /udisk.
const QString kPackage = QStringLiteral("/udisk/_updateSystem/VEVORO-images/");

// The payload of a DSP request frame: the serial of each frame differs.
QByteArray requestPayload(const QByteArray& frame)
{
    // With fewer than seven bytes there is no length field and no closing byte, so the frame
    // yields an empty payload instead of indexing bytes 4 and 5.
    if (frame.size() < 7)
        return QByteArray();
    // Bytes 4 and 5 hold the payload length, high byte first. For example, 0x01 followed by 0x02
    // gives 258.
    const int length = (static_cast<unsigned char>(frame[4]) << 8) | static_cast<unsigned char>(frame[5]);
    // The payload starts at byte 6 and is clamped so the frame's last byte is never taken. A
    // 12-byte frame that claims 200 bytes gives mid(6, 5), which is bytes 6 to 10. Comparisons
    // then rest on this slice alone.
    return frame.mid(6, qMin(length, frame.size() - 7));
}

// Builds the payloads an update is expected to write: one all-mute frame per flag, in the given
// order, each cut down by requestPayload so it compares with payloadsOf() regardless of serial. An
// empty list expects no write at all.
QList<QByteArray> mutePayloads(const QList<int>& flags)
{
    QList<QByteArray> payloads;
    for (int flag : flags)
        payloads << requestPayload(comCon::sendAllMuteData(flag).data);
    return payloads;
}

// Walks every widget of the application and returns the first visible MessageBox, or nullptr while
// none is up. The ModalAnswer callbacks rely on the null to keep polling until the question
// appears.
MessageBox* shownMessageBox()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<MessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// The command lines, paths below the root as the console's, and the random
// part of a temporary name as "XXXXXX".
QStringList commandLines(const QList<RecordedCommand>& commands, const QString& root)
{
    // Built once for all calls. The trailing \b makes the match take exactly six word characters
    // after ".tmp", so a name like ".tmpAbcdefg" (seven characters) is left as it is.
    static const QRegularExpression temporary(QStringLiteral("\\.tmp[A-Za-z0-9]{6}\\b"));
    QStringList lines;
    for (const RecordedCommand& command : commands) {
        // The root is removed everywhere first, and then the random part is masked. A recorded
        // "<root>/x/.f.tmpAb12Cd" becomes "/x/.f.tmpXXXXXX", which the update rows can list as a
        // fixed string.
        lines << (QStringList{command.program} + command.arguments)
                     .join(QLatin1Char(' '))
                     .replace(root, QString())
                     .replace(temporary, QStringLiteral(".tmpXXXXXX"));
    }
    return lines;
}

// The control core as the page meets it through the window: each message the
// window relays is taken out of the gate and handed back to the window, at
// once or when delivered.
class WindowEcho : public QObject {
public:
    // AtOnce echoes each relayed message inside the signal. Held keeps messages until deliver().
    // Held lets a case inspect the page between its edit and the echo, and send an identical edit
    // while the first is still pending in the gate.
    enum class Delivery { AtOnce, Held };

    // The connection's context is this object, so recording stops when the WindowEcho goes out of
    // scope. A WindowEcho made inside a loop iteration therefore sees only that iteration's
    // messages.
    explicit WindowEcho(MainWindow* window, Delivery delivery = Delivery::AtOnce) : m_window(window), m_delivery(delivery)
    {
        connect(window, &MainWindow::sigDataChange, this, [this](const SendType& origin, const MessageCtl& msg) {
            // Origin and message are recorded before any delivery, so sent lists everything the
            // window relayed, in order, whether or not it has been echoed yet.
            origins.append(origin);
            sent.append(msg);
            if (m_delivery == Delivery::AtOnce)
                echo(msg);
            else
                m_held.append(msg);
        });
    }
    // Messages still held are taken out of the gate. Without this a message never delivered would
    // stay pending into later cases, where the gate refuses an identical message.
    ~WindowEcho() override
    {
        for (const MessageCtl& msg : qAsConst(m_held))
            comCon::removeMsg(msg);
    }

    void deliver()
    {
        // The list is copied and cleared before echoing. A message the window relays while one
        // echo is being handled is appended to m_held by the lambda, and it then waits for the
        // next deliver() instead of changing the list being walked.
        const QList<MessageCtl> held = m_held;
        m_held.clear();
        for (const MessageCtl& msg : held)
            echo(msg);
    }

    // Every message relayed while this object lives, in relay order. The cases compare it through
    // describe(). origins runs parallel to it, entry for entry.
    QList<MessageCtl> sent;
    QList<SendType> origins;

private:
    void echo(const MessageCtl& msg)
    {
        // Removal comes first, so the message is no longer pending when the window handles the
        // echo.
        comCon::removeMsg(msg);
        m_window->onMessageHandle(kUi, msg);
    }

    // Not owned: the session's window outlives every WindowEcho made in a case.
    MainWindow* m_window;
    Delivery m_delivery;
    // Only filled in Held mode. deliver() and the destructor empty it.
    QList<MessageCtl> m_held;
};

// The payloads the window handed the write port, and whether each went to
// the DSP line.
QList<QByteArray> payloadsOf(const window::WriteRecorder& writes)
{
    // One payload per recorded write, in write order, each stripped by requestPayload so only the
    // request bytes enter the comparison with mutePayloads.
    QList<QByteArray> payloads;
    for (const window::Written& write : writes.written)
        payloads << requestPayload(write.pack.data);
    return payloads;
}

// Returns true for an empty recorder, so cases that expect no write pass this check as well. It
// returns false at the first write aimed anywhere but the DSP port.
bool allToTheDsp(const window::WriteRecorder& writes)
{
    for (const window::Written& write : writes.written) {
        if (!(write.target == kDspPort))
            return false;
    }
    return true;
}

} // namespace

// QtTest runs the private slots as cases in declaration order. Each one is wrapped by init and
// cleanup, and a slot with a _data partner runs once per row of that partner.
class SystemPageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first case, on the window the session keeps for every case.
    void initTestCase();
    // Runs before each case and each data row, resetting the shared state and opening the system
    // page.
    void init();
    // Runs after each case, even one that failed, and removes what the case left on disk.
    void cleanup();

    void theMenuOpensItsSubPage_data();
    void theMenuOpensItsSubPage();
    void theWindowAlwaysOpensTheAboutEntry();
    void aLanguageChangeRelabelsTheOpenEntry();
    void spectraReachOnlyAnOpenAnalyser();
    void hostileEchoesChangeNothing();

    void theSettingsShowTheSystemTexts();
    void applyingWritesTheFileAndRunsTheScript();
    void typedAddresses_data();
    void typedAddresses();
    void applyRefusesOrReportsFailures_data();
    void applyRefusesOrReportsFailures();
    void aFailedScriptLeavesTheSettingsAsTheyWere();
    void aScriptThatNeverEndsIsEnded();
    void theLanguageIsAppliedOnlyWhenChanged();

    void theResetButton_data();
    void theResetButton();

    void theUpdate_data();
    void theUpdate();
    void aFailedStepStopsTheUpdate_data();
    void aFailedStepStopsTheUpdate();
    void aFailedRenamePutsEveryOldFileBack();
    void aPackageGoneAfterTheQuestionEndsTheUpdate_data();
    void aPackageGoneAfterTheQuestionEndsTheUpdate();
    void anUpdateThatLeavesTheStateClosedEndsInARestart_data();
    void anUpdateThatLeavesTheStateClosedEndsInARestart();
    void aPackageFileThatIsNoRegularFileEndsTheUpdate_data();
    void aPackageFileThatIsNoRegularFileEndsTheUpdate();
    void theFactoryArchiveIsCheckedBeforeAnythingGoes_data();
    void theFactoryArchiveIsCheckedBeforeAnythingGoes();

    void generatorOutputsToggleTheirBytes_data();
    void generatorOutputsToggleTheirBytes();
    void generatorEchoesRestyleTheirControls_data();
    void generatorEchoesRestyleTheirControls();
    void generatorTypeMuteAndFields();

    void talkbackSwitch();
    void talkbackChannels();
    void talkbackLevel();
    void talkbackOpensFromTheArea();

    void userKeyNumberPad_data();
    void userKeyNumberPad();
    void userKeyDuplicateTargetsRefuseOk_data();
    void userKeyDuplicateTargetsRefuseOk();
    void userKeysStoreOneLineEach();
    void aReselectedKeyShowsWhatOkStores();
    void aFailedKeyFileWriteIsReported();
    void theUserKeyExpansionTabGoesInOnce();

    void layerResetThenOkMarksTheRecords();
    void layerClearThenOkEmptiesEveryStrip();
    void layerStripCaptions_data();
    void layerStripCaptions();
    void thePickerDisablesPlacedChannels();

    void gridCellsToggle_data();
    void gridCellsToggle();
    void aLongPressTogglesLikeADoubleTap();
    void gridEchoesRepaintFromTheImage_data();
    void gridEchoesRepaintFromTheImage();
    void aFullReloadRedrawsBothGrids();

    void autoMixShowsTheImage();
    void autoMixPickerNamesItsSlotAndTakesPlacedChannels_data();
    void autoMixPickerNamesItsSlotAndTakesPlacedChannels();
    void autoMixPutsAChannelIntoASlot_data();
    void autoMixPutsAChannelIntoASlot();
    void autoMixEmptiesASlot_data();
    void autoMixEmptiesASlot();
    void autoMixClearKeepsThePriority();
    void autoMixSwitch();
    void autoMixGainTakesTheEncoder();
    void autoMixEchoes_data();
    void autoMixEchoes();

    void analyserSourceFollowsTheCurrentChannel_data();
    void analyserSourceFollowsTheCurrentChannel();
    void analyserPicksAChannel();
    void analyserPickOffIsNotStored();
    void analyserStoredSettings();

    void subPagesInTheThreeLanguages();

private:
    // Looked up by name on every call rather than cached. With pages made on demand, the page may
    // not exist yet, and findChild then returns null.
    SystemWindows* page() const { return m_session->findChild<SystemWindows*>(QStringLiteral("page_SYS")); }
    // Finds a descendant of the page by type and object name. A debug build stops at the assertion
    // and names the missing widget; otherwise the caller receives null.
    template <class T>
    T* part(const QString& name) const
    {
        T* found = page()->findChild<T*>(name);
        Q_ASSERT_X(found, "SystemPageTest", qPrintable(name));
        return found;
    }
    // Object name of the widget the page's own "stackedWidget" shows, such as "page_About" or
    // "page_Talkback".
    QString shownSubPage() const { return part<QStackedWidget>(QStringLiteral("stackedWidget"))->currentWidget()->objectName(); }
    // A label of that name wins. Otherwise the name must belong to a button, and part() asserts
    // that it does.
    QString text(const QString& name) const
    {
        if (auto* label = page()->findChild<QLabel*>(name))
            return label->text();
        return part<QAbstractButton>(name)->text();
    }
    // The sub-page accessors go through part() with the object names as the page's form spells
    // them, "page_CutomKey" included.
    TalkbackWindows* talkback() const { return part<TalkbackWindows>(QStringLiteral("page_Talkback")); }
    DCustomKeyView* userKeys() const { return part<DCustomKeyView>(QStringLiteral("page_CutomKey")); }
    DCustomizeLayerView* layer() const { return part<DCustomizeLayerView>(QStringLiteral("page_custom")); }
    // Searches only the layer view. Names such as toolButton_Number and toolButton_CH1 also occur
    // on the auto-mix and analyser views, so a page-wide search could return the wrong button.
    QToolButton* layerButton(const QString& name) const
    {
        auto* button = layer()->findChild<QToolButton*>(name);
        Q_ASSERT_X(button, "layerButton", qPrintable(name));
        return button;
    }
    void tapLayer(const QString& name) const
    {
        QToolButton* button = layerButton(name);
        // QVERIFY2 inside a helper only returns from the helper. The calling case records the
        // failure but carries on with its next step.
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
        touch::tap(button);
    }
    // Stores `entries` as the first strips of the layer.
    static void storeLayer(const QList<unionCH>& entries)
    {
        // All 32 slots are written. entries.value() yields an empty unionCH past the list's end,
        // so storeLayer({a, b}) sets slots 0 and 1 and empties slots 2 to 31.
        for (int slot = 0; slot < 32; ++slot)
            comCon::CustomLayerCH[slot] = entries.value(slot);
    }
    DRecordControlView* autoMix() const { return part<DRecordControlView>(QStringLiteral("page_RecordCtl")); }
    // Searches only the auto-mix view, for the same reason as layerButton.
    QToolButton* autoMixButton(const QString& name) const
    {
        auto* button = autoMix()->findChild<QToolButton*>(name);
        Q_ASSERT_X(button, "autoMixButton", qPrintable(name));
        return button;
    }
    void tapAutoMix(const QString& name) const
    {
        QToolButton* button = autoMixButton(name);
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
        touch::tap(button);
    }
    // The auto-mix view's own stack: index 0 shows the slots and gains, index 1 the channel
    // picker, as the picker cases check.
    int autoMixView() const { return autoMix()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(); }
    SpectrumWindows* analyser() const { return part<SpectrumWindows>(QStringLiteral("page_spectrum")); }
    // Searches only the analyser view. The cases use it for buttons and for the colour radio
    // buttons.
    QAbstractButton* analyserButton(const QString& name) const
    {
        auto* button = analyser()->findChild<QAbstractButton*>(name);
        Q_ASSERT_X(button, "analyserButton", qPrintable(name));
        return button;
    }
    QString analyserView() const
    {
        // Either "page_spectrum" or "page_CH", the channel picker, as the analyser cases check.
        return analyser()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_RTA"))->currentWidget()->objectName();
    }
    // The stored settings file in which the analyser cases look for their entries, read as UTF-8
    // text.
    QString otherFile() const { return QString::fromUtf8(m_env.readFile(QStringLiteral("/Data/START/Other.txt"))); }
    DDanteView* grid() const { return part<DDanteView>(QStringLiteral("page_Dante")); }
    DTableView* gridTable() const { return grid()->findChild<DTableView*>(QStringLiteral("tableView")); }
    // Two taps on a grid cell, 100 ms apart on the table's own clock.
    void doubleTapCell(int row, int column)
    {
        DTableView* table = gridTable();
        // The table reads time from m_tapTime instead of the wall clock, so the gap between the
        // two taps is exactly what this helper sets.
        table->setTapClock([this] { return m_tapTime; });
        const QModelIndex cell = table->model()->index(row, column);
        // The cell is scrolled into view before its centre is taken, because visualRect gives no
        // usable point for a cell outside the viewport.
        table->scrollTo(cell);
        const QPoint centre = table->visualRect(cell).center();
        // A 1000 ms step first keeps this pair's first tap apart from the last tap of the previous
        // pair. Starting from 0, the taps fall at 1000 and 1100, and the next call's at 2100 and
        // 2200.
        m_tapTime += 1000;
        touch::tap(table->viewport(), centre);
        m_tapTime += 100;
        touch::tap(table->viewport(), centre);
    }
    // Taps the user-key page's widget of that name.
    void tapKeys(const QString& name) const
    {
        auto* widget = userKeys()->findChild<QAbstractButton*>(name);
        // The widget must exist and be visible, so a tap never goes to a control the page hides.
        // On failure only this helper returns.
        QVERIFY2(widget && widget->isVisible(), qPrintable(name));
        touch::tap(widget);
    }
    // Taps in list order. A failed name ends only its own tapKeys call, so the rest of the list is
    // still tapped.
    void tapKeys(const QStringList& names) const
    {
        for (const QString& name : names)
            tapKeys(name);
    }
    // The key file's lines, without their line ends.
    QStringList keyFileLines() const
    {
        // Split on CRLF with empty parts skipped, so the final line end adds no empty entry.
        return QString::fromUtf8(m_env.readFile(QStringLiteral("/Data/START/CustomKey.txt")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Opens the system page from the title bar, then menu entry `entry`.
    void open(int entry = SystemWindows::MenuAbout);
    // Writes each named file into the package folder. "Package.tar.gz" gets a script package whose
    // script exits 0; every other file gets `bytes` bytes of 'p', which is what theUpdate compares
    // installed files with.
    void writePackage(const QStringList& files, int bytes = 16);

    // The programs run in this case, their paths below the root shown as
    // the console's.
    QStringList commands() const;

    // The temporary root that stands for the console's file system, plus the recorder of programs
    // run. Its files and settings persist across cases until cleanup removes them.
    TestEnvironment m_env;
    // Declared after m_env and built from it, so it is constructed later and destroyed earlier
    // than the environment it uses.
    window::Session m_session{m_env, window::Session::Window::PerProgram, window::Pages::OnDemand};
    // Commands recorded before the current case. commands() drops these, so each case sees only
    // its own programs.
    int m_commandsBefore = 0;
    // The clock doubleTapCell gives the grid table. It only grows, even across cases.
    qint64 m_tapTime = 0;
};

void SystemPageTest::initTestCase()
{
    // The start-up picture goes once the console runs.
    m_session->showMainBackground(false);
    // Set up once on the window, before any case opens a keyboard.
    VirtualKeyboardQml::initOnFirstEntry(m_session.get());
    // Taps are only delivered to an exposed window, so every case waits on this.
    QVERIFY(QTest::qWaitForWindowExposed(m_session.get()));
}

void SystemPageTest::init()
{
    // Brings the shared state back to its starting point before the case changes it.
    m_session.beginCase();
    // The addresses in force for the network cases. The typed-address and apply cases compare
    // against these three values.
    comCon::SysData.ip = QStringLiteral("192.168.1.10");
    comCon::SysData.mask = QStringLiteral("255.255.255.0");
    comCon::SysData.gateway = QStringLiteral("192.168.1.5");
    // Recorded commands succeed unless a case sets another result.
    m_env.setCommandResult(0);
    // Everything recorded up to here belongs to earlier cases; commands() starts after it.
    m_commandsBefore = m_env.commands().size();
    // Each case begins with the system page in front on its About entry.
    open();
}

void SystemPageTest::cleanup()
{
    // Cases that ran tar or sh for real switch back here to recording every command.
    m_env.runForReal({});
    // An unread prompt is discarded so it cannot appear in the next case's takePrompt.
    page::takePrompt();
    // These folders are what the cases write below the root. Removing them makes each case start
    // without files from the one before.
    for (const char* folder : {"/udisk", "/Data", "/Model", "/Zuzivi", "/etc"})
        QDir(m_env.path(QLatin1String(folder))).removeRecursively();
}

QStringList SystemPageTest::commands() const
{
    return commandLines(m_env.commands().mid(m_commandsBefore), m_env.root());
}

void SystemPageTest::open(int entry)
{
    // Pressing the title of the page shown goes home: from there it opens.
    if (m_session->visiblePage() == page())
        touch::tap(qobject_cast<QToolButton*>(m_session->titleButtons()->button(MainWindow::TitleHome)));
    // Tapping the system title while another page is in front brings the system page forward.
    touch::tap(qobject_cast<QToolButton*>(m_session->titleButtons()->button(MainWindow::TitleSystem)));
    // QCOMPARE in a helper returns only from open(). The calling case then goes on with a failure
    // recorded.
    QCOMPARE(m_session->visiblePage(), static_cast<QWidget*>(page()));
    // A fresh opening shows the About entry on its own, as theWindowAlwaysOpensTheAboutEntry
    // checks, so only other entries need setView.
    if (entry != SystemWindows::MenuAbout)
        page()->setView(entry);
}

void SystemPageTest::writePackage(const QStringList& files, int bytes)
{
    for (const QString& file : files) {
        // Only the script package needs a real archive, since the update unpacks it with tar.
        const bool script = file == QLatin1String("Package.tar.gz");
        const QByteArray content = script ? factoryarchive::scriptPackage("exit 0\n") : QByteArray(bytes, 'p');
        QVERIFY(m_env.writeFile(kPackage + file, content));
    }
}

// --- the frame and its routing --------------------------------------------------------

void SystemPageTest::theMenuOpensItsSubPage_data()
{
    // Menu entry number to open. Entries 5, -1 and 11 have no button.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("highlighted");   // the one button with the opened look, if any
    QTest::addColumn<int>("clickType");
    // The click target the page should leave for the encoder, or -1 and -1 for none.
    QTest::addColumn<int>("clickControl");

    // The Network, Language and About entries share one sub-page, page_About.
    QTest::newRow("Network") << 0 << "page_About" << "toolButton_Network" << -1 << -1;
    QTest::newRow("Language") << 1 << "page_About" << "toolButton_Language" << -1 << -1;
    QTest::newRow("About") << 3 << "page_About" << "toolButton_About" << -1 << -1;
    QTest::newRow("CustomLayer") << 2 << "page_custom" << "toolButton_custom" << -1 << -1;
    QTest::newRow("AutoMix") << 4 << "page_RecordCtl" << "toolButton_AutoMix" << -1 << -1;
    // Opening the generator gives the encoder target 19/1, and talkback gives 34/0. Every other
    // entry clears the target.
    QTest::newRow("SignalGenerator: the gain takes the encoder") << 6 << "page_Signal" << "toolButton_Signal" << 19 << 1;
    QTest::newRow("RTA") << 7 << "page_spectrum" << "toolButton_Spectrum" << -1 << -1;
    QTest::newRow("UserKey") << 8 << "page_CutomKey" << "toolButton_customKey" << -1 << -1;
    QTest::newRow("Talkback: the level takes the encoder") << 9 << "page_Talkback" << "toolButton_Talkback" << 34 << 0;
    QTest::newRow("Audio Card") << 10 << "page_Dante" << "toolButton_Dante" << -1 << -1;
    // For numbers without an entry, currentMenu reports the number itself, the talkback sub-page
    // set beforehand stays in front, no button takes the opened look, and the click target is
    // cleared.
    QTest::newRow("5 has no entry") << 5 << "page_Talkback" << "" << -1 << -1;
    QTest::newRow("negative") << -1 << "page_Talkback" << "" << -1 << -1;
    QTest::newRow("above 10") << 11 << "page_Talkback" << "" << -1 << -1;
}

void SystemPageTest::theMenuOpensItsSubPage()
{
    QFETCH(int, entry);
    QFETCH(QString, subPage);
    QFETCH(QString, highlighted);
    QFETCH(int, clickType);
    QFETCH(int, clickControl);

    // Every row starts from talkback with a click target of 27/5, so the row shows what opening
    // its entry does to an existing target.
    page()->setView(SystemWindows::MenuTalkback);
    comCon::setClickParam(27, 5);
    auto* menu = part<QWidget>(QStringLiteral("layoutWidget"));
    // Visible buttons are tapped. The language button is hidden and the rows without an entry name
    // none, so those fall back to setView.
    if (QAbstractButton* button = menu->findChild<QAbstractButton*>(highlighted); button && button->isVisible())
        touch::tap(button);
    else
        page()->setView(entry);

    QCOMPARE(page()->currentMenu(), entry);
    QCOMPARE(shownSubPage(), subPage);
    QStringList opened;
    for (QAbstractButton* button : menu->findChildren<QAbstractButton*>()) {
        // The opened look is recognised by this colour in the style sheet. Exactly the row's
        // button may carry it, or none for the rows without an entry.
        if (button->styleSheet().contains(QLatin1String("rgb(84, 169, 182)")))
            opened << button->objectName();
    }
    QCOMPARE(opened, highlighted.isEmpty() ? QStringList() : QStringList{highlighted});
    QCOMPARE(comCon::clickTarget().ClickType, clickType);
    QCOMPARE(comCon::clickTarget().ClickControl, clickControl);
    // The hidden language entry stays hidden; the column shows nine.
    QVERIFY(part<QWidget>(QStringLiteral("toolButton_Language"))->isHidden());
    QVERIFY(part<QWidget>(QStringLiteral("widget_language"))->isHidden());
}

void SystemPageTest::theWindowAlwaysOpensTheAboutEntry()
{
    // The case leaves the page on the generator, goes home, and opens the page again from the
    // title bar.
    page()->setView(SystemWindows::MenuSignal);
    touch::tap(qobject_cast<QToolButton*>(m_session->titleButtons()->button(MainWindow::TitleHome)));
    open();
    QCOMPARE(page()->currentMenu(), int(SystemWindows::MenuAbout));
    QCOMPARE(shownSubPage(), QStringLiteral("page_About"));
    // Reopening also clears the encoder target that the generator entry had set.
    QCOMPARE(comCon::clickTarget().ClickType, -1);
}

void SystemPageTest::aLanguageChangeRelabelsTheOpenEntry()
{
    open(SystemWindows::MenuTalkback);
    // Language 1 is stored first, and then the window gets the language message. The page relabels
    // from the stored value while staying on talkback, and the talkback encoder target 34 is kept.
    comCon::SysData.language = 1;
    m_session->onMessageHandle(kUi, message(CTL_LANGUAGE, unionCH(CHANNEL_INPUT, 0)));
    QCOMPARE(shownSubPage(), QStringLiteral("page_Talkback"));
    QCOMPARE(text(QStringLiteral("label_Title")), QStringLiteral(" 系统设置"));
    QCOMPARE(text(QStringLiteral("toolButton_Signal")), QStringLiteral("信号发生器"));
    QCOMPARE(talkback()->findChild<QLabel*>(QStringLiteral("label_Title"))->text(), QStringLiteral("对讲话筒"));
    QCOMPARE(comCon::clickTarget().ClickType, 34);

    // A language number the console does not know changes no caption.
    comCon::SysData.language = 3;
    m_session->onMessageHandle(kUi, message(CTL_LANGUAGE, unionCH(CHANNEL_INPUT, 0)));
    QCOMPARE(text(QStringLiteral("toolButton_Signal")), QStringLiteral("信号发生器"));
}

void SystemPageTest::spectraReachOnlyAnOpenAnalyser()
{
    // A loud spectrum over the whole range.
    FrequencySpectrum spectrum(60);
    // Sixty points from 20 Hz upwards, each 1.12 times the one before. Point 59 lands near 20 ×
    // 1.12^59, about 16 kHz, every point at amplitude 0.8.
    for (int i = 0; i < spectrum.count(); ++i) {
        spectrum[i].frequency = 20.0 * std::pow(1.12, i);
        spectrum[i].amplitude = 0.8;
    }
    auto* bars = analyser()->findChild<CTouchViewPEQ*>(QStringLiteral("widget_EQ"));
    // The bars as drawn with no spectrum, kept to tell whether a later spectrum reached them.
    const QImage silent = bars->grab().toImage();
    // With the About entry in front, the window does not pass the spectrum on to the analyser.
    m_session->onSpectrumChanged(spectrum);
    QVERIFY(bars->grab().toImage() == silent);

    page()->setView(SystemWindows::MenuAnalyser);
    // With the display off the window hands nothing on.
    comCon::isSpectrumSw = false;
    m_session->onSpectrumChanged(spectrum);
    QVERIFY(bars->grab().toImage() == silent);
    comCon::isSpectrumSw = true;
    // With the switch back on, the analyser entry is opened again before the next spectrum, and
    // that spectrum changes the bars.
    page()->setView(SystemWindows::MenuAnalyser);
    m_session->onSpectrumChanged(spectrum);
    QVERIFY(bars->grab().toImage() != silent);
}

void SystemPageTest::hostileEchoesChangeNothing()
{
    // Non-zero values sit at these bytes of the image throughout the loop.
    ImageNotation::set("@16308=00 @16309=be @16310=7f @102820=be");
    const auto handle = [this](const MessageCtl& msg) {
        // Language messages are not handed to the page. All the others must leave it unchanged.
        if (msg.CTL != CTL_LANGUAGE)
            page()->onHandleUI(kUi, msg);
    };
    // For each of five entries in front, a fresh recorder collects anything relayed. Every hostile
    // echo for the four channels shown must leave the page as it was, relay nothing, and keep the
    // same entry open.
    for (const int entry : {int(SystemWindows::MenuSignal), int(SystemWindows::MenuTalkback),
                            int(SystemWindows::MenuAudioCard), int(SystemWindows::MenuAutoMix),
                            int(SystemWindows::MenuAbout)}) {
        page()->setView(entry);
        WindowEcho echo(m_session.get());
        for (const unionCH shown : {kGenerator, unionCH(CHANNEL_TALKBACK, 0), unionCH(CHANNEL_DANTE, 31),
                                    unionCH(CHANNEL_AUTO_MIX, 0)})
            QVERIFY(page::hostileEchoesChangeNothing(shown, handle));
        QVERIFY(echo.sent.isEmpty());
        QCOMPARE(page()->currentMenu(), entry);
    }
}

// --- the settings page ----------------------------------------------------------------

void SystemPageTest::theSettingsShowTheSystemTexts()
{
    // The MAC is shown in upper-case hex, two digits per byte, joined by " : ".
    const unsigned char mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x0a};
    std::copy(std::begin(mac), std::end(mac), comCon::SysData.mac);
    // These bytes are shown as two-digit decimal numbers joined by dots, so 10 reads "10" and 3
    // reads "03".
    const unsigned char versions[6] = {1, 2, 0, 5, 10, 3};
    for (int i = 0; i < 6; ++i)
        comCon::SysData.modeBytes[i] = versions[i];
    comCon::SysData.productName = QStringLiteral("Vovovi-Darizur Evavu");
    comCon::SysData.version = QStringLiteral("10.2.1.8");
    comCon::SysData.version2 = QStringLiteral("1.0");
    page()->setView(SystemWindows::MenuNetwork);

    QCOMPARE(text(QStringLiteral("toolButton_IP")), QStringLiteral("192.168.1.10"));
    QCOMPARE(text(QStringLiteral("toolButton_Sub")), QStringLiteral("255.255.255.0"));
    QCOMPARE(text(QStringLiteral("toolButton_Gat")), QStringLiteral("192.168.1.5"));
    QCOMPARE(text(QStringLiteral("toolButton_mac")), QStringLiteral("00 : 1A : 2B : 3C : 4D : 0A"));
    QCOMPARE(text(QStringLiteral("label_Type")), QStringLiteral(" : Vovovi-Darizur Evavu"));
    QCOMPARE(text(QStringLiteral("label_ApplicationType")), QStringLiteral(" : 10.2.1.8"));
    QCOMPARE(text(QStringLiteral("label_KernelType")), QStringLiteral(" : 1.0"));
    QCOMPARE(text(QStringLiteral("label_DSP_Mode")), QStringLiteral(" : 01.02.00.05.10.03"));
    QCOMPARE(text(QStringLiteral("label_ip")), QStringLiteral("IP Address"));
    QCOMPARE(text(QStringLiteral("toolButton_reset")), QStringLiteral("Reset"));
}

void SystemPageTest::applyingWritesTheFileAndRunsTheScript()
{
    // The /etc folder must exist for the settings file to be written.
    // applyRefusesOrReportsFailures removes it to show the other case.
    m_env.makeDir("/etc");
    WindowEcho echo(m_session.get());
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Net_OK")));
    // The file gets one Key=value line per address, each ending in LF, in the order IP, Mask,
    // Gateway.
    QCOMPARE(m_env.readFile("/etc/eth0-setting"), QByteArray("IP=192.168.1.10\nMask=255.255.255.0\nGateway=192.168.1.5\n"));
    // After the file is written, the network script runs once and the prompt reports success.
    QCOMPARE(commands(), QStringList{"/bin/sh /etc/network/ifconfig-eth0"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Done !"));
    // Applying network settings relays nothing to the control core.
    QVERIFY(echo.sent.isEmpty());
}

void SystemPageTest::typedAddresses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("prompt");

    // Each row taps a field, types or cancels, and checks the field's text and the prompt. Refused
    // input leaves the field as it was and prompts.
    QTest::newRow("an address") << "toolButton_IP" << "10.0.0.7" << true << "10.0.0.7" << "";
    QTest::newRow("a mask") << "toolButton_Sub" << "255.255.0.0" << true << "255.255.0.0" << "";
    QTest::newRow("cancelled") << "toolButton_Gat" << "10.0.0.1" << false << "192.168.1.5" << "";
    // Anything after the four numbers is refused, so only a plain dotted address reaches the
    // field.
    QTest::newRow("a command behind it") << "toolButton_IP" << "1.2.3.4;reboot" << true << "192.168.1.10"
                                         << "Invalid address !";
    // Each of the four numbers must lie between 0 and 255, must have no leading zero, and there
    // must be exactly four of them. Empty input is refused as well.
    QTest::newRow("a field of 256") << "toolButton_IP" << "256.1.1.1" << true << "192.168.1.10" << "Invalid address !";
    QTest::newRow("three fields") << "toolButton_Gat" << "1.2.3" << true << "192.168.1.5" << "Invalid address !";
    QTest::newRow("a leading zero") << "toolButton_Sub" << "01.2.3.4" << true << "255.255.255.0" << "Invalid address !";
    QTest::newRow("nothing") << "toolButton_IP" << "" << true << "192.168.1.10" << "Invalid address !";
}

void SystemPageTest::typedAddresses()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    QFETCH(QString, shownAfter);
    QFETCH(QString, prompt);

    QString shown;
    QString title;
    // keyboardOk types the text and confirms, capturing what the keyboard first showed and its
    // title. keyboardCancel captures only what it first showed.
    auto answer = confirmed ? page::ModalAnswer::keyboardOk(typed, &shown, &title) : page::ModalAnswer::keyboardCancel(&shown);
    const QString before = text(field);
    touch::tap(part<QToolButton>(field));
    // The modal keyboard is answered from the event loop, so the case waits up to 20 s for the
    // answer.
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);
    // The keyboard opens holding the field's current text.
    QCOMPARE(shown, before);
    if (confirmed)
        QCOMPARE(title, QStringLiteral(" Change network"));
    QCOMPARE(text(field), shownAfter);
    QCOMPARE(page::takePrompt(), prompt);
    // Only the button changed: the system record waits for the apply.
    QCOMPARE(comCon::SysData.ip, QStringLiteral("192.168.1.10"));
    QVERIFY(commands().isEmpty());
}

void SystemPageTest::applyRefusesOrReportsFailures_data()
{
    // The IP the page reads when the network entry opens. The first row puts a line end and a
    // second key inside it.
    QTest::addColumn<QString>("storedIp");   // what the settings file gave at start
    QTest::addColumn<bool>("etcThere");
    QTest::addColumn<int>("scriptResult");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<int>("commands");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("ipShownAfter");
    QTest::addColumn<QString>("ipStoredAfter");

    // The address shown on the button is checked again on apply. A value carrying its own line end
    // and a Gateway line is refused before any file is written.
    QTest::newRow("an address read from the file is checked again")
        << "10.0.0.1\nGateway=6.6.6.6" << true << 0 << QByteArray() << 0 << "Invalid address !"
        << "10.0.0.1\nGateway=6.6.6.6" << "192.168.1.10";
    // No file can be made: nothing is run or prompted, and the addresses
    // typed stay for the next apply.
    QTest::newRow("the file cannot be written") << "10.0.0.1" << false << 0 << QByteArray() << 0 << ""
                                                << "10.0.0.1" << "10.0.0.1";
    // There was no file before the apply, and there is none after it; the
    // script runs again on what is in force.
    QTest::newRow("the script fails") << "10.0.0.1" << true << 1 << QByteArray() << 2
                                      << "Network setting failed !" << "192.168.1.10" << "192.168.1.10";
}

void SystemPageTest::applyRefusesOrReportsFailures()
{
    QFETCH(QString, storedIp);
    QFETCH(bool, etcThere);
    QFETCH(int, scriptResult);
    QFETCH(QByteArray, fileAfter);
    QFETCH(int, commands);
    QFETCH(QString, prompt);
    QFETCH(QString, ipShownAfter);
    QFETCH(QString, ipStoredAfter);

    // Whether /etc exists decides whether the settings file can be written.
    if (etcThere)
        m_env.makeDir("/etc");
    else
        QDir(m_env.path("/etc")).removeRecursively();
    // Each row starts with no settings file, so any file left afterwards came from the apply.
    QFile::remove(m_env.path("/etc/eth0-setting"));
    m_env.setCommandResult(scriptResult);
    // The entry reads storedIp when it opens. The record is then set back, so button and record
    // differ and the apply shows which one it uses.
    comCon::SysData.ip = storedIp;
    page()->setView(SystemWindows::MenuNetwork);
    comCon::SysData.ip = QStringLiteral("192.168.1.10");
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Net_OK")));

    QCOMPARE(m_env.readFile("/etc/eth0-setting"), fileAfter);
    // Every row expects no file afterwards, not even an empty one.
    QCOMPARE(QFileInfo::exists(m_env.path("/etc/eth0-setting")), !fileAfter.isEmpty());
    QCOMPARE(this->commands().size(), commands);
    QCOMPARE(page::takePrompt(), prompt);
    QCOMPARE(comCon::SysData.ip, ipStoredAfter);
    QCOMPARE(text(QStringLiteral("toolButton_IP")), ipShownAfter);
    // Nothing is left in /etc: no temporary or saved copy beside where the file would be.
    QVERIFY(QDir(m_env.path("/etc")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void SystemPageTest::aFailedScriptLeavesTheSettingsAsTheyWere()
{
    // The board's file as the start read it: the addresses the page shows.
    const QByteArray stored("IP=192.168.1.10\r\nMask=255.255.255.0\r\nGateway=192.168.1.5\r\n");
    // This file ends its lines in CRLF, while the page writes LF. After the failure it must come
    // back byte for byte.
    m_env.writeFile("/etc/eth0-setting", stored);
    page()->setView(SystemWindows::MenuNetwork);
    auto answer = page::ModalAnswer::keyboardOk(QStringLiteral("10.0.0.7"));
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_IP")));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);
    QCOMPARE(text(QStringLiteral("toolButton_IP")), QStringLiteral("10.0.0.7"));

    QList<QByteArray> seenByTheScript;
    // Runs at each recorded command and captures the settings file as the script saw it at that
    // moment.
    m_env.setCommandObserver([this, &seenByTheScript](const RecordedCommand&) {
        seenByTheScript << m_env.readFile(QStringLiteral("/etc/eth0-setting"));
    });
    // The observer is removed when the case ends, even after a failed check, so it cannot fire in
    // later cases.
    const auto noObserver = qScopeGuard([this] { m_env.setCommandObserver({}); });
    // Every command fails, both the first run and the run that puts the old settings back.
    m_env.setCommandResult(1);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Net_OK")));

    // The script was handed the new addresses; it failed, and the file, the
    // interface (the script ran again on the old file), the page and the
    // system record are back at the old ones.
    QCOMPARE(commands(), (QStringList{"/bin/sh /etc/network/ifconfig-eth0", "/bin/sh /etc/network/ifconfig-eth0"}));
    // The script runs twice: once on the new LF file, then once on the restored CRLF file.
    QCOMPARE(seenByTheScript,
             (QList<QByteArray>{"IP=10.0.0.7\nMask=255.255.255.0\nGateway=192.168.1.5\n", stored}));
    QCOMPARE(m_env.readFile("/etc/eth0-setting"), stored);
    QCOMPARE(page::takePrompt(), QStringLiteral("Network setting failed !"));
    // All three buttons show the addresses in force again, and the record keeps its old IP.
    QCOMPARE(text(QStringLiteral("toolButton_IP")), QStringLiteral("192.168.1.10"));
    QCOMPARE(text(QStringLiteral("toolButton_Sub")), QStringLiteral("255.255.255.0"));
    QCOMPARE(text(QStringLiteral("toolButton_Gat")), QStringLiteral("192.168.1.5"));
    QCOMPARE(comCon::SysData.ip, QStringLiteral("192.168.1.10"));
    // The next start applies what the page showed.
    comCon::SysData.ip.clear();
    comCon::DataInit_network();
    QCOMPARE(comCon::SysData.ip, QStringLiteral("192.168.1.10"));
}

// The board's script run for real: one that never ends is ended after the
// limit, with what it started, and counts as failed; the file is put back
// and the script run once more, and ended as well.
void SystemPageTest::aScriptThatNeverEndsIsEnded()
{
    const QByteArray stored("IP=192.168.1.10\nMask=255.255.255.0\nGateway=192.168.1.5\n");
    m_env.writeFile("/etc/eth0-setting", stored);
    const QString pids = m_env.path("/etc/network/pids");
    // The script appends its own pid, starts a 600 s sleep in the background, appends the sleep's
    // pid, and waits for it. Only ending both can stop it early.
    m_env.writeFile("/etc/network/ifconfig-eth0",
                    QByteArray("echo $$ >>'") + QFile::encodeName(pids) + "'\nsleep 600 &\necho $! >>'"
                        + QFile::encodeName(pids) + "'\nwait\n");
    // The limit is shortened to one second, and the saved value goes back in the guard below.
    const int limit = Platform::scriptTimeLimitMs();
    Platform::setScriptTimeLimitMs(1000);
    // An empty runner makes commands run for real instead of being recorded.
    Platform::setCommandRunner({});
    // The guard restores the limit and command recording even if a check fails.
    const auto recordAgain = qScopeGuard([this, limit] {
        Platform::setScriptTimeLimitMs(limit);
        m_env.recordCommands();
    });
    page()->setView(SystemWindows::MenuNetwork);

    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Net_OK")));

    QCOMPARE(page::takePrompt(), QStringLiteral("Network setting failed !"));
    QCOMPARE(m_env.readFile("/etc/eth0-setting"), stored);
    // Splitting on '\n' leaves an empty part after the last pid, so four pids give five parts.
    const QList<QByteArray> started = m_env.readFile("/etc/network/pids").split('\n');
    QCOMPARE(started.size(), 5);   // the script and its sleep, twice
    for (const QByteArray& pid : started.mid(0, 4)) {
        // Gone, or a zombie no one has reaped yet.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        QVERIFY2(!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "), pid.constData());
    }
}

void SystemPageTest::theLanguageIsAppliedOnlyWhenChanged()
{
    // The language message carries the current channel, AUX 4 here, which describe() shows as 5.4.
    comCon::setCurrentCH(unionCH(CHANNEL_AUX, 4));
    WindowEcho echo(m_session.get(), WindowEcho::Delivery::Held);
    // The section is hidden on the console; its slots still work.
    page()->allButtonLanguageSlot(0);
    // Confirming the language already in force sends nothing and prompts nothing.
    page()->on_toolButton_Language_OK_clicked();
    QVERIFY(echo.sent.isEmpty());
    QCOMPARE(page::takePrompt(), QString());

    page()->allButtonLanguageSlot(1);
    page()->on_toolButton_Language_OK_clicked();
    QCOMPARE(int(comCon::SysData.language), 1);
    // Exactly one message is relayed. It is held, so the check below sees what the page changed
    // before the echo.
    QCOMPARE(describe(echo.sent), QStringList{"39@5.4=-1"});
    // The prompt is already in the new language.
    QCOMPARE(page::takePrompt(), QStringLiteral("完成 !"));
    QCOMPARE(text(QStringLiteral("label_ip")), QStringLiteral("IP地址"));
    // The echo brings the remaining texts into the new language.
    echo.deliver();
    QCOMPARE(text(QStringLiteral("label_Net_title")), QStringLiteral("网络"));
    QVERIFY(part<QAbstractButton>(QStringLiteral("checkBox_C"))->isChecked());
}

// --- factory reset --------------------------------------------------------------------

void SystemPageTest::theResetButton_data()
{
    // In the held rows the timer runs out while the finger is down, before the release.
    QTest::addColumn<bool>("held");            // held until the long press, or released before
    QTest::addColumn<QString>("expansion");    // the expansion unit connected, if any
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<int>>("requested");
    QTest::addColumn<QString>("prompt");

    const QString click = QStringLiteral("Are you sure restore factory setting ?");
    const QString hold = QStringLiteral("Are you sure restore factory Settings and erase all the data?\n\tThis cleans all Model data!");
    // A click asks the short question and requests mode 0; a hold asks the long question and
    // requests mode 1. Cancelling either requests nothing.
    QTest::newRow("click") << false << "" << true << click << QList<int>{0} << "";
    QTest::newRow("click cancelled") << false << "" << false << click << QList<int>{} << "";
    QTest::newRow("held") << true << "" << true << hold << QList<int>{1} << "";
    QTest::newRow("held, cancelled") << true << "" << false << hold << QList<int>{} << "";
    // With either expansion unit connected, a click asks nothing and prompts. A hold still asks
    // and requests mode 1.
    QTest::newRow("click with unit B") << false << "SLAVE_B" << true << "" << QList<int>{}
                                       << "Please cancel the extension! ";
    QTest::newRow("click with unit A") << false << "SLAVE_A" << true << "" << QList<int>{}
                                       << "Please cancel the extension! ";
    QTest::newRow("held with unit B") << true << "SLAVE_B" << true << hold << QList<int>{1} << "";
}

void SystemPageTest::theResetButton()
{
    QFETCH(bool, held);
    QFETCH(QString, expansion);
    QFETCH(bool, confirmed);
    QFETCH(QString, question);
    QFETCH(QList<int>, requested);
    QFETCH(QString, prompt);

    // Registers the unit as connected for this row.
    if (!expansion.isEmpty())
        comCon::appendConnectObj(SendType(expansion));
    QList<int> restores;
    // The main window's reset is not run here: only what the page asks.
    QObject::disconnect(page(), &SystemWindows::sigRestoreFactory, m_session.get(), nullptr);
    const QMetaObject::Connection seen =
        connect(page(), &SystemWindows::sigRestoreFactory, this, [&restores](int mode) { restores << mode; });
    QString asked;
    bool inputWhileAsked = true;
    page::ModalAnswer answer([&] {
        // Returns false until a box is up, so the answer keeps polling.
        MessageBox* box = shownMessageBox();
        if (!box)
            return false;
        // Whether input was on at the moment the question appeared.
        inputWhileAsked = comCon::INITEND;
        asked = box->findChild<QTextBrowser*>(QStringLiteral("show_data"))->toPlainText().trimmed();
        // Yes or No is clicked according to the row.
        box->findChild<QToolButton*>(confirmed ? QStringLiteral("toolButton_YES") : QStringLiteral("toolButton_NO"))->click();
        return true;
    });

    auto* reset = part<QToolButton>(QStringLiteral("toolButton_reset"));
    // The page's own long-press timer, searched among direct children only.
    auto* hold = page()->findChild<QTimer*>(QStringLiteral("longPressTimer"), Qt::FindDirectChildrenOnly);
    touch::press(reset, reset->rect().center());
    // The press alone starts the hold timer with the page's reset interval.
    QVERIFY(hold->isActive());
    QCOMPARE(hold->interval(), SystemWindows::kResetHoldMs);
    if (held) {
        hold->start(0);   // the hold runs out while the finger is still down
        // The question comes while the button is still pressed.
        QTRY_VERIFY_WITH_TIMEOUT(answer.answered(), 20000);
    }
    touch::release(reset, reset->rect().center());
    if (!question.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(answer.answered(), 20000);
    // Lets the page finish what the answer started before the checks run.
    QCoreApplication::processEvents();

    QCOMPARE(asked, question);
    QCOMPARE(restores, requested);
    QCOMPARE(page::takePrompt(), prompt);
    if (!question.isEmpty())
        QVERIFY(!inputWhileAsked);
    // Input stays off for the main window's reset, and is back after a cancel.
    QCOMPARE(bool(comCon::INITEND), requested.isEmpty());
    // The window outlives the case, so its reset connection is put back and input is switched on
    // for the next case.
    disconnect(seen);
    connect(page(), &SystemWindows::sigRestoreFactory, m_session.get(), &MainWindow::onRestoreFactory);
    comCon::INITEND = true;
}

// --- software update ------------------------------------------------------------------

void SystemPageTest::theUpdate_data()
{
    // -1 for no stick, 1 for a mounted one.
    QTest::addColumn<int>("mounted");
    QTest::addColumn<QStringList>("package");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("code");         // typed when asked; "-" when the code must not be asked
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("installed");   // console paths that then hold a package file
    QTest::addColumn<QList<int>>("mutes");         // the all-mute frames written, by flag
    // Whether the page signals a DSP update instead of installing files.
    QTest::addColumn<bool>("dspUpdate");
    QTest::addColumn<QString>("prompt");

    const QString head = QStringLiteral("Are you sure you want to update : ");
    // Without a stick, or with an empty package folder, the page only prompts: nothing is asked,
    // run or written.
    QTest::newRow("no disk") << -1 << QStringList{"Logo.jpg"} << "" << "-" << QStringList{} << QStringList{}
                             << QList<int>{} << false << "Please insert U disk !";
    QTest::newRow("nothing to update") << 1 << QStringList{} << "" << "-" << QStringList{} << QStringList{}
                                       << QList<int>{} << false << "Update file does not exist !";
    // Branding files and the update tool ask for the code. The program alone does not. On success
    // the DSP is muted and the console restarts.
    QTest::newRow("branding and the update tool with the right code")
        << 1 << QStringList{"Logo.jpg", "update"} << head + "\n   Logo.jpg\n   update" << "qz-rowkap730"
        << QStringList{"/sbin/reboot"} << QStringList{"/Data/Logo.jpg", "/Zuzivi/update"} << QList<int>{127} << false << "*";
    // An empty code and a code that differs only in letter case are both refused, with nothing
    // installed or run.
    QTest::newRow("an empty code") << 1 << QStringList{"Logo.jpg", "update"} << head + "\n   Logo.jpg\n   update" << ""
                                   << QStringList{} << QStringList{} << QList<int>{} << false << "Password error !";
    QTest::newRow("a wrong code") << 1 << QStringList{"ModelName.txt"} << head + "\n   ModelName.txt" << "QZ-ROWKAP730"
                                  << QStringList{} << QStringList{} << QList<int>{} << false << "Password error !";
    QTest::newRow("the program alone needs no code")
        << 1 << QStringList{"VEVORO-update.system"} << head + "\n   VEVORO-update.system" << "-"
        << QStringList{"/sbin/reboot"} << QStringList{"/Zuzivi/ZuziviApp"} << QList<int>{127} << false << "*";
    // A system image takes precedence over the other files: its own question is asked, only the
    // image's script and the restart run, and the logo is not installed.
    QTest::newRow("a system image wins")
        << 1 << QStringList{"Logo.jpg", "VEVORO-DSP.bin", "System/Image"} << "Are you sure update the underlying system?"
        << "-" << QStringList{"/home/udisk_update/update.sh", "/sbin/reboot"} << QStringList{} << QList<int>{127} << false << "*";
    // With DSP images, only the DSP update is signalled, with argument 0. The logo beside them is
    // not installed and nothing is muted.
    QTest::newRow("DSP images before application files")
        << 1 << QStringList{"VEVORO-21565-3.ldr", "Logo.jpg"} << "Are you sure to update DSP?" << "-" << QStringList{}
        << QStringList{} << QList<int>{} << true << "";
    // The script package is copied to a hidden temporary name, unpacked into a temp folder, and
    // its script run before the restart.
    QTest::newRow("the script package")
        << 1 << QStringList{"Package.tar.gz"} << head + "\n   Package.tar.gz" << "-"
        << QStringList{"tar -xzf /Zuzivi/.Package.tar.gz.tmpXXXXXX -C /Zuzivi/temp --no-same-owner",
                       "/bin/sh /Zuzivi/temp/script.sh", "/sbin/reboot"}
        << QStringList{} << QList<int>{127} << false << "*";
}

void SystemPageTest::theUpdate()
{
    QFETCH(int, mounted);
    QFETCH(QStringList, package);
    QFETCH(QString, question);
    QFETCH(QString, code);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, installed);
    QFETCH(QList<int>, mutes);
    QFETCH(bool, dspUpdate);
    QFETCH(QString, prompt);

    // The page reads this mount flag to decide whether a stick is present.
    comCon::UDiskMount = mounted;
    // The folder exists in every row, so "nothing to update" differs only by the missing files.
    m_env.makeDir(kPackage);
    writePackage(package);
    // The script package is unpacked for real; its script only recorded.
    m_env.runForReal({QStringLiteral("tar")});
    // Records the window's writes from here on, for the mute frames.
    window::WriteRecorder writes(m_session.get());
    QSignalSpy dsp(page(), &SystemWindows::sigDspUpdate);

    QString asked;
    // Answers Yes to the first question and captures its text.
    auto confirm = page::ModalAnswer::messageBox(true, &asked);
    QString keyboardTitle;
    // Rows with "-" expect this keyboard never to be answered, which shows the code was not asked.
    auto keyboard = page::ModalAnswer::keyboardOk(code, nullptr, &keyboardTitle);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
    if (!question.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(confirm->answered(), 20000);
    QCoreApplication::processEvents();

    QCOMPARE(asked, question);
    QCOMPARE(keyboard->answered(), code != QLatin1String("-"));
    if (keyboard->answered())
        QCOMPARE(keyboardTitle, QStringLiteral("Password input"));
    // commandLines masks the random part of the temporary name, so the script-package row can list
    // it as fixed text.
    QCOMPARE(this->commands(), commands);
    for (const QString& file : installed)
        QCOMPARE(m_env.readFile(file), QByteArray(16, 'p'));
    // The update tool must come out executable as well as copied.
    if (installed.contains(QStringLiteral("/Zuzivi/update")))
        QVERIFY(QFileInfo(m_env.path("/Zuzivi/update")).isExecutable());
    if (installed.isEmpty())
        QVERIFY(!QFileInfo::exists(m_env.path("/Data/Logo.jpg")));
    // The expected all-mute frames in order, and none for rows that fail or stop earlier.
    QCOMPARE(payloadsOf(writes), mutePayloads(mutes));
    QVERIFY(allToTheDsp(writes));
    QCOMPARE(dsp.count(), dspUpdate ? 1 : 0);
    if (dspUpdate)
        QCOMPARE(dsp.at(0).at(0).toInt(), 0);
    // The waiting text of an update that went through is up only for a while.
    if (prompt != QLatin1String("*"))
        QCOMPARE(page::takePrompt(), prompt);
    // Input is on again after every row.
    QVERIFY(comCon::INITEND);
}

void SystemPageTest::aFailedStepStopsTheUpdate_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("muted");   // a package file that is no regular file fails before the mute
    // The full-disk rows make one package file larger than the disk allows.
    QTest::newRow("the disk fills during the archive's copy") << "archive full disk" << true;
    QTest::newRow("the factory archive is a link into the console") << "archive link" << false;
    QTest::newRow("the archive holds its set in a subfolder") << "archive in a subfolder" << true;
    QTest::newRow("the disk fills during the program's copy") << "program full disk" << true;
    // A folder stands at the tool's name.
    QTest::newRow("the update tool is no regular file") << "tool folder" << false;
    QTest::newRow("the script package cannot be unpacked") << "script" << true;
}

// Every step of an application update that fails before the files are put
// in place leaves each file of the console byte for byte as it was, with no
// copy left beside it.
void SystemPageTest::aFailedStepStopsTheUpdate()
{
    QFETCH(QString, failure);
    QFETCH(bool, muted);

    comCon::UDiskMount = 1;
    // Files and contents before the update. The check below compares everything under the three
    // folders, not only these.
    const QMap<QString, QByteArray> old{
        {"/Data/Data.tar.gz", "old archive"}, {"/Data/DEFAULTS/NULL.txt", "factory copy"},
        {"/Data/START/NULL.txt", "current state"}, {"/Data/Logo.jpg", "old logo"},
        {"/Zuzivi/ZuziviApp", "old program"}, {"/Zuzivi/update", "old tool"}};
    for (auto file = old.cbegin(); file != old.cend(); ++file)
        m_env.writeFile(file.key(), file.value());
    // Each package file fits the disk unless its row makes it the one that fails.
    m_env.writeFile(kPackage + "VEVORO-Data.tar.gz", factoryarchive::whole(failure == QLatin1String("archive full disk") ? 3 << 20 : 1000));
    if (failure == QLatin1String("archive link")) {
        QFile::remove(m_env.path(kPackage + "VEVORO-Data.tar.gz"));
        // The package archive becomes a link to the console's current state.
        QVERIFY(QFile::link(m_env.path("/Data/START/NULL.txt"), m_env.path(kPackage + "VEVORO-Data.tar.gz")));
    } else if (failure == QLatin1String("archive in a subfolder")) {
        // Takes the broken archive whose set sits in a subfolder.
        for (const factoryarchive::Broken& archive : factoryarchive::broken()) {
            if (QLatin1String(archive.what) == QLatin1String("the set inside a subfolder"))
                m_env.writeFile(kPackage + "VEVORO-Data.tar.gz", archive.bytes);
        }
    }
    // 2 << 20 bytes is 2 MiB, too large for the 1 MiB limit. Otherwise the program is 16 bytes.
    m_env.writeFile(kPackage + "VEVORO-update.system", QByteArray(failure == QLatin1String("program full disk") ? 2 << 20 : 16, 'p'));
    if (failure == QLatin1String("tool folder"))
        m_env.makeDir(kPackage + "update/inside");
    else
        writePackage({"update"});
    writePackage({"Logo.jpg", "Package.tar.gz"});
    if (failure == QLatin1String("script"))
        m_env.setCommandResult(1);
    // Maps every entry below the three folders, hidden ones included, to its contents or to
    // "folder". A copy left beside a file shows up as an extra key.
    const auto folderFiles = [this] {
        QMap<QString, QByteArray> files;
        for (const char* folder : {"/Data", "/Model", "/Zuzivi"}) {
            QDirIterator entries(m_env.path(QLatin1String(folder)), QDir::AllEntries | QDir::Hidden | QDir::System
                                     | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QFileInfo entry(entries.next());
                files.insert(Platform::consolePath(entry.filePath()), entry.isDir() ? "folder" : m_env.readFile(
                                 Platform::consolePath(entry.filePath())));
            }
        }
        return files;
    };
    const QMap<QString, QByteArray> before = folderFiles();
    window::WriteRecorder writes(m_session.get());
    auto confirm = page::ModalAnswer::messageBox(true);
    auto keyboard = page::ModalAnswer::keyboardOk(QStringLiteral("qz-rowkap730"));
    {
        // The size limit holds only for the tap and the answer. It ends before the checks read the
        // files.
        std::unique_ptr<FileSizeLimit> fullDisk;
        if (failure.endsWith(QLatin1String("full disk")))
            fullDisk = std::make_unique<FileSizeLimit>(1024 * 1024);
        touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
        QTRY_VERIFY_WITH_TIMEOUT(confirm->answered(), 20000);
    }
    QCoreApplication::processEvents();

    // Nothing is replaced or removed, no restart, the DSP gets its stored
    // mutes back and input is open again.
    QCOMPARE(folderFiles(), before);
    QVERIFY(!commands().contains(QStringLiteral("/sbin/reboot")));
    // Rows that fail after the mute expect a mute and then the stored mutes back. The others
    // expect no write.
    QCOMPARE(payloadsOf(writes), muted ? mutePayloads({127, 0}) : mutePayloads({}));
    QCOMPARE(page::takePrompt(), QStringLiteral("Update failed !"));
    QVERIFY(comCon::INITEND);
    // The stored state stays open for writing after a failure.
    QVERIFY(!comCon::StateWrites::closed());
}

// A file of the console that cannot be replaced although its copy is there
// (a folder stands at its name): the update puts back every file it had
// replaced already, and the factory copies and current state it had set
// aside, and does not restart.
void SystemPageTest::aFailedRenamePutsEveryOldFileBack()
{
    comCon::UDiskMount = 1;
    m_env.writeFile("/Data/Data.tar.gz", "old archive");
    m_env.writeFile("/Data/START/NULL.txt", "current state");
    // A folder with a child stands where the update tool goes, so the tool's rename fails after
    // the others have been made.
    m_env.writeFile("/Zuzivi/update/inside", "a folder where the tool goes");
    m_env.writeFile(kPackage + "VEVORO-Data.tar.gz", factoryarchive::whole(1000));
    writePackage({"VEVORO-update.system", "update"});
    window::WriteRecorder writes(m_session.get());
    auto confirm = page::ModalAnswer::messageBox(true);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
    QTRY_VERIFY_WITH_TIMEOUT(confirm->answered(), 20000);
    QCoreApplication::processEvents();

    QCOMPARE(m_env.readFile("/Data/Data.tar.gz"), QByteArray("old archive"));
    QCOMPARE(m_env.readFile("/Data/START/NULL.txt"), QByteArray("current state"));
    QCOMPARE(m_env.readFile("/Zuzivi/update/inside"), QByteArray("a folder where the tool goes"));
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // Only the folder that was there remains: no new program, no copy.
    QCOMPARE(QDir(m_env.path("/Zuzivi")).entryList(everything, QDir::Name), QStringList{"update"});
    // The factory copies and state set aside are back, and nothing else was left under /Data.
    QCOMPARE(QDir(m_env.path("/Data")).entryList(everything, QDir::Name), (QStringList{"Data.tar.gz", "START"}));
    QVERIFY(commands().isEmpty());
    // The DSP was muted and then got its stored mutes back.
    QCOMPARE(payloadsOf(writes), mutePayloads({127, 0}));
    QCOMPARE(page::takePrompt(), QStringLiteral("Update failed !"));
    QVERIFY(!comCon::StateWrites::closed());
}

void SystemPageTest::aPackageGoneAfterTheQuestionEndsTheUpdate_data()
{
    QTest::addColumn<QStringList>("package");
    // true: the stick goes while the question is up; false: just after Yes.
    QTest::addColumn<bool>("beforeTheAnswer");   // the disk goes while the question is up, else once it is answered
    QTest::newRow("the disk pulled while the question is up") << QStringList{"VEVORO-update.system"} << true;
    // With the logo in the package, the code is asked after Yes, so the stick is gone before the
    // code is typed.
    QTest::newRow("the disk pulled before the code is typed")
        << QStringList{"VEVORO-update.system", "Logo.jpg"} << false;
}

// The files the question named are gone when the update would take them:
// it fails before the DSP is muted, replaces nothing and does not restart.
void SystemPageTest::aPackageGoneAfterTheQuestionEndsTheUpdate()
{
    QFETCH(QStringList, package);
    QFETCH(bool, beforeTheAnswer);
    comCon::UDiskMount = 1;
    m_env.writeFile("/Zuzivi/ZuziviApp", "old program");
    m_env.writeFile("/Data/Logo.jpg", "old logo");
    writePackage(package);
    // Removes the whole stick, not only the package.
    const auto pullTheDisk = [this] { QVERIFY(QDir(m_env.path("/udisk")).removeRecursively()); };
    window::WriteRecorder writes(m_session.get());
    QString asked;
    page::ModalAnswer confirm([&] {
        MessageBox* box = shownMessageBox();
        if (!box)
            return false;
        asked = box->findChild<QTextBrowser*>(QStringLiteral("show_data"))->toPlainText().trimmed();
        // Removed before Yes is clicked, or after it, as the row says.
        if (beforeTheAnswer)
            pullTheDisk();
        box->findChild<QToolButton*>(QStringLiteral("toolButton_YES"))->click();
        if (!beforeTheAnswer)
            pullTheDisk();
        return true;
    });
    auto keyboard = page::ModalAnswer::keyboardOk(QStringLiteral("qz-rowkap730"));
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
    QTRY_VERIFY_WITH_TIMEOUT(confirm.answered(), 20000);
    QCoreApplication::processEvents();

    // The question lists the package files in the order they were written.
    QCOMPARE(asked, QStringLiteral("Are you sure you want to update : \n   ") + package.join(QStringLiteral("\n   ")));
    // The code is asked only when a file other than the program is in the package.
    QCOMPARE(keyboard->answered(), package.contains(QStringLiteral("Logo.jpg")));
    QCOMPARE(page::takePrompt(), QStringLiteral("Update failed !"));
    // No write at all: the update fails before the DSP is muted.
    QVERIFY(payloadsOf(writes).isEmpty());
    QVERIFY(commands().isEmpty());
    QCOMPARE(m_env.readFile("/Zuzivi/ZuziviApp"), QByteArray("old program"));
    QCOMPARE(m_env.readFile("/Data/Logo.jpg"), QByteArray("old logo"));
    QVERIFY(comCon::INITEND);
    QVERIFY(!comCon::StateWrites::closed());
}

void SystemPageTest::anUpdateThatLeavesTheStateClosedEndsInARestart_data()
{
    // In the stuck rows, the script makes a folder the update cannot empty and then fails.
    QTest::addColumn<bool>("stuck");       // the script leaves a folder the update cannot remove, and fails
    QTest::addColumn<QString>("restart");  // "runs", "fails" or "dry" (machine commands only logged)
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");   // the lasting notice; empty: none
    QTest::addColumn<QList<int>>("mutes");

    // If the state is closed and the restart runs, no notice remains.
    QTest::newRow("installed, the console restarts") << false << "runs" << 0 << "" << QList<int>{127};
    // If the restart fails or is only logged, a lasting notice asks for a restart and the DSP gets
    // its stored mutes back.
    QTest::newRow("installed, the restart command fails")
        << false << "fails" << 0 << "please restart" << QList<int>{127, 0};
    QTest::newRow("installed, machine commands dry") << false << "dry" << 0 << "please restart" << QList<int>{127, 0};
    QTest::newRow("not every old file back, the console restarts") << true << "runs" << 0 << "" << QList<int>{127};
    QTest::newRow("not every old file back, the restart command fails")
        << true << "fails" << 0 << "Update failed !\nplease restart" << QList<int>{127, 0};
    // The notice is in the stored language, 2 in this row.
    QTest::newRow("not every old file back, no restart, traditional Chinese")
        << true << "fails" << 2 << QString::fromUtf8("更新失敗 !\n請重新啓動") << QList<int>{127, 0};
}

// Once an update has closed the stored state nothing the operator changes is
// kept: the console restarts (synced first), and where the restart does not
// come, a notice that a tap does not close asks for one; the DSP gets its
// stored mutes back.
void SystemPageTest::anUpdateThatLeavesTheStateClosedEndsInARestart()
{
    QFETCH(bool, stuck);
    QFETCH(QString, restart);
    QFETCH(int, language);
    QFETCH(QString, notice);
    QFETCH(QList<int>, mutes);

    comCon::UDiskMount = 1;
    comCon::SysData.language = language;
    m_env.writeFile("/Data/Data.tar.gz", "old archive");
    m_env.writeFile("/Data/START/NULL.txt", "current state");
    m_env.writeFile("/Zuzivi/ZuziviApp", "old program");
    m_env.writeFile(kPackage + "VEVORO-Data.tar.gz", factoryarchive::whole(1000));
    writePackage({"VEVORO-update.system"});
    if (stuck) {
        // The script finds the root two folders above its own, makes Data/START with a file in it,
        // makes that folder read-only (555), and exits with 3.
        m_env.writeFile(kPackage + "Package.tar.gz", factoryarchive::scriptPackage(
                            "root=$(cd \"$(dirname \"$0\")/../..\" && pwd)\n"
                            "mkdir -p \"$root/Data/START\" && printf made >\"$root/Data/START/NULL.txt\"\n"
                            "chmod 555 \"$root/Data/START\"\nexit 3\n"));
    }
    // tar and sh run for real, so the script acts on the test root.
    m_env.runForReal({QStringLiteral("tar"), QStringLiteral("/bin/sh")});
    // In the "fails" rows, recorded commands, the restart among them, return 1.
    m_env.setCommandResult(restart == QLatin1String("fails") ? 1 : 0);
    const auto recordAgain = qScopeGuard([this] {
        Platform::setDryCommands(false);
        m_env.recordCommands();
    });
    if (restart == QLatin1String("dry")) {
        // The "dry" row runs commands through the real runner with machine commands only logged.
        Platform::setCommandRunner({});
        Platform::setDryCommands(true);
    }
    window::WriteRecorder writes(m_session.get());
    auto confirm = page::ModalAnswer::messageBox(true);
    {
        // The page goes without the rights that let root empty any folder;
        // the script, a program of its own, keeps them.
        auto withoutOverride = stuck ? std::make_unique<ReadOnlyDirectory>(m_env.makeDir("/etc/held")) : nullptr;
        touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
        QTRY_VERIFY_WITH_TIMEOUT(confirm->answered(), 20000);
        QCoreApplication::processEvents();
    }
    // Write and search rights on START are given back so cleanup can remove the folder.
    QFile::setPermissions(m_env.path("/Data/START"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(comCon::StateWrites::closed());
    if (stuck) {
        // A journal is left behind in the stuck rows, and the old program stays.
        QVERIFY(QFileInfo::exists(m_env.path(QLatin1String(comCon::SoftwareUpdate::JOURNAL))));
        QCOMPARE(m_env.readFile("/Zuzivi/ZuziviApp"), QByteArray("old program"));
    } else {
        QCOMPARE(m_env.readFile("/Zuzivi/ZuziviApp"), QByteArray(16, 'p'));
    }
    // The restart is recorded unless machine commands are dry.
    QCOMPARE(commands().contains(QStringLiteral("/sbin/reboot")), restart != QLatin1String("dry"));
    QCOMPARE(payloadsOf(writes), mutePayloads(mutes));
    const window::Notice shown = window::shownNotice();
    if (notice.isEmpty()) {
        // At most the waiting text, for its while.
        QVERIFY2(shown.text.isEmpty() || shown.ms > 0, qPrintable(shown.text));
    } else {
        QCOMPARE(shown.text, notice);
        // 0 ms means the notice stays. A tap leaves it up.
        QCOMPARE(shown.ms, 0);
        touch::tap(promptBox::box);
        QCOMPARE(window::shownNotice().text, notice);
    }
    QVERIFY(comCon::INITEND);
}

void SystemPageTest::aPackageFileThatIsNoRegularFileEndsTheUpdate_data()
{
    QTest::addColumn<QString>("file");
    // One row per application file the update takes.
    for (const QString& file : comCon::SoftwareUpdate::applicationFiles())
        QTest::addRow("a FIFO at %s", qPrintable(file)) << file;
}

// A FIFO at a package name (a stick with a Linux file system can hold one):
// the update fails within seconds, before the DSP is muted, and every old
// file stays. Should the update block on it, the watchdog opens its other
// end after a minute and the case fails.
void SystemPageTest::aPackageFileThatIsNoRegularFileEndsTheUpdate()
{
    QFETCH(QString, file);
    comCon::UDiskMount = 1;
    const QMap<QString, QByteArray> old{{"/Data/Data.tar.gz", "old archive"}, {"/Data/START/NULL.txt", "current state"},
                                        {"/Data/Logo.jpg", "old logo"}, {"/Zuzivi/ZuziviApp", "old program"}};
    for (auto entry = old.cbegin(); entry != old.cend(); ++entry)
        m_env.writeFile(entry.key(), entry.value());
    m_env.writeFile(kPackage + "VEVORO-Data.tar.gz", factoryarchive::whole(1000));
    writePackage({"VEVORO-update.system", "Logo.jpg", "MenuLogo.png", "ModelName.txt", "update", "Package.tar.gz"});
    const QString fifo = m_env.path(kPackage + file);
    // The package file is replaced by a FIFO with mode 0600.
    QVERIFY(QFile::remove(fifo));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // If the update opens the FIFO and blocks, the watchdog opens the other end after a minute.
    FifoWatchdog watchdog({fifo});
    window::WriteRecorder writes(m_session.get());
    QString asked;
    auto confirm = page::ModalAnswer::messageBox(true, &asked);
    auto keyboard = page::ModalAnswer::keyboardOk(QStringLiteral("qz-rowkap730"));
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
    QTRY_VERIFY_WITH_TIMEOUT(confirm->answered(), 20000);
    QCoreApplication::processEvents();

    // stop() returns false if the watchdog had to open the FIFO.
    QVERIFY2(watchdog.stop(), "the update blocked on the FIFO");
    // The question still names the file, so the update notices the FIFO only after asking.
    QVERIFY(asked.contains(file));
    QCOMPARE(page::takePrompt(), QStringLiteral("Update failed !"));
    QVERIFY(payloadsOf(writes).isEmpty());
    QVERIFY(commands().isEmpty());
    for (auto entry = old.cbegin(); entry != old.cend(); ++entry)
        QCOMPARE(m_env.readFile(entry.key()), entry.value());
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // The program folder holds only the old program: no copy beside it.
    QCOMPARE(QDir(m_env.path("/Zuzivi")).entryList(everything), QStringList{"ZuziviApp"});
    QVERIFY(comCon::INITEND);
    QVERIFY(!comCon::StateWrites::closed());
}

void SystemPageTest::theFactoryArchiveIsCheckedBeforeAnythingGoes_data()
{
    // The shared rows give each archive and whether it is whole.
    factoryarchive::addArchiveRows();
}

void SystemPageTest::theFactoryArchiveIsCheckedBeforeAnythingGoes()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, whole);

    comCon::UDiskMount = 1;
    m_env.writeFile("/Data/Data.tar.gz", "stored archive");
    m_env.writeFile("/Data/DEFAULTS/NULL.txt", "factory copy");
    m_env.writeFile("/Data/START/NULL.txt", "current state");
    m_env.writeFile(kPackage + "VEVORO-Data.tar.gz", archive);
    writePackage({"VEVORO-update.system"});
    window::WriteRecorder writes(m_session.get());
    auto confirm = page::ModalAnswer::messageBox(true);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_SoftwareUpdate")));
    QTRY_VERIFY_WITH_TIMEOUT(confirm->answered(), 20000);
    QCoreApplication::processEvents();

    if (whole) {
        // The new archive replaces the stored one, the copies made from the
        // old one go, and the console restarts to rebuild them.
        QCOMPARE(m_env.readFile("/Data/Data.tar.gz"), archive);
        // A whole archive removes the factory copies and the current state made from the old one.
        QVERIFY(!QFileInfo::exists(m_env.path("/Data/DEFAULTS")));
        QVERIFY(!QFileInfo::exists(m_env.path("/Data/START")));
        QCOMPARE(m_env.readFile("/Zuzivi/ZuziviApp"), QByteArray(16, 'p'));
        QCOMPARE(commands(), QStringList{"/sbin/reboot"});
        QCOMPARE(payloadsOf(writes), mutePayloads({127}));
        // Until the restart nothing writes the state: the periodic save
        // does not make the current state again from the old image.
        QVERIFY(comCon::StateWrites::closed());
        // The save is called with both flags after the update, and its return is compared with the
        // flags passed. The two folders must still be absent afterwards.
        QCOMPARE(comCon::saveCurrentState(comCon::SAVE_LOCAL | comCon::SAVE_LOCAL_MODE),
                 comCon::SAVE_LOCAL | comCon::SAVE_LOCAL_MODE);
        QVERIFY(!QFileInfo::exists(m_env.path("/Data/START")));
        QVERIFY(!QFileInfo::exists(m_env.path("/Data/DEFAULTS")));
    } else {
        // Nothing is replaced or removed, nothing after it runs, no restart.
        QCOMPARE(m_env.readFile("/Data/Data.tar.gz"), QByteArray("stored archive"));
        QCOMPARE(m_env.readFile("/Data/DEFAULTS/NULL.txt"), QByteArray("factory copy"));
        QCOMPARE(m_env.readFile("/Data/START/NULL.txt"), QByteArray("current state"));
        QVERIFY(!QFileInfo::exists(m_env.path("/Zuzivi/ZuziviApp")));
        QVERIFY(commands().isEmpty());
        // A broken archive still mutes the DSP and gives it the stored mutes back.
        QCOMPARE(payloadsOf(writes), mutePayloads({127, 0}));
        QCOMPARE(page::takePrompt(), QStringLiteral("Update failed !"));
    }
    QVERIFY(comCon::INITEND);
}

// --- signal generator -----------------------------------------------------------------

void SystemPageTest::generatorOutputsToggleTheirBytes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("button");
    // The image byte each output toggles, in ImageNotation form.
    QTest::addColumn<QString>("byte");
    // The message announced, as describe() prints it.
    QTest::addColumn<QString>("announced");

    // Each row taps one output button of the generator and checks its byte and message.
    QTest::newRow("AUX4") << 24 << "toolButton_SIG_AUX4" << "@16335" << "90@5.3>14.0=0";
    QTest::newRow("MAIN") << 33 << "toolButton_SIG_MAIN" << "@16356" << "90@10.0>14.0=0";
    QTest::newRow("EXA-AUX1") << 50 << "toolButton_SIG_A_AUX1" << "@16383" << "90@161.0>14.0=0";
    QTest::newRow("EXB-AUX8") << 81 << "toolButton_SIG_B_AUX8" << "@16406" << "90@163.7>14.0=0";
}

void SystemPageTest::generatorOutputsToggleTheirBytes()
{
    QFETCH(int, id);
    QFETCH(QString, button);
    QFETCH(QString, byte);
    QFETCH(QString, announced);

    open(SystemWindows::MenuSignal);
    auto* output = part<QToolButton>(button);
    // The echo is held, so the button's look can be seen before it.
    WindowEcho echo(m_session.get(), WindowEcho::Delivery::Held);
    touch::tap(output);
    // The tap writes the byte into the image at once.
    QCOMPARE(ImageNotation::mismatches(byte + "=7f"), QString());
    QCOMPARE(describe(echo.sent), QStringList{announced});
    QCOMPARE(echo.origins.first(), kUi);
    QCOMPARE(output->styleSheet(), QString::fromLatin1(comCon::StyleOff));   // the look follows the echo
    echo.deliver();
    // The look changes only once the echo arrives.
    QCOMPARE(output->styleSheet(), QString::fromLatin1(comCon::StyleOn));

    // A second tap while the first is still pending: the byte goes back,
    // the gate refuses the identical message.
    WindowEcho held(m_session.get(), WindowEcho::Delivery::Held);
    touch::tap(output);
    touch::tap(output);
    QCOMPARE(ImageNotation::mismatches(byte + "=7f"), QString());
    QCOMPARE(held.sent.size(), 1);
    // The id column is fetched but not used.
    Q_UNUSED(id)
}

void SystemPageTest::generatorEchoesRestyleTheirControls_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("widget");
    // "on", "off" and "muted" name style sheets. Any other value is the button text.
    QTest::addColumn<QString>("style");   // "on", "off", "muted", or the text shown

    // Either end of the send may be the generator.
    QTest::newRow("generator toward AUX4") << "@16335=7f" << message(CTL_SEND_TO_CH, kGenerator, 0, unionCH(5, 3))
                                           << "toolButton_SIG_AUX4" << "on";
    QTest::newRow("AUX4 from the generator") << "@16335=7f" << message(CTL_SEND_TO_CH, unionCH(5, 3), 0, kGenerator)
                                             << "toolButton_SIG_AUX4" << "on";
    // A send from the generator to the grid's channel, or to an AUX bus past the twelfth, leaves
    // the button off.
    QTest::newRow("the routing grid's channel") << "@16335=7f"
                                                << message(CTL_SEND_TO_CH, kGenerator, 0, unionCH(176, 2))
                                                << "toolButton_SIG_AUX4" << "off";
    QTest::newRow("an AUX bus beyond the twelve") << "@16335=7f" << message(CTL_SEND_TO_CH, kGenerator, 0, unionCH(5, 200))
                                                  << "toolButton_SIG_AUX4" << "off";
    // Only a mute for the generator's own channel shows as muted.
    QTest::newRow("mute") << "@16310=7f" << message(CTL_MUTE, kGenerator) << "toolButton_Mute" << "muted";
    QTest::newRow("mute of another channel") << "@16310=7f" << message(CTL_MUTE, unionCH(1, 0)) << "toolButton_Mute"
                                             << "off";
    QTest::newRow("gain at 0 dB") << "@16309=be" << message(CTL_GAIN, kGenerator) << "toolButton_SIG_G1" << "0";
    QTest::newRow("gain at the bottom") << "@16309=00" << message(CTL_GAIN, kGenerator) << "toolButton_SIG_G1"
                                        << "-120.0";
    // A gain message for another channel leaves the generator's gain at the bottom.
    QTest::newRow("gain of an input") << "@16309=be" << message(CTL_GAIN, unionCH(1, 0)) << "toolButton_SIG_G1"
                                      << "-120.0";
    QTest::newRow("frequency") << "@16312=e8 @16313=03" << message(CTL_EQ_FREQ, kGenerator) << "toolButton_SIG_F1"
                               << "1000";
    QTest::newRow("frequency at its top") << "@16312=20 @16313=4e" << message(CTL_EQ_FREQ, kGenerator)
                                          << "toolButton_SIG_F1" << "20000";
}

void SystemPageTest::generatorEchoesRestyleTheirControls()
{
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, widget);
    QFETCH(QString, style);

    open(SystemWindows::MenuSignal);
    // The image holds the echoed value before the window gets the echo.
    ImageNotation::set(bytes);
    // The window routes the echo to the page, which repaints from the image.
    m_session->onMessageHandle(kUi, echo);
    auto* shown = part<QToolButton>(widget);
    if (style == QLatin1String("on"))
        QCOMPARE(shown->styleSheet(), QString::fromLatin1(comCon::StyleOn));
    else if (style == QLatin1String("off"))
        QCOMPARE(shown->styleSheet(), QString::fromLatin1(comCon::StyleOff));
    else if (style == QLatin1String("muted"))
        QCOMPARE(shown->styleSheet(), QString::fromLatin1(comCon::StyleMuted));
    else
        QCOMPARE(shown->text(), style);
}

void SystemPageTest::generatorTypeMuteAndFields()
{
    // The image chooses type 2, unmutes the generator, and turns the main output on before the
    // page opens.
    ImageNotation::set("@16308=00 @16310=00 @16356=7f");
    open(SystemWindows::MenuSignal);
    const auto type = [this](const char* name) { return part<QToolButton>(QLatin1String(name)); };
    // Opening shows what the area holds, the main output among it.
    QCOMPARE(type("toolButton_type2")->styleSheet(), QString::fromLatin1(comCon::StyleOn));
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_SIG_MAIN"))->styleSheet(), QString::fromLatin1(comCon::StyleOn));
    QVERIFY(part<QWidget>(QStringLiteral("toolButton_SIG_F1"))->isVisible());

    WindowEcho echo(m_session.get(), WindowEcho::Delivery::Held);
    touch::tap(type("toolButton_type2"));   // the type already chosen
    QVERIFY(echo.sent.isEmpty());

    // The frequency field takes the encoder, target 19/0, and gets a blue border.
    touch::tap(type("toolButton_SIG_F1"));
    QCOMPARE(comCon::clickTarget().ClickType, 19);
    QCOMPARE(comCon::clickTarget().ClickControl, 0);
    QVERIFY(part<QToolButton>(QStringLiteral("toolButton_SIG_F1"))->styleSheet().contains(QLatin1String("rgb(0, 0, 255)")));

    touch::tap(type("toolButton_type3"));   // white noise
    // The type byte changes at once, and the message carries the generator's channel.
    QCOMPARE(ImageNotation::mismatches("@16308=01"), QString());
    QCOMPARE(describe(echo.sent), QStringList{"20@14.0=-1"});
    // The old type stays lit until the echo.
    QCOMPARE(type("toolButton_type2")->styleSheet(), QString::fromLatin1(comCon::StyleOn));
    echo.deliver();
    QCOMPARE(type("toolButton_type3")->styleSheet(), QString::fromLatin1(comCon::StyleOn));
    QCOMPARE(type("toolButton_type2")->styleSheet(), QString::fromLatin1(comCon::StyleOff));
    // Noise has no frequency; the encoder goes to the gain.
    QVERIFY(part<QWidget>(QStringLiteral("toolButton_SIG_F1"))->isHidden());
    QVERIFY(part<QWidget>(QStringLiteral("label_SIG_F_T"))->isHidden());
    // The encoder now goes to the gain, control 1.
    QCOMPARE(comCon::clickTarget().ClickControl, 1);

    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Mute")));
    // The mute byte changes at once, and the button shows muted after the echo.
    QCOMPARE(ImageNotation::mismatches("@16310=7f"), QString());
    echo.deliver();
    QCOMPARE(describe(echo.sent), (QStringList{"20@14.0=-1", "54@14.0=-1"}));
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Mute"))->styleSheet(), QString::fromLatin1(comCon::StyleMuted));
}

// --- talkback -------------------------------------------------------------------------

void SystemPageTest::talkbackSwitch()
{
    // Each talkback message carries the current channel, input 6, shown as 1.6.
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 6));
    open(SystemWindows::MenuTalkback);
    auto* toggle = talkback()->findChild<SwitchButton*>(QStringLiteral("widget_Talkback_SW"));
    WindowEcho echo(m_session.get());

    // Nothing chosen: the switch is refused.
    touch::tap(toggle);
    QVERIFY(!toggle->isChecked());
    // The stored switch stays at 0 and nothing is relayed.
    QCOMPARE(comCon::tail().talkbackOn, 0);
    QVERIFY(echo.sent.isEmpty());
    QCOMPARE(page::takePrompt(), QStringLiteral("Please select Input/Output !"));

    // Both chosen: on, then off again, each announced with the current channel.
    touch::tap(talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_CH3")));
    touch::tap(talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_AUX5")));
    QVERIFY(echo.sent.isEmpty());
    // 127 stands for on and 0 for off in the stored value.
    touch::tap(toggle);
    QCOMPARE(comCon::tail().talkbackOn, 127);
    QVERIFY(toggle->isChecked());
    touch::tap(toggle);
    QCOMPARE(comCon::tail().talkbackOn, 0);
    // The two messages are identical. Each is echoed and removed from the gate before the second,
    // so both pass.
    QCOMPARE(describe(echo.sent), (QStringList{"25@1.6=-1", "25@1.6=-1"}));
}

void SystemPageTest::talkbackChannels()
{
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 0));
    // The image turns talkback on and chooses an input and an output before the page opens.
    ImageNotation::set("@102816=7f @102824=01 @102825=02 @102826=05 @102827=04");
    open(SystemWindows::MenuTalkback);
    auto* aux5 = talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_AUX5"));
    auto* aux7 = talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_AUX7"));
    // The chosen output is lit in this colour.
    QVERIFY(aux5->styleSheet().contains(QLatin1String("rgba(60, 60, 255, 255)")));
    WindowEcho echo(m_session.get());

    // A press while talkback is on switches it off first, then moves the choice.
    touch::tap(aux7);
    QCOMPARE(comCon::tail().talkbackOn, 0);
    QVERIFY(!talkback()->findChild<SwitchButton*>(QStringLiteral("widget_Talkback_SW"))->isChecked());
    QCOMPARE(describe(echo.sent), QStringList{"25@1.0=-1"});
    // The output choice moves to AUX 7.
    QCOMPARE(ImageNotation::mismatches("@102826=05 @102827=06"), QString());
    QVERIFY(aux7->styleSheet().contains(QLatin1String("rgba(60, 60, 255, 255)")));
    QVERIFY(!aux5->styleSheet().contains(QLatin1String("rgba(60, 60, 255, 255)")));

    // The choice pressed again is taken back; its number stays.
    touch::tap(aux7);
    // The choice flag clears while the number byte stays at AUX 7.
    QCOMPARE(ImageNotation::mismatches("@102826=00 @102827=06"), QString());
    QVERIFY(!aux7->styleSheet().contains(QLatin1String("rgba(60, 60, 255, 255)")));

    // With talkback off, choosing MAIN and CH16 changes the image and relays nothing.
    touch::tap(talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_MAIN")));
    touch::tap(talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_CH16")));
    QCOMPARE(ImageNotation::mismatches("@102826=0a @102827=00 @102824=01 @102825=0f"), QString());
    QCOMPARE(describe(echo.sent), QStringList{"25@1.0=-1"});   // nothing more while off
}

void SystemPageTest::talkbackLevel()
{
    open(SystemWindows::MenuTalkback);
    auto* fader = talkback()->findChild<CS_Slider*>(QStringLiteral("verticalSlider_Talkback_Val"));
    auto* level = talkback()->findChild<QLabel*>(QStringLiteral("label_Talkback_Val"));
    // The fader runs from 0 to 250.
    QCOMPARE(fader->minimum(), 0);
    QCOMPARE(fader->maximum(), 250);
    WindowEcho echo(m_session.get(), WindowEcho::Delivery::Held);
    // The moved value is stored at once.
    emit fader->sliderMoved(190);
    QCOMPARE(comCon::tail().talkbackLevel, 190);
    QCOMPARE(describe(echo.sent), QStringList{"26@16.0=-1"});
    // The label changes only with the echo. 190 then reads 0dB.
    QCOMPARE(level->text(), QStringLiteral("-120.0dB"));   // the text follows the echo
    echo.deliver();
    QCOMPARE(level->text(), QStringLiteral("0dB"));

    // The level follows its echoes also while another page is in front.
    touch::tap(qobject_cast<QToolButton*>(m_session->titleButtons()->button(MainWindow::TitleHome)));
    comCon::tail().talkbackLevel = 250;
    // The stored level is 250, and the label and fader show +10.0dB and 250 from it, not the 100
    // inside the message.
    m_session->onMessageHandle(SendType(QStringLiteral("SEND_ENCODER")),
                                      message(CTL_TALKBACK_VOL, unionCH(CHANNEL_TALKBACK, 0), 100));
    QCOMPARE(level->text(), QStringLiteral("+10.0dB"));
    QCOMPARE(fader->value(), 250);
}

void SystemPageTest::talkbackOpensFromTheArea()
{
    // The image sets talkback on, the level, and the input and output choices before opening.
    ImageNotation::set("@102816=7f @102820=fa @102824=01 @102825=00 @102826=05 @102827=0b");
    open(SystemWindows::MenuTalkback);
    // The image's choices read back as input 1 and AUX 12.
    QCOMPARE(talkback()->shownInput(), unionCH(CHANNEL_INPUT, 0));
    QCOMPARE(talkback()->shownOutput(), unionCH(CHANNEL_AUX, 11));
    for (const char* name : {"toolButton_CH1", "toolButton_AUX12"})
        QVERIFY(talkback()->findChild<QToolButton*>(QLatin1String(name))->styleSheet().contains(QLatin1String("rgba(60, 60, 255, 255)")));
    QCOMPARE(talkback()->findChild<QLabel*>(QStringLiteral("label_Talkback_Val"))->text(), QStringLiteral("+10.0dB"));
    QCOMPARE(talkback()->findChild<CS_Slider*>(QStringLiteral("verticalSlider_Talkback_Val"))->value(), 250);
    QVERIFY(talkback()->findChild<SwitchButton*>(QStringLiteral("widget_Talkback_SW"))->isChecked());
    // Opening talkback gives the encoder target 34.
    QCOMPARE(comCon::clickTarget().ClickType, 34);
    QCOMPARE(talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_AUX12"))->text(), QStringLiteral("AUX12"));
    QCOMPARE(talkback()->findChild<QToolButton*>(QStringLiteral("toolButton_CH16"))->text(), QStringLiteral("CH16"));
}

// --- user keys -----------------------------------------------------------------------

void SystemPageTest::userKeyNumberPad_data()
{
    // A stored mode above 0 is the key's starting target number.
    QTest::addColumn<int>("storedMode");   // 0: the key starts without a target
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<unionCH>("target");

    const unionCH none;
    // A first digit of 0 is ignored, and the number never goes above 100.
    QTest::newRow("a leading 0 is ignored") << 0 << QStringList{"0"} << "" << none;
    QTest::newRow("1, 0, 0 is 100") << 0 << QStringList{"1", "0", "0"} << "100" << unionCH(17, 100);
    QTest::newRow("nothing above 100") << 0 << QStringList{"1", "0", "0", "0"} << "100" << unionCH(17, 100);
    QTest::newRow("digits extend the shown number") << 7 << QStringList{"2"} << "72" << unionCH(17, 72);
    // A digit that would push the number out of range is ignored, so 72 stays.
    QTest::newRow("729 is out of range") << 7 << QStringList{"2", "9"} << "72" << unionCH(17, 72);
    // Clear shows nothing and empties the type while keeping the number byte, so unionCH(0, 7)
    // results.
    QTest::newRow("clear keeps the number byte") << 7 << QStringList{"clear"} << "" << unionCH(0, 7);
    QTest::newRow("clear, then a new number") << 7 << QStringList{"clear", "3"} << "3" << unionCH(17, 3);
}

void SystemPageTest::userKeyNumberPad()
{
    QFETCH(int, storedMode);
    QFETCH(QStringList, taps);
    QFETCH(QString, shown);
    QFETCH(unionCH, target);

    // Key 1 is stored as a Scenes Mode key, with a target only when the row has one.
    CustomKeyRecord stored;
    stored.KeyType = DCustomKeyView::KeyScenesMode;
    if (storedMode > 0)
        stored.KeyTarget = unionCH(17, static_cast<unsigned char>(storedMode));
    comCon::setCustomKey(0, stored);
    open(SystemWindows::MenuUserKeys);
    QCOMPARE(userKeys()->findChild<QLabel*>(QStringLiteral("label_UserMode"))->text(),
             storedMode > 0 ? QString::number(storedMode) : QString());
    for (const QString& tap : taps)
        tapKeys(QStringLiteral("toolButton_") + tap);
    QCOMPARE(userKeys()->findChild<QLabel*>(QStringLiteral("label_UserMode"))->text(), shown);
    // The pad changes only the page's working copy of key 1.
    QCOMPARE(userKeys()->workingKey(0).KeyTarget, target);
    // Nothing is stored before OK.
    QCOMPARE(comCon::customKey(0).KeyTarget, stored.KeyTarget);

    // The pad does nothing to a key of another function.
    tapKeys(QStringLiteral("checkBox_DCA"));
    const unionCH dcaTarget = userKeys()->workingKey(0).KeyTarget;
    // click() works on a hidden pad, unlike tapKeys, which needs it visible.
    userKeys()->findChild<QAbstractButton*>(QStringLiteral("toolButton_5"))->click();
    QCOMPARE(userKeys()->workingKey(0).KeyTarget, dcaTarget);
}

void SystemPageTest::userKeyDuplicateTargetsRefuseOk_data()
{
    QTest::addColumn<QStringList>("firstKey");
    QTest::addColumn<QStringList>("secondKey");
    QTest::addColumn<QString>("prompt");

    // Each row saves key 1, then gives key 2 the same target, and OK on key 2 is refused.
    QTest::newRow("one user mode") << QStringList{"checkBox_UserMode", "toolButton_1", "toolButton_2"}
                                   << QStringList{"checkBox_UserMode", "toolButton_1", "toolButton_2"}
                                   << "Defined,please select another!";
    QTest::newRow("one DCA") << QStringList{"checkBox_DCA", "checkBox_DCA3"} << QStringList{"checkBox_DCA", "checkBox_DCA3"}
                             << "The current option is duplicated, please choose another one!";
    // An untouched Scenes Mode key keeps the empty target every Null key has.
    QTest::newRow("a new Scenes Mode key against a Null key")
        << QStringList{"checkBox_NULL"} << QStringList{"checkBox_UserMode"} << "Defined,please select another!";
}

void SystemPageTest::userKeyDuplicateTargetsRefuseOk()
{
    QFETCH(QStringList, firstKey);
    QFETCH(QStringList, secondKey);
    QFETCH(QString, prompt);

    // The folder must exist for the key file to be written.
    m_env.makeDir(QStringLiteral("/Data/START"));
    window::WriteRecorder writes(m_session.get());
    // Counts the window's writes on this overload, which carry the LED image.
    QSignalSpy ledWrites(m_session.get(), qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    open(SystemWindows::MenuUserKeys);
    tapKeys(firstKey);
    tapKeys(QStringLiteral("toolButton_ok"));
    QCOMPARE(page::takePrompt(), QStringLiteral("Setup completed"));
    const QList<CustomKeyRecord> before = comCon::customKeys();
    // The key file after the first OK, to show that the refused OK writes nothing.
    const QByteArray fileBefore = m_env.readFile(QStringLiteral("/Data/START/CustomKey.txt"));

    tapKeys(QStringLiteral("checkBox_UserKey2"));
    tapKeys(secondKey);
    tapKeys(QStringLiteral("toolButton_ok"));
    QCOMPARE(page::takePrompt(), prompt);
    QCOMPARE(comCon::customKey(1).KeyType, before[1].KeyType);
    QCOMPARE(comCon::customKey(1).KeyTarget, before[1].KeyTarget);
    QCOMPARE(m_env.readFile(QStringLiteral("/Data/START/CustomKey.txt")), fileBefore);
    // Only the first OK sent the LED image.
    QCOMPARE(ledWrites.size(), 1);
}

void SystemPageTest::userKeysStoreOneLineEach()
{
    m_env.makeDir(QStringLiteral("/Data/START"));
    QSignalSpy ledWrites(m_session.get(), qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    open(SystemWindows::MenuUserKeys);
    // Key 1 becomes user mode 10.
    tapKeys({"checkBox_UserMode", "toolButton_1", "toolButton_0", "toolButton_ok"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Setup completed"));
    // The ticks of a mute group keep their order; a second tap takes one out.
    tapKeys({"checkBox_UserKey2", "checkBox_MuteGroup", "checkBox_M_CH1", "checkBox_M_Main", "checkBox_M_AUX2",
             "checkBox_M_Main", "toolButton_ok"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Setup completed"));
    // DCA boxes are a single choice: tapping the ticked one keeps it.
    tapKeys({"checkBox_UserKey3", "checkBox_DCA", "checkBox_DCA5", "checkBox_DCA3", "checkBox_DCA3", "toolButton_ok"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Setup completed"));
    QVERIFY(userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_DCA3"))->isChecked());
    QVERIFY(!userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_DCA5"))->isChecked());

    const QStringList lines = keyFileLines();
    // One line per key, keys never set included.
    QCOMPARE(lines.size(), comCon::CUSTOM_KEYS);
    QCOMPARE(lines.mid(0, 4), (QStringList{"01 0a11 ", "02 0000 00010105", "03 020b ", "00 0000 "}));
    // The ticks keep their order, and the second tap on Main took it out.
    QCOMPARE(comCon::customKey(1).KeyChannels, (QList<unionCH>{unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_AUX, 1)}));

    // Each OK sends the LED image, with the key LEDs as the stored table says.
    QCOMPARE(ledWrites.size(), 3);
    QCOMPARE(ledWrites.last().at(0).value<SendType>(), SendType(QStringLiteral("LED_DEV_FD")));
    QCOMPARE(ledWrites.last().at(1).toByteArray(), comCon::charToByteArray_LED(1));
    QCOMPARE(ledWrites.last().at(1).toByteArray().size(), 56);

    // The next opening shows key 1 as stored.
    open(SystemWindows::MenuUserKeys);
    QVERIFY(userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_UserKey1"))->isChecked());
    QVERIFY(userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_UserMode"))->isChecked());
    QCOMPARE(userKeys()->findChild<QLabel*>(QStringLiteral("label_UserMode"))->text(), QStringLiteral("10"));
}

void SystemPageTest::aReselectedKeyShowsWhatOkStores()
{
    m_env.makeDir(QStringLiteral("/Data/START"));
    CustomKeyRecord group;
    group.KeyType = DCustomKeyView::KeyMuteGroup;
    group.KeyChannels = {unionCH(CHANNEL_INPUT, 0)};
    // Key 2 is stored as a mute group with input 1.
    comCon::setCustomKey(1, group);
    open(SystemWindows::MenuUserKeys);
    // A tick on key 2 is lost when another key is chosen and key 2 chosen again.
    tapKeys({"checkBox_UserKey2", "checkBox_M_CH3", "checkBox_UserKey1", "checkBox_UserKey2"});
    QVERIFY(userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_M_CH1"))->isChecked());
    QVERIFY(!userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_M_CH3"))->isChecked());
    QCOMPARE(userKeys()->workingKey(1).KeyChannels, group.KeyChannels);
    // Only what is ticked now is stored: inputs 1 and 2.
    tapKeys({"checkBox_M_CH2", "toolButton_ok"});
    QCOMPARE(comCon::customKey(1).KeyChannels, (QList<unionCH>{unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)}));
}

void SystemPageTest::aFailedKeyFileWriteIsReported()
{
    const QString directory = m_env.makeDir(QStringLiteral("/Data/START"));
    open(SystemWindows::MenuUserKeys);
    QSignalSpy ledWrites(m_session.get(), qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    {
        // The read-only folder makes the key file's write fail.
        ReadOnlyDirectory readOnly(directory);
        QVERIFY(readOnly.holds());
        tapKeys({"checkBox_DCA", "checkBox_DCA2", "toolButton_ok"});
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Save failed !"));
    // The key works until the next start, and its LED shows it.
    QCOMPARE(comCon::customKey(0).KeyTarget, unionCH(CHANNEL_DCA, 1));
    QCOMPARE(ledWrites.size(), 1);
    // No partial file is left.
    QVERIFY(!QFile::exists(directory + QStringLiteral("/CustomKey.txt")));

    // Language 2 makes the prompt use its own wording.
    comCon::SysData.language = 2;
    {
        ReadOnlyDirectory readOnly(directory);
        tapKeys(QStringLiteral("toolButton_ok"));
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("保存失敗 !"));
}

void SystemPageTest::theUserKeyExpansionTabGoesInOnce()
{
    auto* tabs = userKeys()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // Showing twice adds one tab, and hiding twice leaves one.
    page()->showExpand();
    page()->showExpand();
    QCOMPARE(tabs->count(), 2);
    page()->hideExpand();
    page()->hideExpand();
    QCOMPARE(tabs->count(), 1);
    // A member on the hidden tab stays a member and shows when it is back.
    CustomKeyRecord group;
    group.KeyType = DCustomKeyView::KeyMuteGroup;
    // A mute group with unit B's AUX 8, which sits on the expansion tab.
    group.KeyChannels = {unionCH(CHANNEL_SLAVE_B_AUX, 7)};
    comCon::setCustomKey(0, group);
    open(SystemWindows::MenuUserKeys);
    page()->showExpand();
    QCOMPARE(tabs->tabText(1), QStringLiteral("Expand"));
    QVERIFY(userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_EXB_AUX8"))->isChecked());
    QCOMPARE(userKeys()->findChild<QAbstractButton*>(QStringLiteral("checkBox_EXB_AUX8"))->text(),
             QStringLiteral("ExB-AUX8"));
    page()->hideExpand();
}

// --- custom fader layer --------------------------------------------------------------

void SystemPageTest::layerResetThenOkMarksTheRecords()
{
    // Input 16 was on strip 1 and leaves the layer; input 1 moves strips.
    storeLayer({unionCH(CHANNEL_INPUT, 15), unionCH(CHANNEL_INPUT, 0)});
    // Input 16's and input 1's records are marked with their stored strips.
    comCon::record(15).customLayerSlot = 1;
    comCon::record(0).customLayerSlot = 2;
    // A temporary slot holds a value that the reset replaces.
    comCon::TempCustomLayerCH[20] = unionCH(CHANNEL_INPUT, 12);
    WindowEcho echo(m_session.get());
    QSignalSpy changes(layer(), &DCustomizeLayerView::sigCustomizeLayerChange);
    open(SystemWindows::MenuCustomLayer);
    tapLayer(QStringLiteral("toolButton_Custom_reset"));
    // The reset puts the default layer in the working copy, with FX1 on strip 10.
    QCOMPARE(layerButton(QStringLiteral("PB_10"))->text(), QStringLiteral("FX1"));
    QCOMPARE(comCon::CustomLayerCH[0].load(), unionCH(CHANNEL_INPUT, 15));   // nothing stored before OK
    tapLayer(QStringLiteral("toolButton_Custom_OK"));

    QMap<int, int> marked;
    for (int index = 0; index < CHANNEL_RECORDS; ++index) {
        if (comCon::record(index).customLayerSlot != 0)
            marked.insert(index, comCon::record(index).customLayerSlot);
    }
    // After OK, records 0 to 8 hold strips 1 to 9 and records 19 to 25 hold strips 10 to 16. Input
    // 16's record is cleared.
    const QMap<int, int> expected{{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},
                                  {6, 7},   {7, 8},   {8, 9},   {19, 10}, {20, 11}, {21, 12},
                                  {22, 13}, {23, 14}, {24, 15}, {25, 16}};
    QCOMPARE(marked, expected);
    // Strips 17 to 32 are empty.
    for (int slot = 16; slot < 32; ++slot)
        QCOMPARE(comCon::CustomLayerCH[slot].load(), unionCH());
    QCOMPARE(page::takePrompt(), QStringLiteral("Done !"));
    QCOMPARE(changes.size(), 1);
    // OK relays one layer-change message and signals the change once.
    QCOMPARE(echo.sent.size(), 1);
    QCOMPARE(echo.sent.first().CTL, int(CTL_CUSTOM_CH_CHANGE));
}

void SystemPageTest::layerClearThenOkEmptiesEveryStrip()
{
    // Two strips and their records are marked before the clear.
    storeLayer({unionCH(CHANNEL_AUX, 3), unionCH(CHANNEL_SLAVE_B_INPUT, 15)});
    comCon::record(24).customLayerSlot = 1;
    comCon::record(73).customLayerSlot = 2;
    comCon::SysData.language = 1;
    open(SystemWindows::MenuCustomLayer);
    tapLayer(QStringLiteral("toolButton_Custom_Clear"));
    // Clear shows every strip as X before OK.
    QCOMPARE(layerButton(QStringLiteral("PB_2"))->text(), QStringLiteral("X"));
    tapLayer(QStringLiteral("toolButton_Custom_OK"));
    // The number bytes stay as they were.
    QCOMPARE(comCon::CustomLayerCH[0].load(), unionCH(CHANNEL_NONE, 3));
    QCOMPARE(comCon::CustomLayerCH[1].load(), unionCH(CHANNEL_NONE, 15));
    // The records lose their strip marks.
    QCOMPARE(int(comCon::record(24).customLayerSlot), 0);
    QCOMPARE(int(comCon::record(73).customLayerSlot), 0);
    // Language 1 gives the prompt in its wording.
    QCOMPARE(page::takePrompt(), QStringLiteral("完成 !"));
}

void SystemPageTest::layerStripCaptions_data()
{
    QTest::addColumn<unionCH>("entry");
    QTest::addColumn<QString>("caption");

    // Each row puts one entry on strip 2 and checks the caption. Anything not offered reads X.
    QTest::newRow("input") << unionCH(CHANNEL_INPUT, 4) << "CH5";
    QTest::newRow("digital input") << unionCH(CHANNEL_DIGIT, 0) << "DIG";
    QTest::newRow("unit B input 16") << unionCH(CHANNEL_SLAVE_B_INPUT, 15) << "EX-B\nCH16";
    QTest::newRow("unit A AUX 8") << unionCH(CHANNEL_SLAVE_A_AUX, 7) << "EX-A\nOUT8";
    QTest::newRow("AUX12") << unionCH(CHANNEL_AUX, 11) << "AUX12";
    // AUX past 12, inputs past 16, the main bus and empty slots all read X.
    QTest::newRow("AUX beyond 12") << unionCH(CHANNEL_AUX, 12) << "X";
    QTest::newRow("an input beyond 16") << unionCH(CHANNEL_INPUT, 200) << "X";
    QTest::newRow("the main bus is not offered") << unionCH(CHANNEL_MAIN, 0) << "X";
    QTest::newRow("empty") << unionCH() << "X";
}

void SystemPageTest::layerStripCaptions()
{
    QFETCH(unionCH, entry);
    QFETCH(QString, caption);

    storeLayer({unionCH(CHANNEL_INPUT, 0), entry});
    open(SystemWindows::MenuCustomLayer);
    QCOMPARE(layerButton(QStringLiteral("PB_2"))->text(), caption);
    // Whatever the entry, the picker opens and OK marks only what has a record.
    tapLayer(QStringLiteral("PB_2"));
    // Input 1 sits on strip 1, so the picker disables it.
    QVERIFY(!layerButton(QStringLiteral("toolButton_CH1"))->isEnabled());
    // The number button leaves the picker without a change.
    tapLayer(QStringLiteral("toolButton_Number"));
    tapLayer(QStringLiteral("toolButton_Custom_OK"));
    // Entries without a record give -1, so only recorded channels get the strip mark.
    const int index = comCon::checkedChannelIndex(entry);
    if (index >= 0)
        QCOMPARE(int(comCon::record(index).customLayerSlot), 2);
    // The entry itself stays as stored.
    QCOMPARE(comCon::CustomLayerCH[1].load(), entry);
}

void SystemPageTest::thePickerDisablesPlacedChannels()
{
    storeLayer({unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_SLAVE_A_INPUT, 4), unionCH(CHANNEL_SLAVE_B_INPUT, 6),
                unionCH(CHANNEL_AUX, 1), unionCH(CHANNEL_INPUT, 4)});
    page()->showExpand();
    // The guard hides the expansion again when the case ends.
    auto hideAgain = qScopeGuard([this] { page()->hideExpand(); });
    open(SystemWindows::MenuCustomLayer);
    tapLayer(QStringLiteral("PB_5"));
    // The picker names its strip and lights the local tab.
    QCOMPARE(layerButton(QStringLiteral("toolButton_Number"))->text(), QStringLiteral("5"));
    QVERIFY(layerButton(QStringLiteral("toolButton_Local"))->styleSheet().contains(QLatin1String("rgb(108, 216, 255)")));
    QStringList disabled;
    for (QToolButton* button : layer()->findChild<QWidget*>(QStringLiteral("page_CH"))->findChildren<QToolButton*>()) {
        if (!button->isEnabled())
            disabled << button->objectName();
    }
    disabled.sort();
    // The channels placed on strips are disabled, even the one on the strip being edited.
    QCOMPARE(disabled, (QStringList{"toolButton_AUX2", "toolButton_CH1", "toolButton_CH5"}));

    // One button stands for input 5 of either unit.
    tapLayer(QStringLiteral("toolButton_Expand1"));
    // Unit A's input 5 is placed, so its button is off on unit A.
    QVERIFY(!layerButton(QStringLiteral("toolButton_S_CH5"))->isEnabled());
    QVERIFY(layerButton(QStringLiteral("toolButton_S_CH7"))->isEnabled());
    tapLayer(QStringLiteral("toolButton_Expand2"));
    QVERIFY(layerButton(QStringLiteral("toolButton_S_CH5"))->isEnabled());
    // Unit B's input 7 is placed, so the same button set shows unit B's.
    QVERIFY(!layerButton(QStringLiteral("toolButton_S_CH7"))->isEnabled());
    QVERIFY(layerButton(QStringLiteral("toolButton_Local"))->styleSheet().isEmpty());

    // Picking unit B's OUT3 fills the working copy's strip 5.
    tapLayer(QStringLiteral("toolButton_S_OUT3"));
    QCOMPARE(layerButton(QStringLiteral("PB_5"))->text(), QStringLiteral("EX-B\nOUT3"));
    QCOMPARE(comCon::TempCustomLayerCH[4].load(), unionCH(CHANNEL_SLAVE_B_AUX, 2));
    tapLayer(QStringLiteral("PB_6"));
    // The local empty button empties strip 6 in the working copy.
    tapLayer(QStringLiteral("toolButton_Local_NULL"));
    QCOMPARE(comCon::TempCustomLayerCH[5].load(), unionCH());
    // Leaving without OK stores nothing; the next opening shows the stored layer.
    open(SystemWindows::MenuCustomLayer);
    QCOMPARE(layerButton(QStringLiteral("PB_5"))->text(), QStringLiteral("CH5"));
    QCOMPARE(comCon::CustomLayerCH[4].load(), unionCH(CHANNEL_INPUT, 4));

    page()->hideExpand();
    // Hiding the expansion removes the unit tabs, while strip 2 keeps its unit caption.
    QVERIFY(!layerButton(QStringLiteral("toolButton_Expand1"))->isVisible());
    QCOMPARE(layerButton(QStringLiteral("PB_2"))->text(), QStringLiteral("EX-A\nCH5"));
}

// --- audio-network routing grid ------------------------------------------------------

void SystemPageTest::gridCellsToggle_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("byte");
    // The value the cell holds before the tap, little-endian.
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("toggled");
    // The one message the toggle relays.
    QTest::addColumn<MessageCtl>("sent");

    // Each row toggles one cell by a double tap and checks the image, the model and the message.
    QTest::newRow("output: main left to card 01")
        << false << 28 << 0 << 3600 << 0 << 127 << message(CTL_SEND_TO_CH, unionCH(10, 0), 0, unionCH(176, 0));
    QTest::newRow("output: unit B AUX8 to card 32")
        << false << 77 << 31 << 9996 << 127 << 0 << message(CTL_SEND_TO_CH, unionCH(163, 7), 0, unionCH(176, 31));
    QTest::newRow("input: card 06 into unit A input 5")
        << true << 5 << 20 << 12580 << 0 << 127 << message(CTL_SEND_TO_CH, unionCH(176, 5), 0, unionCH(160, 4));
    QTest::newRow("input: card 32 into unit B input 16")
        << true << 31 << 47 << 16140 << 127 << 0 << message(CTL_SEND_TO_CH, unionCH(176, 31), 0, unionCH(162, 15));
    // Anything but 0 shows open and goes off.
    QTest::newRow("a cell holding 1") << false << 0 << 3 << 28 << 1 << 0
                                      << message(CTL_SEND_TO_CH, unionCH(1, 0), 0, unionCH(176, 3));
}

void SystemPageTest::gridCellsToggle()
{
    QFETCH(bool, input);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, byte);
    QFETCH(qint32, stored);
    QFETCH(qint32, toggled);
    QFETCH(MessageCtl, sent);

    // The stored value is written at the row's byte offset.
    qToLittleEndian(stored, comCon::UserData + byte);
    // Made before the grid opens, so it records everything that follows.
    WindowEcho echo(m_session.get());
    open(SystemWindows::MenuAudioCard);
    if (input)
        touch::tap(grid()->findChild<QAbstractButton*>(QStringLiteral("toolButton_Input")));
    QCOMPARE(grid()->inputMode(), input);
    TabelModel* model = input ? grid()->inputModel() : grid()->outputModel();
    // The model shows open only for 127.
    QCOMPARE(model->flag(row, column), stored == 127);

    // A double tap toggles between 0 and 127.
    doubleTapCell(row, column);
    QCOMPARE(qFromLittleEndian<qint32>(comCon::UserData + byte), toggled);
    QCOMPARE(model->flag(row, column), toggled == 127);
    QCOMPARE(describe(echo.sent), describe(QList<MessageCtl>{sent}));
    // The page's message leaves with origin kUi.
    QCOMPARE(echo.origins, QList<SendType>{kUi});

    // Again: back as it was, the same message again.
    doubleTapCell(row, column);
    // The second double tap toggles back and relays the same message again.
    QCOMPARE(qFromLittleEndian<qint32>(comCon::UserData + byte), toggled == 127 ? 0 : 127);
    QCOMPARE(describe(echo.sent), describe(QList<MessageCtl>{sent, sent}));
}

void SystemPageTest::aLongPressTogglesLikeADoubleTap()
{
    WindowEcho echo(m_session.get());
    open(SystemWindows::MenuAudioCard);
    DTableView* table = gridTable();
    const QModelIndex cell = table->model()->index(16, 2);
    table->scrollTo(cell);
    // Holds the cell for the table's long-press time.
    QVERIFY(touch::hold(table->viewport(), table->visualRect(cell).center(), touch::longPressTimer(table)));
    // The hold wrote 127 into row 16, column 2.
    QCOMPARE(comCon::global().danteGrid[16][2], 127);
    QCOMPARE(describe(echo.sent),
             describe(QList<MessageCtl>{message(CTL_SEND_TO_CH, unionCH(CHANNEL_AUX, 0), 0, unionCH(176, 2))}));
}

void SystemPageTest::gridEchoesRepaintFromTheImage_data()
{
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("unit B AUX8 to card 32")
        << message(CTL_SEND_TO_CH, unionCH(163, 7), 0, unionCH(176, 31)) << false << 77 << 31;
    // Each row's echo paints at most one cell, and messages outside the grid paint none.
    QTest::newRow("main right to card 01") << message(CTL_SEND_TO_CH, unionCH(10, 1), 0, unionCH(176, 0)) << false << 29 << 0;
    QTest::newRow("card 03 into input 2") << message(CTL_SEND_TO_CH, unionCH(176, 2), 0, unionCH(1, 1)) << true << 2 << 1;
    QTest::newRow("input 201 is no row") << message(CTL_SEND_TO_CH, unionCH(1, 200), 0, unionCH(176, 3)) << false << -1 << -1;
    QTest::newRow("card 201 is no column") << message(CTL_SEND_TO_CH, unionCH(1, 0), 0, unionCH(176, 200)) << false << -1 << -1;
    QTest::newRow("AUX 13 is no row") << message(CTL_SEND_TO_CH, unionCH(5, 12), 0, unionCH(176, 0)) << false << -1 << -1;
    QTest::newRow("an AUX bus is no input") << message(CTL_SEND_TO_CH, unionCH(176, 0), 0, unionCH(5, 0)) << true << -1 << -1;
    QTest::newRow("a generator send is not the grid's")
        << message(CTL_SEND_TO_CH, kGenerator, 0, unionCH(176, 2)) << false << -1 << -1;
    QTest::newRow("an ordinary send") << message(CTL_SEND_TO_CH, unionCH(1, 2), 0, unionCH(5, 1)) << false << -1 << -1;
}

void SystemPageTest::gridEchoesRepaintFromTheImage()
{
    QFETCH(MessageCtl, echo);
    QFETCH(bool, input);
    QFETCH(int, row);
    QFETCH(int, column);

    open(SystemWindows::MenuAudioCard);
    // The input grid is in front during the echo.
    touch::tap(grid()->findChild<QAbstractButton*>(QStringLiteral("toolButton_Input")));
    // Every cell connected behind the page's back: only the echoed one shows it.
    for (auto& block : comCon::global().danteGrid) {
        for (qint32& cell : block)
            cell = 127;
    }
    // A copy of the image, to show the echo wrote nothing.
    const QByteArray before(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
    m_session->onMessageHandle(kUi, echo);
    int shown = 0;
    // Counts open cells in both models. Only the echoed cell may show.
    for (TabelModel* model : {grid()->outputModel(), grid()->inputModel()}) {
        for (int r = 0; r < TabelModel::kFlagRows; ++r) {
            for (int c = 0; c < TabelModel::kFlagColumns; ++c)
                shown += model->flag(r, c) ? 1 : 0;
        }
    }
    QCOMPARE(shown, row < 0 ? 0 : 1);
    if (row >= 0)
        QVERIFY((input ? grid()->inputModel() : grid()->outputModel())->flag(row, column));
    // The echo does not switch grids.
    QVERIFY(grid()->inputMode());
    QVERIFY(QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE) == before);
}

void SystemPageTest::aFullReloadRedrawsBothGrids()
{
    open(SystemWindows::MenuAudioCard);
    touch::tap(grid()->findChild<QAbstractButton*>(QStringLiteral("toolButton_Input")));
    comCon::global().danteGrid[3][4] = 127;
    // The input grid's cells sit after the output rows, indexed column then card. [78 + 40][9]
    // shows at row 9, column 40 of the input model.
    comCon::global().danteGrid[78 + 40][9] = 127;
    m_session->onMessageHandle(kUi, message(CTL_ALL_UPDATE, unionCH(CHANNEL_INPUT, 0)));
    // A full reload redraws both grids and returns to the output grid.
    QVERIFY(!grid()->inputMode());
    QVERIFY(grid()->outputModel()->flag(3, 4));
    QVERIFY(grid()->inputModel()->flag(9, 40));
    QCOMPARE(gridTable()->model(), static_cast<QAbstractItemModel*>(grid()->outputModel()));
    // Row 28's header is L and column 31's is 32, the cards counted from 1.
    QCOMPARE(grid()->outputModel()->headerData(28, Qt::Vertical).toString(), QStringLiteral("L"));
    QCOMPARE(grid()->outputModel()->headerData(32, Qt::Vertical).toString(), QStringLiteral("EX1-CH3"));
    QCOMPARE(grid()->outputModel()->headerData(31, Qt::Horizontal).toString(), QStringLiteral("32"));
    QCOMPARE(grid()->inputModel()->headerData(47, Qt::Horizontal).toString(), QStringLiteral("EX2-CH16"));
}

// --- auto-mixer ---------------------------------------------------------------------

namespace {

// The auto-mix group byte of a channel's record.
int groupByte(unionCH ch)
{
    // The channel must have a record, or the index is -1.
    return comCon::record(comCon::checkedChannelIndex(ch)).autoMixGroup;
}

} // namespace

void SystemPageTest::autoMixShowsTheImage()
{
    StrGlobal& g = comCon::global();
    g.autoMixOn = 127;
    g.autoMixX[0] = unionCH(CHANNEL_SLAVE_A_INPUT, 4);
    g.autoMixX[7] = unionCH(CHANNEL_INPUT, 2);
    g.autoMixY[3] = unionCH(CHANNEL_SLAVE_B_INPUT, 11);
    // A peer's AUX 6 in a Y slot is shown as AUX6.
    g.autoMixY[4] = unionCH(CHANNEL_AUX, 5);   // from a peer: shown as what it is
    g.autoMixExtraX = unionCH(CHANNEL_INPUT, 15);
    // Gain 222 reads +6.0 and 190 reads 0.
    g.autoMixGainX = 222;
    g.autoMixGainY = 190;
    open(SystemWindows::MenuAutoMix);

    QVERIFY(autoMix()->findChild<SwitchButton*>(QStringLiteral("widget_AutoMix_SW"))->isChecked());
    QCOMPARE(autoMixView(), 0);
    // Edit_MixN shows X slot N-1, Edit_Mix10N shows Y slot N-1, and the priority buttons show the
    // extra slots.
    const QList<QPair<QString, QString>> shown{
        {"toolButton_Edit_Mix1", "EXA-CH5"},   {"toolButton_Edit_Mix2", "X"},
        {"toolButton_Edit_Mix8", "CH3"},       {"toolButton_Edit_Mix104", "EXB-CH12"},
        {"toolButton_Edit_Mix105", "AUX6"},    {"toolButton_MixX_priority", "CH16"},
        {"toolButton_MixY_priority", "X"},     {"toolButton_MixX_Gate", "+6.0"},
        {"toolButton_MixY_Gate", "0"},         {"toolButton_A_CH5", "EXA-CH5"},
        {"toolButton_B_CH16", "EXB-CH16"},     {"toolButton_Mix_Clear_Y", "Clear"},
    };
    for (const auto& [name, caption] : shown)
        QCOMPARE(autoMixButton(name)->text(), caption);
    // Only the inputs take part; the expansion units' only with units.
    QVERIFY(autoMixButton(QStringLiteral("toolButton_CH17"))->isHidden());
    QVERIFY(autoMixButton(QStringLiteral("toolButton_A_CH1"))->isHidden());
    page()->showExpand();
    // Unit inputs show with the expansion, and CH17 stays hidden.
    QVERIFY(!autoMixButton(QStringLiteral("toolButton_B_CH16"))->isHidden());
    QVERIFY(autoMixButton(QStringLiteral("toolButton_CH17"))->isHidden());
    page()->hideExpand();

    comCon::SysData.language = 2;
    open(SystemWindows::MenuAutoMix);
    // Language 2 gives the captions their own wording.
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_Mix_Clear_X"))->text(), QStringLiteral("清除"));
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_CH2"))->text(), QStringLiteral("通道2"));
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_A_CH3"))->text(), QStringLiteral("EXA-通道3"));
}

void SystemPageTest::autoMixPickerNamesItsSlotAndTakesPlacedChannels_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("caption");

    // The picker names its slot: X-N or Y-N, with 21 for a priority slot.
    QTest::newRow("X member 1") << "toolButton_Edit_Mix1" << "X-1";
    QTest::newRow("X priority") << "toolButton_MixX_priority" << "X-21";
    QTest::newRow("Y member 8") << "toolButton_Edit_Mix108" << "Y-8";
    QTest::newRow("Y priority") << "toolButton_MixY_priority" << "Y-21";
    QTest::newRow("a slot holding a channel") << "toolButton_Edit_Mix3" << "X-3";
}

void SystemPageTest::autoMixPickerNamesItsSlotAndTakesPlacedChannels()
{
    QFETCH(QString, slot);
    QFETCH(QString, caption);

    StrGlobal& g = comCon::global();
    g.autoMixX[2] = unionCH(CHANNEL_INPUT, 7);
    g.autoMixY[0] = unionCH(CHANNEL_INPUT, 4);
    g.autoMixX[12] = unionCH(CHANNEL_SLAVE_A_INPUT, 2);   // a slot without a button
    g.autoMixExtraY = unionCH(CHANNEL_SLAVE_B_INPUT, 15);
    // What a peer or a file may leave: no button to disable.
    g.autoMixX[5] = unionCH(CHANNEL_AUX, 255);
    g.autoMixY[6] = unionCH(CHANNEL_INPUT, 200);
    page()->showExpand();
    auto hideAgain = qScopeGuard([this] { page()->hideExpand(); });
    WindowEcho echo(m_session.get());
    open(SystemWindows::MenuAutoMix);
    tapAutoMix(slot);

    QCOMPARE(autoMixView(), 1);
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_Number"))->text(), caption);
    QStringList disabled;
    for (QToolButton* button : autoMix()->findChild<QWidget*>(QStringLiteral("page_2"))->findChildren<QToolButton*>()) {
        if (!button->isEnabled())
            disabled << button->objectName();
    }
    disabled.sort();
    // Placed channels are disabled, the unit ones and the one in the tapped slot included. Peer
    // values have no button.
    QCOMPARE(disabled, (QStringList{"toolButton_A_CH3", "toolButton_B_CH16", "toolButton_CH5", "toolButton_CH8"}));

    // Back without a change; the next preparation starts afresh.
    tapAutoMix(QStringLiteral("toolButton_Number"));
    QCOMPARE(autoMixView(), 0);
    // The picker is prepared again on each opening, so CH8 comes back once its slot is emptied.
    g.autoMixX[2] = unionCH();
    tapAutoMix(slot);
    QVERIFY(autoMixButton(QStringLiteral("toolButton_CH8"))->isEnabled());
    // Opening the picker and leaving it relays nothing.
    QVERIFY(echo.sent.isEmpty());
}

void SystemPageTest::autoMixPutsAChannelIntoASlot_data()
{
    QTest::addColumn<QString>("slot");
    // Slot id: X is 0 and up, Y is 100 and up, and the Y priority is 120.
    QTest::addColumn<int>("id");
    QTest::addColumn<unionCH>("before");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<unionCH>("after");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("counts");   // X, Y

    // An occupied slot announces the old channel, then the new one, then the group message.
    QTest::newRow("an occupied X member slot")
        << "toolButton_Edit_Mix3" << 2 << unionCH(CHANNEL_INPUT, 7) << "toolButton_CH1" << unionCH(CHANNEL_INPUT, 0)
        << QStringList{"24@1.7=-1", "24@1.0=-1", "22@13.0=2"} << "2 0";
    QTest::newRow("an empty Y member slot")
        << "toolButton_Edit_Mix108" << 107 << unionCH() << "toolButton_B_CH12" << unionCH(CHANNEL_SLAVE_B_INPUT, 11)
        << QStringList{"24@162.11=-1", "22@13.0=107"} << "1 1";
    QTest::newRow("an occupied Y priority: not counted")
        << "toolButton_MixY_priority" << 120 << unionCH(CHANNEL_SLAVE_A_INPUT, 0) << "toolButton_A_CH2"
        << unionCH(CHANNEL_SLAVE_A_INPUT, 1) << QStringList{"24@160.0=-1", "24@160.1=-1", "22@13.0=120"} << "1 0";
    QTest::newRow("a slot holding an AUX bus from a peer")
        << "toolButton_Edit_Mix3" << 2 << unionCH(CHANNEL_AUX, 255) << "toolButton_CH16" << unionCH(CHANNEL_INPUT, 15)
        << QStringList{"24@1.15=-1", "22@13.0=2"} << "2 0";
    QTest::newRow("a slot holding an input beyond 16")
        << "toolButton_Edit_Mix3" << 2 << unionCH(CHANNEL_INPUT, 200) << "toolButton_CH16" << unionCH(CHANNEL_INPUT, 15)
        << QStringList{"24@1.15=-1", "22@13.0=2"} << "2 0";
}

void SystemPageTest::autoMixPutsAChannelIntoASlot()
{
    QFETCH(QString, slot);
    QFETCH(int, id);
    QFETCH(unionCH, before);
    QFETCH(QString, picked);
    QFETCH(unionCH, after);
    QFETCH(QStringList, sent);
    QFETCH(QString, counts);

    StrGlobal& g = comCon::global();
    g.autoMixX[9] = unionCH(CHANNEL_INPUT, 9);   // counted though it has no button
    // The storage the id selects: 120 the Y priority, 100 and up Y, else X.
    unionCH* storage = id == 120 ? &g.autoMixExtraY : (id >= 100 ? &g.autoMixY[id - 100] : &g.autoMixX[id]);
    *storage = before;
    // X members are marked with group 1, Y members with group 2.
    const int group = id >= 100 ? 2 : 1;
    const int oldIndex = before.type == CHANNEL_INPUT || before.type == CHANNEL_SLAVE_A_INPUT ? comCon::checkedChannelIndex(before) : -1;
    // The old channel is marked so its clearing can be checked.
    if (oldIndex >= 0)
        comCon::record(oldIndex).autoMixGroup = static_cast<unsigned char>(group);
    // Deliberately wrong, so the result shows counts recomputed from the slots.
    g.autoMixCountX = 1;
    page()->showExpand();
    auto hideAgain = qScopeGuard([this] { page()->hideExpand(); });
    open(SystemWindows::MenuAutoMix);
    // A copy of the image, to check below that nothing else moved.
    const QByteArray imageBefore(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);

    WindowEcho echo(m_session.get());
    tapAutoMix(slot);
    tapAutoMix(picked);

    QCOMPARE(*storage, after);
    QCOMPARE(groupByte(after), group);
    if (oldIndex >= 0)
        QCOMPARE(int(comCon::record(oldIndex).autoMixGroup), 0);
    // The counts come from the slots: X[2] and X[9] make 2, and the Y priority is not counted, so
    // "1 0".
    QCOMPARE(QStringLiteral("%1 %2").arg(g.autoMixCountX).arg(g.autoMixCountY), counts);
    QCOMPARE(describe(echo.sent), sent);
    QCOMPARE(autoMixView(), 0);
    QCOMPARE(autoMixButton(slot)->text(), comCon::ChannelName(after));

    // Nothing else of the image moved: the slot, the counts and the group
    // bytes of the two channels only.
    QByteArray imageAfter(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
    // The slot's offset in the image.
    const int slotAt = int(reinterpret_cast<unsigned char*>(storage) - comCon::UserData);
    QList<int> changed;
    for (int at = 0; at < comCon::IMAGE_SIZE; ++at) {
        if (imageAfter[at] != imageBefore[at])
            changed << at;
    }
    // The slot's two bytes, three fixed offsets, and the new channel's group byte at 16416 + 432 ×
    // index + 28.
    QList<int> allowed{slotAt, slotAt + 1, 16148, 16149, 16152,
                       16416 + 432 * comCon::checkedChannelIndex(after) + 28};
    if (oldIndex >= 0)
        allowed << 16416 + 432 * oldIndex + 28;
    for (int at : qAsConst(changed))
        QVERIFY2(allowed.contains(at), qPrintable(QString::number(at)));
}

void SystemPageTest::autoMixEmptiesASlot_data()
{
    QTest::addColumn<unionCH>("held");
    QTest::addColumn<QStringList>("sent");

    // Emptying a slot announces the group message even when it held nothing.
    QTest::newRow("an input") << unionCH(CHANNEL_INPUT, 3) << QStringList{"24@1.3=-1", "22@13.0=101"};
    QTest::newRow("an empty slot still announces") << unionCH() << QStringList{"22@13.0=101"};
    QTest::newRow("an AUX bus beyond the image") << unionCH(CHANNEL_AUX, 255) << QStringList{"22@13.0=101"};
    QTest::newRow("a DCA") << unionCH(CHANNEL_DCA, 2) << QStringList{"22@13.0=101"};
}

void SystemPageTest::autoMixEmptiesASlot()
{
    QFETCH(unionCH, held);
    QFETCH(QStringList, sent);

    StrGlobal& g = comCon::global();
    // Y[1] holds the row's channel, and Y[2] keeps the count at 2.
    g.autoMixY[1] = held;
    g.autoMixY[2] = unionCH(CHANNEL_INPUT, 9);
    g.autoMixCountY = 2;
    if (held.type == CHANNEL_INPUT)
        comCon::record(comCon::checkedChannelIndex(held)).autoMixGroup = 2;
    open(SystemWindows::MenuAutoMix);
    // Copies the image from offset 16416 to its end.
    const QByteArray recordsBefore(reinterpret_cast<const char*>(comCon::UserData) + 16416, comCon::IMAGE_SIZE - 16416);

    WindowEcho echo(m_session.get());
    // Edit_Mix102 is Y[1]. X empties it.
    tapAutoMix(QStringLiteral("toolButton_Edit_Mix102"));
    tapAutoMix(QStringLiteral("toolButton_X"));

    QCOMPARE(g.autoMixY[1], unionCH());
    // The count drops to 1.
    QCOMPARE(int(g.autoMixCountY), 1);
    QCOMPARE(describe(echo.sent), sent);
    QCOMPARE(autoMixView(), 0);
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_Edit_Mix102"))->text(), QStringLiteral("X"));
    QByteArray recordsAfter(reinterpret_cast<const char*>(comCon::UserData) + 16416, comCon::IMAGE_SIZE - 16416);
    if (held.type == CHANNEL_INPUT) {
        QCOMPARE(groupByte(held), 0);
        // The cleared group byte is written back in the copy, so the rest must match byte for
        // byte.
        recordsAfter[432 * comCon::checkedChannelIndex(held) + 28] = 2;
    }
    QVERIFY(recordsAfter == recordsBefore);
}

void SystemPageTest::autoMixClearKeepsThePriority()
{
    StrGlobal& g = comCon::global();
    const QList<unionCH> members{unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_SLAVE_B_INPUT, 3), unionCH(CHANNEL_INPUT, 5)};
    g.autoMixX[0] = members[0];
    g.autoMixX[4] = members[1];
    g.autoMixX[14] = members[2];   // beyond the buttons, emptied all the same
    // An FX slot past the image is emptied as well.
    g.autoMixX[6] = unionCH(CHANNEL_FX, 200);
    g.autoMixExtraX = unionCH(CHANNEL_INPUT, 1);
    g.autoMixY[0] = unionCH(CHANNEL_INPUT, 2);
    g.autoMixCountX = 4;
    g.autoMixCountY = 1;
    for (const unionCH ch : members)
        comCon::record(comCon::checkedChannelIndex(ch)).autoMixGroup = 1;
    // Records 1 and 2 belong to the X priority and Y[0], which Clear X keeps.
    comCon::record(1).autoMixGroup = 1;
    comCon::record(2).autoMixGroup = 2;
    comCon::setCurrentCH(unionCH(CHANNEL_AUX, 3));
    open(SystemWindows::MenuAutoMix);

    WindowEcho echo(m_session.get());
    tapAutoMix(QStringLiteral("toolButton_Mix_Clear_X"));
    for (const unionCH& slot : g.autoMixX)
        QCOMPARE(slot, unionCH());
    for (const unionCH ch : members)
        QCOMPARE(groupByte(ch), 0);
    QCOMPARE(int(g.autoMixCountX), 0);
    // The X priority stays, and so does its record mark.
    QCOMPARE(g.autoMixExtraX, unionCH(CHANNEL_INPUT, 1));
    QCOMPARE(int(comCon::record(1).autoMixGroup), 1);
    QCOMPARE(g.autoMixY[0], unionCH(CHANNEL_INPUT, 2));
    QCOMPARE(int(g.autoMixCountY), 1);
    // Clear relays the current channel, AUX 3, and one group message.
    QCOMPARE(describe(echo.sent), (QStringList{"24@5.3=-1", "22@13.0=200"}));
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_Edit_Mix1"))->text(), QStringLiteral("X"));
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_MixX_priority"))->text(), QStringLiteral("CH2"));
    // Y keeps its members.
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_Edit_Mix101"))->text(), QStringLiteral("CH3"));

    // Clear Y empties Y and its mark.
    tapAutoMix(QStringLiteral("toolButton_Mix_Clear_Y"));
    QCOMPARE(g.autoMixY[0], unionCH());
    QCOMPARE(int(comCon::record(2).autoMixGroup), 0);
    QCOMPARE(describe(echo.sent.mid(2)), (QStringList{"24@5.3=-1", "22@13.0=300"}));
}

void SystemPageTest::autoMixSwitch()
{
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 6));
    open(SystemWindows::MenuAutoMix);
    WindowEcho echo(m_session.get(), WindowEcho::Delivery::Held);
    auto* toggle = autoMix()->findChild<SwitchButton*>(QStringLiteral("widget_AutoMix_SW"));
    touch::tap(toggle);
    QCOMPARE(int(comCon::global().autoMixOn), 127);
    // The switch relays the current channel, input 6, and the switch message.
    QCOMPARE(describe(echo.sent), (QStringList{"24@1.6=-1", "21@13.0=-1"}));
    // A second tap while the first is pending: the image follows, the gate
    // holds back the identical messages.
    touch::tap(toggle);
    QCOMPARE(int(comCon::global().autoMixOn), 0);
    QCOMPARE(echo.sent.size(), 2);
    // After delivery the switch shows the image, 0, not the echoed 127.
    echo.deliver();
    QVERIFY(!toggle->isChecked());
    touch::tap(toggle);
    QCOMPARE(int(comCon::global().autoMixOn), 127);
    // The third tap goes through again, since nothing is pending.
    QCOMPARE(echo.sent.size(), 4);
}

void SystemPageTest::autoMixGainTakesTheEncoder()
{
    // The two style sheets differ only in the border colour.
    const QString plain = QStringLiteral("QToolButton{    border:1px solid rgb(255, 255, 255);    border-radius:6px;}");
    const QString focused = QStringLiteral("QToolButton{    border:1px solid rgb(0, 0, 255);    border-radius:6px;}");
    WindowEcho echo(m_session.get());
    open(SystemWindows::MenuAutoMix);
    tapAutoMix(QStringLiteral("toolButton_MixY_Gate"));
    // The Y gain takes encoder target 24/130.
    QCOMPARE(comCon::clickTarget().ClickType, 24);
    QCOMPARE(comCon::clickTarget().ClickControl, 130);
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_MixY_Gate"))->styleSheet(), focused);
    QCOMPARE(autoMixView(), 0);

    // The picker leaves the focus; the other gain button moves it.
    tapAutoMix(QStringLiteral("toolButton_Edit_Mix1"));
    tapAutoMix(QStringLiteral("toolButton_Number"));
    // The picker keeps the encoder on the Y gain.
    QCOMPARE(comCon::clickTarget().ClickControl, 130);
    tapAutoMix(QStringLiteral("toolButton_MixX_Gate"));
    // The X gain takes 24/30 and moves the blue border.
    QCOMPARE(comCon::clickTarget().ClickControl, 30);
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_MixX_Gate"))->styleSheet(), focused);
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_MixY_Gate"))->styleSheet(), plain);
    // The picker's slot is reported as 0 once it closes.
    QCOMPARE(autoMix()->editedSlot(), 0);

    // Opening the page again takes the focus back.
    open(SystemWindows::MenuAutoMix);
    QCOMPARE(comCon::clickTarget().ClickType, -1);
    QCOMPARE(autoMixButton(QStringLiteral("toolButton_MixX_Gate"))->styleSheet(), plain);
    QVERIFY(echo.sent.isEmpty());
}

void SystemPageTest::autoMixEchoes_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("button");
    // "X" and "0" are shown before the echo.
    QTest::addColumn<QString>("caption");   // after the echo; "X" and "0" before it

    const unionCH autoMix(CHANNEL_AUTO_MIX, 0);
    const unionCH input(CHANNEL_INPUT, 2);
    // Gain message 30 is X and 130 is Y. 31 moves neither.
    QTest::newRow("X gain from the encoder") << "@16192=de" << message(CTL_AUTO_MIX, autoMix, 30)
                                             << "toolButton_MixX_Gate" << "+6.0";
    QTest::newRow("Y gain") << "@16228=87" << message(CTL_AUTO_MIX, autoMix, 130) << "toolButton_MixY_Gate" << "-10.0";
    QTest::newRow("a gain message for no group") << "@16192=de" << message(CTL_AUTO_MIX, autoMix, 31)
                                                 << "toolButton_MixX_Gate" << "0";
    QTest::newRow("X member 8") << "@16174=a2 @16175=0b" << message(CTL_AUTO_MIX_GROUP, autoMix, 7)
                                << "toolButton_Edit_Mix8" << "EXB-CH12";
    QTest::newRow("Y priority") << "@16230=01 @16231=00" << message(CTL_AUTO_MIX_GROUP, autoMix, 120)
                                << "toolButton_MixY_priority" << "CH1";
    // Slot id 100 repaints only Y's first slot, not X's.
    QTest::newRow("one slot only") << "@16160=01 @16196=01 @16197=04" << message(CTL_AUTO_MIX_GROUP, autoMix, 100)
                                   << "toolButton_Edit_Mix1" << "X";
    // Id 300 repaints the whole group.
    QTest::newRow("a peer's whole group") << "@16160=01 @16161=04" << message(CTL_AUTO_MIX_GROUP, autoMix, 300)
                                          << "toolButton_Edit_Mix1" << "CH5";
    QTest::newRow("a slot id beyond the buttons") << "@16160=01" << message(CTL_AUTO_MIX_GROUP, autoMix, 30)
                                                  << "toolButton_Edit_Mix1" << "X";
    // A full reload repaints from the image. Other channel messages do not.
    QTest::newRow("a full reload") << "@16160=01 @16192=de" << message(CTL_ALL_UPDATE, input)
                                   << "toolButton_Edit_Mix1" << "CH1";
    QTest::newRow("an auto-mix channel is the channel pages'") << "@16160=01" << message(CTL_AUTO_MIX_CH, input)
                                                               << "toolButton_Edit_Mix1" << "X";
    QTest::newRow("a recording route is not the auto-mixer's") << "@16160=01" << message(CTL_RECORD_ROUTE, unionCH(15, 0))
                                                               << "toolButton_Edit_Mix1" << "X";
}

void SystemPageTest::autoMixEchoes()
{
    QFETCH(QString, image);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, button);
    QFETCH(QString, caption);

    // Gain 190 reads 0 before the echo.
    comCon::global().autoMixGainX = 190;
    comCon::global().autoMixGainY = 190;
    // Shown from another sub-page too: the window hands the auto-mix messages on.
    open(SystemWindows::MenuAutoMix);
    page()->setView(SystemWindows::MenuAbout);
    // The image holds the echoed value before the window gets the echo.
    ImageNotation::set(image.toLatin1().constData());
    m_session->onMessageHandle(kUi, echo);
    QCOMPARE(autoMixButton(button)->text(), caption);
}

// --- real-time analyser ------------------------------------------------------------

void SystemPageTest::analyserSourceFollowsTheCurrentChannel_data()
{
    // The current channel when the analyser is opened.
    QTest::addColumn<unionCH>("current");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("caption");
    // The channel index the analyser reports.
    QTest::addColumn<int>("analysed");

    // The caption and index follow the current channel, without a message.
    QTest::newRow("an input") << unionCH(CHANNEL_INPUT, 4) << QStringList() << "CH5" << 4;
    QTest::newRow("the digital input") << unionCH(CHANNEL_DIGIT, 0) << QStringList() << "DIG" << 16;
    QTest::newRow("effect return 2") << unionCH(CHANNEL_FX, 1) << QStringList() << "FX2" << 20;
    QTest::newRow("AUX12") << unionCH(CHANNEL_AUX, 11) << QStringList() << "AUX12" << 32;
    QTest::newRow("the main bus") << unionCH(CHANNEL_MAIN, 0) << QStringList() << "MAIN" << 33;
    // A DCA or an expansion input falls back to input 1 and relays it.
    QTest::newRow("a DCA falls back to input 1") << unionCH(CHANNEL_DCA, 3) << QStringList{"14@1.0=-1"} << "CH1" << 0;
    QTest::newRow("an expansion input too")
        << unionCH(CHANNEL_SLAVE_A_INPUT, 2) << QStringList{"14@1.0=-1"} << "CH1" << 0;
    // No button for a matrix: the caption stays as the stereo input left it.
    QTest::newRow("a matrix keeps the caption") << unionCH(CHANNEL_MATRIX, 1) << QStringList() << "ST2" << 83;
}

void SystemPageTest::analyserSourceFollowsTheCurrentChannel()
{
    QFETCH(unionCH, current);
    QFETCH(QStringList, sent);
    QFETCH(QString, caption);
    QFETCH(int, analysed);

    // The first opening with stereo 2 leaves the caption at ST2.
    comCon::setCurrentCH(unionCH(CHANNEL_STEREO, 1));
    open(SystemWindows::MenuAnalyser);
    comCon::setCurrentCH(current);
    // Made after the first opening, so only the second opening's messages count.
    WindowEcho echo(m_session.get());
    open(SystemWindows::MenuAnalyser);
    QCOMPARE(describe(echo.sent), sent);
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Rta_CH"))->text(), caption);
    QCOMPARE(analyser()->analysedChannel(), analysed);
    QCOMPARE(analyserView(), QStringLiteral("page_spectrum"));
    // Opening the analyser never moves the current channel.
    QCOMPARE(comCon::getCurrentCH(), current);
}

void SystemPageTest::analyserPicksAChannel()
{
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 0));
    open(SystemWindows::MenuAnalyser);
    WindowEcho echo(m_session.get(), WindowEcho::Delivery::Held);
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_CH")));
    QCOMPARE(analyserView(), QStringLiteral("page_CH"));
    // The picker lights the analysed channel.
    QCOMPARE(analyserButton(QStringLiteral("toolButton_CH1"))->styleSheet(), QLatin1String(comCon::StyleOn));
    touch::tap(analyserButton(QStringLiteral("toolButton_AUX3")));
    // The pick relays AUX 3.
    QCOMPARE(describe(echo.sent), QStringList{"14@5.2=-1"});
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Rta_CH"))->text(), QStringLiteral("AUX3"));
    QCOMPARE(analyserView(), QStringLiteral("page_spectrum"));
    QCOMPARE(analyserButton(QStringLiteral("toolButton_AUX3"))->styleSheet(), QLatin1String(comCon::StyleOn));
    QCOMPARE(analyserButton(QStringLiteral("toolButton_CH1"))->styleSheet(), QLatin1String(comCon::StyleOff));
    // The current channel stays input 1.
    QCOMPARE(comCon::getCurrentCH(), unionCH(CHANNEL_INPUT, 0));

    // The same channel again while its message is pending: refused by the
    // gate, and still back on the spectrum.
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_CH")));
    touch::tap(analyserButton(QStringLiteral("toolButton_AUX3")));
    // The gate refuses the same channel again while its message is pending.
    QCOMPARE(echo.sent.size(), 1);
    QCOMPARE(analyserView(), QStringLiteral("page_spectrum"));
    // The source button swaps the two views.
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_CH")));
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_CH")));
    QCOMPARE(analyserView(), QStringLiteral("page_spectrum"));
}

void SystemPageTest::analyserPickOffIsNotStored()
{
    m_env.makeDir(QStringLiteral("/Data/START"));
    comCon::SpectrumPre = 0;
    comCon::setCurrentCH(unionCH(CHANNEL_STEREO, 0));
    open(SystemWindows::MenuAnalyser);
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Rta_Pre"))->text(), QStringLiteral("RTA Post"));
    WindowEcho echo(m_session.get());
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_Pre")));
    // The button switches between 0 and 127.
    QCOMPARE(int(comCon::SpectrumPre), 127);
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Rta_Pre"))->text(), QStringLiteral("RTA Pre"));
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_Pre")));
    QCOMPARE(int(comCon::SpectrumPre), 0);
    // Each tap relays one message.
    QCOMPARE(describe(echo.sent), (QStringList{"14@3.0=-1", "14@3.0=-1"}));
    // The setting is not written to the file.
    QVERIFY(!QFile::exists(m_env.path(QStringLiteral("/Data/START/Other.txt"))));

    comCon::SysData.language = 1;
    touch::tap(analyserButton(QStringLiteral("toolButton_Rta_Pre")));
    // Language 1 gives the button's text on the next tap.
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Rta_Pre"))->text(), QStringLiteral("频谱前"));
    // Reset so later cases start from 0.
    comCon::SpectrumPre = 0;
}

void SystemPageTest::analyserStoredSettings()
{
    m_env.makeDir(QStringLiteral("/Data/START"));
    comCon::isSpectrumSw = true;
    comCon::isSpectrumHighlight = 0;
    comCon::spectrumColorNum = 1;
    CTouchViewPEQ::setSpectrumColorNumber(1);
    comCon::setCurrentCH(unionCH(CHANNEL_AUX, 1));
    open(SystemWindows::MenuAnalyser);
    QVERIFY(analyserButton(QStringLiteral("radioButton_color1"))->isChecked());
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Highlight"))->text(), QStringLiteral("Scan Off"));
    WindowEcho echo(m_session.get());

    touch::tap(analyserButton(QStringLiteral("radioButton_color2")));
    // Colour 2 gives this colour for the bars.
    QCOMPARE(CTouchViewPEQ::spectrumColor, QColor(170, 170, 255, 200));
    QCOMPARE(int(comCon::spectrumColorNum), 2);
    // The colour is written to the file at once.
    QVERIFY(otherFile().contains(QLatin1String("<SpectrumColor:int:2>")));

    touch::tap(analyserButton(QStringLiteral("toolButton_Highlight")));
    QCOMPARE(int(comCon::isSpectrumHighlight), 127);
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Highlight"))->text(), QStringLiteral("Scan ON"));
    // The highlight is written as 127.
    QVERIFY(otherFile().contains(QLatin1String("<SpectrumHighlight:int:127>")));

    touch::tap(analyser()->findChild<SwitchButton*>(QStringLiteral("widget_RTA_SW")));
    QVERIFY(!comCon::isSpectrumSw);
    QVERIFY(otherFile().contains(QLatin1String("<SpectrumSW:int:0>")));
    // Highlight and switch each relay the current channel, AUX 2. The colour relays nothing.
    QCOMPARE(describe(echo.sent), (QStringList{"15@5.1=-1", "15@5.1=-1"}));

    // The next opening shows them as stored, in the opening's wording.
    open(SystemWindows::MenuAnalyser);
    QVERIFY(analyserButton(QStringLiteral("radioButton_color2"))->isChecked());
    QCOMPARE(analyserButton(QStringLiteral("toolButton_Highlight"))->text(), QStringLiteral("Scan On"));
    QVERIFY(!analyser()->findChild<SwitchButton*>(QStringLiteral("widget_RTA_SW"))->isChecked());
    // Shared values go back for later cases.
    comCon::isSpectrumSw = true;
    comCon::isSpectrumHighlight = 0;
    CTouchViewPEQ::setSpectrumColorNumber(1);
}

// --- pictures -------------------------------------------------------------------------

void SystemPageTest::subPagesInTheThreeLanguages()
{
    // The image values shared by the pictures.
    ImageNotation::set("@16309=be @16312=e8 @16313=03 @16335=7f @16356=7f @16310=7f "
                       "@102820=be @102824=01 @102825=02 @102826=05 @102827=03");
    const QList<QPair<QString, int>> views{{QStringLiteral("system_settings"), SystemWindows::MenuAbout},
                                           {QStringLiteral("system_generator_sine"), SystemWindows::MenuSignal},
                                           {QStringLiteral("system_talkback"), SystemWindows::MenuTalkback},
                                           {QStringLiteral("system_user_keys"), SystemWindows::MenuUserKeys},
                                           {QStringLiteral("system_custom_layer"), SystemWindows::MenuCustomLayer}};
    for (const auto& view : views) {
        // Runs the lambda in each language before taking the picture. setText puts the captions
        // into that language.
        QVERIFY(gallery::shootInLanguages(page(), view.first, [this, &view] {
            page()->setText();
            page()->setView(view.second);
        }));
    }
    // Type 2 for the noise picture.
    ImageNotation::set("@16308=02");
    QVERIFY(gallery::shootInLanguages(page(), QStringLiteral("system_generator_noise"), [this] {
        page()->setText();
        page()->setView(SystemWindows::MenuSignal);
    }));

    // Both routing grids, each with a few cross-points made.
    for (const auto& [row, card] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{28, 2}, std::pair{29, 3}})
        comCon::global().danteGrid[row][card] = 127;
    for (const auto& [column, card] : {std::pair{0, 4}, std::pair{2, 0}})
        comCon::global().danteGrid[DDanteView::kOutputRows + column][card] = 127;
    for (const bool input : {false, true}) {
        QVERIFY(gallery::shootInLanguages(page(), input ? QStringLiteral("system_audio_card_input")
                                                        : QStringLiteral("system_audio_card_output"),
                                          [this, input] {
                                              page()->setText();
                                              page()->setView(SystemWindows::MenuAudioCard);
                                              if (input)
                                                  grid()->findChild<QAbstractButton*>(QStringLiteral("toolButton_Input"))->click();
                                              // Scrolled to the top left, so the pictures show the
                                              // same part.
                                              gridTable()->scrollToTop();
                                              gridTable()->horizontalScrollBar()->setValue(0);
                                          }));
    }

    // The layer's channel picker on a layer as a new console has it, and a
    // mute group on the user-key page.
    storeLayer(QList<unionCH>(std::begin(comCon::DEFAULT_LAYER), std::end(comCon::DEFAULT_LAYER)));
    QVERIFY(gallery::shootInLanguages(page(), QStringLiteral("system_custom_layer_picker"), [this] {
        page()->setText();
        page()->setView(SystemWindows::MenuCustomLayer);
        // Strip 3's button opens the picker.
        layerButton(QStringLiteral("PB_3"))->click();
    }));
    CustomKeyRecord group;
    group.KeyType = DCustomKeyView::KeyMuteGroup;
    // Key 1 as a mute group with input 3, AUX 1 and main.
    group.KeyChannels = {unionCH(CHANNEL_INPUT, 2), unionCH(CHANNEL_AUX, 0), unionCH(CHANNEL_MAIN, 0)};
    comCon::setCustomKey(0, group);
    QVERIFY(gallery::shootInLanguages(page(), QStringLiteral("system_user_keys_mute_group"), [this] {
        page()->setText();
        page()->setView(SystemWindows::MenuUserKeys);
    }));

    // The auto-mixer with both groups partly filled, and its picker for X-3.
    StrGlobal& g = comCon::global();
    g.autoMixOn = 127;
    g.autoMixX[0] = unionCH(CHANNEL_INPUT, 0);
    g.autoMixX[1] = unionCH(CHANNEL_INPUT, 1);
    g.autoMixX[2] = unionCH(CHANNEL_SLAVE_A_INPUT, 4);
    g.autoMixExtraX = unionCH(CHANNEL_INPUT, 7);
    g.autoMixY[0] = unionCH(CHANNEL_INPUT, 8);
    g.autoMixY[5] = unionCH(CHANNEL_SLAVE_B_INPUT, 11);
    g.autoMixGainX = 200;
    g.autoMixGainY = 150;
    // The expansion is shown for the auto-mix pictures and hidden afterwards.
    page()->showExpand();
    for (const bool picking : {false, true}) {
        QVERIFY(gallery::shootInLanguages(page(), picking ? QStringLiteral("system_auto_mix_picker")
                                                          : QStringLiteral("system_auto_mix"),
                                          [this, picking] {
                                              page()->setText();
                                              page()->setView(SystemWindows::MenuAutoMix);
                                              if (picking)
                                                  autoMixButton(QStringLiteral("toolButton_Edit_Mix3"))->click();
                                          }));
    }
    page()->hideExpand();

    // The analyser on a tone at 1 kHz with its harmonics, highlighted, and its channel picker.
    comCon::isSpectrumHighlight = 127;
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 2));
    // 200 points from 20 Hz, each 1.05 times the last. Point 80 is near 991 Hz.
    FrequencySpectrum tone(200);
    for (int i = 0; i < tone.count(); ++i) {
        tone[i].frequency = 20.0 * std::pow(1.05, i);
        const double octaves = std::log2(tone[i].frequency / 1000.0);
        // 1 kHz gives 0.9, and an octave away gives about 0.144.
        tone[i].amplitude = 0.05 + 0.85 / (1.0 + 8.0 * octaves * octaves);
    }
    for (const bool picking : {false, true}) {
        QVERIFY(gallery::shootInLanguages(page(), picking ? QStringLiteral("system_analyser_picker")
                                                          : QStringLiteral("system_analyser"),
                                          [this, picking, &tone] {
                                              page()->setText();
                                              page()->setView(SystemWindows::MenuAnalyser);
                                              // Handed straight to the page, without the window.
                                              page()->spectrumChanged(tone);
                                              if (picking)
                                                  analyserButton(QStringLiteral("toolButton_Rta_CH"))->click();
                                          }));
    }
    // Reset for later cases.
    comCon::isSpectrumHighlight = 0;
}

// Creates the application object and runs the class's cases.
QTEST_MAIN(SystemPageTest)
#include "test_systemwindows.moc"
