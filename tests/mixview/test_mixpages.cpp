// The meter bridge, DCA and matrix pages inside one real main window: the
// bridge's bars, touch grid and selection; the DCA grid's looks, presses,
// slides and clears; the matrix sources, strips and meters; what a page does
// before its first selection; hostile echoes; and pictures of the three pages
// in three languages.

#include "touch.h"

#include "gallery.h"
#include "image_notation.h"
#include "mixer_snapshot.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_meters.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "mixview/dcawindows.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "widgets/button_styles.h"
#include "widgets/dlevelbarview.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"
#include "widgets/virtualkeyboardqml.h"

#include <QGroupBox>
#include <QScopeGuard>
#include <QStyleOptionGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// The strips drawn with a two-sided bar, by ChannelIndex: the rows below show 16 as the digital
// strip, 17 and 18 as ST1 and ST2, 19 and 20 as FX1 and FX2, and 33 as MAIN. The tests expect
// these bars to be 20 px wide and to carry a right level; every other bar is 12 px wide with a
// right level of 0.
constexpr int kStereoStrips[] = {16, 17, 18, 19, 20, 33};

// A linear scan of the six entries. Any other index counts as mono, including a negative one or
// one past the bridge.
bool isStereoStrip(int ch)
{
    for (int stereo : kStereoStrips)
        if (stereo == ch)
            return true;
    return false;
}

// A lookup of a named descendant of the given type. It returns null when nothing matches, so a
// wrong object name shows up as a null pointer in the caller.
template <class Widget = QWidget>
Widget* child(QObject* page, const QString& name)
{
    return page->findChild<Widget*>(name);
}

// The bytes of the image that differ from `before`, as "@offset=xx".
QStringList changedBytes(const MixerSnapshot& before)
{
    // Compares byte for byte over the length of the new image, so the image must not shrink
    // between the two snapshots.
    const MixerSnapshot after = MixerSnapshot::take();
    QStringList changed;
    // The offset is decimal and the byte is two lowercase hex digits padded with zero. A byte set
    // to 127 at offset 17362 gives "@17362=7f". An empty list means the image did not change.
    for (int offset = 0; offset < after.image.size(); ++offset) {
        if (after.image.at(offset) != before.image.at(offset))
            changed << QStringLiteral("@%1=%2").arg(offset).arg(quint8(after.image.at(offset)), 2, 16, QLatin1Char('0'));
    }
    return changed;
}

// A switch button's look in a word: "on", "off", "muted", "pfl" or "taken";
// a taken button must be disabled and every other one enabled.
QString lookOf(const QToolButton* button)
{
    // The look is read back only by exact comparison with the five named style sheets. Any other
    // sheet, such as the one the form loads, reads as "?".
    const QString sheet = button->styleSheet();
    QString look = QStringLiteral("?");
    if (sheet == QLatin1String(comCon::StyleOn))
        look = QStringLiteral("on");
    else if (sheet == QLatin1String(comCon::StyleOff))
        look = QStringLiteral("off");
    else if (sheet == QLatin1String(comCon::StyleMuted))
        look = QStringLiteral("muted");
    else if (sheet == QLatin1String(comCon::StylePfl))
        look = QStringLiteral("pfl");
    else if (sheet == QLatin1String(comCon::StyleTaken))
        look = QStringLiteral("taken");
    // The enabled state is added only when it breaks the rule. An enabled taken button reads
    // "taken enabled" and a disabled on button reads "on disabled", so comparing against the plain
    // word also checks the enabled state.
    if (button->isEnabled() == (look == QLatin1String("taken")))
        look += button->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled");
    return look;
}

// The DCA grid in short: every button that is not plainly off, as
// "index:look", in ChannelIndex order.
QString gridOf(const DcaWindows* page)
{
    QStringList shown;
    // Covers ChannelIndex 0 to 81, one grid button each. A disabled off button reads "off
    // disabled" and is therefore listed.
    for (int ch = 0; ch < 82; ++ch) {
        const QString look = lookOf(page->findButton(ch));
        if (look != QLatin1String("off"))
            shown << QStringLiteral("%1:%2").arg(ch).arg(look);
    }
    return shown.join(QLatin1Char(' '));
}

// The matrix sources in short, as "AUX n:look" for those not plainly off.
QString sourcesOf(const MatrixWindows* page)
{
    QStringList shown;
    // Sources count from 0 here but print from 1, so source 4 is listed as "AUX5".
    for (int source = 0; source < 12; ++source) {
        const QString look = lookOf(page->sourceButton(source));
        if (look != QLatin1String("off"))
            shown << QStringLiteral("AUX%1:%2").arg(source + 1).arg(look);
    }
    return shown.join(QLatin1Char(' '));
}

QString frameLook(QWidget* frame)
{
    if (frame->styleSheet() == QLatin1String(PageStyle::StripFrameSelected))
        return QStringLiteral("selected");
    if (frame->styleSheet() == QLatin1String(PageStyle::StripFrameUnselected))
        return QStringLiteral("unselected");
    // Any sheet other than the two strip sheets, such as the form's own, counts as "form".
    return QStringLiteral("form");
}

// The strips whose frame carries the selected look, 1-based.
QString selectedFrames(QObject* page, const QString& stem)
{
    QStringList selected;
    // Checks the eight frames stem1 to stem8. An empty result means no frame carries the selected
    // look.
    for (int n = 1; n <= 8; ++n) {
        if (frameLook(child(page, stem + QString::number(n))) == QLatin1String("selected"))
            selected << QString::number(n);
    }
    return selected.join(QLatin1Char(' '));
}

} // namespace

// Every test runs against the one main window that initTestCase builds. The three page pointers
// are looked up once and stay valid until cleanupTestCase drops the session.
class MixPagesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once, before the first test function.
    void initTestCase();
    // QtTest runs this before each test function, including before each data row.
    void init();
    void cleanupTestCase();

    // Meter bridge.
    void barsFollowTheLevels();
    void stripsAndCaptions_data();
    void stripsAndCaptions();
    void groupTitlesShowWhole_data();
    void groupTitlesShowWhole();
    void touchMarksTheStripUnderTheFinger_data();
    void touchMarksTheStripUnderTheFinger();
    void releaseSelectsTheMarkedChannelOnce();
    void enteringThePageMarksTheCurrentChannel();

    // DCA page.
    void selectingADcaShowsItsMembers();
    void gridPressWritesAndAnnounces_data();
    void gridPressWritesAndAnnounces();
    void slideToggglesEveryFreeChannelItCrosses_data();
    void slideToggglesEveryFreeChannelItCrosses();
    void clearAsksThenEmptiesOneTab_data();
    void clearAsksThenEmptiesOneTab();
    void refreshesDrawTheCurrentDca_data();
    void refreshesDrawTheCurrentDca();
    void assignmentsOfOtherDcasShowAtOnce();
    void dcaStripsTapMuteAndReadouts();

    // Matrix page.
    void sourcePressWritesAndAnnounces();
    void sourcesOfTheShownMatrix_data();
    void sourcesOfTheShownMatrix();
    void aReleasedSourceIsFreeAgain();
    void matrixStripsTapMutePflAndReadouts();
    void matrixMetersShowTheLeftLevel();

    // Both.
    void renameAsksTheKeyboard_data();
    void renameAsksTheKeyboard();
    void anEmptiedNameBringsTheDefaultBack_data();
    void anEmptiedNameBringsTheDefaultBack();
    void nothingIsEditedBeforeTheFirstSelection();
    void strayAssignmentsAndSourcesChangeNothing_data();
    void strayAssignmentsAndSourcesChangeNothing();
    void hostileEchoesLeaveTheImage_data();
    void hostileEchoesLeaveTheImage();
    void gallery();

private:
    // Brings a DCA or a matrix to the front as the control core's echo of
    // its selection does.
    void select(unionCH ch);
    // Switches the main window to the level page and expands it, failing the calling test if the
    // page does not come to the front.
    void showLevelPage();
    // The centre of a caption in its parent's coordinates, which is the group box the touch
    // helpers press on.
    QPoint captionCentre(int ch) const;

    // Kept for the whole run, because the session is built from it.
    TestEnvironment env;
    // Owned here so that cleanupTestCase can destroy the window before QtTest shuts down.
    std::unique_ptr<window::Session> session;
    LevelWindows* level = nullptr;
    DcaWindows* dca = nullptr;
    MatrixWindows* matrix = nullptr;
};

