// Combo boxes and the one shared popup list they open: where the list goes,
// which option it marks, and what a pick or a tap beside it announces.

#include "touch.h"

#include "testenvironment.h"

#include "widgets/popuplistmode.h"
#include "widgets/popupview.h"
#include "widgets/zmcombobox.h"

#include <QListView>
#include <QScrollBar>

#include <memory>

namespace {

// Indices matter below: 2 is "Bessel-12dB", 3 is "Lnkwtz-12dB" and 4 is "Bworth-24dB".
const QStringList kFilterTypes{"Bypass", "Bworth-12dB", "Bessel-12dB", "Lnkwtz-12dB",
                               "Bworth-24dB", "Bessel-24dB", "Lnkwtz-24dB"};

// Labels "Option 0" to "Option count-1", so every row is distinct and the row count alone sets the
// list's height.
QStringList options(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("Option %1").arg(i);
    return list;
}

// Both the shared sheet and its list must be visible; the sheet alone does not count as an open
// list.
bool listIsOpen()
{
    return PopupView::popupView->isVisible() && PopupView::listView->isVisible();
}

// The centre is in viewport coordinates, which is what a press on the list's viewport needs.
QPoint rowCentre(int row)
{
    return PopupView::listView->visualRect(PopupView::listView->model()->index(row, 0)).center();
}

} // namespace

class ComboBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void theListOpensBesideTheBox_data();
    void theListOpensBesideTheBox();
    void aCutListKeepsAllItsRows();
    void silentSelectionMarksTheRowWithoutAnnouncing();
    void pickingAnOptionAnnouncesItAndCloses();
    void aRowBeyondTheOptionsShowsNoText();
    void newOptionsShowTheFirstAndKeepTheRow();
    void aTapBesideTheListClosesItSilently();
    void aBoxWithoutOptionsOpensNothing();
    void eachBoxIsConnectedOnce();

private:
    // A box of the page in the host window, set up the way the pages do it.
    ZMComboBox* box(const QRect& place, const QStringList& items);

    TestEnvironment env;
    QWidget host;
    // The test owns the boxes, so deleting them in cleanup also removes them from
    // PopupView::listWid, as eachBoxIsConnectedOnce expects.
    std::vector<std::unique_ptr<ZMComboBox>> boxes;
};

void ComboBoxTest::initTestCase()
{
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    // The host window's duties: parent the sheet and give it its full size.
    if (!PopupView::popupView)
        PopupView::popupView = new PopupView;
    PopupView::popupView->setParent(&host);
    PopupView::popupView->setGeometry(host.rect());
}

void ComboBoxTest::cleanup()
{
    // The list is hidden before the boxes go, so no open list is left pointing at a deleted box.
    PopupView::viewHide();
    boxes.clear();
}

ZMComboBox* ComboBoxTest::box(const QRect& place, const QStringList& items)
{
    boxes.push_back(std::make_unique<ZMComboBox>(&host));
    ZMComboBox* combo = boxes.back().get();
    combo->setGeometry(place);
    combo->setViewItemVaule(items);
    // 70 pixels per row sets every list height below: 3 rows are 210 high and 10 rows are 700.
    combo->setViewItemHeight(70);
    QFont font = combo->font();
    font.setPointSize(7);
    combo->setViewItemFont(font);
    PopupView::addSignalWidget(combo);
    combo->show();
    return combo;
}

void ComboBoxTest::theListOpensBesideTheBox_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("list");
    // The sheet is 800 rows high: last row 799, middle row 399.
    QTest::newRow("upper half: below") << QRect(100, 100, 140, 50) << 3 << QRect(QPoint(100, 149), QPoint(239, 358));
    QTest::newRow("lower half: above") << QRect(100, 600, 140, 50) << 3 << QRect(QPoint(100, 390), QPoint(239, 599));
    // 10 rows from 349 would reach 1048, so the list is cut at row 799. Above, 450-700 is
    // negative, so it starts at row 0 and ends at 449.
    QTest::newRow("below, cut at the last row") << QRect(100, 300, 140, 50) << 10
                                               << QRect(QPoint(100, 349), QPoint(239, 799));
    QTest::newRow("above, cut at the top") << QRect(100, 450, 140, 50) << 10 << QRect(QPoint(100, 0), QPoint(239, 449));
    // This box spans rows 375-424, which holds the middle row 399. Three rows fit above (375-210 =
    // 165); ten do not, so the list goes below from 424 and is cut at 799.
    QTest::newRow("centred on the middle row, fits above")
        << QRect(875, 375, 140, 50) << 3 << QRect(QPoint(875, 165), QPoint(1014, 374));
    QTest::newRow("centred on the middle row, too long for above")
        << QRect(875, 375, 140, 50) << 10 << QRect(QPoint(875, 424), QPoint(1014, 799));
}

void ComboBoxTest::theListOpensBesideTheBox()
{
    QFETCH(QRect, box);
    QFETCH(int, count);
    ZMComboBox* combo = this->box(box, options(count));
    // The list opens on the press itself; the release waits until its geometry has been checked.
    touch::press(combo, QPoint(10, 10));
    QVERIFY(listIsOpen());
    QTEST(PopupView::listView->geometry(), "list");
    touch::release(combo, QPoint(10, 10));
}

void ComboBoxTest::aCutListKeepsAllItsRows()
{
    ZMComboBox* combo = box(QRect(100, 300, 140, 50), options(10));
    combo->onShowPopup();
    // The model keeps all 10 rows even though the list is cut on screen.
    QCOMPARE(PopupView::listView->model()->rowCount(), 10);
    // 700 pixels of rows in a 451-pixel list: the rest is reached by scrolling.
    QCOMPARE(PopupView::listView->verticalScrollBar()->maximum(), 700 - 451);
}

