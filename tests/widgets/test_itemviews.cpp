// The touch list, table and tree views under a finger: double taps timed by an
// injected clock, long presses, drag scrolling and the current row.

#include "touch.h"

#include "testenvironment.h"

#include "widgets/dlistview.h"
#include "widgets/dtableview.h"
#include "widgets/dtreeview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>

#include <memory>

namespace {

// Every cell's size hint uses this height, so with rows stacked from the viewport's top, row r
// spans r * 50 to r * 50 + 50. For example, row 3's centre is 25 + 3 * 50 = 175, and five rows end
// at y = 250.
constexpr int kRowHeight = 50;

// A model of `rows` x `columns` cells, each 100 x 50 pixels.
QStandardItemModel* cells(int rows, int columns, QObject* parent)
{
    // The model is a QObject child of `parent`, so it is deleted with it. The tests pass the view
    // itself as the parent, so each model lives exactly as long as its view.
    auto* model = new QStandardItemModel(rows, columns, parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The text is "row/column", for example "2/0". The tests never read it; only the size
            // hint matters.
            auto* item = new QStandardItem(QStringLiteral("%1/%2").arg(row).arg(column));
            item->setSizeHint(QSize(100, kRowHeight));
            model->setItem(row, column, item);
        }
    }
    return model;
}

// Time as the views read it, moved on by the test.
struct TestClock {
    // The tests only add offsets to `now`. What the views can compare is the gaps between taps,
    // not this starting value.
    qint64 now = 1'000'000;
    DoubleTap::Clock clock()
    {
        // The lambda captures `this` and reads `now` on every call, so a view holding it sees each
        // later change the test makes. It must not be called after this TestClock is gone.
        return [this] { return now; };
    }
};

void tap(QAbstractItemView* view, QPoint point)
{
    // Item views take mouse input on their viewport, so the tap goes there rather than to the view
    // widget.
    touch::tap(view->viewport(), point);
}

QPoint rowCentre(QAbstractItemView* view, int row, int column = 0)
{
    // Gives the centre of the cell in viewport coordinates, which is what tap, send and touch
    // expect. It follows the current scroll position, so it moves after a scroll.
    return view->visualRect(view->model()->index(row, column)).center();
}

// A mouse event of `type` at `point` of the view's viewport, handed straight
// to it as a window system's event would reach it.
void send(QAbstractItemView* view, QEvent::Type type, QPoint point)
{
    // Press and double-click events report the left button as held; a release reports none held.
    // This matches the buttons() state after the button changes, while button() stays LeftButton
    // for all three.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, view->viewport()->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers synchronously and skips the window system's own double-click synthesis.
    // This lets the test choose exactly which event types the view sees, in which order.
    QApplication::sendEvent(view->viewport(), &event);
}

// Records the mouse events reaching the widget it is installed on.
class MouseRecorder : public QObject {
public:
    QList<QEvent::Type> types;
    // Only presses, releases and double clicks are recorded, in arrival order. Returning false
    // lets every event still reach the viewport, so recording does not change what the view does.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            types << event->type();
            break;
        default:
            break;
        }
        return false;
    }
};

// The console's views never edit in place.
template <typename View>
void readOnly(View& view)
{
    // With no edit triggers, taps and double taps in the tests cannot start editing a cell.
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// A read-only list whose taps are timed by a clock the test moves.
struct ClockedList {
    DListView view;
    TestClock time;
    ClockedList()
    {
        // The view reads `time.now` through this clock, so a test moves the view's notion of time
        // by changing `list.time.now`.
        view.setTapClock(time.clock());
        readOnly(view);
    }
};

} // namespace

// Each private slot is one Qt Test case, run by QTEST_MAIN below. Each slot ending in _data fills
// the table of rows that the slot of the same name without the suffix fetches.
class ItemViewsTest : public QObject {
    Q_OBJECT
private slots:
    void listDoubleTapTiming_data();
    void listDoubleTapTiming();
    void listDoubleTapsNeedAnEnabledItem_data();
    void listDoubleTapsNeedAnEnabledItem();
    void aDoubleClickEventIsTheSecondTap_data();
    void aDoubleClickEventIsTheSecondTap();
    void aQuickDoubleTapThroughTheWindowSystem_data();
    void aQuickDoubleTapThroughTheWindowSystem();
    void listLongPressAndItsCancellation();
    void listDragScrollsWithoutSelecting();
    void listSetCurrentRow();
    void tableCountsThreeQuickTapsAsTwoDoubleTaps();
    void tableLongPressTakesLonger();
    void tableDragScrollsBothWays();
    void treeDoubleTapOpensABranch();
    void treeRowsReachTheLeftBorderAndKeepTheirEndZone();

private:
    // A member of the test object, so it exists for the whole run of every test case.
    TestEnvironment env;
};

