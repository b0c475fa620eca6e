// The home overview: its form, pages and strips, page modes and the swipe
// selector, the selection highlight, names and link labels; the edits its
// strips make (written to the record, announced once, shown on the echo);
// every applied message, fader-made send change and meter tick as one table
// of what changes on which strip; hostile echoes; the overview inside the
// real main window; and screenshots of every page in three languages.

#include "strip_fixture.h"

#include "busy_console.h"
#include "gallery.h"
#include "hold_timer.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "channels/inputwindows.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_meters.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "strips/selectview.h"
#include "widgets/button_styles.h"
#include "widgets/dlevelbarview.h"
#include "widgets/pageedits.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/tumbler.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <memory>

// QTest keeps each data column in a QVariant, so this registration is what lets
// messagesReachTheirStrips_data put a fixture lambda in a column and messagesReachTheirStrips take
// it back out with QFETCH.
Q_DECLARE_METATYPE(std::function<void()>)

using strips::child;
using strips::sheet;
using strips::text;

namespace {

// These are the two send types passed to onHandleUI. messagesReachTheirStrips uses kFaders only
// for rows marked fromFaders. The hostile-echo case sends each message under both types.
const SendType kPeer(QStringLiteral("PC_FD"));
const SendType kFaders(QStringLiteral("SEND_FADER"));
// These are the style sheets the overview puts on a strip's "widget" child when it is selected and
// when it is not. The tests find the highlight by comparing sheet(strip, "widget") against these
// two strings.
const QString kGreen = QString::fromLatin1(SelectView::SelectedStyle);
const QString kGrey = QString::fromLatin1(SelectView::UnselectedStyle);

// Building and showing an overview takes longer than most cases. The rows of
// these cases start from the image alone, so one overview serves all of a
// case's rows.
const QByteArrayList kRowsShareTheOverview{"messagesReachTheirStrips", "namesOnTheirStrips"};
// These cases build none of their own: the overview's static functions, and
// the overview inside a main window.
const QByteArrayList kWithoutOverview{"pageOfAChannel", "insideTheMainWindow", "screenshotsOfEveryPage"};

// Returns a reference, so a test or fixture can write a field of the channel's record before the
// message that makes a strip read it again.
StrCH& recordOf(unionCH ch)
{
    return comCon::record(comCon::checkedChannelIndex(ch));
}

// Hashes the raw pixel bytes of what the widget draws. Two different hashes mean the drawing
// changed. messagesReachTheirStrips uses this to catch a curve miniature that was repainted with
// different content.
uint imageHash(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return qHashBits(image.constBits(), size_t(image.sizeInBytes()));
}

// What a strip shows, field by field, so a test can tell which fields of
// which strips a message changed.
QMap<QString, QString> shownBy(StripItem* strip, bool withCurves)
{
    // A QMap keeps the fields in key order, which makes the before/after walk in
    // messagesReachTheirStrips deterministic.
    QMap<QString, QString> fields;
    // If look is true, the style sheet is recorded, because buttons and lamps show their state by
    // colour. Otherwise the text is recorded. A widget missing from a strip kind adds no key, so
    // only fields the strip really has take part in the comparison.
    const auto add = [&](const char* field, const char* object, bool look) {
        if (QWidget* widget = child(strip, object))
            fields[field] = look ? widget->styleSheet() : text(strip, object);
    };
    add("name", "label_name", false);
    add("title", "label_Title", false);
    add("mute", "toolButton_MUTE", true);
    add("pfl", "toolButton_PFL", true);
    add("L", "toolButton_L", true);
    add("R", "toolButton_R", true);
    add("48V", "label_48V", true);
    add("dca", "label_DCA", false);
    add("autoX", "label_AutoMix_X", true);
    add("autoY", "label_AutoMix_Y", true);
    // The gain ring is recorded as its number, so a change of input source or gain shows up as a
    // new value.
    if (auto* ring = child<QRoundProgressBar>(strip, "widget_GAIN"))
        fields["gain"] = QString::number(ring->value());
    // The key "bar <objectName>" makes a changed bar read as, for example, "outputItem_2 bar
    // progressBar_CH3" in the expected lists.
    for (ZMProgressbar* bar : strip->findChildren<ZMProgressbar*>())
        fields["bar " + bar->objectName()] = QString::number(bar->value());
    // Curves are grabbed and hashed only when withCurves is set. Callers set it only for visible
    // strips, so hidden strips never add curve keys.
    for (const char* curve : {"widget_PAN", "widget_PEQ", "widget_COMP", "widget_GATE"})
        if (QWidget* widget = child(strip, curve); widget && withCurves)
            fields[curve] = QString::number(imageHash(widget));
    // isVisibleTo(strip) ignores whether the strip itself is shown. The Bluetooth mark therefore
    // compares the same way on hidden and shown strips.
    if (QWidget* mark = child(strip, "label_blueTooch"))
        fields["bluetooth"] = mark->isVisibleTo(strip) ? "shown" : "hidden";
    return fields;
}

} // namespace

// Most cases use a SelectView that init builds for them. The rows of the cases in
// kRowsShareTheOverview reuse one view, and the cases in kWithoutOverview build their own windows
// instead.
class OverviewTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any case, so the message and device types are registered before a spy or
    // data row carries them.
    void initTestCase();
    void init();
    void cleanup();

    void formHoldsTheStripsAndShowsPageThree();
    void pageOfAChannel_data();
    void pageOfAChannel();
    void selectorRows_data();
    void selectorRows();
    void selectorCaptions_data();
    void selectorCaptions();
    void pagesFillTheirStrips();
    void selectingAChannelTurnsToItsPage();
    void turningTheSelectorMovesTheHighlight();
    void pageModes();
    void swipeBandRevealsTheSelector_data();
    void swipeBandRevealsTheSelector();
    void linkLabels();
    void namesOnTheirStrips_data();
    void namesOnTheirStrips();

    void editsWriteTheRecordAndShowOnTheEcho();
    void assignmentToMain_data();
    void assignmentToMain();
    void mainHeaderSelectsTheMainBus();
    void messagesReachTheirStrips_data();
    void messagesReachTheirStrips();
    void metersOfThePage_data();
    void metersOfThePage();
    void hostileEchoesChangeNothingOutsideTheRecords();

    void insideTheMainWindow();
    void screenshotsOfEveryPage();

private:
    // Looks a strip up by object name. The tests dereference the result without checking it, so a
    // renamed strip ends the case with a crash instead of a failed compare.
    StripItem* strip(const char* name) const { return view->findChild<StripItem*>(QLatin1String(name)); }
    // Finds the link label named "label_Link<n>"; n counts from 1.
    QLabel* linkLabel(int n) const { return view->findChild<QLabel*>(QStringLiteral("label_Link%1").arg(n)); }

    // One environment serves every case, and init resets its shared state before each row.
    TestEnvironment env;
    std::unique_ptr<SelectView> view;
    // The case whose rows share `view`; empty when each case builds its own.
    QByteArray viewSharedBy;
};

void OverviewTest::initTestCase()
{
    registerMessageTypes();
    registerDeviceMessageTypes();
}

