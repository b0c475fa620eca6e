// The scenes page inside one real main window: the tiles with their lamp and
// title, save, recall and rename of a user mode, the USB face with its
// listing, export, import and delete on a disk in the private root, one and
// two partitions, the scan-folder chooser, and pictures in three languages.

#include "touch.h"

#include "gallery.h"
#include "pageharness.h"
#include "restricted_process.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "media/adddirwindows.h"
#include "media/sceneswindows.h"
#include "storage/effect_presets.h"
#include "storage/scene_export.h"
#include "storage/system_files.h"
#include "widgets/dlistview.h"
#include "widgets/loadsaveselectview.h"
#include "widgets/strlistfileinfo.h"
#include "widgets/virtualkeyboardqml.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTextCodec>
#include <QToolButton>
#include <QtTest>

#include <list>
#include <memory>
#include <vector>

namespace {

// Looks up a descendant of `parent` by object name and type. Q_ASSERT_X stops a debug build with
// the missing name as its message. It is compiled out when QT_NO_DEBUG is set, and a miss then
// returns nullptr to the caller.
template <class Widget = QWidget>
Widget* child(QObject* parent, const QString& name)
{
    auto* found = parent->findChild<Widget*>(name);
    Q_ASSERT_X(found, "child", qPrintable(name));
    return found;
}

// Answers the yes/no boxes the code opens one after the other, in order,
// each once it is up.
class BoxAnswers : public QObject {
public:
    // A zero-interval timer fires on each pass of whatever event loop is running, including the
    // nested loop of a modal box. On each tick it arms at most one answer: it waits while the last
    // armed answer is still unused, stops once every answer has been armed, and otherwise arms the
    // next one. With {true, true} the first tick arms the first answer. After that box is answered
    // the next tick arms the second. The tick after the second box is answered stops the timer.
    explicit BoxAnswers(QList<bool> answers) : m_answers(std::move(answers))
    {
        m_poll.setInterval(0);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            // Arming the next answer only after the previous one is used gives each box its own
            // answer, in the order the boxes open.
            if (!m_given.empty() && !m_given.back()->answered())
                return;
            // The count of armed answers equals the size of the answer list, so nothing is left to
            // give.
            if (int(m_given.size()) == m_answers.size()) {
                m_poll.stop();
                return;
            }
            // The text slot is made before the answer is armed so that the answer can be handed a
            // pointer to it. Elements of a std::list keep their addresses when more are appended,
            // which a vector of strings would not guarantee.
            m_asked.emplace_back();
            // The number of answers already armed is the index of the next one: the first tick
            // arms answers[0], the second answers[1].
            m_given.push_back(page::ModalAnswer::messageBox(m_answers.at(int(m_given.size())), &m_asked.back()));
        });
        m_poll.start();
    }
    // The texts of the boxes answered so far.
    QStringList questions() const
    {
        QStringList texts;
        auto asked = m_asked.cbegin();
        for (const auto& given : m_given) {
            if (given->answered())
                texts << *asked;
            ++asked;
        }
        return texts;
    }

private:
    QList<bool> m_answers;
    // One text per armed answer, in the same order as m_given; a list so that the pointers handed
    // out stay valid.
    std::list<QString> m_asked;
    // The armed answers, owned here, in the order they were armed.
    std::vector<std::unique_ptr<page::ModalAnswer>> m_given;
    QTimer m_poll;
};

} // namespace

// Drives one main window for the whole run. initTestCase builds the session and finds the scenes
// page in it, init resets the shared console globals and the disk before each case, and cleanup
// closes whatever a failed case left open. The helpers tap buttons and pre-arm answers for the
// modal boxes and the keyboard. Those open inside the taps, so every answer must be armed before
// the tap that leads to it.
class ScenesWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void titleAndLampFollowTheLoadedMode();
    void recallMovesTheLampSaveDoesNot();
    void saveAndLoadNeedATileAndOpenInput();
    void tilesAreBuiltOnce();
    void rename_data();
    void rename();

    void sourceSwitchAndHotplug();
    void listsFoldersThenExports();
    void exportWritesInTheShownFolder();
    void exportNamesThatLeaveTheFolderAreRefused_data();
    void exportNamesThatLeaveTheFolderAreRefused();
    void importDecidesByTheSuffix_data();
    void importDecidesByTheSuffix();
    void effectImportOfAVanishedFile();
    void deletes();
    void twoPartitions();
    void exportsAndDeletesOnADiskAtUdisk2();
    void upOnADiskAtUdisk2();
    void eachOfTwoDisksAtUdiskAndUdisk2_data();
    void eachOfTwoDisksAtUdiskAndUdisk2();
    void exportNeedsTheDiskMounted();
    void linksOnTheDiskAreNotFollowed();

    void chooserListsAndReports();
    void chooserAddsFolders();

    void gallery();

private:
    void showScenes();
    void showDisk();
    void selectTile(int mode);
    void selectFile(const QString& name);
    QStringList rows() const;
    // `n` counts from zero: choice(0) is the button named toolButton_1.
    QToolButton* choice(int n) const;
    // Export through the selector's choice `n`, the keyboard typing `name`
    // and the boxes answered with `answers`; the boxes' questions.
    QStringList exportAs(int n, const QString& name, const QList<bool>& answers);

    // The private root that every "/udisk" and "/Data" path in the cases resolves into through
    // env.path.
    TestEnvironment env;
    std::unique_ptr<window::Session> session;
    // Points into the session's window and is not owned here; it is valid only until
    // cleanupTestCase resets the session.
    ScenesWindows* scenes = nullptr;
};

void ScenesWindowsTest::initTestCase()
{
    // Conversions that go through the locale codec then treat the non-ASCII names used below, such
    // as 礼拜 and 場景, as UTF-8, whatever locale the run starts in.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Drops debug and info output from the categories under the vevoro prefix, leaving warnings
    // and above in the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    session = std::make_unique<window::Session>(env);
    // Waiting until the window is exposed gives its widgets real geometry, which the point-based
    // touch taps in later cases depend on.
    QVERIFY(QTest::qWaitForWindowExposed(session->get()));
    scenes = child<ScenesWindows>(session->get(), QStringLiteral("page_Scenes"));
    // The keyboard is set up against the window, so this comes after the session exists.
    VirtualKeyboardQml::init(session->get());
}

void ScenesWindowsTest::init()
{
    // The three folders are made again for each case because cleanup removes all of /Data.
    session->beginCase();
    for (const char* folder : {"/Data/DEFAULTS", "/Data/START", "/Data/Fx"})
        env.makeDir(QString::fromLatin1(folder));
    // Both mount points are wiped, so files from one case, including links, cannot show up in the
    // next. The default disk is then mounted afresh.
    QDir(env.path(QStringLiteral("/udisk"))).removeRecursively();
    QDir(env.path(QStringLiteral("/udisk2"))).removeRecursively();
    QVERIFY(env.mountUsbDisk());
    // The globals the page reads are reset: no scene names, mode 0 (the title shows "[0]"), and
    // UDiskMount -1. With -1, the source switch answers "Please insert U disk !" instead of
    // showing the disk. Hotplug(-1) and CreateTableData then rebuild the page from those values.
    comCon::clearSceneNames();
    comCon::LoadMode = 0;
    comCon::UDiskMount = -1;
    scenes->Hotplug(-1);
    scenes->CreateTableData();
}

void ScenesWindowsTest::cleanup()
{
    // A prompt left by a failed case is discarded, so that the next case's takePrompt sees only
    // its own text.
    page::takePrompt();
    // A case that fails while the selector is up would leave the input shut with INITEND false,
    // and the save and load buttons do nothing in that state. Hiding the selector and setting the
    // flag back keeps such a failure from spreading.
    scenes->selector()->hide();
    comCon::INITEND = true;
    QDir(env.path(QStringLiteral("/Data"))).removeRecursively();
}

void ScenesWindowsTest::cleanupTestCase()
{
    // The window is destroyed here, before the application object goes. After this `scenes`
    // dangles.
    session.reset();
}