void ItemViewsTest::listDoubleTapTiming_data()
{
    QTest::addColumn<qint64>("firstTap");
    QTest::addColumn<qint64>("secondTap");
    QTest::addColumn<int>("doubleClicks");
    // The rows pin the limit between 299 ms, which is still a double tap, and 300 ms, which is
    // not. A zero gap also counts as a double tap.
    QTest::newRow("250 ms apart") << qint64(0) << qint64(250) << 1;
    QTest::newRow("299 ms apart") << qint64(0) << qint64(299) << 1;
    QTest::newRow("300 ms apart") << qint64(0) << qint64(300) << 0;
    QTest::newRow("same moment") << qint64(0) << qint64(0) << 1;
    const qint64 hour = 3'600'000;
    // The taps straddle the hour mark 150 ms apart. The test adds firstTap and then the
    // difference, so only the 150 ms gap reaches the view.
    QTest::newRow("150 ms across a full hour") << hour - 100 << hour + 50 << 1;
    QTest::newRow("an hour apart") << qint64(0) << hour << 0;
}

void ItemViewsTest::listDoubleTapTiming()
{
    QFETCH(qint64, firstTap);
    QFETCH(qint64, secondTap);
    ClockedList list;
    DListView& view = list.view;
    TestClock& time = list.time;
    view.setModel(cells(10, 1, &view));
    QVERIFY(touch::showAt(&view, QSize(300, 400)));
    QSignalSpy doubleClicked(&view, &QAbstractItemView::doubleClicked);

    // The clock reads 1,000,000 + firstTap at the first tap and 1,000,000 + secondTap at the
    // second. For the "300 ms apart" row those are 1,000,000 and 1,000,300.
    time.now += firstTap;
    tap(&view, rowCentre(&view, 2));
    time.now += secondTap - firstTap;
    tap(&view, rowCentre(&view, 2));
    QTEST(int(doubleClicked.count()), "doubleClicks");
    // The row is checked only when the signal fired. It is argument 0 of the first emission, and
    // it must be row 2, the row that was tapped.
    if (!doubleClicked.isEmpty())
        QCOMPARE(doubleClicked.at(0).at(0).toModelIndex().row(), 2);
}

void ItemViewsTest::listDoubleTapsNeedAnEnabledItem_data()
{
    QTest::addColumn<QPoint>("firstTap");
    QTest::addColumn<QPoint>("secondTap");
    // The list is 400 pixels tall and five rows end at 250, so y = 350 hits no item.
    QTest::newRow("empty space below the last row") << QPoint(50, 350) << QPoint(50, 350);
    QTest::newRow("a disabled row") << QPoint(50, 25 + 3 * kRowHeight) << QPoint(50, 25 + 3 * kRowHeight);
    // The taps land on the centres of rows 0 and 1, at 25 and 75, so the place differs while the
    // 100 ms gap stays short.
    QTest::newRow("two different rows") << QPoint(50, 25) << QPoint(50, 25 + kRowHeight);
}

void ItemViewsTest::listDoubleTapsNeedAnEnabledItem()
{
    QFETCH(QPoint, firstTap);
    QFETCH(QPoint, secondTap);
    ClockedList list;
    DListView& view = list.view;
    TestClock& time = list.time;
    auto* model = cells(5, 1, &view);
    model->item(3)->setEnabled(false);
    view.setModel(model);
    QVERIFY(touch::showAt(&view, QSize(300, 400)));
    QSignalSpy doubleClicked(&view, &QAbstractItemView::doubleClicked);

    tap(&view, firstTap);
    // A 100 ms gap is well inside 300 ms, so in every row only the place decides the outcome.
    time.now += 100;
    tap(&view, secondTap);
    QCOMPARE(doubleClicked.count(), 0);
}