void MixPagesTest::initTestCase()
{
    // Silences the debug and info output of the vevoro categories so the run log holds mainly test
    // output.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    session = std::make_unique<window::Session>(env);
    // Waits until the window is shown, since touch points, caption geometry and grabbed pixels all
    // rely on the laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(session->get()));
    // The logo covers the pages until a channel is selected.
    (*session)->showMainBackground(false);
    // The level page is found by object name; the DCA and matrix pages come from the window's
    // accessors.
    level = child<LevelWindows>(session->get(), QStringLiteral("page_Level"));
    dca = (*session)->dcaWindows();
    matrix = (*session)->matrixWindows();
    // A failed check in initTestCase stops the whole run, so no test starts with a null page.
    QVERIFY(level && dca && matrix);
    // Hooks the virtual keyboard to the main window before the rename tests tap a name button.
    VirtualKeyboardQml::init(session->get());
}

void MixPagesTest::init()
{
    // The logo is hidden again for each case as well as once at the start, so no case begins with
    // the pages covered.
    session->beginCase();
    (*session)->showMainBackground(false);
}

void MixPagesTest::cleanupTestCase()
{
    // Destroys the window while the application still exists.
    session.reset();
}

// Nothing goes out: the message is handed straight to the window's handler with the UI origin and
// a value of -1, so the page switches and redraws as it would on a real echo.
void MixPagesTest::select(unionCH ch)
{
    (*session)->onMessageHandle(PageEdit::uiOrigin(), message(CTL_SELECT_CH, ch, -1));
}

void MixPagesTest::showLevelPage()
{
    (*session)->ctlPageSwitch(MainWindow::TitleLevel);
    // Fails the calling test if the switch did not bring the level page to the front.
    QCOMPARE((*session)->visiblePage(), static_cast<QWidget*>(level));
    // Expands the bridge before any touch coordinates are used.
    level->showExpand();
}

QPoint MixPagesTest::captionCentre(int ch) const
{
    // Tests tap at this point, so the press lands on the caption's own column.
    return level->caption(ch)->geometry().center();
}

// ------------------------------------------------------------ meter bridge

void MixPagesTest::barsFollowTheLevels()
{
    // The console's scale: nothing below -70 dB, 0 dB at 70, full at +26.
    DLevelBarView* first = level->bar(0);
    // Points on the scale: -100 clamps to 0, -50 gives 5, 0 dB gives 70, +6 gives 86 and +26 gives
    // 100. The cast truncates any fraction the mapping returns.
    QCOMPARE(int(first->valueFromLevel(-100)), 0);
    QCOMPARE(int(first->valueFromLevel(-50)), 5);
    QCOMPARE(int(first->valueFromLevel(0)), 70);
    QCOMPARE(int(first->valueFromLevel(6)), 86);
    QCOMPARE(int(first->valueFromLevel(26)), 100);

    // Gives every strip its own pair of levels. Strip 17 gets left -17 and right -24; strip 60
    // gets left -10 and right -17, since 60 % 50 = 10.
    for (int ch = 0; ch < LevelWindows::kStrips; ++ch)
        comCon::AllLevel[ch] = LevelPair{-(ch % 50), -(ch % 50) - 7};
    // Copies the levels from AllLevel into the bars in one pass.
    level->updateLevel();
    for (int ch = 0; ch < LevelWindows::kStrips; ++ch) {
        // The left value always comes through, on mono and stereo strips alike.
        QCOMPARE(level->bar(ch)->leftLevel(), double(-(ch % 50)));
        // A mono bar takes its left value only.
        QCOMPARE(level->bar(ch)->rightLevel(), isStereoStrip(ch) ? double(-(ch % 50) - 7) : 0.0);
    }
    // The bars paint the boxes' colour around them themselves.
    QCOMPARE(level->bar(17)->grab().toImage().pixelColor(10, 25), QColor(39, 39, 39));
    // Channels beyond the bridge (matrices, DCAs) have no bar.
    QVERIFY(!level->bar(LevelWindows::kStrips));
    // A negative index also yields null rather than a bar.
    QVERIFY(!level->bar(-1));
}

void MixPagesTest::stripsAndCaptions_data()
{
    // Each row gives the ChannelIndex, the object names of the bar, the caption and the box, and
    // the caption in English and in simplified Chinese.
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("simplified");

    QTest::newRow("CH1") << 0 << "widget_level_CH1" << "label_CH1" << "groupBox_Input" << "CH1" << "通道1";
    QTest::newRow("CH16") << 15 << "widget_level_CH16" << "label_CH16" << "groupBox_Input" << "CH16" << "通道16";
    QTest::newRow("digital") << 16 << "widget_level_DIG" << "label_DIG" << "groupBox_Input" << "USB" << "数字";
    QTest::newRow("ST1") << 17 << "widget_level_ST1" << "label_ST1" << "groupBox_Input" << "ST1" << "立体声1";
    QTest::newRow("ST2") << 18 << "widget_level_ST2" << "label_ST2" << "groupBox_Input" << "ST2" << "立体声2";
    QTest::newRow("FX2") << 20 << "widget_level_EFF2" << "label_FX2" << "groupBox_FX" << "FX2" << "效果2";
    QTest::newRow("AUX12") << 32 << "widget_level_OUT12" << "label_AUX12" << "groupBox_Output" << "AUX12" << "辅助12";
    QTest::newRow("MAIN") << 33 << "widget_level_MIAN" << "label_MAIN" << "groupBox_Output" << "MAIN" << "主通道";
    // The expansion strips reuse the main captions (CH1, AUX8); only the parent box tells them
    // apart.
    QTest::newRow("EXA-CH1") << 34 << "widget_level_EXA_CH1" << "label_EXA_CH1" << "groupBox_EXA" << "CH1"
                             << "通道1";
    QTest::newRow("EXA-AUX8") << 57 << "widget_level_EXA_AUX8" << "label_EXA_AUX8" << "groupBox_EXA" << "AUX8"
                              << "辅助8";
    QTest::newRow("EXB-CH16") << 73 << "widget_level_EXB_CH16" << "label_EXB_CH16" << "groupBox_EXB" << "CH16"
                              << "通道16";
    QTest::newRow("EXB-AUX8") << 81 << "widget_level_EXB_AUX8" << "label_EXB_AUX8" << "groupBox_EXB" << "AUX8"
                              << "辅助8";
}

void MixPagesTest::stripsAndCaptions()
{
    QFETCH(int, ch);
    QFETCH(QString, bar);
    QFETCH(QString, caption);
    QFETCH(QString, box);
    QFETCH(QString, english);
    QFETCH(QString, simplified);

    // The accessor must return the same widget the form names.
    QCOMPARE(level->bar(ch), child<DLevelBarView>(level, bar));
    QCOMPARE(level->caption(ch), child<QLabel>(level, caption));
    QCOMPARE(level->bar(ch)->parentWidget(), child(level, box));
    // Centred under its caption.
    QCOMPARE(level->bar(ch)->geometry().center().x(), level->caption(ch)->geometry().center().x());
    // The width follows isStereoStrip, so the list above and the form must agree.
    QCOMPARE(level->bar(ch)->width(), isStereoStrip(ch) ? 20 : 12);

    // Captions are set by init, so each language change needs another init before the texts are
    // read.
    level->init();
    QCOMPARE(level->caption(ch)->text(), english);
    comCon::SysData.language = 1;
    level->init();
    QCOMPARE(level->caption(ch)->text(), simplified);
    // With language 1 the box titles and the page heading change as well as the captions.
    QCOMPARE(child<QGroupBox>(level, "groupBox_Input")->title(), QStringLiteral("输入通道"));
    QCOMPARE(child<QGroupBox>(level, "groupBox_EXB")->title(), QStringLiteral("接口箱B"));
    QCOMPARE(child<QLabel>(level, "label")->text(), QStringLiteral("  电平信号"));
    // A language the console does not have keeps the titles; the words
    // go empty, only the numbers stay.
    comCon::SysData.language = 7;
    level->init();
    QCOMPARE(child<QGroupBox>(level, "groupBox_Input")->title(), QStringLiteral("输入通道"));
    if (ch == 16)
        QCOMPARE(level->caption(ch)->text(), simplified);
    // Sets English back and reloads the captions so the following tests read English texts. This
    // step is reached only when every check above passes.
    comCon::SysData.language = 0;
    level->init();
}