void ScenesWindowsTest::showScenes()
{
    (*session)->ctlPageSwitch(MainWindow::TitleScenes);
    // Checks that the page switch really made the scenes page the visible one before a case taps
    // on it.
    QCOMPARE((*session)->visiblePage(), static_cast<QWidget*>(scenes));
    (*session)->showMainBackground(false);
}

void ScenesWindowsTest::showDisk()
{
    // UDiskMount 1 is the value under which the source switch shows the disk. Hotplug(3) relists
    // the disk before the page is shown, as sourceSwitchAndHotplug checks.
    comCon::UDiskMount = 1;
    scenes->Hotplug(3);
    showScenes();
    scenes->on_pushButton_Source_clicked();
    // The switch must have left the modes face; otherwise the disk rows the case expects are not
    // on screen.
    QVERIFY(!scenes->showsModes());
}

void ScenesWindowsTest::selectTile(int mode)
{
    auto* tiles = child<QListView>(scenes, QStringLiteral("tableView"));
    // Modes count from 1 and rows from 0, so mode 4 is row 3, the row the lamp checks read.
    tiles->setCurrentIndex(scenes->modeModel()->index(mode - 1, 0));
}

void ScenesWindowsTest::selectFile(const QString& name)
{
    // The row is looked up by name in rows(), so the row order the page chose does not matter to
    // the caller.
    const int row = rows().indexOf(name);
    // A QVERIFY2 failure inside this helper records the failure but returns only from the helper;
    // the calling case goes on.
    QVERIFY2(row >= 0, qPrintable(name));
    child<DListView>(scenes, QStringLiteral("listView"))->setCurrentRow(row);
}

QStringList ScenesWindowsTest::rows() const
{
    QStringList names;
    // Each row's file name comes from its Qt::UserRole data through strListFileInfo, in model
    // order. In the cases that order puts folders before files.
    for (int row = 0; row < scenes->listModel()->rowCount(); ++row)
        names << strListFileInfo(scenes->listModel()->index(row, 0).data(Qt::UserRole)).name;
    return names;
}

QToolButton* ScenesWindowsTest::choice(int n) const
{
    // A zero-based choice maps to the button number n + 1.
    return child<QToolButton>(scenes->selector(), QStringLiteral("toolButton_%1").arg(n + 1));
}

QStringList ScenesWindowsTest::exportAs(int n, const QString& name, const QList<bool>& answers)
{
    // A tap that opens no selector, as on a list of disks or partitions or with no disk mounted,
    // returns the single marker text. Callers can then compare one list in every case.
    touch::tap(child<QToolButton>(scenes, QStringLiteral("SaveMode")));
    if (!scenes->selector()->isVisible())
        return {QStringLiteral("no selector")};
    // The keyboard answer and the box answers are armed before the click, because the whole export
    // flow runs inside that click.
    auto typed = page::ModalAnswer::keyboardOk(name);
    BoxAnswers boxes(answers);
    choice(n)->click();
    QStringList questions = boxes.questions();
    // An unused keyboard answer means the flow stopped before asking for a name. The marker tells
    // that apart from a flow that asked for a name and then asked no question.
    if (!typed->answered())
        questions << QStringLiteral("no keyboard");
    return questions;
}

// ------------------------------------------------------------ the tiles

void ScenesWindowsTest::titleAndLampFollowTheLoadedMode()
{
    showScenes();
    auto* title = child<QLabel>(scenes, QStringLiteral("label_title"));
    // init left LoadMode at 0, so the title shows "[0]" and no tile is marked. The loop below
    // checks the lamp role, Qt::UserRole + 2, on all 100 tiles.
    QCOMPARE(title->text(), QStringLiteral("  Scene setting [0]"));
    QCOMPARE(scenes->markedMode(), -1);
    for (int row = 0; row < 100; ++row)
        QVERIFY(!scenes->modeModel()->index(row, 0).data(Qt::UserRole + 2).toBool());

    // Without stored settings the first mode counts as loaded.
    comCon::LoadMode = 1;
    comCon::SysData.language = 2;
    // init() rereads LoadMode and the language, so the title, the lamp on tile row 0 and the
    // button text all follow the new values.
    scenes->init();
    QCOMPARE(title->text(), QStringLiteral("  場景設置 [1]"));
    QVERIFY(scenes->modeModel()->index(0, 0).data(Qt::UserRole + 2).toBool());
    QCOMPARE(child<QToolButton>(scenes, QStringLiteral("SaveMode"))->text(), QStringLiteral("保存模式"));

    // Only a selection or a full reload refreshes the page.
    comCon::LoadMode = 9;
    // A control update other than CTL_ALL_UPDATE leaves the mark at 1 even though LoadMode is
    // already 9. Only the full update moves it to 9 and puts out the lamp on row 0.
    scenes->onHandleUI(CTL_MUTE, 0);
    QCOMPARE(scenes->markedMode(), 1);
    scenes->onHandleUI(CTL_ALL_UPDATE, 0);
    QCOMPARE(scenes->markedMode(), 9);
    QVERIFY(!scenes->modeModel()->index(0, 0).data(Qt::UserRole + 2).toBool());
}

void ScenesWindowsTest::recallMovesTheLampSaveDoesNot()
{
    // Modes 4 and 7 each get a USER_n folder under /Data before the page is shown.
    env.makeDir(QStringLiteral("/Data/USER_4"));
    env.makeDir(QStringLiteral("/Data/USER_7"));
    showScenes();
    QSignalSpy saved(scenes, &ScenesWindows::sigSaveUserMode);

    QString asked;
    {
        // The answer lives only in this block, so it is destroyed before the next block arms
        // another. The wait allows up to 30 s for the box to open through the event loop.
        auto yes = page::ModalAnswer::messageBox(true, &asked);
        selectTile(4);
        touch::tap(child<QToolButton>(scenes, QStringLiteral("LoadMode")));
        QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), 30000);
    }
    QCOMPARE(asked, QStringLiteral("Do you want to load mode-4?"));
    // After the recall the mark moves to 4, and tile row 3 (mode 4) carries the lamp.
    QTRY_COMPARE_WITH_TIMEOUT(scenes->markedMode(), 4, 30000);
    QVERIFY(scenes->modeModel()->index(3, 0).data(Qt::UserRole + 2).toBool());
    QCOMPARE(child<QLabel>(scenes, QStringLiteral("label_title"))->text(), QStringLiteral("  Scene setting [4]"));
    // No DSP answers here: the busy screen goes now, not at its time-out
    // in a later case.
    (*session)->loadWindows()->hideLoadind(QStringLiteral("DSP_LOAD"));
    // The recall leaves the input shut. Setting INITEND back is needed because, as
    // saveAndLoadNeedATileAndOpenInput shows, the save button does nothing while it is false.
    comCon::INITEND = true;

    {
        auto yes = page::ModalAnswer::messageBox(true, &asked);
        selectTile(7);
        touch::tap(child<QToolButton>(scenes, QStringLiteral("SaveMode")));
        QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), 30000);
    }
    QCOMPARE(asked, QStringLiteral("Do you want to save to Mode-7?"));
    // A save emits exactly one sigSaveUserMode with a SEND_UI send and the mode number 7. It does
    // not move the mark from 4, and tile row 6 stays dark.
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).at(0).value<SendType>(), SendType(QStringLiteral("SEND_UI"), QString(), QString()));
    QCOMPARE(saved.at(0).at(1).toInt(), 7);
    QCOMPARE(scenes->markedMode(), 4);
    QVERIFY(!scenes->modeModel()->index(6, 0).data(Qt::UserRole + 2).toBool());
}