// A window system hands a widget the second press of two quick presses only
// as a double-click event: press, release, double click, release.
void ItemViewsTest::aDoubleClickEventIsTheSecondTap_data()
{
    QTest::addColumn<QList<QEvent::Type>>("secondTap");
    QTest::addColumn<qint64>("gap");
    QTest::addColumn<int>("doubleClicks");
    // asDelivered is the second tap as a window system hands it over. withItsPress also puts a
    // plain press before the double click.
    const QList<QEvent::Type> asDelivered{QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    const QList<QEvent::Type> withItsPress{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                           QEvent::MouseButtonRelease};
    QTest::newRow("250 ms apart") << asDelivered << qint64(250) << 1;
    // The window system still delivers a double click here, yet the expected count is 0. The view
    // applies its own 300 ms limit, read from the injected clock.
    QTest::newRow("300 ms apart, within the window system's interval") << asDelivered << qint64(300) << 0;
    QTest::newRow("the press comes before its double click") << withItsPress << qint64(250) << 1;
}

void ItemViewsTest::aDoubleClickEventIsTheSecondTap()
{
    QFETCH(QList<QEvent::Type>, secondTap);
    QFETCH(qint64, gap);
    ClockedList list;
    DListView& view = list.view;
    TestClock& time = list.time;
    view.setModel(cells(10, 1, &view));
    QVERIFY(touch::showAt(&view, QSize(300, 400)));
    QSignalSpy doubleClicked(&view, &QAbstractItemView::doubleClicked);
    const QPoint row = rowCentre(&view, 2);

    // The first tap is a plain press and release, sent before the clock moves.
    send(&view, QEvent::MouseButtonPress, row);
    send(&view, QEvent::MouseButtonRelease, row);
    time.now += gap;
    for (QEvent::Type type : secondTap) {
        send(&view, type, row);
        if (type == QEvent::MouseButtonDblClick)   // the double click is a press: the hold starts
            QVERIFY(touch::longPressTimer(&view)->isActive());
    }
    QTEST(int(doubleClicked.count()), "doubleClicks");
    // After the final release of the second tap, the long-press timer started by the double click
    // has stopped.
    QVERIFY(!touch::longPressTimer(&view)->isActive());

    // The double click counted as a press: a third tap soon after pairs with
    // it when it was no second tap itself.
    time.now += 100;
    send(&view, QEvent::MouseButtonPress, row);
    send(&view, QEvent::MouseButtonRelease, row);
    // In each row the third tap adds exactly one double click: the count goes from 1 to 2 after a
    // 250 ms gap and from 0 to 1 after a 300 ms gap.
    QCOMPARE(doubleClicked.count(), gap < 300 ? 2 : 1);
}

void ItemViewsTest::aQuickDoubleTapThroughTheWindowSystem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("list") << "list";
    QTest::newRow("table") << "table";
    QTest::newRow("tree") << "tree";
}

// Two quick taps on one row of each view, through the window system: the
// second press reaches the view only as a double click.
void ItemViewsTest::aQuickDoubleTapThroughTheWindowSystem()
{
    QFETCH(QString, kind);
    // The view owns the model created below, so destroying the unique_ptr deletes both.
    std::unique_ptr<QAbstractItemView> view;
    // Any kind other than "list" or "table" gets a tree.
    if (kind == QLatin1String("list"))
        view = std::make_unique<DListView>();
    else if (kind == QLatin1String("table"))
        view = std::make_unique<DTableView>();
    else
        view = std::make_unique<DTreeView>();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = cells(10, 3, view.get());
    model->item(2)->appendRow(new QStandardItem(QStringLiteral("inside")));
    view->setModel(model);
    QVERIFY(touch::showAt(view.get(), QSize(600, 400)));
    MouseRecorder delivered;
    view->viewport()->installEventFilter(&delivered);
    QSignalSpy doubleClicked(view.get(), &QAbstractItemView::doubleClicked);

    // x = 40 lies inside the first column, which is 100 pixels wide, on row 2's line.
    const QPoint row(40, rowCentre(view.get(), 2).y());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    // This pins what QTest::mouseDClick delivers: the second press arrives only as
    // MouseButtonDblClick, which is the case the views must treat as a tap.
    QCOMPARE(delivered.types, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                                   QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}));
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toModelIndex().row(), 2);
    if (auto* tree = qobject_cast<DTreeView*>(view.get()))
        QVERIFY(tree->isExpanded(model->index(2, 0)));
}