void MixPagesTest::groupTitlesShowWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("simplified") << 1;
    QTest::newRow("traditional") << 2;
}

void MixPagesTest::groupTitlesShowWhole()
{
    QFETCH(int, language);
    // Only 0, 1 and 2 are tested; stripsAndCaptions covers a value outside them.
    comCon::SysData.language = quint8(language);
    // The guard restores English and reloads the captions even when a check below returns early.
    const auto restore = qScopeGuard([this] {
        comCon::SysData.language = 0;
        level->init();
    });
    // The page is shown and expanded first, so the boxes have their real sizes when the rectangles
    // are measured.
    showLevelPage();
    level->init();
    for (const char* name : {"groupBox_Input", "groupBox_FX", "groupBox_Output", "groupBox_EXA", "groupBox_EXB"}) {
        auto* box = child<QGroupBox>(level, name);
        // Builds the option from the box's own title, alignment and state, so the style computes
        // the same label rectangle it uses to draw the box.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The rectangle the style gives the title, in the box's coordinates.
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const QFontMetrics metrics(box->font());
        const QString where = QStringLiteral("%1: title at %2, %3, %4 x %5")
                                  .arg(QLatin1String(name))
                                  .arg(title.x())
                                  .arg(title.y())
                                  .arg(title.width())
                                  .arg(title.height());
        // The title is drawn centred in its place: a place inside the box
        // that holds the whole text shows it whole.
        QVERIFY2(box->rect().contains(title), qPrintable(where));
        // The label must be at least as wide and as tall as the title text in the box's font, or
        // the text would be cut.
        QVERIFY2(title.width() >= metrics.horizontalAdvance(box->title()), qPrintable(where));
        QVERIFY2(title.height() >= metrics.height(), qPrintable(where));
        // Above the first row of captions, at the left of the box's top edge.
        QCOMPARE(title.left(), 12);
        // The title must end above the first caption row, caption 0 being the first strip of the
        // input box.
        QVERIFY2(title.bottom() < level->caption(0)->y(), qPrintable(where));
    }
    // ST2 keeps the second row of the input box.
    QCOMPARE(level->caption(18)->parentWidget(), child<QWidget>(level, "groupBox_Input"));
    // This is the row edge the touch rows rely on: a press at y 95 reaches ST2, while y 94 still
    // lies on the first row.
    QCOMPARE(level->caption(18)->geometry().topLeft(), QPoint(5, 95));
}

void MixPagesTest::touchMarksTheStripUnderTheFinger_data()
{
    // Each row gives the box that is pressed, the press point in the box's coordinates, an
    // optional move target, and the strip expected to carry the mark.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("move");   // where the finger moves to at once; (0, 0): it stays
    QTest::addColumn<int>("marked");    // -1: the mark stays where it was

    // A default QPoint is (0, 0), which the test reads through isNull as "no move".
    const QPoint stays;
    // Output box: x 760 lands on AUX11 (31), x 830 on AUX12 and x 900 or 922 on MAIN (33). At 923
    // the press is past the last column and marks nothing.
    QTest::newRow("output 760: AUX11") << "groupBox_Output" << QPoint(760, 40) << stays << 31;
    QTest::newRow("output 830: AUX12") << "groupBox_Output" << QPoint(830, 40) << stays << 32;
    QTest::newRow("output 900: MAIN") << "groupBox_Output" << QPoint(900, 40) << stays << 33;
    QTest::newRow("output 922: MAIN") << "groupBox_Output" << QPoint(922, 40) << stays << 33;
    QTest::newRow("output 923: none") << "groupBox_Output" << QPoint(923, 40) << stays << -1;
    // FX box: 0 to 66 is FX1 and 67 to 133 is FX2, so the columns are 67 px wide; at 134 no column
    // is hit.
    QTest::newRow("FX 66: FX1") << "groupBox_FX" << QPoint(66, 40) << stays << 19;
    QTest::newRow("FX 67: FX2") << "groupBox_FX" << QPoint(67, 40) << stays << 20;
    QTest::newRow("FX 134: none") << "groupBox_FX" << QPoint(134, 40) << stays << -1;
    // The input box's first row ends before x 1152.
    QTest::newRow("input 1152: none") << "groupBox_Input" << QPoint(1152, 40) << stays << -1;
    // x 700 on row 2 lands on ST2 (18), and x 1100 at y 94 is still on row 1, on ST1 (17).
    QTest::newRow("input row 2: ST2") << "groupBox_Input" << QPoint(700, 95) << stays << 18;
    QTest::newRow("input row 1, 94: ST1") << "groupBox_Input" << QPoint(1100, 94) << stays << 17;
    // Expansion A row 1 has 16 columns of 64 px: 1023 / 64 gives column 15, and 34 + 15 = 49. At
    // 1024 the press is past the row.
    QTest::newRow("EXA row 1, 1023") << "groupBox_EXA" << QPoint(1023, 40) << stays << 49;
    QTest::newRow("EXA row 1, 1024: none") << "groupBox_EXA" << QPoint(1024, 40) << stays << -1;
    // Row 2 has 8 columns: 511 / 64 gives column 7, and 34 + 16 + 7 = 57. At 512 the press is past
    // the row.
    QTest::newRow("EXA row 2, 511") << "groupBox_EXA" << QPoint(511, 120) << stays << 57;
    QTest::newRow("EXA row 2, 512: none") << "groupBox_EXA" << QPoint(512, 120) << stays << -1;
    // Expansion B's row 2 starts at 58 + 16 = 74.
    QTest::newRow("EXB row 2, 0") << "groupBox_EXB" << QPoint(1, 120) << stays << 74;
    // The press at x 300 marks 34 + 300 / 64 = 38. A move to -63 still counts as column 0 (34),
    // while -64 is off the box and leaves 38 marked.
    QTest::newRow("slide to EXA -63: column 0") << "groupBox_EXA" << QPoint(300, 40) << QPoint(-63, 40) << 34;
    QTest::newRow("slide to EXA -64: none") << "groupBox_EXA" << QPoint(300, 40) << QPoint(-64, 40) << 38;
    // The press at x 10 is in column 0. The finger then moves to 5 + 64 * 9 = 581, which is column
    // 9, strip 9.
    QTest::newRow("slide along the inputs") << "groupBox_Input" << QPoint(10, 40) << QPoint(5 + 64 * 9, 40) << 9;
}

void MixPagesTest::touchMarksTheStripUnderTheFinger()
{
    QFETCH(QString, box);
    QFETCH(QPoint, press);
    QFETCH(QPoint, move);
    QFETCH(int, marked);

    showLevelPage();
    auto* group = child<QGroupBox>(level, box);
    // A strip of another box is marked before the finger lands.
    const int before = box == QLatin1String("groupBox_Input") ? 21 : 0;
    // The old mark lies in a different box from the one pressed: strip 21 for input presses, strip
    // 0 for all others.
    level->setSelectCH(before);

    touch::press(group, press);
    if (!move.isNull())
        touch::move(group, move);
    // When the row expects -1, the mark made before the press must remain.
    QCOMPARE(level->selectedChannel(), marked < 0 ? before : marked);
    // The marked caption carries the highlight sheet, and the caption it replaced loses its sheet.
    QCOMPARE(level->caption(level->selectedChannel())->styleSheet(), QStringLiteral("color: rgb(197, 115, 33);"));
    if (level->selectedChannel() != before)
        QCOMPARE(level->caption(before)->styleSheet(), QString());
    // Releases where the finger last was so the box sees a whole touch. What the release selects
    // is tested separately.
    touch::release(group, move.isNull() ? press : move);
}