void ScenesWindowsTest::saveAndLoadNeedATileAndOpenInput()
{
    showScenes();
    QSignalSpy saved(scenes, &ScenesWindows::sigSaveUserMode);
    QSignalSpy recalled(scenes, qOverload<int>(&ScenesWindows::sigLoadUser));
    auto* save = child<QToolButton>(scenes, QStringLiteral("SaveMode"));
    auto* load = child<QToolButton>(scenes, QStringLiteral("LoadMode"));

    // Nothing chosen: a save says nothing, a recall asks for a tile.
    auto never = page::ModalAnswer::messageBox(false);
    touch::tap(save);
    touch::tap(load);
    // Only the recall reports the missing tile; the save made no prompt, or this would not be the
    // prompt taken.
    QCOMPARE(page::takePrompt(), QStringLiteral("Please select the loading source !"));

    // Coming back to the page forgets the tile.
    selectTile(12);
    // init() clears the current tile, so a save after it opens no box.
    scenes->init();
    QVERIFY(!child<QListView>(scenes, QStringLiteral("tableView"))->currentIndex().isValid());
    touch::tap(save);
    QCoreApplication::processEvents();
    QVERIFY(!never->answered());

    // While a flow holds the input shut both buttons do nothing.
    selectTile(12);
    // INITEND false stands for a flow in progress. Neither button then opens a box, shows a prompt
    // or emits a signal.
    comCon::INITEND = false;
    touch::tap(save);
    touch::tap(load);
    QCoreApplication::processEvents();
    QVERIFY(!never->answered());
    QCOMPARE(page::takePrompt(), QString());
    QCOMPARE(saved.size(), 0);
    QCOMPARE(recalled.size(), 0);
}

void ScenesWindowsTest::tilesAreBuiltOnce()
{
    // The first build takes "Matinee" for mode 5, and onLoadItem(5) lights its lamp before the
    // names change and the tiles are built again.
    comCon::setSceneName(5, QStringLiteral("Matinee"));
    scenes->CreateTableData();
    scenes->onLoadItem(5);
    comCon::setSceneName(5, QStringLiteral("Evening"));
    comCon::setSceneName(100, QStringLiteral("Last"));
    scenes->CreateTableData();
    QStandardItemModel* tiles = scenes->modeModel();
    // The rebuild keeps 100 rows. Row 4 holds mode number 5 in Qt::UserRole and the new name in
    // Qt::UserRole + 1. Mode 100 is row 99, and mode 4, never named, has an empty name.
    QCOMPARE(tiles->rowCount(), 100);
    QCOMPARE(tiles->index(4, 0).data(Qt::UserRole).toInt(), 5);
    QCOMPARE(tiles->index(4, 0).data(Qt::UserRole + 1).toString(), QStringLiteral("Evening"));
    QCOMPARE(tiles->index(99, 0).data(Qt::UserRole + 1).toString(), QStringLiteral("Last"));
    QCOMPARE(tiles->index(3, 0).data(Qt::UserRole + 1).toString(), QString());
    // The lamp stays where it was.
    QVERIFY(tiles->index(4, 0).data(Qt::UserRole + 2).toBool());
}

void ScenesWindowsTest::rename_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("name");      // in the tile and the table afterwards
    QTest::addColumn<QString>("prompt");

    // 70 characters typed; the tile, the table and the name file all end up with the first 64.
    const QString longName = QString(70, QLatin1Char('n'));
    QTest::newRow("confirmed") << true << "Sunday 礼拜" << false << "Sunday 礼拜" << "";
    // A cancelled keyboard leaves "Old". An empty name that is confirmed is stored as empty. A
    // read-only folder keeps "Old" and shows the failure prompt.
    QTest::newRow("cancelled") << false << "" << false << "Old" << "";
    QTest::newRow("empty") << true << "" << false << "" << "";
    QTest::newRow("cut to what comes back") << true << longName << false << longName.left(64) << "";
    QTest::newRow("name file not written") << true << "New" << true << "Old" << "Rename failed !";
}

void ScenesWindowsTest::rename()
{
    QFETCH(bool, confirm);
    QFETCH(QString, typed);
    QFETCH(bool, readOnly);
    QFETCH(QString, name);
    QFETCH(QString, prompt);

    // Mode 3 starts as "Old" in its name file, in the table and in its tile, so every check below
    // can compare all three places against one expected value.
    const QString folder = env.makeDir(QStringLiteral("/Data/USER_3"));
    QVERIFY(env.writeFile(QStringLiteral("/Data/USER_3/UserModelName.txt"), "Old"));
    comCon::setSceneName(3, QStringLiteral("Old"));
    scenes->CreateTableData();
    showScenes();

    QString shown;
    QString title;
    std::unique_ptr<page::ModalAnswer> answer =
        confirm ? page::ModalAnswer::keyboardOk(typed, &shown, &title) : page::ModalAnswer::keyboardCancel(&shown);
    {
        // The lock lasts only for the double tap. Leaving the block releases it, so the folder can
        // be written and cleanup can remove /Data.
        std::unique_ptr<ReadOnlyDirectory> locked;
        if (readOnly) {
            locked = std::make_unique<ReadOnlyDirectory>(folder);
            QVERIFY(locked->holds());
        }
        // Row 2 is the tile of mode 3.
        scenes->on_tableView_doubleClicked(scenes->modeModel()->index(2, 0));
    }
    QVERIFY(answer->answered());
    QCOMPARE(shown, QStringLiteral("Old"));
    if (confirm)
        QCOMPARE(title, QStringLiteral(" Change mode name"));
    QCOMPARE(scenes->modeModel()->index(2, 0).data(Qt::UserRole + 1).toString(), name);
    QCOMPARE(comCon::sceneName(3), name);
    QCOMPARE(QString::fromUtf8(env.readFile(QStringLiteral("/Data/USER_3/UserModelName.txt"))), name);
    QCOMPARE(page::takePrompt(), prompt);
    // What a start reads back is what the tile shows.
    comCon::DataInit_UserModelName();
    QCOMPARE(comCon::sceneName(3), name);
}

// ------------------------------------------------------------ the USB face

void ScenesWindowsTest::sourceSwitchAndHotplug()
{
    showScenes();
    auto* faces = child<QStackedWidget>(scenes, QStringLiteral("stackedWidget"));
    auto* save = child<QToolButton>(scenes, QStringLiteral("SaveMode"));

    // No disk: the page says so and stays.
    scenes->on_pushButton_Source_clicked();
    QCOMPARE(page::takePrompt(), QStringLiteral("Please insert U disk !"));
    QVERIFY(scenes->showsModes());

    comCon::UDiskMount = 1;
    scenes->on_pushButton_Source_clicked();
    // With a disk the stacked widget shows page_tree, and the two buttons are relabelled for
    // export and import.
    QCOMPARE(faces->currentWidget(), child<QWidget>(scenes, QStringLiteral("page_tree")));
    QCOMPARE(save->text(), QStringLiteral("ExportData"));
    QCOMPARE(child<QToolButton>(scenes, QStringLiteral("LoadMode"))->text(), QStringLiteral("ImportData"));

    // A disk plugged in meanwhile: back to the modes, the list at its top.
    QVERIFY(env.writeFile(QStringLiteral("/udisk/a.dr"), "x"));
    // Hotplug(3) while the disk face is up returns to page_table, gives the save button back its
    // mode text and relists the disk. It also leaves no load in progress.
    scenes->Hotplug(3);
    QVERIFY(scenes->showsModes());
    QCOMPARE(faces->currentWidget(), child<QWidget>(scenes, QStringLiteral("page_table")));
    QCOMPARE(save->text(), QStringLiteral("SaveMode"));
    QCOMPARE(rows(), QStringList{"a.dr"});
    QVERIFY(!scenes->isLoading());

    // Pulled while the disk is shown: back to the modes, without a prompt.
    scenes->on_pushButton_Source_clicked();
    // A tap on the source button while the disk face is up returns to the modes. With UDiskMount
    // -1 this gives no prompt, unlike the first tap in this case.
    comCon::UDiskMount = -1;
    scenes->on_pushButton_Source_clicked();
    QVERIFY(scenes->showsModes());
    QCOMPARE(page::takePrompt(), QString());
    comCon::UDiskMount = 1;
    scenes->on_pushButton_Source_clicked();
    comCon::UDiskMount = -1;
    // Hotplug(-1) while the disk face is up also returns to the modes.
    scenes->Hotplug(-1);
    QVERIFY(scenes->showsModes());
    // The list stays for the next time.
    QCOMPARE(rows(), QStringList{"a.dr"});
}