// Order matters here. Shared state and the language are reset first, even for a row that reuses
// the view. A reused view therefore keeps what its strips show from the earlier row while the
// records start fresh, which is why messagesReachTheirStrips fills every page again.
void OverviewTest::init()
{
    env.resetSharedState();
    // Language 0 is the one the caption rows and name rows pair with English text.
    comCon::SysData.language = 0;
    const QByteArray function = QTest::currentTestFunction();
    // Cases that call only static functions or open a main window get no overview at all, and any
    // shared one is dropped.
    if (kWithoutOverview.contains(function)) {
        view.reset();
        viewSharedBy.clear();
        return;
    }
    // Example: the second row of messagesReachTheirStrips finds view set and viewSharedBy equal to
    // its own name, so it keeps the view. The next case has a different name and falls through to
    // build a new one.
    if (view && function == viewSharedBy)
        return;
    view = std::make_unique<SelectView>();
    // Only cases listed as sharing record their name; every other case leaves this empty, so
    // cleanup drops its view.
    viewSharedBy = kRowsShareTheOverview.contains(function) ? function : QByteArray();
}

// A view that is still shared when its case ends is replaced by the next case's init, because the
// function name no longer matches.
void OverviewTest::cleanup()
{
    // A shared overview stays for the case's next row.
    if (viewSharedBy.isEmpty())
        view.reset();
}

void OverviewTest::formHoldsTheStripsAndShowsPageThree()
{
    QCOMPARE(view->objectName(), QStringLiteral("SelectView"));
    QCOMPARE(view->size(), QSize(1190, 720));
    auto* stack = view->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_MAIN_DIG_ST"));
    // All 28 strips of every form page are children of the view at once; which page shows only
    // changes the stacked widget.
    QCOMPARE(view->findChildren<StripItem*>().size(), 28);
    QVERIFY(strip("FxItem_3")->isHidden() && strip("FxItem_4")->isHidden());
    // Before any PageInit or switchPage, the page is -1 and no channel is selected.
    QCOMPARE(view->currentPage(), -1);
    QCOMPARE(view->selectedChannel(), unionCH());
    QVERIFY(view->selector()->isHidden());
    QVERIFY(view->selector()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(view->selector()->getHorizontal());

    // Eight strips and seven 3-pixel gaps fill 1189 pixels; strips never stretch.
    view->PageInit(0);
    QVERIFY(touch::showAt(view.get(), QSize(1190, 720)));
    // The y of 3 and height of 714 leave 3 pixels above and below in 720.
    QCOMPARE(strip("inputItem_1")->geometry(), QRect(0, 3, 146, 714));
    QCOMPARE(strip("inputItem_8")->geometry().right(), 1188);
    // The link labels lie above the strips, the selector below until a swipe.
    const QObjectList layers = view->children();
    // Qt keeps a widget's children in stacking order, later ones drawn above earlier ones. The
    // selector lies under the stack and the link labels over it.
    QVERIFY(layers.indexOf(view->selector()) < layers.indexOf(stack));
    QVERIFY(layers.indexOf(stack) < layers.indexOf(linkLabel(1)));
}

// Examples from the rows: inputs (type 1) numbered 0-7 map to page 0 and 8-15 to page 1. Type 5
// maps 7 to page 2, 8-11 to page 3, and 12 to page 0. Types 2, 3 and 10 map to page 3, and type 4
// to page 4. Types 160-163 go to the expansion pages 6-10. Types 6, 0, 11 and 255 give -1.
void OverviewTest::pageOfAChannel_data()
{
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<int>("page");

    const QList<QPair<unionCH, int>> rows{
        {{1, 0}, 0},    {{1, 7}, 0},    {{1, 8}, 1},     {{1, 15}, 1},   {{1, 16}, 0},    {{5, 7}, 2},
        {{5, 8}, 3},    {{5, 11}, 3},   {{5, 12}, 0},    {{2, 0}, 3},    {{3, 1}, 3},     {{10, 0}, 3},
        {{4, 1}, 4},    {{160, 8}, 6},  {{160, 40}, 0},  {{161, 7}, 7},  {{162, 0}, 8},   {{162, 15}, 9},
        {{163, 99}, 10}, {{6, 0}, -1},  {{0, 0}, -1},    {{11, 2}, -1},  {{255, 255}, -1},
    };
    // Each row is named after its pair, such as "(1, 16)", so every pair may appear only once.
    for (const auto& row : rows)
        QTest::newRow(qPrintable(QStringLiteral("(%1, %2)").arg(row.first.type).arg(row.first.num)))
            << row.first << row.second;
}

// CHtoPage is static, and this case is listed in kWithoutOverview, so no view exists here.
void OverviewTest::pageOfAChannel()
{
    QFETCH(unionCH, ch);
    QFETCH(int, page);
    QCOMPARE(SelectView::CHtoPage(ch), page);
}

void OverviewTest::selectorRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("pageOfRow");   // rows 0.. and one beyond
    QTest::addColumn<QList<int>>("rowOfPage");   // the mode's pages

    QTest::newRow("local") << 0 << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("expansion A") << 1 << QList<int>{5, 6, 7, 0} << QList<int>{0, 1, 2};
    QTest::newRow("expansion B") << 2 << QList<int>{8, 9, 10, 0} << QList<int>{0, 1, 2};
}

// Maps both ways for the mode: from a drum row to a page, and from each page of the mode back to
// its row. In the expansion modes, the row just past the last one maps to page 0.
void OverviewTest::selectorRows()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, pageOfRow);
    QFETCH(QList<int>, rowOfPage);

    // A default channel selects nothing when the mode changes.
    unionCH none;
    view->setPageMode(mode, none);
    for (int row = 0; row < pageOfRow.size(); ++row)
        QCOMPARE(view->TumblerIndexToPageIndex(row), pageOfRow[row]);
    // These are the first pages of each mode: 0 for local, 5 for expansion A, 8 for expansion B.
    const int first = mode == 0 ? 0 : (mode == 1 ? 5 : 8);
    for (int k = 0; k < rowOfPage.size(); ++k)
        QCOMPARE(view->PageIndexToTumblerIndex(first + k), rowOfPage[k]);
}

void OverviewTest::selectorCaptions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("local, English") << 0 << 0
                                    << QStringList{"IN1 ~ IN8", "IN9 ~ IN16", "AUX1 ~ AUX8", "AUX/MAIN/DIG/ST",
                                                   "FX1 ~ FX2"};
    QTest::newRow("local, traditional") << 0 << 2
                                        << QStringList{"輸入1 ~ 輸入8", "輸入9 ~ 輸入16", "輔助1 ~ 輔助8",
                                                       "輔助/主輸出/數字/立體", "效果1 ~ 效果2"};
    QTest::newRow("expansion A, simplified") << 1 << 1
                                             << QStringList{"EXA-输入1 ~ EXA-输入8", "EXA-输入9 ~ EXA-输入16",
                                                            "EXA-辅助1 ~ EXA-辅助8"};
    QTest::newRow("expansion B, English") << 2 << 0
                                          << QStringList{"EXB-IN1 ~ EXB-IN8", "EXB-IN9 ~ EXB-IN16",
                                                         "EXB-AUX1 ~ EXB-AUX8"};
    QTest::newRow("expansion B, traditional") << 2 << 2
                                              << QStringList{"EXB-輸入1 ~ EXB-輸入8", "EXB-輸入9 ~ EXB-輸入16",
                                                             "EXB-輔助1 ~ EXB-輔助8"};
    // Mode 2 with language 5 still shows the local English list, so SetTumbler leaves whatever
    // list the fresh drum already held.
    QTest::newRow("unknown language keeps the list") << 2 << 5
                                                     << QStringList{"IN1 ~ IN8", "IN9 ~ IN16", "AUX1 ~ AUX8",
                                                                    "AUX/MAIN/DIG/ST", "FX1 ~ FX2"};
}