void MixPagesTest::releaseSelectsTheMarkedChannelOnce()
{
    showLevelPage();
    // Makes input 3 (strip 2) the console's current channel, so a tap on it has nothing to select.
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 2));
    // The spy records the origin and the message of each outgoing send.
    QSignalSpy sent(level, &LevelWindows::sigDataChange);
    auto* inputs = child<QGroupBox>(level, "groupBox_Input");

    // A tap on strip 4 marks it on press and sends one selection on release.
    touch::tap(inputs, captionCentre(4));
    QCOMPARE(sent.count(), 1);
    const MessageCtl select = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(describe(select), QStringLiteral("13@1.4=-1"));
    QCOMPARE(describe(sent.at(0).at(0).value<SendType>()), QStringLiteral("SEND_UI"));

    // The same selection while the first is still pending: dropped.
    touch::tap(inputs, captionCentre(4));
    // The identical selection is still pending, so the second tap sends nothing.
    QCOMPARE(sent.count(), 1);

    // The channel that is current already: marked, nothing sent.
    comCon::removeMsg(select);
    touch::tap(inputs, captionCentre(2));
    QCOMPARE(level->selectedChannel(), 2);
    QCOMPARE(sent.count(), 1);

    // A press beyond the last column keeps the mark, and the release
    // selects the strip marked before.
    touch::tap(inputs, QPoint(1152, 40));
    QCOMPARE(sent.count(), 1);
    // With strip 7 marked, the same press past the last column selects strip 7 on release.
    level->setSelectCH(7);
    touch::tap(inputs, QPoint(1152, 40));
    QCOMPARE(sent.count(), 2);
    QCOMPARE(describe(sent.at(1).at(1).value<MessageCtl>()), QStringLiteral("13@1.7=-1"));

    // A release on expansion A selects only its own strips; one on
    // expansion B selects a marked expansion-A strip as well.
    // (The taps land where no strip is, so the mark stays.)
    level->setSelectCH(60);
    touch::tap(child<QGroupBox>(level, "groupBox_EXA"), QPoint(1100, 120));
    QCOMPARE(sent.count(), 2);
    // Strip 40 lies in expansion A's range (34 to 57), and a release in the expansion B box still
    // selects it.
    level->setSelectCH(40);
    touch::tap(child<QGroupBox>(level, "groupBox_EXB"), QPoint(1100, 120));
    QCOMPARE(sent.count(), 3);
    QCOMPARE(describe(sent.at(2).at(1).value<MessageCtl>()), QStringLiteral("13@160.6=-1"));
}

void MixPagesTest::enteringThePageMarksTheCurrentChannel()
{
    comCon::setCurrentCH(unionCH(CHANNEL_AUX, 4));
    // AUX 5 (number 4) maps to strip 25, which puts AUX1 at strip 21.
    level->init();
    QCOMPARE(level->selectedChannel(), 25);
    // A matrix or a DCA has no strip: the mark stays.
    comCon::setCurrentCH(unionCH(CHANNEL_MATRIX, 1));
    level->init();
    QCOMPARE(level->selectedChannel(), 25);
    // The last AUX of expansion B maps to 81, the bridge's last strip.
    comCon::setCurrentCH(unionCH(CHANNEL_SLAVE_B_AUX, 7));
    level->init();
    QCOMPARE(level->selectedChannel(), 81);
    // Moving the mark clears the highlight of the strip marked before.
    QCOMPARE(level->caption(25)->styleSheet(), QString());
}

// ------------------------------------------------------------------ DCA page

void MixPagesTest::selectingADcaShowsItsMembers()
{
    // Input 3 in DCA 2, input 5 in DCA 4, input 8 in DCA 12.
    ImageNotation::set("2.83=7f 4.85=7f 7.93=7f 91.0=be 91.1=7f 90.1=00");
    // Channel index 92 holds DCA 3's name, shown on toolButton_Name_3.
    comCon::setChannelName(92, QStringLiteral("Drums"));
    select(unionCH(CHANNEL_DCA, 0));
    // DCA 1 is left showing tab 2, so the next selection must bring tab_Main back to the front.
    dca->findChild<QTabWidget*>()->setCurrentIndex(2);

    select(unionCH(CHANNEL_DCA, 1));
    QCOMPARE((*session)->visiblePage(), static_cast<QWidget*>(dca));
    // DCAs sit at channel index 90 + n, so DCA 2 is 91 and DCA 12 is 101.
    QCOMPARE(dca->currentDca(), 91);
    // Input 3 belongs to the shown DCA and reads on. Inputs 5 and 8 belong to other DCAs and are
    // taken, that is, disabled.
    QCOMPARE(gridOf(dca), QStringLiteral("2:on 4:taken 7:taken"));
    QCOMPARE(selectedFrames(dca, "frame_DCA"), QStringLiteral("2"));
    QCOMPARE(frameLook(child(dca, "frame_DCA1")), QStringLiteral("unselected"));
    QCOMPARE(dca->findChild<QTabWidget*>()->currentWidget(), child(dca, "tab_Main"));
    // A fader byte of be (190) reads 0dB here and in the matrix test. The mute byte sits at record
    // offset 1, as the matrix mute test's recordOffset(88) + 1 shows.
    QCOMPARE(child<QLabel>(dca, "label_DCA2_V")->text(), QStringLiteral("0dB"));
    QCOMPARE(lookOf(child<QToolButton>(dca, "toolButton_MUTE2")), QStringLiteral("muted"));
    QCOMPARE(lookOf(child<QToolButton>(dca, "toolButton_MUTE1")), QStringLiteral("off"));
    QCOMPARE(child<QToolButton>(dca, "toolButton_Name_3")->text(), QStringLiteral("Drums"));
    // No name was set for DCA 8, so the default name is shown.
    QCOMPARE(child<QToolButton>(dca, "toolButton_Name_8")->text(), QStringLiteral("DCA8"));
    QCOMPARE(child<QToolButton>(dca, "toolButton_EXB_AUX3")->text(), QStringLiteral("EXB-AUX3"));
    QCOMPARE(child<QToolButton>(dca, "toolButton_SUB")->text(), QStringLiteral("DIG"));
    QCOMPARE(child<QToolButton>(dca, "toolButton_Clear_EXA")->text(), QStringLiteral("clear"));

    // DCA 12 has no strip: none is highlighted, and its grid is edited.
    select(unionCH(CHANNEL_DCA, 11));
    QCOMPARE(dca->currentDca(), 101);
    QCOMPARE(gridOf(dca), QStringLiteral("2:taken 4:taken 7:on"));
    QCOMPARE(selectedFrames(dca, "frame_DCA"), QString());
}

void MixPagesTest::gridPressWritesAndAnnounces_data()
{
    // dcaNumber counts from 0, and "written" lists the changed bytes in changedBytes' notation.
    QTest::addColumn<int>("dcaNumber");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QString>("grid");

    // Pressing a free member writes 7f at once. Offset 31186 is EXA-CH1's flag for DCA 1.
    QTest::newRow("EXA-CH1 joins DCA 1") << 0 << "" << "toolButton_EXA_CH1" << QStringList{"@31186=7f"}
                                         << "115@160.0>11.0=0" << "34:on";
    // An existing member is pressed, so its flag is written back to 00 and the grid ends up empty.
    QTest::newRow("CH3 leaves DCA 1") << 0 << "2.82=7f" << "toolButton_CH3" << QStringList{"@17362=00"}
                                      << "115@1.2>11.0=0" << "";
    // CH6 stays in DCA 1 (5.82), so it shows as taken while DCA 16 is current.
    QTest::newRow("MAIN joins DCA 16") << 15 << "5.82=7f" << "toolButton_MAIN" << QStringList{"@30769=7f"}
                                       << "115@10.0>11.15=0" << "5:taken 33:on";
    QTest::newRow("EXB-AUX8 joins DCA 8") << 7 << "" << "toolButton_EXB_AUX8" << QStringList{"@51497=7f"}
                                          << "115@163.7>11.7=0" << "81:on";
}

void MixPagesTest::gridPressWritesAndAnnounces()
{
    QFETCH(int, dcaNumber);
    QFETCH(QString, members);
    QFETCH(QString, button);
    QFETCH(QStringList, written);
    QFETCH(QString, announced);
    QFETCH(QString, grid);

    // The members are written before the selection, so the selection's redraw picks them up.
    ImageNotation::set(members);
    select(unionCH(CHANNEL_DCA, static_cast<unsigned char>(dcaNumber)));
    // Held delivery keeps the announced messages until deliver() hands them to the page.
    page::FakeEcho echo(dca, page::FakeEcho::Delivery::Held);
    auto* pressed = child<QToolButton>(dca, button);
    auto* tabs = dca->findChild<QTabWidget*>();
    // Grid buttons sit two levels below their tab page; that tab is shown so the button can be
    // tapped.
    tabs->setCurrentWidget(pressed->parentWidget()->parentWidget());
    const QString lookBefore = lookOf(pressed);
    const MixerSnapshot before = MixerSnapshot::take();

    touch::tap(pressed);
    // The image is written on the press itself, before any echo arrives.
    QCOMPARE(changedBytes(before), written);
    QCOMPARE(describe(echo.sent), QStringList{announced});
    QCOMPARE(describe(echo.origins.value(0)), QStringLiteral("SEND_UI"));
    // The look follows the echo, not the press.
    QCOMPARE(lookOf(pressed), lookBefore);
    echo.deliver();
    // Only once the echo is delivered does the grid show the change.
    QCOMPARE(gridOf(dca), grid);
}