void ScenesWindowsTest::listsFoldersThenExports()
{
    for (const char* folder : {"/udisk/b", "/udisk/A", "/udisk/old.fx", "/udisk/.hidden"})
        env.makeDir(QString::fromLatin1(folder));
    for (const char* file : {"z.DR", "a.fx", "c.txt", ".x.dr", "<i>.dr"})
        QVERIFY(env.writeFile(QStringLiteral("/udisk/") + file, "x"));
    showDisk();
    // Folders come first and then files, each group in case-insensitive order. A folder named
    // old.fx still lists as a folder. Hidden entries and c.txt are left out, and z.DR shows that
    // the suffix test ignores case. "<i>.dr" is listed as it is and sorts before "a.fx" because
    // '<' sorts before letters.
    QCOMPARE(rows(), (QStringList{"A", "b", "old.fx", "<i>.dr", "a.fx", "z.DR"}));
    // The path bar names the disk as the console does, wherever the root is.
    auto* pathLabel = child<QLabel>(scenes, QStringLiteral("label_CurrentPath"));
    // The label shows "/udisk" even though the folder lies under env's private root.
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk"));

    // Down by a double tap, up by a tap on the path bar, never above the top.
    QVERIFY(env.writeFile(QStringLiteral("/udisk/A/in.dr"), "x"));
    // Row 0 is the folder A.
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(rows(), QStringList{"in.dr"});
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk/A")));
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk/A"));
    // A file row opens nothing.
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk/A")));
    auto* pathBar = child<QWidget>(scenes, QStringLiteral("widget_Path_Info"));
    // (300, 30) is a point inside the path bar; each tap goes up one folder.
    touch::tap(pathBar, QPoint(300, 30));
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk"));
    // A second tap at the disk's top leaves the folder where it is and relists the same six rows.
    touch::tap(pathBar, QPoint(300, 30));
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(rows().size(), 6);
    QVERIFY(!scenes->isLoading());
}

void ScenesWindowsTest::exportWritesInTheShownFolder()
{
    showDisk();
    const QString target = env.path(QStringLiteral("/udisk/show1.dr"));

    // Choice 0 writes scene data into a .dr file in the shown folder. It asks one question, writes
    // exactly what SaveUserModeDataUdisk returns, lists the new file, selects its row and opens
    // the input again.
    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true}),
             QStringList{"Do you want to export the data to a show1 file?"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Export successfully !"));
    QCOMPARE(env.readFile(QStringLiteral("/udisk/show1.dr")), comCon::SaveUserModeDataUdisk().toUtf8());
    QCOMPARE(rows(), QStringList{"show1.dr"});
    QCOMPARE(child<QListView>(scenes, QStringLiteral("listView"))->currentIndex().row(), 0);
    QVERIFY(comCon::INITEND);

    // Again under the same name: asked to replace, the row is the same.
    QVERIFY(env.writeFile(QStringLiteral("/udisk/a.dr"), "x"));
    // listViewDirInit relists the folder so that the file written behind the page's back shows up.
    scenes->listViewDirInit(scenes->currentFolder());
    QCOMPARE(rows(), (QStringList{"a.dr", "show1.dr"}));
    // An existing name asks to replace it before the export question, in that order. The file
    // keeps its row, now row 1 after a.dr.
    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true, true}),
             (QStringList{"\"show1\" file already exists, do you want to replace it?",
                          "Do you want to export the data to a show1 file?"}));
    QCOMPARE(rows(), (QStringList{"a.dr", "show1.dr"}));
    QCOMPARE(child<QListView>(scenes, QStringLiteral("listView"))->currentIndex().row(), 1);
    page::takePrompt();

    // An effect unit; a declined question writes nothing.
    QCOMPARE(exportAs(2, QStringLiteral("show1"), {false}),
             QStringList{"Do you want to export the FX2 to show1 file?"});
    QVERIFY(!QFile::exists(env.path(QStringLiteral("/udisk/show1.fx"))));
    QCOMPARE(page::takePrompt(), QString());
    QVERIFY(comCon::INITEND);
    QCOMPARE(exportAs(2, QStringLiteral("show1"), {true}),
             QStringList{"Do you want to export the FX2 to show1 file?"});
    // Accepted, it writes what Save_FxData(20) returns, and the new file takes row 2 after the two
    // .dr files.
    QCOMPARE(env.readFile(QStringLiteral("/udisk/show1.fx")), comCon::Save_FxData(20));
    QCOMPARE(page::takePrompt(), QStringLiteral("Export successfully !"));
    QCOMPARE(rows(), (QStringList{"a.dr", "show1.dr", "show1.fx"}));
    QCOMPARE(child<QListView>(scenes, QStringLiteral("listView"))->currentIndex().row(), 2);
    QVERIFY(comCon::INITEND);
    QVERIFY(QFile::exists(target));

    // An empty name ends the flow without a word.
    QCOMPARE(exportAs(1, QString(), {}), QStringList());
    QCOMPARE(page::takePrompt(), QString());
    QVERIFY(comCon::INITEND);
}

void ScenesWindowsTest::exportNamesThatLeaveTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../x";
    QTest::newRow("sub-folder") << "a/b";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("control character") << "a\tb";
}