void OverviewTest::selectorCaptions()
{
    QFETCH(int, mode);
    QFETCH(int, language);
    QFETCH(QStringList, captions);

    comCon::SysData.language = language;
    unionCH none;
    view->setPageMode(mode, none);
    // The list is built from the mode and language at this call; setting the language after it
    // would not show.
    view->SetTumbler();
    QCOMPARE(view->selector()->getListValue(), captions);
}

void OverviewTest::pagesFillTheirStrips()
{
    const QStringList expected[] = {
        {"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"},
        {"CH9", "CH10", "CH11", "CH12", "CH13", "CH14", "CH15", "CH16"},
        {"AUX1", "AUX2", "AUX3", "AUX4", "AUX5", "AUX6", "AUX7", "AUX8"},
        {"AUX9", "AUX10", "AUX11", "AUX12", "MAIN", "DIG", "ST1", "ST2"},
        {"FX1", "FX2"},
        {"EXA-CH1", "EXA-CH2", "EXA-CH3", "EXA-CH4", "EXA-CH5", "EXA-CH6", "EXA-CH7", "EXA-CH8"},
        {"EXA-CH9", "EXA-CH10", "EXA-CH11", "EXA-CH12", "EXA-CH13", "EXA-CH14", "EXA-CH15", "EXA-CH16"},
        {"EXA-AUX1", "EXA-AUX2", "EXA-AUX3", "EXA-AUX4", "EXA-AUX5", "EXA-AUX6", "EXA-AUX7", "EXA-AUX8"},
        {"EXB-CH1", "EXB-CH2", "EXB-CH3", "EXB-CH4", "EXB-CH5", "EXB-CH6", "EXB-CH7", "EXB-CH8"},
        {"EXB-CH9", "EXB-CH10", "EXB-CH11", "EXB-CH12", "EXB-CH13", "EXB-CH14", "EXB-CH15", "EXB-CH16"},
        {"EXB-AUX1", "EXB-AUX2", "EXB-AUX3", "EXB-AUX4", "EXB-AUX5", "EXB-AUX6", "EXB-AUX7", "EXB-AUX8"},
    };
    // The expansion pages reuse the input and AUX forms with other channels, so a form page name
    // alone does not tell which page is shown.
    const char* const formPages[] = {"page_Input", "page_Input", "page_AUX", "page_MAIN_DIG_ST", "page_FX",
                                     "page_Input", "page_Input", "page_AUX", "page_Input", "page_Input", "page_AUX"};
    auto* stack = view->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    // expected and formPages hold 11 entries each, so kPages must stay at 11 or the loop reads
    // past them.
    for (int page = 0; page < SelectView::kPages; ++page) {
        view->PageInit(page);
        QStringList titles;
        for (const SelectView::PageSlot& slot : view->pageSlots(page)) {
            titles << text(slot.strip, "label_Title");
            QCOMPARE(slot.strip->CH(), slot.ch);
        }
        QCOMPARE(titles, expected[page]);
        // The stacked widget is switched by PageInit, not only by switchPage.
        QCOMPARE(stack->currentWidget()->objectName(), QLatin1String(formPages[page]));
        QCOMPARE(view->currentPage(), page);
    }
    // Page 3 shows AUX9-AUX12 on outputItem_9..12 in that order.
    QCOMPARE(view->pageSlots(3).first().strip, strip("outputItem_9"));
    // A page outside 0-10 is only stored.
    view->PageInit(11);
    QCOMPARE(view->currentPage(), 11);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_AUX"));
}

void OverviewTest::selectingAChannelTurnsToItsPage()
{
    view->PageInit(0);
    view->switchPage(unionCH(1, 10));
    QCOMPARE(view->currentPage(), 1);
    QCOMPARE(view->selector()->getCurrentIndex(), 1);
    // CH11 is the third channel of page 1 (10 − 8 = 2, counting from 0), so it lands on
    // inputItem_3.
    QCOMPARE(strip("inputItem_3")->CH(), unionCH(1, 10));
    QCOMPARE(sheet(strip("inputItem_3"), "widget"), kGreen);

    // The same channel again keeps the highlight and fills its page again.
    recordOf(unionCH(1, 10)).mute = 127;
    // The mute is written to the record behind the overview's back. Seeing StyleMuted afterwards
    // proves the repeated switchPage read the page's records again.
    view->switchPage(unionCH(1, 10));
    QCOMPARE(sheet(strip("inputItem_3"), "widget"), kGreen);
    QCOMPARE(sheet(strip("inputItem_3"), "toolButton_MUTE"), QString::fromLatin1(comCon::StyleMuted));

    // Another channel greys the old strip.
    view->switchPage(unionCH(5, 9));
    // AUX10 (5, 9) is the second of AUX9-12 on page 3, so the highlight moves to outputItem_10.
    QCOMPARE(sheet(strip("inputItem_3"), "widget"), kGrey);
    QCOMPARE(sheet(strip("outputItem_10"), "widget"), kGreen);
    QCOMPARE(view->currentPage(), 3);
    QCOMPARE(view->selector()->getCurrentIndex(), 3);

    // A channel without a page stores -1 and leaves the form.
    view->switchPage(unionCH(6, 1));
    // A channel with no page leaves the stack on the form it had, page 3's.
    QCOMPARE(view->currentPage(), -1);
    QCOMPARE(view->findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("page_MAIN_DIG_ST"));
}

void OverviewTest::turningTheSelectorMovesTheHighlight()
{
    view->switchPage(unionCH(1, 2));
    QCOMPARE(sheet(strip("inputItem_3"), "widget"), kGreen);
    // invokeMethod reaches the slot by name and returns false if no such invokable exists, which
    // fails the check.
    QVERIFY(QMetaObject::invokeMethod(view.get(), "onTumblerPageChanged", Q_ARG(int, 1)));
    QCOMPARE(view->currentPage(), 1);
    // The highlight follows the selected channel, not the strip. inputItem_3 turns grey when page
    // 1 puts CH11 on it, and green again when page 0 brings CH3 back.
    QCOMPARE(strip("inputItem_3")->CH(), unionCH(1, 10));
    QCOMPARE(sheet(strip("inputItem_3"), "widget"), kGrey);
    QVERIFY(QMetaObject::invokeMethod(view.get(), "onTumblerPageChanged", Q_ARG(int, 0)));
    QCOMPARE(sheet(strip("inputItem_3"), "widget"), kGreen);
}