void MixPagesTest::slideToggglesEveryFreeChannelItCrosses_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("announced");

    // A slide from CH1 to CH3 toggles each channel it crosses into DCA 1, one message per channel.
    QTest::newRow("three free") << "" << QStringList{"115@1.0>11.0=0", "115@1.1>11.0=0", "115@1.2>11.0=0"};
    // CH2 belongs to DCA 5 and is taken, so the slide skips it.
    QTest::newRow("CH2 in DCA 5") << "1.86=7f" << QStringList{"115@1.0>11.0=0", "115@1.2>11.0=0"};
}

void MixPagesTest::slideToggglesEveryFreeChannelItCrosses()
{
    QFETCH(QString, members);
    QFETCH(QStringList, announced);

    ImageNotation::set(members);
    select(unionCH(CHANNEL_DCA, 0));
    page::FakeEcho echo(dca);
    auto* first = child<QToolButton>(dca, "toolButton_CH1");
    auto* last = child<QToolButton>(dca, "toolButton_CH3");
    const QPoint from = first->rect().center();
    // CH3's centre is mapped into CH1's coordinates, because every event of the drag goes to the
    // button first pressed.
    const QPoint to = first->mapFromGlobal(last->mapToGlobal(last->rect().center()));

    touch::press(first, from);
    touch::drag(first, from, to);
    touch::release(first, to);
    QCOMPARE(describe(echo.sent), announced);
    // CH1 and CH3 end up in DCA 1. CH2 joins only when it was free, that is, when three messages
    // were announced.
    QCOMPARE(comCon::record(0).dca[0], quint8(127));
    QCOMPARE(comCon::record(1).dca[0], quint8(announced.size() == 3 ? 127 : 0));
    QCOMPARE(comCon::record(2).dca[0], quint8(127));
}

void MixPagesTest::clearAsksThenEmptiesOneTab_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    // first and last are inclusive. The "no" row uses 0 to -1, so no cleared byte is expected.
    QTest::addColumn<int>("first");   // the records cleared
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("announced");

    QTest::newRow("main") << "toolButton_Clear" << true << 0 << 33 << QStringList{"116@11.2=-1"};
    QTest::newRow("expansion A") << "toolButton_Clear_EXA" << true << 34 << 57 << QStringList{"117@11.2=-1"};
    QTest::newRow("expansion B") << "toolButton_Clear_EXB" << true << 58 << 81 << QStringList{"118@11.2=-1"};
    QTest::newRow("no") << "toolButton_Clear_EXA" << false << 0 << -1 << QStringList();
}

void MixPagesTest::clearAsksThenEmptiesOneTab()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, announced);

    // Every channel in DCA 3.
    for (int ch = 0; ch < 82; ++ch)
        comCon::record(ch).dca[2] = 127;
    select(unionCH(CHANNEL_DCA, 2));
    page::FakeEcho echo(dca);
    auto* clear = child<QToolButton>(dca, button);
    // Shows the tab that holds the chosen clear button.
    dca->findChild<QTabWidget*>()->setCurrentWidget(clear->parentWidget()->parentWidget());
    const MixerSnapshot before = MixerSnapshot::take();
    QString question;
    // The prepared answer also records the question the box asked.
    const auto answer = page::ModalAnswer::messageBox(yes, &question);

    touch::tap(clear);
    // The box must have been shown and answered, whether the answer was yes or no.
    QVERIFY(answer->answered());
    QCOMPARE(question, QStringLiteral("Are you sure clear DCA3?"));
    QVERIFY(comCon::INITEND);
    QStringList cleared;
    for (int ch = first; ch <= last; ++ch)
        cleared << QStringLiteral("@%1=00").arg(comCon::recordOffset(ch) + 84);
    QCOMPARE(changedBytes(before), cleared);
    QCOMPARE(describe(echo.sent), announced);
    if (yes) {
        // Echoed: the cleared tab's buttons are off, the others still on.
        QCOMPARE(lookOf(dca->findButton(first)), QStringLiteral("off"));
        QCOMPARE(lookOf(dca->findButton(last)), QStringLiteral("off"));
        // A button on another tab stays on: EXA-CH1 (34) after a main clear, CH1 (0) after the
        // other clears.
        QCOMPARE(lookOf(dca->findButton(first == 0 ? 34 : 0)), QStringLiteral("on"));
    }
}

void MixPagesTest::refreshesDrawTheCurrentDca_data()
{
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("dcaNumber");
    QTest::addColumn<int>("value");

    // A clear of the shown DCA 2, an expansion A clear of DCA 5, and a whole-DCA change of DCA 7.
    QTest::newRow("clear of the current DCA") << int(CTL_DCA_CLEAR) << 1 << -1;
    QTest::newRow("expansion-A clear of DCA 5") << int(CTL_DCA_CLEAR_EXA) << 4 << -1;
    QTest::newRow("DCA 7 changed as a whole") << int(CTL_DCA_ASSIGN) << 6 << 1000;
}

void MixPagesTest::refreshesDrawTheCurrentDca()
{
    QFETCH(int, ctl);
    QFETCH(int, dcaNumber);
    QFETCH(int, value);

    // Input 3 in DCA 2 (current), input 8 in DCA 12, EXA-CH2 in DCA 5.
    ImageNotation::set("2.83=7f 7.93=7f 35.86=7f");
    select(unionCH(CHANNEL_DCA, 1));
    QCOMPARE(gridOf(dca), QStringLiteral("2:on 7:taken 35:taken"));
    // Meanwhile input 3 left, input 4 joined and EXA-CH2 left DCA 5.
    ImageNotation::set("2.83=00 3.83=7f 35.86=00");

    // The message concerns another DCA, yet the page redraws the shown DCA 2 in full from the
    // image.
    dca->onHandleUI(message(ctl, unionCH(CHANNEL_DCA, static_cast<unsigned char>(dcaNumber)), value));
    QCOMPARE(dca->currentDca(), 91);
    // Input 4 now reads on, input 8 is still taken by DCA 12, and EXA-CH2 is gone.
    QCOMPARE(gridOf(dca), QStringLiteral("3:on 7:taken"));
    // A refresh does not move the strip selection.
    QCOMPARE(selectedFrames(dca, "frame_DCA"), QStringLiteral("2"));
}

void MixPagesTest::assignmentsOfOtherDcasShowAtOnce()
{
    select(unionCH(CHANNEL_DCA, 0));
    // A peer puts CH5 into DCA 3, then takes it out again.
    ImageNotation::set("4.84=7f");
    // The message names CH5 and DCA 3, while the look is taken from the image byte set just
    // before.
    dca->onHandleUI(message(CTL_DCA_ASSIGN, unionCH(CHANNEL_INPUT, 4), 0, unionCH(CHANNEL_DCA, 2)));
    QCOMPARE(gridOf(dca), QStringLiteral("4:taken"));
    ImageNotation::set("4.84=00");
    // The same message after the byte is cleared makes CH5 free again, so the look follows the
    // image, not the message.
    dca->onHandleUI(message(CTL_DCA_ASSIGN, unionCH(CHANNEL_INPUT, 4), 0, unionCH(CHANNEL_DCA, 2)));
    QCOMPARE(gridOf(dca), QString());
    // One into the current DCA.
    ImageNotation::set("50.82=7f");
    dca->onHandleUI(message(CTL_DCA_ASSIGN, unionCH(CHANNEL_SLAVE_A_AUX, 0), 0, unionCH(CHANNEL_DCA, 0)));
    QCOMPARE(gridOf(dca), QStringLiteral("50:on"));
}