void ScenesWindowsTest::exportNamesThatLeaveTheFolderAreRefused()
{
    QFETCH(QString, name);
    env.makeDir(QStringLiteral("/udisk/a"));
    env.makeDir(QStringLiteral("/udisk/sub"));
    showDisk();
    // The export starts inside /udisk/sub, so "../x" would aim at /udisk itself and "a/b" at a
    // folder below sub.
    scenes->on_listView_doubleClicked(scenes->listModel()->index(rows().indexOf(QStringLiteral("sub")), 0));
    const QStringList before = QDir(env.path(QStringLiteral("/udisk"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Two "yes" answers are armed in case a question comes. The empty result shows that every such
    // name is refused after the keyboard and before any question.
    QCOMPARE(exportAs(0, name, {true, true}), QStringList());
    QCOMPARE(page::takePrompt(), QStringLiteral("Export exception !"));
    // Nothing is added at the disk's top, in sub or in the folder a that a name might aim at.
    QCOMPARE(QDir(env.path(QStringLiteral("/udisk"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(env.path(QStringLiteral("/udisk/a"))).isEmpty());
    QVERIFY(QDir(env.path(QStringLiteral("/udisk/sub"))).isEmpty());
    QVERIFY(comCon::INITEND);
}

void ScenesWindowsTest::importDecidesByTheSuffix_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    // For the effect rows the chosen unit also sets the number the signal carries, 19 + unit:
    // choice 1 gives 20 and choice 0 gives 19.
    QTest::addColumn<int>("unit");          // the selector's choice; -1 when none is asked
    QTest::addColumn<QString>("question");  // the main window's

    QTest::newRow("effect, capitals") << "" << "A.FX" << 1 << "Do you want to import the \"A.FX\" file data to the Fx2?";
    QTest::newRow("effect") << "" << "b.fx" << 0 << "Do you want to import the \"b.fx\" file data to the Fx1?";
    QTest::newRow("scene") << "" << "s.dr" << -1 << "Do you want to import the \"s.dr\" file?";
    // A folder whose name ends in .fx is opened like any folder, and the .dr file in it imports as
    // a scene.
    QTest::newRow("scene in a folder x.fx") << "x.fx" << "in.dr" << -1 << "Do you want to import the \"in.dr\" file?";
}

void ScenesWindowsTest::importDecidesByTheSuffix()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(int, unit);
    QFETCH(QString, question);

    const QString where = folder.isEmpty() ? QStringLiteral("/udisk/") : QStringLiteral("/udisk/%1/").arg(folder);
    env.makeDir(where);
    QVERIFY(env.writeFile(where + file, "x"));
    showDisk();
    if (!folder.isEmpty())
        scenes->on_listView_doubleClicked(scenes->listModel()->index(rows().indexOf(folder), 0));
    QSignalSpy effects(scenes, &ScenesWindows::sigLoadFxUser);
    QSignalSpy imports(scenes, qOverload<QString, QString>(&ScenesWindows::sigLoadUser));
    selectFile(file);

    QString asked;
    // The question comes from the main window after the page's signal. The "no" answer turns it
    // down, which is why the signal counts below are still 1 and 0.
    auto no = page::ModalAnswer::messageBox(false, &asked);
    touch::tap(child<QToolButton>(scenes, QStringLiteral("LoadMode")));
    if (unit >= 0) {
        // For an effect file the selector opens with the input shut. The same buttons that offer
        // data, FX1 and FX2 on export now offer Fx1 and Fx2, and the third button is hidden.
        QVERIFY(scenes->selector()->isVisible());
        QVERIFY(!comCon::INITEND);
        QCOMPARE(choice(0)->text(), QStringLiteral("Fx1"));
        QVERIFY(choice(2)->isHidden());
        choice(unit)->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(no->answered(), 30000);
    QCOMPARE(asked, question);
    QCOMPARE(effects.size(), unit >= 0 ? 1 : 0);
    QCOMPARE(imports.size(), unit >= 0 ? 0 : 1);
    const QString path = env.path(where + file);
    if (unit >= 0)
        QCOMPARE(effects.at(0), (QList<QVariant>{path, 19 + unit}));
    else
        QCOMPARE(imports.at(0), (QList<QVariant>{path, file}));
    QVERIFY(comCon::INITEND);
}

void ScenesWindowsTest::effectImportOfAVanishedFile()
{
    QVERIFY(env.writeFile(QStringLiteral("/udisk/A.FX"), "x"));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/s.dr"), "x"));
    env.makeDir(QStringLiteral("/udisk/dir"));
    showDisk();
    QSignalSpy effects(scenes, &ScenesWindows::sigLoadFxUser);
    QSignalSpy imports(scenes, qOverload<QString, QString>(&ScenesWindows::sigLoadUser));
    auto* load = child<QToolButton>(scenes, QStringLiteral("LoadMode"));

    // Nothing chosen, or a folder: the page asks for a file.
    touch::tap(load);
    QCOMPARE(page::takePrompt(), QStringLiteral("Please select the loading source !"));
    selectFile(QStringLiteral("dir"));
    touch::tap(load);
    QCOMPARE(page::takePrompt(), QStringLiteral("Please select the loading source !"));

    selectFile(QStringLiteral("A.FX"));
    touch::tap(load);
    QVERIFY(scenes->selector()->isVisible());
    // The file is removed between the selector opening and the choice. The choice then emits
    // nothing and opens the input again.
    QVERIFY(QFile::remove(env.path(QStringLiteral("/udisk/A.FX"))));
    choice(1)->click();
    QCOMPARE(effects.size(), 0);
    QVERIFY(comCon::INITEND);

    // A tap beside the choices cancels and opens the input again.
    QVERIFY(env.writeFile(QStringLiteral("/udisk/A.FX"), "x"));
    // The rewritten file is only seen after the folder is relisted.
    scenes->listViewDirInit(scenes->currentFolder());
    selectFile(QStringLiteral("A.FX"));
    touch::tap(load);
    QVERIFY(!comCon::INITEND);
    // (20, 20) is a point on the selector away from its buttons. The tap hides the selector, opens
    // the input and emits no signal.
    touch::tap(scenes->selector(), QPoint(20, 20));
    QVERIFY(scenes->selector()->isHidden());
    QVERIFY(comCon::INITEND);
    QCOMPARE(effects.size(), 0);
    QCOMPARE(imports.size(), 0);
}

void ScenesWindowsTest::deletes()
{
    for (const char* file : {"a.dr", "b.fx", "c.dr"})
        QVERIFY(env.writeFile(QStringLiteral("/udisk/") + file, "x"));
    env.makeDir(QStringLiteral("/udisk/dir"));
    showDisk();
    // Row 0 is the folder, so b.fx is row 2.
    QCOMPARE(rows(), (QStringList{"dir", "a.dr", "b.fx", "c.dr"}));

    QString asked;
    {
        auto yes = page::ModalAnswer::messageBox(true, &asked);
        scenes->onDeleteIndex(scenes->listModel()->index(2, 0));
    }
    QCOMPARE(asked, QStringLiteral("Really want to delete <b.fx> ?"));
    QVERIFY(!QFile::exists(env.path(QStringLiteral("/udisk/b.fx"))));
    QCOMPARE(rows(), (QStringList{"dir", "a.dr", "c.dr"}));

    // A removal that fails keeps the row and says so.
    QVERIFY(QFile::remove(env.path(QStringLiteral("/udisk/c.dr"))));
    {
        auto yes = page::ModalAnswer::messageBox(true);
        scenes->onDeleteIndex(scenes->listModel()->index(2, 0));
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Delete failed !"));
    QCOMPARE(rows(), (QStringList{"dir", "a.dr", "c.dr"}));

    // No, and a folder row: nothing goes.
    {
        // The "no" answer turns down the delete of a.dr at row 1. The folder row 0 is passed as
        // well, and both rows stay.
        auto no = page::ModalAnswer::messageBox(false);
        scenes->onDeleteIndex(scenes->listModel()->index(1, 0));
        scenes->onDeleteIndex(scenes->listModel()->index(0, 0));
    }
    QVERIFY(QFile::exists(env.path(QStringLiteral("/udisk/a.dr"))));
    QCOMPARE(rows(), (QStringList{"dir", "a.dr", "c.dr"}));

    comCon::SysData.language = 2;
    {
        auto yes = page::ModalAnswer::messageBox(true, &asked);
        scenes->onDeleteIndex(scenes->listModel()->index(1, 0));
    }
    // With language 2 the same question comes out in the Chinese text compared here.
    QCOMPARE(asked, QStringLiteral("確認要刪除 <a.dr> ?"));
}

void ScenesWindowsTest::twoPartitions()
{
    // Two partitions under /udisk. At the top the page lists the partitions as folder rows, and
    // disks() returns both of their paths in the same order.
    QVERIFY(env.mountUsbDisk({QStringLiteral("/udisk/sda1"), QStringLiteral("/udisk/sdb1")}));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/sda1/one.dr"), "x"));
    showDisk();
    QCOMPARE(scenes->disks(), (QStringList{env.path("/udisk/sda1"), env.path("/udisk/sdb1")}));
    QCOMPARE(rows(), (QStringList{"sda1", "sdb1"}));
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(child<QLabel>(scenes, QStringLiteral("label_CurrentPath"))->text(), QStringLiteral("/udisk"));

    // Nothing is exported among the partitions themselves.
    touch::tap(child<QToolButton>(scenes, QStringLiteral("SaveMode")));
    QVERIFY(scenes->selector()->isHidden());
    QVERIFY(comCon::INITEND);

    // Up from the partitions keeps them; up from a partition shows them.
    scenes->JumpPreDir();
    QCOMPARE(rows(), (QStringList{"sda1", "sdb1"}));
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(rows(), QStringList{"one.dr"});
    QCOMPARE(child<QLabel>(scenes, QStringLiteral("label_CurrentPath"))->text(), QStringLiteral("/udisk/sda1"));
    scenes->JumpPreDir();
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(rows(), (QStringList{"sda1", "sdb1"}));

    // A disk plugged in while the disk is shown: back to the modes.
    scenes->Hotplug(3);
    QVERIFY(scenes->showsModes());
}

void ScenesWindowsTest::exportsAndDeletesOnADiskAtUdisk2()
{
    // A disk mounted at /udisk2 alone is shown from its own top, not from /udisk.
    QVERIFY(env.mountUsbDisk({QStringLiteral("/udisk2")}));
    showDisk();
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk2")));

    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true}),
             QStringList{"Do you want to export the data to a show1 file?"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Export successfully !"));
    QCOMPARE(env.readFile(QStringLiteral("/udisk2/show1.dr")), comCon::SaveUserModeDataUdisk().toUtf8());
    QCOMPARE(rows(), QStringList{"show1.dr"});

    {
        auto yes = page::ModalAnswer::messageBox(true);
        scenes->onDeleteIndex(scenes->listModel()->index(0, 0));
    }
    // A confirmed delete there gives no prompt and removes the file.
    QCOMPARE(page::takePrompt(), QString());
    QVERIFY(!QFile::exists(env.path(QStringLiteral("/udisk2/show1.dr"))));
    QCOMPARE(rows(), QStringList());
    // Nothing from the export or the delete reached the other mount point.
    QVERIFY(QDir(env.path(QStringLiteral("/udisk"))).isEmpty());
}

// Up by taps on the path bar, folder by folder, to the top of a disk the
// mount table puts at "/udisk2", and no further.
void ScenesWindowsTest::upOnADiskAtUdisk2()
{
    QVERIFY(env.mountUsbDisk({QStringLiteral("/udisk2")}));
    QVERIFY(env.writeFile(QStringLiteral("/udisk2/shows/a.dr"), "show"));
    env.makeDir(QStringLiteral("/udisk2/shows/old"));
    showDisk();
    // The disk's top holds only the folder shows. Inside it, the folder old lists before a.dr.
    QCOMPARE(rows(), QStringList{"shows"});
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(rows(), (QStringList{"old", "a.dr"}));
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(rows(), QStringList());

    auto* pathBar = child<QWidget>(scenes, QStringLiteral("widget_Path_Info"));
    auto* pathLabel = child<QLabel>(scenes, QStringLiteral("label_CurrentPath"));
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk2/shows/old"));
    touch::tap(pathBar, QPoint(300, 30));
    QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk2/shows")));
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk2/shows"));
    QCOMPARE(rows(), (QStringList{"old", "a.dr"}));
    // The first tap reaches the disk's top and the second stays there, because a single disk is
    // shown from its top.
    for (int tap = 0; tap < 2; ++tap) {
        touch::tap(pathBar, QPoint(300, 30));
        QCOMPARE(scenes->currentFolder(), env.path(QStringLiteral("/udisk2")));
        QCOMPARE(pathLabel->text(), QStringLiteral("/udisk2"));
        QCOMPARE(rows(), QStringList{"shows"});
    }
}

void ScenesWindowsTest::eachOfTwoDisksAtUdiskAndUdisk2_data()
{
    QTest::addColumn<int>("row");         // the disk row opened
    QTest::addColumn<QString>("disk");    // its mount point
    QTest::addColumn<QString>("other");   // the other disk's

    QTest::newRow("udisk") << 0 << "/udisk" << "/udisk2";
    QTest::newRow("udisk2") << 1 << "/udisk2" << "/udisk";
}

// "/udisk" is a disk's top here, not the list of the disks: what is listed
// is what the page knows it listed.
void ScenesWindowsTest::eachOfTwoDisksAtUdiskAndUdisk2()
{
    QFETCH(int, row);
    QFETCH(QString, disk);
    QFETCH(QString, other);
    const QStringList disks{QStringLiteral("/udisk"), QStringLiteral("/udisk2")};
    QVERIFY(env.mountUsbDisk(disks));
    // Each disk holds a file named after it and a folder "shows".
    const auto own = [](const QString& mount) { return mount.mid(1) + QStringLiteral(".dr"); };
    for (const QString& mount : disks) {
        QVERIFY(env.writeFile(mount + QLatin1Char('/') + own(mount), mount.toUtf8()));
        QVERIFY(env.writeFile(mount + QStringLiteral("/shows/in.dr"), "x"));
    }
    const QStringList diskRows{QStringLiteral("shows"), own(disk)};
    const auto entries = [this](const QString& mount) {
        // The real entries of a mount point, hidden ones included and sorted by name. They are
        // used to check what ended up on each disk outside the page's own listing.
        return QDir(env.path(mount)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    };
    auto* pathBar = child<QWidget>(scenes, QStringLiteral("widget_Path_Info"));
    auto* pathLabel = child<QLabel>(scenes, QStringLiteral("label_CurrentPath"));
    // The path bar, then the rows.
    const auto shown = [&] { return QStringList{pathLabel->text()} + rows(); };
    // The path label "/udisk" followed by one row per disk; topShown is the disk's path followed
    // by its folder and its own file.
    const QStringList disksShown{"/udisk", "udisk", "udisk2"};
    const QStringList topShown = QStringList{disk} + diskRows;

    showDisk();
    QCOMPARE(shown(), disksShown);
    // Nothing is exported among the disks themselves.
    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true}), QStringList{"no selector"});
    // The row number picks which disk is opened, and the label then shows that disk's own mount
    // point.
    scenes->on_listView_doubleClicked(scenes->listModel()->index(row, 0));
    QCOMPARE(shown(), topShown);
    QCOMPARE(scenes->currentFolder(), env.path(disk));

    // Its file is imported from it.
    QSignalSpy imports(scenes, qOverload<QString, QString>(&ScenesWindows::sigLoadUser));
    // The file named after the opened disk is imported with its full path on that disk, so it is
    // not taken from the other disk.
    selectFile(own(disk));
    {
        auto no = page::ModalAnswer::messageBox(false);
        touch::tap(child<QToolButton>(scenes, QStringLiteral("LoadMode")));
        QTRY_VERIFY_WITH_TIMEOUT(no->answered(), 30000);
    }
    QCOMPARE(imports.size(), 1);
    QCOMPARE(imports.at(0), (QList<QVariant>{env.path(disk + QLatin1Char('/') + own(disk)), own(disk)}));

    // An export lands on it and is deleted there.
    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true}),
             QStringList{"Do you want to export the data to a show1 file?"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Export successfully !"));
    QCOMPARE(env.readFile(disk + QStringLiteral("/show1.dr")), comCon::SaveUserModeDataUdisk().toUtf8());
    QCOMPARE(shown(), topShown + QStringList{"show1.dr"});
    {
        auto yes = page::ModalAnswer::messageBox(true);
        // The row of show1.dr is looked up by name, because it lists after the disk's own file.
        scenes->onDeleteIndex(scenes->listModel()->index(rows().indexOf(QStringLiteral("show1.dr")), 0));
    }
    QCOMPARE(page::takePrompt(), QString());
    QVERIFY(!QFile::exists(env.path(disk + QStringLiteral("/show1.dr"))));
    QCOMPARE(shown(), topShown);

    // Up from a folder to the disk's top, then to the disks, no further.
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(shown(), (QStringList{disk + QStringLiteral("/shows"), "in.dr"}));
    touch::tap(pathBar, QPoint(300, 30));
    QCOMPARE(shown(), topShown);
    QCOMPARE(scenes->currentFolder(), env.path(disk));
    // One tap from the disk's top goes to the list of disks, and the next tap stays there.
    for (int tap = 0; tap < 2; ++tap) {
        touch::tap(pathBar, QPoint(300, 30));
        QCOMPARE(shown(), disksShown);
    }
    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true}), QStringList{"no selector"});

    // A disk event lists the disks while the export's selector is up: the
    // choice asks and writes nothing.
    scenes->on_listView_doubleClicked(scenes->listModel()->index(row, 0));
    // The selector is opened from the disk's top before Hotplug(3) relists the disks under it.
    touch::tap(child<QToolButton>(scenes, QStringLiteral("SaveMode")));
    QVERIFY(scenes->selector()->isVisible());
    scenes->Hotplug(3);
    QCOMPARE(shown(), disksShown);
    {
        auto typed = page::ModalAnswer::keyboardOk(QStringLiteral("show2"));
        BoxAnswers boxes({true});
        choice(0)->click();
        // The choice made after the relist asks for no name and no question. The export is dropped
        // and the input opened again.
        QCOMPARE(boxes.questions(), QStringList());
        QVERIFY(!typed->answered());
    }
    QVERIFY(comCon::INITEND);

    // The other disk keeps what it had. After a mount change the top is
    // the disk left, then the disks again.
    QCOMPARE(entries(disk), diskRows);
    QCOMPARE(entries(other), (QStringList{"shows", own(other)}));
    // With one disk left, a disk event shows that disk's top. With both mounted again it shows the
    // list of disks.
    QVERIFY(env.mountUsbDisk({disk}));
    scenes->Hotplug(3);
    QCOMPARE(shown(), topShown);
    QVERIFY(env.mountUsbDisk(disks));
    scenes->Hotplug(3);
    QCOMPARE(shown(), disksShown);
}