void ItemViewsTest::listLongPressAndItsCancellation()
{
    DListView view;
    view.setModel(cells(10, 1, &view));
    QVERIFY(touch::showAt(&view, QSize(300, 400)));
    QSignalSpy longPress(&view, &DListView::sigLpress);

    touch::press(view.viewport(), rowCentre(&view, 1));
    // A list's long press waits 1000 ms. expireNow fires the timer at once instead of waiting.
    QCOMPARE(touch::longPressTimer(&view)->interval(), 1000);
    QVERIFY(touch::expireNow(touch::longPressTimer(&view)));
    QCOMPARE(longPress.count(), 1);
    QCOMPARE(longPress.at(0).at(0).toModelIndex().row(), 1);
    touch::release(view.viewport(), rowCentre(&view, 1));

    touch::press(view.viewport(), rowCentre(&view, 1));
    // A one-pixel move already stops the timer, so even the smallest finger motion cancels a long
    // press.
    touch::move(view.viewport(), rowCentre(&view, 1) + QPoint(0, 1));
    QVERIFY(!touch::longPressTimer(&view)->isActive());
    touch::release(view.viewport(), rowCentre(&view, 1) + QPoint(0, 1));
    // The cancelled press adds no signal; the count stays at the one from the first press.
    QCOMPARE(longPress.count(), 1);
}

void ItemViewsTest::listDragScrollsWithoutSelecting()
{
    DListView view;
    view.setModel(cells(30, 1, &view));
    QVERIFY(touch::showAt(&view, QSize(300, 400)));
    const QPoint start = rowCentre(&view, 5);

    touch::press(view.viewport(), start);
    touch::drag(view.viewport(), start, start - QPoint(0, 40));
    // A 40-pixel upward finger move scrolls the bar by exactly 40, so the content follows the
    // finger pixel for pixel.
    QCOMPARE(view.verticalScrollBar()->value(), 40);
    touch::release(view.viewport(), start - QPoint(0, 40));
    // Only row 5, the pressed row, is selected. The drag selected none of the rows it passed over.
    QCOMPARE(view.selectionModel()->selectedIndexes(), QModelIndexList{view.model()->index(5, 0)});
}

void ItemViewsTest::listSetCurrentRow()
{
    DListView view;
    view.setModel(cells(5, 1, &view));
    QSignalSpy currentChanges(&view, &DListView::sigCurrentIndexChange);

    // Row 3 becomes current and is the only selected index, with exactly one
    // sigCurrentIndexChange.
    view.setCurrentRow(3);
    QCOMPARE(view.currentIndex().row(), 3);
    QCOMPARE(view.selectionModel()->selectedIndexes(), QModelIndexList{view.model()->index(3, 0)});
    QCOMPARE(currentChanges.count(), 1);

    // Row 7 does not exist among five rows, so the current index becomes invalid and the selection
    // is cleared.
    view.setCurrentRow(7);
    QVERIFY(!view.currentIndex().isValid());
    QVERIFY(view.selectionModel()->selectedIndexes().isEmpty());
}

void ItemViewsTest::tableCountsThreeQuickTapsAsTwoDoubleTaps()
{
    DTableView table;
    TestClock time;
    table.setTapClock(time.clock());
    readOnly(table);
    table.setModel(cells(10, 10, &table));
    QVERIFY(touch::showAt(&table, QSize(600, 400)));
    QSignalSpy doubleClicked(&table, &QAbstractItemView::doubleClicked);

    // Row 1, column 2 of a 10 x 10 grid of 100 x 50 cells.
    const QPoint cell = rowCentre(&table, 1, 2);
    // The taps come at 0, 100 and 200 ms on one cell, and they yield two double clicks.
    tap(&table, cell);
    time.now += 100;
    tap(&table, cell);
    time.now += 100;
    tap(&table, cell);
    QCOMPARE(doubleClicked.count(), 2);
    // Measured from the first tap, a fourth tap at 300 ms is a fresh start.
    time.now += 100;
    tap(&table, cell);
    QCOMPARE(doubleClicked.count(), 2);
}