void OverviewTest::pageModes()
{
    unionCH ch(1, 4);
    view->switchPage(ch);
    // A local channel under expansion mode A goes to the mode's first page, 5, and the selection
    // is cleared.
    view->setPageMode(1, ch);
    QCOMPARE(view->pageMode(), 1);
    QCOMPARE(view->currentPage(), 5);
    QCOMPARE(view->selectedChannel(), unionCH());
    QCOMPARE(sheet(strip("inputItem_5"), "widget"), kGrey);
    QCOMPARE(view->selector()->getListValue().size(), 3);
    QCOMPARE(view->selector()->getListValue().first(), QStringLiteral("EXA-IN1 ~ EXA-IN8"));

    // The same mode again changes nothing.
    view->PageInit(6);
    // Page 6 was set by hand. Asking for mode 1 again keeps it.
    view->setPageMode(1, ch);
    QCOMPARE(view->currentPage(), 6);

    // An expansion channel of the mode is selected on its page.
    unionCH exb(163, 2);
    // EXB-AUX3 (163, 2) is on page 10, the third strip, and page 10 is drum row 2 in mode B.
    view->setPageMode(2, exb);
    QCOMPARE(view->currentPage(), 10);
    QCOMPARE(view->selectedChannel(), exb);
    QCOMPARE(sheet(strip("outputItem_3"), "widget"), kGreen);
    QCOMPARE(view->selector()->getCurrentIndex(), 2);

    // Back to local with an expansion channel: page 0, nothing selected.
    view->setPageMode(0, exb);
    QCOMPARE(view->currentPage(), 0);
    QCOMPARE(view->selectedChannel(), unionCH());

    // An unknown mode is local again and the page stays.
    view->PageInit(2);
    // The mode was already 0 from the step before, so an unknown mode keeps the current page here.
    view->setPageMode(7, ch);
    QCOMPARE(view->pageMode(), 0);
    QCOMPARE(view->currentPage(), 2);
}

// The band where a swipe reveals the selector ends at y 120, inclusive: 120 reveals it and 121
// does not.
void OverviewTest::swipeBandRevealsTheSelector_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("revealed");

    QTest::newRow("press at y 120") << 120 << true;
    QTest::newRow("press at y 121") << 121 << false;
    QTest::newRow("press at y 10") << 10 << true;
}

void OverviewTest::swipeBandRevealsTheSelector()
{
    QFETCH(int, pressY);
    QFETCH(bool, revealed);

    view->PageInit(0);
    QVERIFY(touch::showAt(view.get(), QSize(1190, 720)));
    // The hide timer waits for the checks below, however long a loaded
    // machine takes to deliver a release and what it queues.
    auto hideHeldOff = std::make_unique<touch::HoldTimerHeldOff>(view->selectorHideTimer());
    // The drag goes 400 pixels left and 100 down in 20 steps, starting from the press. Only where
    // it starts decides whether the selector appears.
    const QPoint start(600, pressY);
    touch::press(view.get(), start);
    touch::drag(view.get(), start, start + QPoint(-400, 100), 20);
    QCOMPARE(view->selector()->isVisible(), revealed);
    touch::release(view.get(), start + QPoint(-400, 100));
    // The hide timer starts on release only when the selector was revealed.
    QCOMPARE(view->selectorHideTimer()->isActive(), revealed);
    if (!revealed) {
        QCOMPARE(view->currentPage(), 0);
        return;
    }
    // The finger moved the drum on; the page follows on release.
    QVERIFY(view->currentPage() > 0);
    // The drum moving past row 0 is what turned the page; the timer uses the overview's own hide
    // delay.
    QCOMPARE(view->selectorHideTimer()->interval(), SelectView::kHideSelectorMs);
    // A new press in the band keeps it up.
    touch::press(view.get(), QPoint(600, 30));
    // The press stops the timer, and it is not running again until the hold is dropped and the
    // timer fires.
    QVERIFY(!view->selectorHideTimer()->isActive());
    touch::release(view.get(), QPoint(600, 30));
    hideHeldOff.reset();
    // expireNow fires the timer at once instead of waiting for the delay, and the selector then
    // hides.
    QVERIFY(touch::expireNow(view->selectorHideTimer()));
    QVERIFY(view->selector()->isHidden());
}

void OverviewTest::linkLabels()
{
    // Group 6 on CH12 still lights label 2 on page 1, as group 2 on CH4 does on page 0. Both are
    // the fourth strip of their page, so the label shown does not follow the group number.
    recordOf(unionCH(1, 3)).linkGroup = 2;   // CH4
    recordOf(unionCH(1, 11)).linkGroup = 6;  // CH12
    view->PageInit(0);
    QCOMPARE(linkLabel(1)->isHidden(), true);
    QCOMPARE(linkLabel(2)->isHidden(), false);
    QCOMPARE(linkLabel(3)->isHidden(), true);
    view->PageInit(1);
    QCOMPARE(linkLabel(2)->isHidden(), false);
    QCOMPARE(linkLabel(1)->isHidden(), true);
    // The AUX page shows none of labels 1 to 4.
    view->PageInit(2);
    for (int n = 1; n <= 4; ++n)
        QVERIFY(linkLabel(n)->isHidden());

    // A link message on page 0 shows what the records say now.
    view->PageInit(0);
    recordOf(unionCH(1, 1)).linkGroup = 1;
    // The message names CH1 and its value is 1, yet label 1 lights from CH2's record. The handler
    // reads the records again instead of using the message.
    view->onHandleUI(kPeer, message(CTL_LINK, unionCH(1, 0), 1));
    QCOMPARE(linkLabel(1)->isHidden(), false);
}

void OverviewTest::namesOnTheirStrips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");

    // The indexes reveal the record layout: 0-15 inputs, 16 digital, 17-18 stereo, 19-20 effects,
    // 21-32 AUX1-12 and 33 main. For example, 31 is AUX11, which this form shows on outputItem_11.
    QTest::newRow("CH11") << 10 << 0 << "inputItem_3" << "CH11";
    QTest::newRow("digital, simplified") << 16 << 1 << "digputItem" << "数字";
    QTest::newRow("ST2, traditional") << 18 << 2 << "stereoItem_2" << "立體聲2";
    QTest::newRow("FX2") << 20 << 0 << "FxItem_2" << "FX2";
    QTest::newRow("AUX11") << 31 << 0 << "outputItem_11" << "AUX11";
    QTest::newRow("main, English") << 33 << 0 << "MainOutput" << "MAIN";
    QTest::newRow("main, simplified") << 33 << 1 << "MainOutput" << "主通道";
    QTest::newRow("main, traditional") << 33 << 2 << "MainOutput" << "主通道";
}

void OverviewTest::namesOnTheirStrips()
{
    QFETCH(int, index);
    QFETCH(int, language);
    QFETCH(QString, object);
    QFETCH(QString, name);

    comCon::SysData.language = language;
    // With no name set, the strip shows the default name in the current language, as read from
    // SysData.
    view->setChName(index);
    QCOMPARE(text(strip(qPrintable(object)), "label_name"), name);
    // Markup in a name reaches the label text unchanged.
    comCon::setChannelName(index, QStringLiteral("<i>Stage</i>"));
    view->setChName(index);
    QCOMPARE(text(strip(qPrintable(object)), "label_name"), QStringLiteral("<i>Stage</i>"));
    // Indexes without a strip change nothing.
    view->setChName(34);
    // Index 34 is one past main, and -1 is below the inputs. Neither matches a strip, and the case
    // only requires that the calls return.
    view->setChName(-1);
}