void MixPagesTest::dcaStripsTapMuteAndReadouts()
{
    select(unionCH(CHANNEL_DCA, 0));
    page::FakeEcho echo(dca, page::FakeEcho::Delivery::Held);

    // The strip of the page's DCA: nothing; another strip: a selection,
    // shown only when it is echoed.
    touch::tap(child(dca, "frame_DCA1"), QPoint(5, 170));
    QVERIFY(echo.sent.isEmpty());
    touch::tap(child(dca, "frame_DCA3"), QPoint(5, 170));
    QCOMPARE(describe(echo.sent), QStringList{"13@11.2=-1"});
    // Until the echo is delivered, the old frame keeps the selected look.
    QCOMPARE(selectedFrames(dca, "frame_DCA"), QStringLiteral("1"));
    echo.deliver();
    QCOMPARE(selectedFrames(dca, "frame_DCA"), QStringLiteral("3"));
    // Forgets the selection message so the mute check below sees only its own message.
    echo.clear();

    // Mute of a strip that is not the current DCA.
    const MixerSnapshot before = MixerSnapshot::take();
    // The mute byte is written on the tap, while the button keeps its look until the echo.
    touch::tap(child(dca, "toolButton_MUTE4"));
    QCOMPARE(changedBytes(before), QStringList{"@56593=7f"});
    QCOMPARE(describe(echo.sent), QStringList{"54@11.3=-1"});
    QCOMPARE(lookOf(child<QToolButton>(dca, "toolButton_MUTE4")), QStringLiteral("off"));
    echo.deliver();
    QCOMPARE(lookOf(child<QToolButton>(dca, "toolButton_MUTE4")), QStringLiteral("muted"));
    // The DCA selected above (DCA 3, index 92) is still current; muting another strip does not
    // change it.
    QCOMPARE(dca->currentDca(), 92);

    // Any fader message reloads all eight readouts.
    for (int num = 0; num < 8; ++num)
        comCon::record(90 + num).fader = static_cast<unsigned char>(num == 5 ? 190 : 250);
    // The message names input 1, yet all eight readouts reload.
    dca->onHandleUI(message(CTL_FADER, unionCH(CHANNEL_INPUT, 0), 0));
    QCOMPARE(child<QLabel>(dca, "label_DCA6_V")->text(), QStringLiteral("0dB"));
    QCOMPARE(child<QLabel>(dca, "label_DCA1_V")->text(), QStringLiteral("+10.0dB"));
}

// --------------------------------------------------------------- matrix page

void MixPagesTest::sourcePressWritesAndAnnounces()
{
    // Selecting matrix 3 brings the matrix page to the front.
    select(unionCH(CHANNEL_MATRIX, 2));
    QCOMPARE((*session)->visiblePage(), static_cast<QWidget*>(matrix));
    page::FakeEcho echo(matrix, page::FakeEcho::Delivery::Held);
    // btn_Output5 is source 4, that is, AUX5.
    auto* aux5 = child<QToolButton>(matrix, "btn_Output5");
    MixerSnapshot before = MixerSnapshot::take();

    touch::tap(aux5);
    QCOMPARE(changedBytes(before), QStringList{"@53118=7f"});
    QCOMPARE(describe(echo.sent), QStringList{"99@6.2>5.4=0"});
    // The byte is written at once, while the look waits for the echo.
    QCOMPARE(lookOf(aux5), QStringLiteral("off"));
    echo.deliver();
    QCOMPARE(lookOf(aux5), QStringLiteral("on"));

    echo.clear();
    // A new snapshot, so that only the second tap's change, the release of the source, is
    // reported.
    before = MixerSnapshot::take();
    touch::tap(aux5);
    QCOMPARE(changedBytes(before), QStringList{"@53118=00"});
    echo.deliver();
    QCOMPARE(lookOf(aux5), QStringLiteral("off"));
}

void MixPagesTest::sourcesOfTheShownMatrix_data()
{
    // Image bytes 410 + n of a matrix record hold source AUX n+1: "82.411" means matrix 1 takes
    // AUX2.
    QTest::addColumn<QString>("sources");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("looks");

    // Matrix 1 takes AUX2, matrix 3 AUX5.
    QTest::newRow("matrix 3") << "82.411=7f 84.414=7f" << 2 << "AUX2:taken AUX5:on";
    QTest::newRow("matrix 1") << "82.411=7f 84.414=7f" << 0 << "AUX2:on AUX5:taken";
    // Matrix 8 holds neither source, so both read as taken.
    QTest::newRow("matrix 8, both taken") << "82.411=7f 84.414=7f" << 7 << "AUX2:taken AUX5:taken";
    // One bus given to matrices 1 and 6 by a file: the later one holds it.
    QTest::newRow("twice, matrix 1 shown") << "82.413=7f 87.413=7f" << 0 << "AUX4:taken";
    // With matrix 6 shown, the bus it holds reads on.
    QTest::newRow("twice, matrix 6 shown") << "82.413=7f 87.413=7f" << 5 << "AUX4:on";
}

void MixPagesTest::sourcesOfTheShownMatrix()
{
    QFETCH(QString, sources);
    QFETCH(int, shown);
    QFETCH(QString, looks);

    ImageNotation::set(sources);
    select(unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(shown)));
    QCOMPARE(sourcesOf(matrix), looks);
    // The frame of the shown matrix carries the selected look; frames count from 1.
    QCOMPARE(selectedFrames(matrix, "frame_Matrix"), QString::number(shown + 1));
}

void MixPagesTest::aReleasedSourceIsFreeAgain()
{
    ImageNotation::set("82.411=7f");
    select(unionCH(CHANNEL_MATRIX, 2));
    // AUX2 is held by matrix 1, so while matrix 3 is shown it reads taken.
    QCOMPARE(sourcesOf(matrix), QStringLiteral("AUX2:taken"));

    // Matrix 1 gives AUX2 up (a peer, say), then takes it back.
    ImageNotation::set("82.411=00");
    // The message only triggers a redraw; AUX2 reads free because its byte is now 00.
    matrix->onHandleUI(message(CTL_MATRIX_SOURCE, unionCH(CHANNEL_MATRIX, 0), 0, unionCH(CHANNEL_AUX, 1)));
    QCOMPARE(sourcesOf(matrix), QString());
    ImageNotation::set("82.411=7f");
    matrix->onHandleUI(message(CTL_MATRIX_SOURCE, unionCH(CHANNEL_MATRIX, 0), 0, unionCH(CHANNEL_AUX, 1)));
    QCOMPARE(sourcesOf(matrix), QStringLiteral("AUX2:taken"));
}