void ComboBoxTest::silentSelectionMarksTheRowWithoutAnnouncing()
{
    ZMComboBox* combo = box(QRect(25, 450, 140, 50), kFilterTypes);
    // The spy exists before setCurrentSelect, so any announcement from it would be counted.
    QSignalSpy picked(combo, &ZMComboBox::sigCurrentIndexChange);
    combo->setCurrentSelect(2);
    QCOMPARE(combo->text(), QStringLiteral("Bessel-12dB"));
    QCOMPARE(picked.count(), 0);
    // The delegate marks the row the model reports as current.
    QCOMPARE(combo->listModel()->index(5, 0).data(Qt::UserRole).toInt(), 2);
}

void ComboBoxTest::pickingAnOptionAnnouncesItAndCloses()
{
    ZMComboBox* combo = box(QRect(25, 450, 140, 50), kFilterTypes);
    combo->setCurrentSelect(2);
    // The spy starts after the silent selection, so only the tap's announcement is counted.
    QSignalSpy picked(combo, &ZMComboBox::sigCurrentIndexChange);

    combo->onShowPopup();
    QVERIFY(listIsOpen());
    // The list view is shared, so this viewport is still the one shown when the list reopens
    // further down.
    QWidget* rows = PopupView::listView->viewport();
    touch::press(rows, rowCentre(4));
    touch::release(rows, rowCentre(4));
    // The announcement and the closing can arrive only after later turns of the event loop, hence
    // the polling waits.
    QTRY_COMPARE_WITH_TIMEOUT(picked.count(), 1, 30000);
    QCOMPARE(picked.at(0).at(0).toInt(), 4);
    QCOMPARE(combo->text(), QStringLiteral("Bworth-24dB"));
    QTRY_VERIFY_WITH_TIMEOUT(!listIsOpen(), 30000);

    // Picking the current option again is announced too.
    combo->onShowPopup();
    touch::press(rows, rowCentre(4));
    touch::release(rows, rowCentre(4));
    QTRY_COMPARE_WITH_TIMEOUT(picked.count(), 2, 30000);
    QCOMPARE(picked.at(1).at(0).toInt(), 4);
}

void ComboBoxTest::aRowBeyondTheOptionsShowsNoText()
{
    ZMComboBox* combo = box(QRect(25, 450, 140, 50), kFilterTypes);
    // 9 lies beyond the 7 options: the box shows no text, and no row's UserRole equals its own
    // index, so the delegate marks no row.
    combo->setCurrentSelect(9);
    QCOMPARE(combo->text(), QString());
    for (int row = 0; row < kFilterTypes.size(); ++row)
        QVERIFY(combo->listModel()->index(row, 0).data(Qt::UserRole).toInt() != row);
}

void ComboBoxTest::newOptionsShowTheFirstAndKeepTheRow()
{
    ZMComboBox* combo = box(QRect(25, 450, 140, 50), kFilterTypes);
    combo->setCurrentSelect(3);
    // Three new options show the first one, while the current row stays 3 even though it is now
    // past the end.
    combo->setViewItemVaule({QStringLiteral("ST3"), QStringLiteral("Sound card"), QStringLiteral("Bluetooth")});
    QCOMPARE(combo->text(), QStringLiteral("ST3"));
    QCOMPARE(combo->listModel()->currentRow, 3);

    // An empty list empties the model but leaves the shown text as it was.
    combo->setViewItemVaule({});
    QCOMPARE(combo->listModel()->rowCount(), 0);
    QCOMPARE(combo->text(), QStringLiteral("ST3"));
}

void ComboBoxTest::aTapBesideTheListClosesItSilently()
{
    ZMComboBox* combo = box(QRect(25, 450, 140, 50), kFilterTypes);
    QSignalSpy picked(combo, &ZMComboBox::sigCurrentIndexChange);
    combo->onShowPopup();
    QVERIFY(listIsOpen());
    // The point (900, 100) lies on the sheet, well to the right of the box and its list; the tap
    // closes the list, detaches its model and announces nothing.
    touch::press(PopupView::popupView, QPoint(900, 100));
    touch::release(PopupView::popupView, QPoint(900, 100));
    QVERIFY(!listIsOpen());
    QCOMPARE(PopupView::listView->model(), nullptr);
    QCOMPARE(picked.count(), 0);
    QCOMPARE(combo->listModel()->currentRow, 0);
}

void ComboBoxTest::aBoxWithoutOptionsOpensNothing()
{
    // With no options, onShowPopup leaves the sheet and list hidden.
    ZMComboBox* combo = box(QRect(25, 450, 140, 50), {});
    combo->onShowPopup();
    QVERIFY(!listIsOpen());
}

void ComboBoxTest::eachBoxIsConnectedOnce()
{
    ZMComboBox* first = box(QRect(25, 100, 140, 50), kFilterTypes);
    ZMComboBox* second = box(QRect(200, 100, 140, 50), kFilterTypes);
    // box() has already connected each box once, so these extra calls, two of them for first, must
    // not add entries.
    PopupView::addSignalWidget(first);
    PopupView::addSignalWidget(second);
    PopupView::addSignalWidget(first);
    QCOMPARE(PopupView::listWid.count(first), 1);
    QCOMPARE(PopupView::listWid.count(second), 1);

    // A box that goes away leaves the list of connected boxes.
    boxes.clear();
    QVERIFY(PopupView::listWid.isEmpty());
}

QTEST_MAIN(ComboBoxTest)
#include "test_combobox.moc"