void OverviewTest::editsWriteTheRecordAndShowOnTheEcho()
{
    view->switchPage(unionCH(1, 10));
    QVERIFY(touch::showAt(view.get(), QSize(1190, 720)));
    QSignalSpy sent(view.get(), &SelectView::sigDataChange);
    QWidget* mute = child(strip("inputItem_3"), "toolButton_MUTE");

    // The tap writes the record at once and announces the change. The button keeps StyleOff until
    // the echo arrives.
    touch::tap(mute);
    QCOMPARE(recordOf(unionCH(1, 10)).mute, quint8(127));
    QCOMPARE(sent.count(), 1);
    // The announcement carries the UI send type and a mute message for the channel with value -1.
    // It has no refer, no second channel and no list.
    QCOMPARE(sent.at(0).at(0).value<SendType>().name, QStringLiteral("SEND_UI"));
    const MessageCtl announced = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(describe(announced), describe(message(CTL_MUTE, unionCH(1, 10), -1)));
    QCOMPARE(announced.refer, 0);
    QCOMPARE(announced.CH2, unionCH());
    QVERIFY(announced.list.isEmpty());
    // The button turns red on the echo only.
    QCOMPARE(mute->styleSheet(), QString::fromLatin1(comCon::StyleOff));

    // A second tap before the echo writes the record again but is not sent.
    touch::tap(mute);
    // The record flips back to 0 on the second tap, but the count stays at 1. Until the first
    // announcement's echo comes back, edits only write the record.
    QCOMPARE(recordOf(unionCH(1, 10)).mute, quint8(0));
    QCOMPARE(sent.count(), 1);
    // The echo paints from the record, so the record is set back to muted before the echo is
    // handed in.
    recordOf(unionCH(1, 10)).mute = 127;

    // The echo is replayed the way the main window case does it: removed with removeMsg, then
    // delivered under the UI origin.
    comCon::removeMsg(announced);
    view->onHandleUI(PageEdit::uiOrigin(), announced);
    QCOMPARE(mute->styleSheet(), QString::fromLatin1(comCon::StyleMuted));

    // PFL the same way.
    touch::tap(child(strip("inputItem_3"), "toolButton_PFL"));
    // After the echo, a tap on PFL is announced again.
    QCOMPARE(recordOf(unionCH(1, 10)).pfl, quint8(127));
    QCOMPARE(describe(sent.last().at(1).value<MessageCtl>()), describe(message(CTL_PFL, unionCH(1, 10), -1)));
}

void OverviewTest::assignmentToMain_data()
{
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    // Side 0 is L and 1 is R. Each press toggles the record between 0 and 190.
    QTest::newRow("CH5 to R") << unionCH(1, 4) << 1 << 0 << 190;
    QTest::newRow("CH5 off L") << unionCH(1, 4) << 0 << 190 << 0;
    // An expansion input's record is left as it was, yet the message is still sent once.
    QTest::newRow("expansion input: not written") << unionCH(160, 4) << 1 << 0 << 0;
}

void OverviewTest::assignmentToMain()
{
    QFETCH(unionCH, ch);
    QFETCH(int, side);
    QFETCH(int, before);
    QFETCH(int, after);

    // Binding the record by side lets one check cover both L and R.
    unsigned char& assigned = side == 0 ? recordOf(ch).mainL : recordOf(ch).mainR;
    assigned = static_cast<unsigned char>(before);
    QSignalSpy sent(view.get(), &SelectView::sigDataChange);
    view->onLRtoolButton(ch, side);
    QCOMPARE(int(assigned), after);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(describe(sent.at(0).at(1).value<MessageCtl>()), describe(message(CTL_TO_MAIN, ch, side)));
}

void OverviewTest::mainHeaderSelectsTheMainBus()
{
    // The current channel is CH1, so a tap on the main header first only asks to select the main
    // bus (10, 0).
    comCon::setCurrentCH(unionCH(1, 0));
    view->PageInit(3);
    QVERIFY(touch::showAt(view.get(), QSize(1190, 720)));
    QSignalSpy sent(view.get(), &SelectView::sigDataChange);
    QSignalSpy opened(view.get(), &SelectView::sigSwitchWidonws);
    QWidget* header = child(strip("MainOutput"), "frame_CH");
    // (60, 70) lies inside the header frame.
    touch::tap(header, QPoint(60, 70));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(describe(sent.at(0).at(1).value<MessageCtl>()), describe(message(CTL_SELECT_CH, unionCH(10, 0), -1)));
    QCOMPARE(opened.count(), 0);

    // Once the main bus is current, the same tap opens its page instead. It passes the overview,
    // the channel and 0, and sends nothing further.
    comCon::setCurrentCH(unionCH(10, 0));
    touch::tap(header, QPoint(60, 70));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).value<QWidget*>(), view.get());
    QCOMPARE(opened.at(0).at(1).value<unionCH>(), unionCH(10, 0));
    QCOMPARE(opened.at(0).at(2).toInt(), 0);
}