void MixPagesTest::matrixStripsTapMutePflAndReadouts()
{
    // Sets matrix 5's fader to 190, matrix 1's fader to 0, matrix 2's mute and matrix 6's PFL.
    ImageNotation::set("86.0=be 82.0=00 83.1=7f 87.2=7f");
    // Channel index 85 is matrix 4's name; matrices sit at 81 + n.
    comCon::setChannelName(85, QStringLiteral("Stage"));
    select(unionCH(CHANNEL_MATRIX, 2));
    QCOMPARE(child<QLabel>(matrix, "label_Matrix5_V")->text(), QStringLiteral("0dB"));
    QCOMPARE(lookOf(child<QToolButton>(matrix, "toolButton_MUTE_2")), QStringLiteral("muted"));
    QCOMPARE(lookOf(child<QToolButton>(matrix, "toolButton_PFL_6")), QStringLiteral("pfl"));
    QCOMPARE(lookOf(child<QToolButton>(matrix, "toolButton_PFL_1")), QStringLiteral("off"));
    QCOMPARE(child<QToolButton>(matrix, "toolButton_Name_4")->text(), QStringLiteral("Stage"));
    QCOMPARE(child<QToolButton>(matrix, "toolButton_Name_1")->text(), QStringLiteral("Matrix1"));
    // The source buttons and the mute buttons show fixed labels.
    QCOMPARE(child<QToolButton>(matrix, "btn_Output12")->text(), QStringLiteral("Output 12"));
    QCOMPARE(child<QToolButton>(matrix, "toolButton_MUTE_8")->text(), QStringLiteral("MUTE"));

    // As the control core makes it the console's current channel.
    comCon::setCurrentCH(unionCH(CHANNEL_MATRIX, 2));
    page::FakeEcho echo(matrix, page::FakeEcho::Delivery::Held);
    // The strip of the current channel: nothing; another: a selection.
    touch::tap(child(matrix, "frame_Matrix3"), QPoint(4, 4));
    QVERIFY(echo.sent.isEmpty());
    touch::tap(child(matrix, "frame_Matrix5"), QPoint(4, 4));
    QCOMPARE(describe(echo.sent), QStringList{"13@6.4=-1"});
    // The selection is held back, so matrix 3's frame stays selected.
    QCOMPARE(selectedFrames(matrix, "frame_Matrix"), QStringLiteral("3"));
    echo.clear();

    // Mute and PFL of a matrix that is not shown.
    const MixerSnapshot before = MixerSnapshot::take();
    touch::tap(child(matrix, "toolButton_MUTE_7"));
    touch::tap(child(matrix, "toolButton_PFL_7"));
    // Matrix 7 is index 88; its mute is byte 1 of the record and its PFL byte 2.
    const int record7 = comCon::recordOffset(88);
    QCOMPARE(changedBytes(before), (QStringList{QStringLiteral("@%1=7f").arg(record7 + 1),
                                                QStringLiteral("@%1=7f").arg(record7 + 2)}));
    QCOMPARE(describe(echo.sent), (QStringList{"54@6.6=-1", "55@6.6=-1"}));
    echo.deliver();
    QCOMPARE(lookOf(child<QToolButton>(matrix, "toolButton_MUTE_7")), QStringLiteral("muted"));
    QCOMPARE(lookOf(child<QToolButton>(matrix, "toolButton_PFL_7")), QStringLiteral("pfl"));
    // Muting and PFL on another strip leave the shown matrix as it was.
    QCOMPARE(matrix->shownMatrix(), unionCH(CHANNEL_MATRIX, 2));

    // Any fader message reloads all eight readouts.
    ImageNotation::set("82.0=be 89.0=fa");
    // The message names matrix 5 alone, yet all eight readouts reload.
    matrix->onHandleUI(message(CTL_FADER, unionCH(CHANNEL_MATRIX, 4), 0));
    QCOMPARE(child<QLabel>(matrix, "label_Matrix1_V")->text(), QStringLiteral("0dB"));
    QCOMPARE(child<QLabel>(matrix, "label_Matrix8_V")->text(), QStringLiteral("+10.0dB"));
}

void MixPagesTest::matrixMetersShowTheLeftLevel()
{
    // Matrix levels sit at AllLevel[82 + n]. Left is 0, -3 … -21 and right is -50 throughout.
    for (int num = 0; num < 8; ++num)
        comCon::AllLevel[82 + num] = LevelPair{-3 * num, -50};
    matrix->updateLevel();
    for (int num = 0; num < 8; ++num) {
        QCOMPARE(matrix->meter(num)->leftLevel(), double(-3 * num));
        // The right value is dropped, as on a mono bridge strip.
        QCOMPARE(matrix->meter(num)->rightLevel(), 0.0);
    }
    // The same scale as the bridge: 0 dB gives 70.
    QCOMPARE(int(matrix->meter(0)->valueFromLevel(0)), 70);
    QCOMPARE(matrix->meter(0)->grab().toImage().pixelColor(10, 5), QColor(48, 48, 48));
}

// ---------------------------------------------------------------------- both

void MixPagesTest::renameAsksTheKeyboard_data()
{
    QTest::addColumn<bool>("dcaPage");
    QTest::addColumn<QString>("nameButton");
    QTest::addColumn<QString>("shownBefore");
    QTest::addColumn<QString>("named");   // the channel, in message notation

    // DCA 3's name button shows its default name, and the channel is given in message notation.
    QTest::newRow("DCA 3") << true << "toolButton_Name_3" << "DCA3" << "11.2";
    QTest::newRow("matrix 2") << false << "toolButton_Name_2" << "Matrix2" << "6.1";
}

void MixPagesTest::renameAsksTheKeyboard()
{
    QFETCH(bool, dcaPage);
    QFETCH(QString, nameButton);
    QFETCH(QString, shownBefore);
    QFETCH(QString, named);

    // Both pages are handled as QWidget so that one body serves both rows.
    QWidget* page = dcaPage ? static_cast<QWidget*>(dca) : static_cast<QWidget*>(matrix);
    select(dcaPage ? unionCH(CHANNEL_DCA, 0) : unionCH(CHANNEL_MATRIX, 0));
    // Connected by signature string, so the signal must exist on both page classes with these
    // argument types.
    QSignalSpy renamed(page, SIGNAL(sigNameChChange(TypeNumCH, QString)));
    QString shown;
    QString title;
    // The prepared keyboard answers OK with "Brass" and records the text it was given and its
    // title.
    auto answer = page::ModalAnswer::keyboardOk(QStringLiteral("Brass"), &shown, &title);

    touch::tap(child(page, nameButton));
    // The keyboard is answered through the event loop, so the check polls with a long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);
    QCOMPARE(shown, shownBefore);
    QCOMPARE(title, QStringLiteral(" Channel name modification"));
    QTRY_COMPARE_WITH_TIMEOUT(renamed.count(), 1, 20000);
    // The signal carries the renamed channel and the new name.
    QCOMPARE(describe(renamed.at(0).at(0).value<TypeNumCH>()), named);
    QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("Brass"));

    // Cancelled: nothing.
    answer = page::ModalAnswer::keyboardCancel();
    touch::tap(child(page, nameButton));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);
    QCOMPARE(renamed.count(), 1);
}

void MixPagesTest::anEmptiedNameBringsTheDefaultBack_data()
{
    QTest::addColumn<bool>("dcaPage");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("nameButton");
    QTest::addColumn<int>("index");          // the ChannelIndex named
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QString>("defaultName");

    // Each row gives the page, the language, the name button, the channel index renamed, the
    // expected announcement and the default name in that language.
    QTest::newRow("DCA 3") << true << 0 << "toolButton_Name_3" << 92 << "8@11.2=-1" << "DCA3";
    QTest::newRow("matrix 2 in simplified Chinese")
        << false << 1 << "toolButton_Name_2" << 83 << "8@6.1=-1" << QString::fromUtf8("矩阵2");
}

void MixPagesTest::anEmptiedNameBringsTheDefaultBack()
{
    QFETCH(bool, dcaPage);
    QFETCH(int, language);
    QFETCH(QString, nameButton);
    QFETCH(int, index);
    QFETCH(QString, announced);
    QFETCH(QString, defaultName);

    comCon::SysData.language = language;
    // The name that the empty entry is to erase.
    comCon::setChannelName(index, QStringLiteral("Brass"));
    // A name the other page shows stays.
    const int otherIndex = dcaPage ? 83 : 92;
    comCon::setChannelName(otherIndex, QStringLiteral("Keys"));
    QWidget* page = dcaPage ? static_cast<QWidget*>(dca) : static_cast<QWidget*>(matrix);
    select(dcaPage ? unionCH(CHANNEL_DCA, 0) : unionCH(CHANNEL_MATRIX, 0));
    auto* button = child<QToolButton>(page, nameButton);
    QCOMPARE(button->text(), QStringLiteral("Brass"));

    // The control core's echo of what the window announces, handed back to
    // the window as the core does.
    QObject core;
    QStringList sent;
    // Records each announcement and, as the core would, drops it from the pending list and hands
    // it back to the window.
    connect(session->get(), &MainWindow::sigDataChange, &core, [this, &sent](const SendType& origin, const MessageCtl& msg) {
        sent << describe(msg);
        comCon::removeMsg(msg);
        (*session)->onMessageHandle(origin, msg);
    });
    QString shown;
    // OK with empty text, which asks for the name to be removed.
    const auto answer = page::ModalAnswer::keyboardOk(QString(), &shown);
    touch::tap(button);
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);
    // The keyboard opens with the current name.
    QCOMPARE(shown, QStringLiteral("Brass"));
    QTRY_COMPARE_WITH_TIMEOUT(sent, QStringList{announced}, 20000);
    // The name is erased, not stored as an empty string, while the other page's name remains.
    QVERIFY(!comCon::hasChannelName(index));
    QCOMPARE(comCon::channelName(otherIndex), QStringLiteral("Keys"));
    // With language 1 the default for matrix 2 is 矩阵2.
    QCOMPARE(button->text(), defaultName);
}