void ItemViewsTest::tableLongPressTakesLonger()
{
    DTableView table;
    table.setModel(cells(10, 10, &table));
    QVERIFY(touch::showAt(&table, QSize(600, 400)));
    QSignalSpy longPress(&table, &DTableView::sigLpress);

    const QPoint cell = rowCentre(&table, 2, 3);
    touch::press(table.viewport(), cell);
    // A table waits 1500 ms for a long press, against 1000 ms for a list.
    QCOMPARE(touch::longPressTimer(&table)->interval(), 1500);
    QVERIFY(touch::expireNow(touch::longPressTimer(&table)));
    touch::release(table.viewport(), cell);
    QCOMPARE(longPress.count(), 1);
    // The whole index is compared, so the column must be 3 as well as the row being 2.
    QCOMPARE(longPress.at(0).at(0).toModelIndex(), table.model()->index(2, 3));
}

void ItemViewsTest::tableDragScrollsBothWays()
{
    DTableView table;
    table.setModel(cells(30, 30, &table));
    QVERIFY(touch::showAt(&table, QSize(600, 400)));
    const QPoint start(300, 200);

    touch::press(table.viewport(), start);
    // One diagonal drag of (-60, -40) scrolls both bars by the same amounts, 60 horizontally and
    // 40 vertically.
    touch::drag(table.viewport(), start, start - QPoint(60, 40));
    touch::release(table.viewport(), start - QPoint(60, 40));
    QCOMPARE(table.verticalScrollBar()->value(), 40);
    QCOMPARE(table.horizontalScrollBar()->value(), 60);
}

void ItemViewsTest::treeDoubleTapOpensABranch()
{
    DTreeView tree;
    TestClock time;
    tree.setTapClock(time.clock());
    readOnly(tree);
    // A one-branch model: "Folder" holding "File", collapsed until the double tap.
    auto* model = new QStandardItemModel(&tree);
    auto* branch = new QStandardItem(QStringLiteral("Folder"));
    branch->appendRow(new QStandardItem(QStringLiteral("File")));
    model->appendRow(branch);
    tree.setModel(model);
    // With the header hidden, row 0 sits at the viewport's top.
    tree.setHeaderHidden(true);
    QVERIFY(touch::showAt(&tree, QSize(400, 300)));
    QSignalSpy doubleClicked(&tree, &QAbstractItemView::doubleClicked);

    const QPoint label(40, rowCentre(&tree, 0).y());
    tap(&tree, label);
    // A 200 ms gap, inside the 300 ms limit, so the pair counts as one double tap and opens the
    // branch.
    time.now += 200;
    tap(&tree, label);
    QCOMPARE(doubleClicked.count(), 1);
    QVERIFY(tree.isExpanded(model->index(0, 0)));
}

void ItemViewsTest::treeRowsReachTheLeftBorderAndKeepTheirEndZone()
{
    DTreeView tree;
    TestClock time;
    tree.setTapClock(time.clock());
    readOnly(tree);
    auto* model = new QStandardItemModel(&tree);
    auto* branch = new QStandardItem(QStringLiteral("Folder"));
    branch->appendRow(new QStandardItem(QStringLiteral("File")));
    model->appendRow(branch);
    tree.setModel(model);
    tree.setHeaderHidden(true);
    // Expanding everything makes the child row visible, so it has a visual rect.
    tree.expandAll();
    QVERIFY(touch::showAt(&tree, QSize(400, 300)));

    // The child is row 0, column 0 under the top-level row 0.
    const QRect child = tree.visualRect(model->index(0, 0, model->index(0, 0)));
    // Despite its depth, the child row's rect starts at x = 0 rather than being indented.
    QCOMPARE(child.left(), 0);

    // The square at the row's right end: no long press, no double tap.
    QSignalSpy doubleClicked(&tree, &QAbstractItemView::doubleClicked);
    // Two pixels inside the row's right edge, at its vertical middle.
    const QPoint endZone(child.right() - 2, child.center().y());
    touch::press(tree.viewport(), endZone);
    QVERIFY(!touch::longPressTimer(&tree)->isActive());
    touch::release(tree.viewport(), endZone);
    // The second tap on the end zone comes only 100 ms later, yet it gives no double click.
    time.now += 100;
    tap(&tree, endZone);
    QCOMPARE(doubleClicked.count(), 0);

    // A press on the child's centre, outside the end zone, starts the 1500 ms long-press timer, as
    // a table does.
    touch::press(tree.viewport(), child.center());
    QCOMPARE(touch::longPressTimer(&tree)->interval(), 1500);
    QVERIFY(touch::longPressTimer(&tree)->isActive());
    touch::release(tree.viewport(), child.center());
}

QTEST_MAIN(ItemViewsTest)
#include "test_itemviews.moc"