void OverviewTest::messagesReachTheirStrips_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<std::function<void()>>("fixture");
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<bool>("fromFaders");
    // Each entry is "strip field", such as "inputItem_3 mute". row sorts the list so it can be
    // compared with the sorted result.
    QTest::addColumn<QStringList>("changed");   // "strip field", sorted

    const auto none = [] {};
    // fromFaders defaults to false. Only the rows marked true are delivered under the fader send
    // type.
    const auto row = [](const char* name, int page, std::function<void()> fixture, MessageCtl msg,
                        QStringList changed, bool fromFaders = false) {
        changed.sort();
        QTest::newRow(name) << page << fixture << msg << fromFaders << changed;
    };
    const auto muteCH11 = [] { recordOf(unionCH(1, 10)).mute = 127; };

    // On page 1, CH11 is inputItem_3. The same message on page 0 changes nothing, because CH11 is
    // not shown there.
    row("mute of CH11 on page 1", 1, muteCH11, message(CTL_MUTE, {1, 10}, 1), {"inputItem_3 mute"});
    row("mute of CH11 on page 0", 0, muteCH11, message(CTL_MUTE, {1, 10}, 1), {});
    // A mute with a default channel makes the page read every mute. Records 0, 3 and 6 are muted,
    // so inputItem_1, inputItem_4 and inputItem_7 change.
    row("every mute, value 100", 0, [] {
            for (int k = 0; k < 8; k += 3)
                comCon::record(k).mute = 127;
        }, message(CTL_MUTE, {}, 100), {"inputItem_1 mute", "inputItem_4 mute", "inputItem_7 mute"});
    row("fader of CH12 on page 0", 0, [] { recordOf(unionCH(1, 11)).fader = 100; }, message(CTL_FADER, {1, 11}), {});
    // A fader level on a shown channel changes the strip's name field, while CH12, not on page 0,
    // changes nothing.
    row("fader of CH4 on page 0", 0, [] { recordOf(unionCH(1, 3)).fader = 100; }, message(CTL_FADER, {1, 3}),
        {"inputItem_4 name"});
    row("fader of EXB-AUX2 on page 10", 10, [] { recordOf(unionCH(163, 1)).fader = 60; },
        message(CTL_FADER, {163, 1}), {"outputItem_2 name"});
    row("PFL of ST2", 3, [] { recordOf(unionCH(3, 1)).pfl = 127; }, message(CTL_PFL, {3, 1}), {"stereoItem_2 pfl"});
    // One send appears on either side: the AUX page updates AUX2's bar for CH3, and the input page
    // updates CH3's bar A2.
    row("send CH3 to AUX2, AUX page", 2, [] { recordOf(unionCH(1, 2)).auxSend[1] = 120; },
        message(CTL_SEND_TO_CH, {1, 2}, 0, {5, 1}), {"outputItem_2 bar progressBar_CH3"});
    row("send CH3 to AUX2, input page", 0, [] { recordOf(unionCH(1, 2)).auxSend[1] = 120; },
        message(CTL_SEND_TO_CH, {1, 2}, 0, {5, 1}), {"inputItem_3 bar progressBar_A2"});
    row("send CH3 to FX1", 0, [] { recordOf(unionCH(1, 2)).fxSend[0] = 120; },
        message(CTL_SEND_TO_CH, {1, 2}, 0, {4, 0}), {"inputItem_3 bar progressBar_F1"});
    row("send CH9 to AUX2, AUX page", 2, [] { recordOf(unionCH(1, 8)).auxSend[1] = 120; },
        message(CTL_SEND_TO_CH, {1, 8}, 0, {5, 1}), {});
    // AUX number 40 is past every bar, so nothing changes.
    row("send to AUX 40", 0, [] { recordOf(unionCH(1, 2)).auxSend[1] = 120; },
        message(CTL_SEND_TO_CH, {1, 2}, 0, {5, 40}), {});
    row("AUX send level of ST1", 3, [] { recordOf(unionCH(3, 0)).auxSend[5] = 77; },
        message(CTL_TO_AUX_VOL, {3, 0}, 0, {5, 5}), {"stereoItem_1 bar progressBar_A6"});
    // An effect send level reaches the sender's strip, whatever page shows it.
    row("effect send of CH1 on the effect page", 4, [] { recordOf(unionCH(1, 0)).fxSend[0] = 77; },
        message(CTL_TO_FX_VOL, {1, 0}, 0, {4, 0}), {"inputItem_1 bar progressBar_F1"});
    // In a fader message the bus is the channel and the list holds the senders. CH9 is the first
    // strip of page 1, so inputItem_1's bar A3 changes. On page 0 it is not shown, and nothing
    // changes.
    row("faders: AUX3 from CH9, page 1", 1, [] { recordOf(unionCH(1, 8)).auxSend[2] = 99; },
        message(CTL_TO_AUX_VOL, {5, 2}, 0, {}, {{1, 8}}), {"inputItem_1 bar progressBar_A3"}, true);
    row("faders: AUX3 from CH9, page 0", 0, [] { recordOf(unionCH(1, 8)).auxSend[2] = 99; },
        message(CTL_TO_AUX_VOL, {5, 2}, 0, {}, {{1, 8}}), {}, true);
    // The sender (1, 200) in the list matches no strip and changes nothing next to CH2.
    row("faders: AUX3 from CH2, AUX page", 2, [] { recordOf(unionCH(1, 1)).auxSend[2] = 99; },
        message(CTL_TO_AUX_VOL, {5, 2}, 0, {}, {{1, 1}, {1, 200}}), {"outputItem_3 bar progressBar_CH2"}, true);
    // Only FX2 changes here. AUX 40 and the effect (4, 9) match no bar.
    row("faders: CH1 to FX2 and AUX 40", 0, [] { recordOf(unionCH(1, 0)).fxSend[1] = 99; },
        message(CTL_TO_FX_VOL, {1, 0}, 0, {}, {{4, 1}, {5, 40}, {4, 9}}), {"inputItem_1 bar progressBar_F2"}, true);
    // The same fader level that flashes a name when it comes from the peer changes nothing when it
    // comes from the faders.
    row("faders: fader level", 0, [] { recordOf(unionCH(1, 0)).fader = 10; }, message(CTL_FADER, {1, 0}), {}, true);
    // EXB-AUX2 on page 10 shows no change to its main assignment. EXA-AUX2 on page 7 does.
    row("main assignment of EXB-AUX2", 10, [] { recordOf(unionCH(163, 1)).mainL = 190; },
        message(CTL_TO_MAIN, {163, 1}), {});
    row("main assignment of EXA-AUX2", 7, [] { recordOf(unionCH(161, 1)).mainL = 190; },
        message(CTL_TO_MAIN, {161, 1}), {"outputItem_2 L"});
    row("main assignment of DIG", 3, [] { recordOf(unionCH(2, 0)).mainR = 190; }, message(CTL_TO_MAIN, {2, 0}),
        {"digputItem R"});
    // EQ bands count from 0, so index 2 is band 3. Index 5 on a five-band strip and index 200
    // change nothing.
    row("EQ band 3 of CH2", 0, [] { recordOf(unionCH(1, 1)).eq.gain[2] = 200; }, message(CTL_EQ, {1, 1}, 2),
        {"inputItem_2 widget_PEQ"});
    row("EQ band 5 of a five-band strip", 0, [] { recordOf(unionCH(1, 1)).eq.gain[5] = 200; },
        message(CTL_EQ, {1, 1}, 5), {});
    row("EQ band 200", 0, none, message(CTL_EQ, {1, 1}, 200), {});
    row("EQ band 14 of AUX1", 2, [] { recordOf(unionCH(5, 0)).eq.gain[14] = 200; }, message(CTL_EQ_GAIN, {5, 0}, 14),
        {"outputItem_1 widget_PEQ"});
    row("EQ band 30 of the main bus", 3, [] { recordOf(unionCH(10, 0)).eq.gain[30] = 200; },
        message(CTL_EQ, {10, 0}, 30), {"MainOutput widget_PEQ"});
    // A shelf change redraws the curve for band index 4, but not for index 3.
    row("shelf band 4", 0, [] { recordOf(unionCH(1, 0)).eq.shape[4] = 2; }, message(CTL_EQ_SHELF, {1, 0}, 4),
        {"inputItem_1 widget_PEQ"});
    row("shelf band 3", 0, [] { recordOf(unionCH(1, 0)).eq.shape[3] = 2; }, message(CTL_EQ_SHELF, {1, 0}, 3), {});
    row("EQ reset of FX1", 4, [] { recordOf(unionCH(4, 0)).eq.gain[1] = 30; }, message(CTL_EQ_RESET, {4, 0}),
        {"FxItem_1 widget_PEQ"});
    row("gate of ST1", 3, [] { recordOf(unionCH(3, 0)).gate.sw = 127; }, message(CTL_GATE_SW, {3, 0}),
        {"stereoItem_1 widget_GATE"});
    row("gate of DIG", 3, [] { recordOf(unionCH(2, 0)).gate.sw = 127; }, message(CTL_GATE_SW, {2, 0}), {});
    row("compressor of the main bus", 3, [] { recordOf(unionCH(10, 0)).comp.sw = 127; },
        message(CTL_COMP_SW, {10, 0}), {"MainOutput widget_COMP"});
    row("compressor of FX1", 4, [] { recordOf(unionCH(4, 0)).comp.sw = 127; }, message(CTL_COMP_SW, {4, 0}), {});
    row("pan of CH1", 0, [] { recordOf(unionCH(1, 0)).pan = 200; }, message(CTL_PAN, {1, 0}),
        {"inputItem_1 widget_PAN"});
    row("balance of the main bus", 3, [] { recordOf(unionCH(10, 0)).pan = 10; }, message(CTL_PAN, {10, 0}),
        {"MainOutput widget_PAN"});
    row("name of AUX11", 3, [] { comCon::setChannelName(31, QStringLiteral("Monitors")); },
        message(CTL_NAME, {5, 10}), {"outputItem_11 name"});
    row("name of CH3 on page 1", 1, [] { comCon::setChannelName(2, QStringLiteral("Bass")); },
        message(CTL_NAME, {1, 2}), {});
    // A strip shows the phantom power of its input source. CH1 takes its source from CH6, so both
    // inputItem_1 and inputItem_6 change.
    row("phantom power", 0, [] {
            recordOf(unionCH(1, 0)).inputSource = unionCH(1, 5);
            recordOf(unionCH(1, 5)).phantom = 127;
        }, message(CTL_48V, {1, 5}), {"inputItem_1 48V", "inputItem_6 48V"});
    row("phantom power, source (1, 200)", 0, [] {
            recordOf(unionCH(1, 0)).inputSource = unionCH(1, 200);
            recordOf(unionCH(1, 0)).phantom = 127;
        }, message(CTL_48V, {1, 0}), {"inputItem_1 48V"});
    // CH10 is the second strip of page 1. Taking CH3 as its source shows CH3's gain there.
    row("input source", 1, [] {
            recordOf(unionCH(1, 9)).inputSource = unionCH(1, 2);
            recordOf(unionCH(1, 2)).gain = 63;
        }, message(CTL_INPUT_SOURCE, {1, 9}), {"inputItem_2 gain"});
    row("stereo gain", 3, [] { recordOf(unionCH(3, 1)).gain = 63; }, message(CTL_GAIN, {3, 1}), {"stereoItem_2 gain"});
    // Digital source 3 shows the Bluetooth mark on the digital strip.
    row("digital source Bluetooth", 3, [] { comCon::tail().digitalSource = 3; }, message(CTL_INPUT_SOURCE, {2, 0}),
        {"digputItem bluetooth"});
    // The DCA list entry (11, 4) matches dca index 4 set in the record.
    row("DCA assignment", 0, [] { recordOf(unionCH(1, 2)).dca[4] = 127; }, message(CTL_DCA_ASSIGN, {1, 2}, 0, {11, 4}),
        {"inputItem_3 dca"});
    // The auto-mix group shows only with auto mix switched on in the global state.
    row("auto-mix group", 0, [] {
            comCon::global().autoMixOn = 1;
            recordOf(unionCH(1, 7)).autoMixGroup = 2;
        }, message(CTL_AUTO_MIX_GROUP, {1, 7}), {"inputItem_8 autoY"});
    row("mute of channel (162, 255)", 8, none, message(CTL_MUTE, {162, 255}), {});
    row("PFL of channel (1, 200)", 0, none, message(CTL_PFL, {1, 200}), {});
    // A phase message is not one the overview reads, so nothing changes.
    row("a kind the overview ignores", 0, [] { recordOf(unionCH(1, 0)).phase = 1; }, message(CTL_PHASE, {1, 0}), {});
}