void MixPagesTest::nothingIsEditedBeforeTheFirstSelection()
{
    // Fresh pages that have never received a selection.
    DcaWindows freshDca;
    MatrixWindows freshMatrix;
    page::FakeEcho dcaEcho(&freshDca);
    page::FakeEcho matrixEcho(&freshMatrix);
    // CH1 joins DCA 1, so a redraw would change the look of button 0.
    ImageNotation::set("0.82=7f");
    const QString formLook = freshDca.findButton(0)->styleSheet();
    const MixerSnapshot before = MixerSnapshot::take();
    // A yes answer is prepared, so a clear would go ahead if a box were shown.
    const auto answer = page::ModalAnswer::messageBox(true);

    // Tries each editing path: a grid press, a clear, an assignment, a clear message and a matrix
    // source press.
    freshDca.findButton(0)->click();
    freshDca.on_toolButton_Clear_clicked();
    freshDca.onHandleUI(message(CTL_DCA_ASSIGN, unionCH(CHANNEL_INPUT, 0), 0, unionCH(CHANNEL_DCA, 0)));
    freshDca.onHandleUI(message(CTL_DCA_CLEAR, unionCH(CHANNEL_DCA, 0), -1));
    freshMatrix.sourceButton(3)->click();
    // Lets any queued work run before the checks.
    QCoreApplication::processEvents();
    // No confirmation box was shown.
    QVERIFY(!answer->answered());
    QCOMPARE(changedBytes(before), QStringList());
    QVERIFY(dcaEcho.sent.isEmpty());
    QVERIFY(matrixEcho.sent.isEmpty());
    QCOMPARE(freshDca.findButton(0)->styleSheet(), formLook);
    // -1 and a default unionCH mean nothing has been selected yet.
    QCOMPARE(freshDca.currentDca(), -1);
    QCOMPARE(freshMatrix.shownMatrix(), unionCH());

    // Mutes work from the start.
    freshDca.findChild<QToolButton*>(QStringLiteral("toolButton_MUTE2"))->click();
    freshMatrix.findChild<QToolButton*>(QStringLiteral("toolButton_PFL_3"))->click();
    QCOMPARE(describe(dcaEcho.sent), QStringList{"54@11.1=-1"});
    QCOMPARE(describe(matrixEcho.sent), QStringList{"55@6.2=-1"});
}

void MixPagesTest::strayAssignmentsAndSourcesChangeNothing_data()
{
    QTest::addColumn<bool>("dcaPage");
    QTest::addColumn<QString>("unshown");   // written without an echo
    // The stray message sent to the page under test.
    QTest::addColumn<MessageCtl>("stray");

    // DCA rows with a member that is not allowed (the player or a matrix), a second channel that
    // is not a DCA, or DCA number 16, the seventeenth.
    QTest::newRow("member is the player") << true << "0.82=7f"
                                          << message(CTL_DCA_ASSIGN, unionCH(CHANNEL_PLAYER, 0), 0,
                                                     unionCH(CHANNEL_DCA, 0));
    QTest::newRow("member is a matrix") << true << "0.82=7f"
                                        << message(CTL_DCA_ASSIGN, unionCH(CHANNEL_MATRIX, 0), 0,
                                                   unionCH(CHANNEL_DCA, 0));
    QTest::newRow("second channel no DCA") << true << "0.82=7f"
                                           << message(CTL_DCA_ASSIGN, unionCH(CHANNEL_INPUT, 0), 0,
                                                      unionCH(CHANNEL_AUX, 0));
    QTest::newRow("DCA 17") << true << "0.82=7f"
                            << message(CTL_DCA_ASSIGN, unionCH(CHANNEL_INPUT, 0), 0, unionCH(CHANNEL_DCA, 16));
    // Matrix rows with source index 12, the thirteenth, and matrix index 8, the ninth.
    QTest::newRow("source 13") << false << "82.410=7f"
                               << message(CTL_MATRIX_SOURCE, unionCH(CHANNEL_MATRIX, 0), 0, unionCH(CHANNEL_AUX, 12));
    QTest::newRow("matrix 9") << false << "82.410=7f"
                              << message(CTL_MATRIX_SOURCE, unionCH(CHANNEL_MATRIX, 8), 0, unionCH(CHANNEL_AUX, 0));
}

void MixPagesTest::strayAssignmentsAndSourcesChangeNothing()
{
    QFETCH(bool, dcaPage);
    QFETCH(QString, unshown);
    QFETCH(MessageCtl, stray);

    // Matrix rows show matrix 2, so matrix 1's source reads taken once drawn.
    select(dcaPage ? unionCH(CHANNEL_DCA, 0) : unionCH(CHANNEL_MATRIX, 1));
    // Written after the selection, so the display does not show it yet; any redraw would reveal
    // it.
    ImageNotation::set(unshown);
    // Captures the display before the stray message arrives.
    const QString before = dcaPage ? gridOf(dca) : sourcesOf(matrix);
    if (dcaPage)
        dca->onHandleUI(stray);
    else
        matrix->onHandleUI(stray);
    // The display is unchanged, so the stray message caused no redraw.
    QCOMPARE(dcaPage ? gridOf(dca) : sourcesOf(matrix), before);
}

void MixPagesTest::hostileEchoesLeaveTheImage_data()
{
    QTest::addColumn<bool>("dcaPage");
    QTest::newRow("DCA 1") << true;
    QTest::newRow("matrix 1") << false;
}

void MixPagesTest::hostileEchoesLeaveTheImage()
{
    QFETCH(bool, dcaPage);

    // The image holds members and sources for both pages.
    ImageNotation::set("0.82=7f 40.83=7f 82.411=7f 83.415=7f");
    const unionCH shown = dcaPage ? unionCH(CHANNEL_DCA, 0) : unionCH(CHANNEL_MATRIX, 0);
    select(shown);
    // The helper gets the shown channel and a sink that feeds each message it builds to the page.
    QVERIFY(page::hostileEchoesChangeNothing(shown, [&](const MessageCtl& msg) {
        if (dcaPage)
            dca->onHandleUI(msg);
        else
            matrix->onHandleUI(msg);
    }));
}

void MixPagesTest::gallery()
{
    // Members, mutes, a name and sources, so each picture shows every look.
    ImageNotation::set("2.82=7f 17.82=7f 33.82=7f 36.82=7f 4.83=7f 40.85=7f 90.1=7f 91.0=be 82.411=7f 84.414=7f "
                       "84.417=7f 83.2=7f 85.1=7f");
    comCon::setChannelName(91, QStringLiteral("Vocals"));
    comCon::setChannelName(84, QStringLiteral("Stage"));
    // Spreads levels over the strips: strip 3 gets left -39 and right -27.
    for (int ch = 0; ch < 90; ++ch)
        comCon::AllLevel[ch] = LevelPair{-60 + (ch * 7) % 80, -60 + (ch * 11) % 80};

    showLevelPage();
    // ST1 becomes current, so the bridge marks strip 17 in the pictures.
    comCon::setCurrentCH(unionCH(CHANNEL_STEREO, 0));
    level->updateLevel();
    // The callback runs after each language change so the captions are redrawn before the shot.
    QVERIFY(gallery::shootInLanguages(level, QStringLiteral("meter_bridge"), [this] { level->init(); }));

    select(unionCH(CHANNEL_DCA, 0));
    // One set of pictures per tab of the DCA page.
    for (int tab = 0; tab < 3; ++tab) {
        dca->findChild<QTabWidget*>()->setCurrentIndex(tab);
        QVERIFY(gallery::shootInLanguages(dca, QStringLiteral("dca_page_tab%1").arg(tab + 1), [this] {
            // A language message makes the DCA page reload its texts.
            dca->onHandleUI(message(CTL_LANGUAGE, unionCH(), 0));
        }));
    }

    select(unionCH(CHANNEL_MATRIX, 2));
    matrix->updateLevel();
    QVERIFY(gallery::shootInLanguages(matrix, QStringLiteral("matrix_page"), [this] {
        // A full update of matrix 3 redraws the matrix page in the new language.
        matrix->onHandleUI(message(CTL_ALL_UPDATE, unionCH(CHANNEL_MATRIX, 2), -1));
    }));
}

// Builds the application and runs every slot above in order.
QTEST_MAIN(MixPagesTest)
#include "test_mixpages.moc"