void ScenesWindowsTest::exportNeedsTheDiskMounted()
{
    showDisk();
    const auto written = [this] {
        return QDir(env.path(QStringLiteral("/udisk"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };

    // Gone without a word to the page, which still lists it.
    QVERIFY(env.mountUsbDisk({}));
    QCOMPARE(exportAs(0, QStringLiteral("show1"), {true}), QStringList{"no selector"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Please insert U disk !"));
    QVERIFY(comCon::INITEND);

    // Gone while the name was typed and the question answered.
    QVERIFY(env.mountUsbDisk());
    touch::tap(child<QToolButton>(scenes, QStringLiteral("SaveMode")));
    QVERIFY(scenes->selector()->isVisible());
    // Here the disk goes away after the selector is up. The name and the FX1 question are still
    // asked, then the export is refused with the same prompt and nothing is written under /udisk.
    QVERIFY(env.mountUsbDisk({}));
    {
        auto typed = page::ModalAnswer::keyboardOk(QStringLiteral("show1"));
        BoxAnswers boxes({true});
        choice(1)->click();
        QCOMPARE(boxes.questions(), QStringList{"Do you want to export the FX1 to show1 file?"});
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Please insert U disk !"));
    QCOMPARE(written(), QStringList());
    QVERIFY(comCon::INITEND);
}

void ScenesWindowsTest::linksOnTheDiskAreNotFollowed()
{
    // The console's storage, and a disk with links into it, to a file of its
    // own and to nothing.
    QVERIFY(env.writeFile(QStringLiteral("/Data/START/show.dr"), "precious"));
    QVERIFY(env.writeFile(QStringLiteral("/Data/START/show.fx"), "precious"));
    // The disk's folder A holds files with the same names as the console's files, and real.dr is
    // an ordinary file at the disk's top.
    for (const char* file : {"/udisk/A/show.dr", "/udisk/A/show.fx", "/udisk/real.dr"})
        QVERIFY(env.writeFile(QString::fromLatin1(file), "x"));
    // Four links: a folder link to /Data, a file link out to a console file, a link to a file on
    // the disk itself, and a link whose target does not exist.
    QVERIFY(QFile::link(env.path("/Data"), env.path("/udisk/linkdir")));
    QVERIFY(QFile::link(env.path("/Data/START/show.dr"), env.path("/udisk/outside.dr")));
    QVERIFY(QFile::link(env.path("/udisk/real.dr"), env.path("/udisk/inside.fx")));
    QVERIFY(QFile::link(env.path("/udisk/none.dr"), env.path("/udisk/dangling.dr")));
    // What an export there would leave, a temporary file included; the
    // console's own saves write other names.
    const auto consoleFiles = [this] {
        // The name patterns catch a file an export named "show" or "new" would leave, and a hidden
        // temporary copy of either.
        return QDir(env.path(QStringLiteral("/Data/START")))
            .entryList({"show*", "new*", ".show*", ".new*"}, QDir::AllEntries | QDir::Hidden, QDir::Name);
    };
    QCOMPARE(consoleFiles(), (QStringList{"show.dr", "show.fx"}));
    QSignalSpy effects(scenes, &ScenesWindows::sigLoadFxUser);
    QSignalSpy imports(scenes, qOverload<QString, QString>(&ScenesWindows::sigLoadUser));
    auto* load = child<QToolButton>(scenes, QStringLiteral("LoadMode"));

    showDisk();
    // None of the four links is listed, not even the one pointing to a file on the disk; only the
    // real folder and file are.
    QCOMPARE(rows(), (QStringList{"A", "real.dr"}));
    scenes->on_listView_doubleClicked(scenes->listModel()->index(0, 0));
    QCOMPARE(rows(), (QStringList{"show.dr", "show.fx"}));
    // An effect import is under way when the folder shown becomes a link to
    // the console's storage, where the files have the same names.
    selectFile(QStringLiteral("show.fx"));
    touch::tap(load);
    QVERIFY(scenes->selector()->isVisible());
    // Folder A is replaced by a link to the console's START folder while the selector is up and
    // the list still shows A's old rows.
    QVERIFY(QDir(env.path(QStringLiteral("/udisk/A"))).removeRecursively());
    QVERIFY(QFile::link(env.path("/Data/START"), env.path("/udisk/A")));
    {
        // The main window's question, should an import reach it.
        auto no = page::ModalAnswer::messageBox(false);
        // Choice 0 is Fx1 on import. No question reaching the "no" answer shows that the page
        // emitted nothing for the linked folder.
        choice(0)->click();
        QVERIFY(!no->answered());
    }
    QVERIFY(comCon::INITEND);

    // Nothing the list still names is imported, replaced, written or
    // deleted there.
    selectFile(QStringLiteral("show.dr"));
    {
        auto no = page::ModalAnswer::messageBox(false);
        // The load of show.dr asks no question and prompts for a loading source instead.
        touch::tap(load);
        QVERIFY(!no->answered());
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Please select the loading source !"));
    // Under the linked folder the export still asks to replace "show" and then asks the export
    // question, because a file of that name is found there. It then refuses with an exception
    // prompt, as does the FX1 export under the new name "new".
    QCOMPARE(exportAs(0, QStringLiteral("show"), {true, true}),
             (QStringList{"\"show\" file already exists, do you want to replace it?",
                          "Do you want to export the data to a show file?"}));
    QCOMPARE(page::takePrompt(), QStringLiteral("Export exception !"));
    QCOMPARE(exportAs(1, QStringLiteral("new"), {true}), QStringList{"Do you want to export the FX1 to new file?"});
    QCOMPARE(page::takePrompt(), QStringLiteral("Export exception !"));
    QVERIFY(comCon::INITEND);
    {
        auto yes = page::ModalAnswer::messageBox(true);
        // The delete through the link fails and keeps both rows.
        scenes->onDeleteIndex(scenes->listModel()->index(rows().indexOf(QStringLiteral("show.dr")), 0));
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Delete failed !"));
    QCOMPARE(rows(), (QStringList{"show.dr", "show.fx"}));

    QCOMPARE(effects.size(), 0);
    QCOMPARE(imports.size(), 0);
    // The console's files are untouched and nothing was added beside them. All five links on the
    // disk are still links, so none was replaced by a file.
    QCOMPARE(consoleFiles(), (QStringList{"show.dr", "show.fx"}));
    QCOMPARE(env.readFile(QStringLiteral("/Data/START/show.dr")), QByteArray("precious"));
    QCOMPARE(env.readFile(QStringLiteral("/Data/START/show.fx")), QByteArray("precious"));
    for (const char* link : {"linkdir", "outside.dr", "inside.fx", "dangling.dr", "A"})
        QVERIFY2(QFileInfo(env.path(QStringLiteral("/udisk/") + link)).isSymLink(), link);
}

// ------------------------------------------------------------ the chooser

void ScenesWindowsTest::chooserListsAndReports()
{
    env.makeDir(QStringLiteral("/udisk/Record"));
    env.makeDir(QStringLiteral("/udisk/music"));
    env.makeDir(QStringLiteral("/udisk/.hidden"));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/file.wav"), "x"));
    // A folder link to /Data sits among the real folders; the chooser does not list it.
    QVERIFY(QFile::link(env.path(QStringLiteral("/Data")), env.path(QStringLiteral("/udisk/linkdir"))));
    AddDirWindows chooser(session->get());
    QSignalSpy reported(&chooser, &AddDirWindows::sigDirListChanged);
    const QString top = env.path(QStringLiteral("/udisk"));
    // Each row as its text, with "+" appended when its check state is set.
    const auto rowsOf = [&chooser] {
        QStringList shown;
        for (int row = 0; row < chooser.model()->rowCount(); ++row) {
            const QModelIndex index = chooser.model()->index(row, 0);
            shown << index.data().toString() + (index.data(Qt::CheckStateRole).toBool() ? "+" : "");
        }
        return shown;
    };

    // A missing folder opens nothing.
    chooser.clear();
    chooser.PathInit(env.path(QStringLiteral("/nothing")));
    QVERIFY(comCon::INITEND);

    chooser.PathInit(top);
    chooser.show();
    // Showing the chooser shuts the input until it closes.
    QVERIFY(!comCon::INITEND);
    // Only the real folders are listed, music before Record, and Record comes checked. The hidden
    // folder, the link and the file are left out.
    QCOMPARE(rowsOf(), (QStringList{top + "/music", top + "/Record+"}));
    QCOMPARE(child<QToolButton>(&chooser, QStringLiteral("toolButton_OK"))->text(), QStringLiteral("OK"));
    // OK hides the chooser, opens the input and reports the checked folders once.
    child<QToolButton>(&chooser, QStringLiteral("toolButton_OK"))->click();
    QVERIFY(chooser.isHidden());
    QVERIFY(comCon::INITEND);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).toStringList(), QStringList{top + "/Record"});

    // Checked by a tap on its row, then OK.
    chooser.PathInit(top);
    chooser.show();
    QCoreApplication::processEvents();
    auto* list = child<QListView>(&chooser, QStringLiteral("listView"));
    // Laying out the items now makes visualRect give the row's real place before the tap.
    list->doItemsLayout();
    touch::tap(list->viewport(), list->visualRect(chooser.model()->index(0, 0)).center());
    QCOMPARE(rowsOf(), (QStringList{top + "/music+", top + "/Record+"}));
    child<QToolButton>(&chooser, QStringLiteral("toolButton_OK"))->click();
    // The report keeps Record ahead of the newly checked music.
    QCOMPARE(reported.at(1).at(0).toStringList(), (QStringList{top + "/Record", top + "/music"}));

    // Unchecked, then a tap outside the panel: nothing is reported, and the
    // same folder again shows what was committed.
    chooser.PathInit(top);
    chooser.show();
    // Unchecking music and then tapping at (10, 10), outside the panel, closes the chooser with no
    // report. Opening the same folder again shows the last committed checks, music included.
    touch::tap(list->viewport(), list->visualRect(chooser.model()->index(0, 0)).center());
    QCOMPARE(rowsOf(), (QStringList{top + "/music", top + "/Record+"}));
    touch::tap(&chooser, QPoint(10, 10));
    QVERIFY(chooser.isHidden());
    QVERIFY(comCon::INITEND);
    QCOMPARE(reported.size(), 2);
    chooser.PathInit(top);
    QCOMPARE(rowsOf(), (QStringList{top + "/music+", top + "/Record+"}));
    // A tap on the panel is no tap outside.
    chooser.show();
    // The panel's centre is inside it, so the chooser stays up with the input shut. The flag is
    // opened by hand because no close comes.
    touch::tap(&chooser, chooser.rect().center());
    QVERIFY(chooser.isVisible());
    QVERIFY(!comCon::INITEND);
    comCon::INITEND = true;
}

void ScenesWindowsTest::chooserAddsFolders()
{
    env.makeDir(QStringLiteral("/udisk/Record"));
    AddDirWindows chooser(session->get());
    QSignalSpy reported(&chooser, &AddDirWindows::sigDirListChanged);
    const QString top = env.path(QStringLiteral("/udisk"));
    chooser.clear();
    chooser.PathInit(top);
    chooser.show();

    QString title;
    {
        // The add button asks for a name with the title " New folder", creates the folder at the
        // top, and appends it as the last row, checked and current.
        auto typed = page::ModalAnswer::keyboardOk(QStringLiteral("Live"), nullptr, &title);
        child<QToolButton>(&chooser, QStringLiteral("toolButton_add"))->click();
        QVERIFY(typed->answered());
    }
    QCOMPARE(title, QStringLiteral(" New folder"));
    QVERIFY(QFileInfo(top + "/Live").isDir());
    const int last = chooser.model()->rowCount() - 1;
    QCOMPARE(chooser.model()->index(last, 0).data().toString(), top + "/Live");
    QVERIFY(chooser.model()->index(last, 0).data(Qt::CheckStateRole).toBool());
    QCOMPARE(child<QListView>(&chooser, QStringLiteral("listView"))->currentIndex().row(), last);

    // A name taken: said for 2 s, then the keyboard again with that name.
    QString shownAgain;
    {
        auto first = page::ModalAnswer::keyboardOk(QStringLiteral("Record"));
        std::unique_ptr<page::ModalAnswer> second;
        QTimer next;
        next.setInterval(0);
        // The second keyboard answer is armed only after the first has been used, since the same
        // keyboard opens twice inside one click. The cancel ends the loop, and it records the name
        // the keyboard reopened with.
        connect(&next, &QTimer::timeout, this, [&] {
            if (first->answered() && !second)
                second = page::ModalAnswer::keyboardCancel(&shownAgain);
        });
        next.start();
        child<QToolButton>(&chooser, QStringLiteral("toolButton_add"))->click();
        QVERIFY(second && second->answered());
    }
    QCOMPARE(shownAgain, QStringLiteral("Record"));

    // Names that would leave the disk's top are refused.
    {
        // "../Data" would create a folder beside /udisk in the private root. It is refused with a
        // prompt, nothing is created, and no row is added.
        auto typed = page::ModalAnswer::keyboardOk(QStringLiteral("../Data"));
        child<QToolButton>(&chooser, QStringLiteral("toolButton_add"))->click();
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Creation failed !"));
    QVERIFY(!QFile::exists(env.path(QStringLiteral("/Data/Data"))));
    QCOMPARE(chooser.model()->rowCount(), last + 1);

    child<QToolButton>(&chooser, QStringLiteral("toolButton_OK"))->click();
    // OK reports Record, then the added Live.
    QCOMPARE(reported.at(0).at(0).toStringList(), (QStringList{top + "/Record", top + "/Live"}));
}

// ------------------------------------------------------------ pictures

void ScenesWindowsTest::gallery()
{
    // Names of several lengths and scripts, and mode 4 as the loaded mode, so the pictures show
    // long titles, non-ASCII text and a lit tile.
    for (const auto& name : {std::pair<int, const char*>{1, "Opening"}, {2, "Band 礼拜"}, {4, "Interval"},
                             {7, "A name far too long to fit on one tile"}})
        comCon::setSceneName(name.first, QString::fromUtf8(name.second));
    scenes->CreateTableData();
    comCon::LoadMode = 4;
    env.makeDir(QStringLiteral("/udisk/Shows"));
    for (const char* file : {"Sunday.dr", "Reverb hall.fx", "Band.DR"})
        QVERIFY(env.writeFile(QStringLiteral("/udisk/") + file, "x"));
    comCon::UDiskMount = 1;
    scenes->Hotplug(3);
    showScenes();

    const auto shoot = [this](const QString& name, bool disk, const std::function<void()>& more) {
        // For each language the page is set up again: init, then the source switch only when the
        // face shown differs from the one wanted. disk true with the modes showing gives true !=
        // false, so it switches. Then tile 2 is selected and the shot's own steps run.
        return gallery::shootInLanguages(scenes, name, [this, disk, more] {
            scenes->init();
            if (disk != !scenes->showsModes())
                scenes->on_pushButton_Source_clicked();
            selectTile(2);
            more();
        });
    };
    QVERIFY(shoot(QStringLiteral("scenes_modes"), false, [] {}));
    QVERIFY(shoot(QStringLiteral("scenes_disk"), true, [this] { selectFile(QStringLiteral("Sunday.dr")); }));
    QVERIFY(shoot(QStringLiteral("scenes_export_choice"), true, [this] {
        // Each language taps the save button again, so the selector from the previous language is
        // hidden and the input opened first; otherwise the tap would be ignored.
        scenes->selector()->hide();
        comCon::INITEND = true;
        touch::tap(child<QToolButton>(scenes, QStringLiteral("SaveMode")));
    }));
    // The last shot leaves the selector up with the input shut, so both are reset before the
    // chooser's pictures.
    scenes->selector()->hide();
    comCon::INITEND = true;

    env.makeDir(QStringLiteral("/udisk/Record"));
    AddDirWindows chooser(session->get());
    QVERIFY(gallery::shootInLanguages(&chooser, QStringLiteral("scan_folder_chooser"), [this, &chooser] {
        chooser.clear();
        chooser.PathInit(env.path(QStringLiteral("/udisk")));
    }));
    // The chooser's pictures leave it shown with the input shut; the flag is opened again for any
    // later code.
    comCon::INITEND = true;
}

QTEST_MAIN(ScenesWindowsTest)
#include "test_sceneswindows.moc"