void OverviewTest::messagesReachTheirStrips()
{
    QFETCH(int, page);
    QFETCH(std::function<void()>, fixture);
    QFETCH(MessageCtl, msg);
    QFETCH(bool, fromFaders);
    QFETCH(QStringList, changed);

    // EQ switched on everywhere with boosted bands spread over the range, so
    // the miniatures draw what a band or shape change does.
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index) {
        StrPEQ& eq = comCon::record(index).eq;
        eq.sw = 127;
        for (int band = 0; band < EQ_BANDS; ++band) {
            eq.gain[band] = 150;
            eq.q[band] = 20;
            // Every channel gets gain 150 and q 20. Band frequencies run 40, 640, 1240 and on, 600
            // apart, so a change to any band moves a visible part of the curve.
            eq.freq[band] = 40 + 600 * band;
        }
    }
    // The rows share one overview: every page is filled from this image
    // first, so no strip shows what an earlier row left on it, and a fader
    // level an earlier row flashed on a name is not put back during this one.
    for (QTimer* flash : view->findChildren<QTimer*>(QStringLiteral("flashTimer")))
        flash->stop();
    for (int each = 0; each < SelectView::kPages; ++each)
        view->PageInit(each);
    // Filling the case's page last makes it the current page, so the message is checked against
    // the right strips.
    view->PageInit(page);
    QVERIFY(touch::showAt(view.get(), QSize(1190, 720)));
    // What every strip shows, whatever channel the page gave it; the curves
    // of the strips on the page.
    QMap<QString, QMap<QString, QString>> before;
    // Hidden strips are recorded too, without curves. A message that touches a strip off the page
    // shows up as a change.
    for (StripItem* each : view->findChildren<StripItem*>())
        before[each->objectName()] = shownBy(each, each->isVisible());
    // The fixture runs after the snapshot. A field changes only if the message makes the strip
    // read its record again.
    fixture();
    view->onHandleUI(fromFaders ? kFaders : kPeer, msg);

    QStringList seen;
    for (StripItem* each : view->findChildren<StripItem*>()) {
        const QMap<QString, QString> after = shownBy(each, each->isVisible());
        // Only keys present afterwards are walked. A key missing before compares as an empty
        // string.
        for (auto field = after.cbegin(); field != after.cend(); ++field)
            if (before[each->objectName()].value(field.key()) != field.value())
                seen << each->objectName() + ' ' + field.key();
    }
    seen.sort();
    QCOMPARE(seen, changed);
}

void OverviewTest::metersOfThePage_data()
{
    // Levels go in one per channel index: left k − 60 and right k − 40.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("strips");
    QTest::addColumn<QList<int>>("levels");

    // Entry k holds L = k - 60 and R = k - 40, so the larger is R.
    QTest::newRow("CH9-16, left") << 1 << QStringList{"inputItem_1", "inputItem_8"} << QList<int>{-52, -45};
    // AUX1 is index 21, whose larger value is R = 21 − 40 = −19. AUX8 is index 28, giving −12.
    QTest::newRow("AUX1-8, larger") << 2 << QStringList{"outputItem_1", "outputItem_8"} << QList<int>{-19, -12};
    // Worked values: AUX9 is index 29 (−11), main 33 (−7), digital 16 (−24) and ST2 18 (−22), all
    // from R.
    QTest::newRow("page 3, larger") << 3 << QStringList{"outputItem_9", "MainOutput", "digputItem", "stereoItem_2"}
                                    << QList<int>{-11, -7, -24, -22};
    // FX1 and FX2 are indexes 19 and 20, giving R values −21 and −20.
    QTest::newRow("effect returns, larger") << 4 << QStringList{"FxItem_1", "FxItem_2"} << QList<int>{-21, -20};
    // Left values −10 and −3 are indexes 50 and 57, so EXA-AUX1 to EXA-AUX8 sit at 50 to 57.
    QTest::newRow("EXA-AUX, left") << 7 << QStringList{"outputItem_1", "outputItem_8"} << QList<int>{-10, -3};
}

void OverviewTest::metersOfThePage()
{
    QFETCH(int, page);
    QFETCH(QStringList, strips);
    QFETCH(QList<int>, levels);

    // The loop writes every channel in use, so any strip the page shows has a known level.
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index)
        comCon::AllLevel[index] = LevelPair{index - 60, index - 40};
    view->PageInit(page);
    // A single tick reads AllLevel for the current page.
    view->onHandleLevel();
    for (int k = 0; k < strips.size(); ++k) {
        auto* meter = child<DLevelBarView>(strip(qPrintable(strips[k])), "widget_level_L");
        QCOMPARE(int(meter->leftLevel()), levels[k]);
        // Each strip gets one value, and its meter's right level stays 0.
        QCOMPARE(meter->rightLevel(), 0.0);
    }
}

void OverviewTest::hostileEchoesChangeNothingOutsideTheRecords()
{
    // Each page is paired with a channel it shows, from inputs and buses to expansion AUX strips.
    const struct {
        int page;
        unionCH shown;
    } cases[] = {{0, {1, 2}}, {3, {10, 0}}, {3, {2, 0}}, {4, {4, 1}}, {7, {161, 3}}, {10, {163, 7}}};
    // Updates only read: the image is as it was.
    for (const auto& each : cases) {
        view->PageInit(each.page);
        // Each message is delivered under both send types.
        QVERIFY(page::hostileEchoesChangeNothing(each.shown, [this](const MessageCtl& msg) {
            view->onHandleUI(kPeer, msg);
            view->onHandleUI(kFaders, msg);
        }));
    }
    // Edits from strips that were never filled in name no record and send nothing.
    QSignalSpy sent(view.get(), &SelectView::sigDataChange);
    // Each call names a channel or side that has no record: a default channel, (1, 200) and side
    // 2. None of them sends anything.
    view->onMutetoolButton(unionCH());
    view->onPfltoolButton(unionCH(1, 200));
    view->onLRtoolButton(unionCH(1, 0), 2);
    QCOMPARE(sent.count(), 0);
}

void OverviewTest::insideTheMainWindow()
{
    view.reset();
    // The pages besides the overview are built as the case reaches them.
    const std::unique_ptr<MainWindow> opened = window::openMainWindow(window::Pages::OnDemand);
    // The window builds the overview as its child "page_select". The other pages are built only
    // when reached.
    MainWindow& window = *opened;
    auto* overview = window.findChild<SelectView*>(QStringLiteral("page_select"));
    QVERIFY(overview);
    window.SetText();
    QCOMPARE(overview->currentPage(), 0);
    window.showMainBackground(false);
    QVERIFY(touch::showAt(&window, window.size()));

    // A tap on CH3's EQ area asks to select it; the echo opens its page.
    QSignalSpy sent(&window, &MainWindow::sigDataChange);
    auto* input3 = overview->findChild<StripItem*>(QStringLiteral("inputItem_3"));
    // Area 2 of inputItem_3 is its EQ area. The tap sends a select for CH3 with value 2.
    touch::tap(input3->area(2));
    QCOMPARE(sent.count(), 1);
    const MessageCtl select = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(describe(select), describe(message(CTL_SELECT_CH, unionCH(1, 2), 2)));
    comCon::removeMsg(select);
    // The echo is handed to the window, which opens the input pages for the selected channel.
    window.onMessageHandle(SendType(QStringLiteral("SEND_UI")), select);
    QCOMPARE(window.visiblePage(), static_cast<QWidget*>(window.inputWindows()));

    // Back home the meter tick feeds the strips.
    window.onCtlPageSwitch(MainWindow::TitleHome);
    // The home title brings the overview back as the visible page.
    QCOMPARE(window.visiblePage(), static_cast<QWidget*>(overview));
    // CH3 is record index 2, so its left level −7 reaches inputItem_3's meter.
    comCon::AllLevel[2] = LevelPair{-7, -30};
    window.Sel_UI_Level();
    QCOMPARE(child<DLevelBarView>(input3, "widget_level_L")->leftLevel(), -7.0);
    // The select echo also made CH3 the overview's selected channel, so its strip is green.
    QCOMPARE(sheet(input3, "widget"), kGreen);
    // The global is cleared before the window is destroyed at the end of the scope.
    comCon::BaseWindows = nullptr;
}

void OverviewTest::screenshotsOfEveryPage()
{
    // Inside the main window, whose look the overview takes on the console;
    // its other pages, never shown here, are not built.
    view.reset();
    // Screenshots are taken inside the main window, so the overview looks as it does on the
    // console.
    const std::unique_ptr<MainWindow> opened = window::openMainWindow(window::Pages::OnDemand);
    auto* overview = opened->findChild<SelectView*>(QStringLiteral("page_select"));
    QVERIFY(overview);
    opened->showMainBackground(false);
    QVERIFY(touch::showAt(opened.get(), opened->size()));

    // An image with names, mutes, DCA, sends, EQ and dynamics set.
    fillBusyConsoleRecords();
    // Record index 19 gets a different effect preset from the rest. Levels vary with the index:
    // index 10, for example, gives (70 mod 60) − 50 = −40.
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index) {
        StrCH& record = comCon::record(index);
        record.eq.lastPeerBand = 0;
        record.eff.lastPreset = static_cast<unsigned char>(index == 19 ? 6 : 23);
        comCon::AllLevel[index] = LevelPair{-50 + (index * 7) % 60, -40};
    }
    comCon::tail().digitalSource = 3;
    comCon::setChannelName(0, QStringLiteral("Kick"));
    comCon::setChannelName(5, QStringLiteral("Vocal <lead>"));
    comCon::setChannelName(21, QStringLiteral("Monitors"));
    comCon::setChannelName(33, QStringLiteral("PA"));
    recordOf(unionCH(1, 1)).linkGroup = 1;

    // A default channel is passed to setPageMode, so changing the mode selects nothing.
    unionCH mode;
    for (int page = 0; page < SelectView::kPages; ++page) {
        // Pages 0-4 belong to local mode, 5-7 to mode A and 8-10 to mode B.
        overview->setPageMode(page < 5 ? 0 : (page < 8 ? 1 : 2), mode);
        // value(1) takes the page's second slot. Every page has at least two, as the effect page
        // with FX1 and FX2 shows, so switchPage lands on this page with that strip green.
        overview->switchPage(overview->pageSlots(page).value(1).ch);
        overview->onHandleLevel();
        // inputItem_4's fader is set after the level tick, so each shot shows a moved fader.
        overview->findChild<StripItem*>(QStringLiteral("inputItem_4"))->setFaderVol(200);
        // For each language, the lambda applies the text again and refills the current page, so
        // names and captions match the language before the shot.
        QVERIFY(gallery::shootInLanguages(overview, QStringLiteral("overview_page_%1").arg(page), [overview] {
            overview->SetText();
            overview->PageInit(overview->currentPage());
        }));
    }
}

QTEST_MAIN(OverviewTest)
#include "test_overview.moc"
