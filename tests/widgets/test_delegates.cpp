// The item delegates: where they place their pictures, shapes and texts
// (taken down by a paint device that records every drawing call), the touch
// zones they answer, and the routing grid's flag model.

#include "touch.h"

#include "testenvironment.h"

#include "widgets/listdelegate.h"
#include "widgets/listviewcheckeddelegate.h"
#include "widgets/strlistfileinfo.h"
#include "widgets/tabledelegate.h"
#include "widgets/tabelmodel.h"
#include "widgets/usermodel_itemdelegate.h"

#include <QListView>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QTextItem>

#include <memory>

namespace {

// A paint device that draws nothing and writes down where each picture,
// shape and text went.
class DrawingRecord : public QPaintDevice {
public:
    // Target rectangle of each drawPixmap call, rounded to whole pixels, in drawing order; the
    // source rectangle and the pixmap itself are not kept.
    QList<QRect> pictures;
    // Bounding box of every path, ellipse, polygon and rectangle. Each rectangle of a drawRects
    // call gets its own entry, so a background fill followed by a frame counts as two.
    QList<QRectF> shapes;
    // Baseline origin, rounded, and string of each text item. A text drawn in several font runs
    // appears as several entries.
    QList<QPair<QPoint, QString>> texts;
    // Kept index for index with texts, so the n-th entry of both lists comes from the same
    // drawTextItem call.
    QList<QRectF> textPlaces;   // where each text went: its advance, ascent and descent

    // The engine keeps a back pointer to this record. It is a member, so it lives exactly as long
    // as the device.
    DrawingRecord() : m_engine(this) {}
    // QPaintDevice declares paintEngine() const, so the engine member is mutable to hand out a
    // non-const pointer.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Reports a fixed 1000 x 1000 device at 96 dpi, 32-bit depth and ratio 1. QPainter can then
    // begin on it, and fonts resolve to the same pixel sizes on every run. Any other metric reads
    // 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming AllFeatures makes QPainter pass each call straight to this engine rather than
        // emulating a missing feature through other calls. Recorded entries therefore match the
        // delegate's own draw calls.
        explicit Engine(DrawingRecord* record) : QPaintEngine(AllFeatures), m_record(record) {}
        // There is nothing to open or close, so begin and end always succeed and the painter stays
        // active.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Pen, brush, clip and font changes are ignored; only the geometry of what is drawn is
        // recorded.
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawPixmap(const QRectF& place, const QPixmap&, const QRectF&) override
        {
            m_record->pictures.append(place.toRect());
        }
        // A path is kept only as its bounding box; for example, a rounded outline reads as the
        // rectangle around it.
        void drawPath(const QPainterPath& path) override { m_record->shapes.append(path.boundingRect()); }
        void drawEllipse(const QRectF& place) override { m_record->shapes.append(place); }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_record->shapes.append(rects[i]);
        }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
        {
            m_record->shapes.append(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect());
        }
        // The origin is the start of the baseline. The place rectangle spans from ascent above it
        // to descent below it, with the advance as its width. For example, origin (53, 30), ascent
        // 10, descent 3 and width 200 give (53, 20, 200, 13).
        void drawTextItem(const QPointF& origin, const QTextItem& item) override
        {
            m_record->texts.append({origin.toPoint(), item.text()});
            m_record->textPlaces.append(QRectF(origin.x(), origin.y() - item.ascent(), item.width(),
                                               item.ascent() + item.descent()));
        }

    private:
        DrawingRecord* m_record;
    };

    mutable Engine m_engine;
};

// Builds an option like one an item view passes: enabled, optionally selected, default font,
// centred text. Callers change the font afterwards where needed.
QStyleOptionViewItem rowOption(const QRect& place, bool selected = false)
{
    QStyleOptionViewItem option;
    option.rect = place;
    option.font = QFont();
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    option.displayAlignment = Qt::AlignCenter;
    return option;
}

// Builds a browser row record with both icon slots filled with resource paths. Kind and play mark
// are narrowed to quint8 by the caller.
strListFileInfo fileRow(quint8 kind, quint8 playMark, const QString& name)
{
    strListFileInfo row;
    row.kind = kind;
    row.name = name;
    row.icons[0] = QStringLiteral(":/new/prefix1/image/IDir.png");
    row.icons[1] = QStringLiteral(":/new/prefix1/image/IMP3.png");
    row.playMark = playMark;
    return row;
}

// A browser list of 400 x 50 rows, the way the player fills it.
struct FileList {
    QListView view;
    QStandardItemModel model;
    // Parented to the view, so the view deletes it; FileList never deletes it itself.
    ListDelegate* delegate = new ListDelegate(&view);

    // Each record goes under Qt::UserRole in its own row, in the order given. With no edit
    // triggers, taps go to the delegate instead of opening an editor. The return value is whether
    // the view came up, and callers verify it.
    bool show(const QList<strListFileInfo>& rows)
    {
        for (const strListFileInfo& row : rows) {
            auto* item = new QStandardItem;
            item->setData(QVariant::fromValue(row), Qt::UserRole);
            model.appendRow(item);
        }
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.setModel(&model);
        view.setItemDelegate(delegate);
        // At 50 pixels a row, both rows of the delete-zone test fit in the 300-pixel height: row 0
        // covers y 0..49 and row 1 covers y 50..99.
        return touch::showAt(&view, QSize(400, 300));
    }
};

} // namespace

class DelegatesTest : public QObject {
    Q_OBJECT
private slots:
    void fileRowLayout_data();
    void fileRowLayout();
    void aRowWithoutARecordReadsAsAnEmptyFolder();
    void theDeleteZoneTakesOnlyExactTaps_data();
    void theDeleteZoneTakesOnlyExactTaps();
    void routingCellWithItsFlagShowsTheMark_data();
    void routingCellWithItsFlagShowsTheMark();
    void routingCellWithoutItsFlagLooksStandard();
    void routingFlagsCoverTheWholeGrid();
    void sceneTileLayout();
    void longNamesAreElidedInsideTheirPlace_data();
    void longNamesAreElidedInsideTheirPlace();
    void aSceneTileLongPressEndsOnlyWithTheRelease();
    void aCheckRowFlipsOnATapInPlace();

private:
    // Constructed before the first test slot runs and kept for the whole run.
    TestEnvironment env;
};

void DelegatesTest::fileRowLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("playMark");
    QTest::addColumn<QList<QRect>>("pictures");
    QTest::addColumn<int>("textLeft");
    // Row (0, 0) 400 x 50: centre row 24, icon 40 x 40, delete mark 30 x 30.
    QTest::newRow("file, nothing playing")
        << 1 << 0 << QList<QRect>{QRect(9, 5, 40, 40), QRect(350, 10, 30, 30)} << 9 + 40 + 4;
    // A play mark adds a 16 x 16 picture at x 5, vertically centred as (50 - 16) / 2 = 17. It
    // pushes the icon from x 9 to x 25, and the text then starts 4 pixels past the icon, at 69.
    QTest::newRow("file playing")
        << 1 << 1 << QList<QRect>{QRect(5, 17, 16, 16), QRect(25, 5, 40, 40), QRect(350, 10, 30, 30)} << 25 + 40 + 4;
    // A folder gets no delete mark, so only the play mark and the icon are drawn.
    QTest::newRow("folder, paused") << 0 << 2 << QList<QRect>{QRect(5, 17, 16, 16), QRect(25, 5, 40, 40)} << 25 + 40 + 4;
    QTest::newRow("folder") << 0 << 0 << QList<QRect>{QRect(9, 5, 40, 40)} << 9 + 40 + 4;
}

void DelegatesTest::fileRowLayout()
{
    QFETCH(int, kind);
    QFETCH(int, playMark);
    QFETCH(int, textLeft);
    QStandardItemModel model;
    auto* item = new QStandardItem;
    // The record is stored as a QVariant under Qt::UserRole, which is where ListDelegate reads it.
    item->setData(QVariant::fromValue(fileRow(quint8(kind), quint8(playMark), QStringLiteral("Take 1.wav"))), Qt::UserRole);
    model.appendRow(item);
    ListDelegate delegate;
    DrawingRecord record;
    QPainter painter(&record);
    delegate.paint(&painter, rowOption(QRect(0, 0, 400, 50)), model.index(0, 0));
    painter.end();

    // Lists compare in order, so this checks both the places and the drawing order: play mark,
    // then icon, then delete mark.
    QTEST(record.pictures, "pictures");
    QCOMPARE(record.texts.size(), 1);
    QCOMPARE(record.texts.at(0).first.x(), textLeft);
    QCOMPARE(record.texts.at(0).second, QStringLiteral("Take 1.wav"));
    // The option here is only 20 high, yet the hint is expected to be 400 x 50.
    QCOMPARE(delegate.sizeHint(rowOption(QRect(0, 0, 400, 20)), model.index(0, 0)), QSize(400, 50));
}

void DelegatesTest::aRowWithoutARecordReadsAsAnEmptyFolder()
{
    // Built from a QVariant that holds a plain string, not a record; the result is expected to be
    // kind 0 with an empty name.
    const strListFileInfo row(QVariant(QStringLiteral("not a record")));
    QCOMPARE(int(row.kind), 0);
    QVERIFY(row.name.isEmpty());
    // The record type must be registered under this name, or QVariant::fromValue could not carry
    // it through the model.
    QCOMPARE(QMetaType::type("STR_LIST_FILE_INFO"), qMetaTypeId<strListFileInfo>());

    // Rows of kind 10 and above draw nothing but the selection.
    QStandardItemModel model;
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(fileRow(10, 1, QStringLiteral("hidden"))), Qt::UserRole);
    model.appendRow(item);
    ListDelegate delegate;
    DrawingRecord record;
    QPainter painter(&record);
    // Painted as selected, so the single expected shape is the selection background.
    delegate.paint(&painter, rowOption(QRect(0, 0, 400, 50), true), model.index(0, 0));
    painter.end();
    QVERIFY(record.pictures.isEmpty());
    QVERIFY(record.texts.isEmpty());
    QCOMPARE(record.shapes.size(), 1);
}

void DelegatesTest::theDeleteZoneTakesOnlyExactTaps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("reports");
    // Row 0 is the file at y 0..49 and row 1 the folder at y 50..99. The zone covers x 350 to the
    // row's right end, including for the folder, which has no mark drawn.
    QTest::newRow("tap on a file's mark") << 0 << QPoint(365, 25) << QPoint(365, 25) << 1;
    QTest::newRow("tap in a folder's zone") << 1 << QPoint(390, 75) << QPoint(390, 75) << 1;
    QTest::newRow("first column of the zone") << 0 << QPoint(350, 25) << QPoint(350, 25) << 1;
    // A press and release even one pixel apart count as a move, not a tap, so nothing is reported.
    QTest::newRow("moved by one pixel") << 0 << QPoint(365, 25) << QPoint(366, 25) << 0;
    QTest::newRow("left of the zone") << 0 << QPoint(349, 25) << QPoint(349, 25) << 0;
}

void DelegatesTest::theDeleteZoneTakesOnlyExactTaps()
{
    QFETCH(int, row);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(int, reports);
    FileList list;
    QVERIFY(list.show({fileRow(1, 0, QStringLiteral("a.mp3")), fileRow(0, 0, QStringLiteral("Music"))}));
    // The viewport spans 400 pixels less its frame; the zone is counted from
    // the row's own right end.
    const int frame = list.view.frameWidth();
    // For example, with a frame of 1 the viewport is 398 wide and the zone starts at 348; the
    // press at 350 moves to 348 and stays on the zone's first column.
    press.rx() -= 2 * frame;
    release.rx() -= 2 * frame;
    // The first argument of each emission is the QModelIndex of the tapped row.
    QSignalSpy deleteAsked(list.delegate, &ListDelegate::sigRightclicked);

    touch::press(list.view.viewport(), press);
    touch::release(list.view.viewport(), release);
    QCOMPARE(deleteAsked.count(), reports);
    if (reports) {
        QCOMPARE(deleteAsked.at(0).at(0).toModelIndex().row(), row);
        // A tap on the zone reports the row without selecting it.
        QVERIFY(list.view.selectionModel()->selectedIndexes().isEmpty());
    }
}

void DelegatesTest::routingCellWithItsFlagShowsTheMark_data()
{
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QRect>("mark");
    // Cell (130, 50) 130 x 50, select mark 30 x 30.
    QTest::newRow("centred") << true << QRect((130 + 259) / 2 - 14, (50 + 99) / 2 - 14, 30, 30);
    // 259 - 30 + 1 = 230, so the mark's last column is 259, the cell's right() edge; y stays at
    // 60.
    QTest::newRow("at the right edge") << false << QRect(259 - 30 + 1, (50 + 99) / 2 - 14, 30, 30);
}

void DelegatesTest::routingCellWithItsFlagShowsTheMark()
{
    QFETCH(bool, centred);
    TabelModel model;
    // A 78 x 32 grid, the routing size this test uses; the flag is set at row 1, column 1.
    model.setRowCount(78);
    model.setColumnCount(32);
    model.setData(model.index(1, 1), QStringLiteral("CH 2"));
    model.setFlag(1, 1, true);
    TableDelegate delegate(centred);
    DrawingRecord record;
    QPainter painter(&record);
    delegate.paint(&painter, rowOption(QRect(130, 50, 130, 50)), model.index(1, 1));
    painter.end();

    QCOMPARE(record.pictures.size(), 1);
    QTEST(record.pictures.at(0), "mark");
    // The first shape is expected to be a fill of the whole cell, drawn before the mark.
    QCOMPARE(record.shapes.value(0), QRectF(130, 50, 130, 50));
    QCOMPARE(record.texts.size(), 1);
    QCOMPARE(record.texts.at(0).second, QStringLiteral("CH 2"));
}

void DelegatesTest::routingCellWithoutItsFlagLooksStandard()
{
    TabelModel model;
    model.setRowCount(2);
    model.setColumnCount(2);
    model.setData(model.index(1, 1), QStringLiteral("CH 2"));
    TableDelegate delegate(true);
    DrawingRecord record;
    QPainter painter(&record);
    delegate.paint(&painter, rowOption(QRect(130, 50, 130, 50)), model.index(1, 1));
    painter.end();

    QVERIFY(record.pictures.isEmpty());
    QCOMPARE(record.texts.size(), 1);
}

void DelegatesTest::routingFlagsCoverTheWholeGrid()
{
    TabelModel model;
    model.setRowCount(78);
    model.setColumnCount(48);
    QVERIFY(!model.index(77, 31).data(TabelModel::FlagRole).toBool());
    model.setFlag(77, 31, true);
    // 95, 63 lies outside the model's 78 x 48 rows and columns, yet the flag is stored. Flag
    // storage is independent of the row and column counts.
    model.setFlag(95, 63, true);
    QVERIFY(model.index(77, 31).data(TabelModel::FlagRole).toBool());
    QVERIFY(model.flag(95, 63));
    // The neighbouring cell stays false, so setting one flag does not spill into the next column.
    QVERIFY(!model.index(77, 30).data(TabelModel::FlagRole).toBool());

    // Beyond the grid nothing is stored and nothing reads true.
    model.setFlag(96, 0, true);
    model.setFlag(0, 64, true);
    model.setFlag(-1, 0, true);
    QVERIFY(!model.flag(96, 0));
    QVERIFY(!model.flag(0, 64));
    QVERIFY(!model.flag(-1, 0));
    // An invalid index reads false rather than failing.
    QVERIFY(!model.data(QModelIndex(), TabelModel::FlagRole).toBool());
}

void DelegatesTest::sceneTileLayout()
{
    QStandardItemModel model;
    auto* item = new QStandardItem;
    // Number under Qt::UserRole, name under UserRole + 1, and a boolean under UserRole + 2.
    item->setData(7, Qt::UserRole);
    item->setData(QStringLiteral("Band A"), Qt::UserRole + 1);
    item->setData(true, Qt::UserRole + 2);
    model.appendRow(item);
    UserModel_ItemDelegate delegate;
    // The hint is 125 x 102 even for an empty option rectangle.
    QCOMPARE(delegate.sizeHint(rowOption(QRect()), model.index(0, 0)), QSize(125, 102));

    DrawingRecord record;
    QPainter painter(&record);
    delegate.paint(&painter, rowOption(QRect(0, 0, 125, 102)), model.index(0, 0));
    painter.end();

    // Outline, lamp and name band, in drawing order.
    QCOMPARE(record.shapes.size(), 3);
    // The outline is inset by 1 on each side: (1, 1) 122 x 99, so its right edge is 123.
    QCOMPARE(record.shapes.at(0), QRectF(1, 1, 122, 99));
    // QCOMPARE on doubles is fuzzy, so a fractional width of 9.9 compares reliably.
    QCOMPARE(record.shapes.at(1).width(), 9.9);
    // QRectF::right() is x + width, so the lamp is expected to end at 123 - 4 = 119.
    QCOMPARE(record.shapes.at(1).right(), record.shapes.at(0).right() - 4);
    QCOMPARE(record.texts.size(), 2);
    QCOMPARE(record.texts.at(0).second, QStringLiteral("7"));
    QCOMPARE(record.texts.at(1).second, QStringLiteral("Band A"));
}

void DelegatesTest::longNamesAreElidedInsideTheirPlace_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("place");   // the left and right of the name's room
    QTest::addColumn<int>("placeRight");
    // A tile of 125 x 102: outline (1, 1) 122 x 99, the name band one pixel
    // inside it. A file row of 400 x 50: the name between the icon and the
    // delete zone. A check row of 300 x 50: the name right of its box.
    const QString english = QStringLiteral("Sunday Service Main Hall Evening");
    const QString simplified = QStringLiteral("周日礼拜主厅晚间演出场景设置");
    const QString traditional = QStringLiteral("週日禮拜主廳晚間演出場景設定");
    // The outline runs from 1 to 123 and the band sits one pixel inside it, leaving room for the
    // name from 2 to 122.
    QTest::newRow("scene tile, English") << "tile" << english << 2 << 122;
    QTest::newRow("scene tile, simplified") << "tile" << simplified << 2 << 122;
    QTest::newRow("scene tile, traditional") << "tile" << traditional << 2 << 122;
    const QString file = QStringLiteral("Sunday Service Main Hall Evening, full band rehearsal, take 12.wav");
    // 9 + 40 + 4 = 53 is where a file row's text starts with nothing playing; the delete zone
    // begins at 350.
    QTest::newRow("file row") << "file" << file << 53 << 350;
    QTest::newRow("file row, simplified") << "file" << simplified.repeated(3) << 53 << 350;
    // The check row is 300 wide with its box on the left, so the name's room runs from 50 to the
    // row's end.
    QTest::newRow("check row") << "check" << file << 50 << 300;
}

void DelegatesTest::longNamesAreElidedInsideTheirPlace()
{
    QFETCH(QString, delegate);
    QFETCH(QString, name);
    QFETCH(int, place);
    QFETCH(int, placeRight);
    QStandardItemModel model;
    auto* item = new QStandardItem;
    // All three delegates derive from QStyledItemDelegate, so one paint call below serves each row
    // type, and the unique_ptr deletes whichever was made.
    std::unique_ptr<QStyledItemDelegate> painterOf;
    // The default 300 x 50 cell serves the check row; the other branches replace it.
    QRect cell(0, 0, 300, 50);
    if (delegate == QLatin1String("tile")) {
        item->setData(12, Qt::UserRole);
        item->setData(name, Qt::UserRole + 1);
        painterOf = std::make_unique<UserModel_ItemDelegate>();
        cell = QRect(0, 0, 125, 102);
    } else if (delegate == QLatin1String("file")) {
        item->setData(QVariant::fromValue(fileRow(1, 0, name)), Qt::UserRole);
        painterOf = std::make_unique<ListDelegate>();
        cell = QRect(0, 0, 400, 50);
    } else {
        item->setData(name, Qt::DisplayRole);
        item->setData(false, Qt::CheckStateRole);
        painterOf = std::make_unique<ListViewCheckedDelegate>();
    }
    model.appendRow(item);
    // The lists the delegates serve have small fonts of their own; a tile
    // draws its name larger than that.
    QStyleOptionViewItem option = rowOption(cell);
    option.font.setPointSize(7);

    DrawingRecord record;
    QPainter painter(&record);
    painterOf->paint(&painter, option, model.index(0, 0));
    painter.end();

    // The name may be drawn in pieces (one per font of a mixed text); the
    // tile's number comes first.
    const int first = delegate == QLatin1String("tile") ? 1 : 0;
    QVERIFY(record.texts.size() > first);
    QString shown;
    QRectF drawn;
    // drawn starts as a null QRectF. Uniting with a null rectangle yields the other one, so the
    // first piece sets the box and later pieces widen it.
    for (int n = first; n < record.texts.size(); ++n) {
        shown += record.texts.at(n).second;
        drawn |= record.textPlaces.at(n);
    }
    // The name must end in an ellipsis (U+2026), which shows it was cut.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // Without the ellipsis, what is shown must be the start of the name, so eliding cuts from the
    // right.
    QVERIFY2(name.startsWith(shown.chopped(1)), qPrintable(shown));
    // More than the ellipsis alone must survive, so some of the name stays readable.
    QVERIFY(shown.size() > 1);
    QVERIFY2(drawn.left() >= place && drawn.right() <= placeRight,
             qPrintable(QStringLiteral("%1 .. %2").arg(drawn.left()).arg(drawn.right())));
}

void DelegatesTest::aSceneTileLongPressEndsOnlyWithTheRelease()
{
    QListView grid;
    grid.setViewMode(QListView::IconMode);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStandardItemModel model;
    // Four tiles whose Qt::UserRole numbers run 1 to 4.
    for (int mode = 1; mode <= 4; ++mode) {
        auto* item = new QStandardItem;
        item->setData(mode, Qt::UserRole);
        model.appendRow(item);
    }
    auto* delegate = new UserModel_ItemDelegate(&grid);
    grid.setModel(&model);
    grid.setItemDelegate(delegate);
    QVERIFY(touch::showAt(&grid, QSize(600, 300)));
    QSignalSpy longPress(delegate, &UserModel_ItemDelegate::signal_LPress);
    // The delegate's long-press timer is found by object name; the test expects it to exist.
    auto* timer = delegate->findChild<QTimer*>(QStringLiteral("longPressTimer"));
    // Centre of the third tile, whose number is 3.
    const QPoint tile = grid.visualRect(model.index(2, 0)).center();

    touch::press(grid.viewport(), tile);
    // A 30-pixel drag after the press keeps the timer running.
    touch::drag(grid.viewport(), tile, tile + QPoint(30, 0));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // Forcing the timeout emits the long press once, with the tile's number rather than its row.
    QVERIFY(touch::expireNow(timer));
    QCOMPARE(longPress.count(), 1);
    QCOMPARE(longPress.at(0).at(0).toInt(), 3);
    touch::release(grid.viewport(), tile + QPoint(30, 0));

    touch::press(grid.viewport(), tile);
    // A short tap stops the timer on release and adds no long press.
    touch::release(grid.viewport(), tile);
    QVERIFY(!timer->isActive());
    QCOMPARE(longPress.count(), 1);
}

void DelegatesTest::aCheckRowFlipsOnATapInPlace()
{
    QListView list;
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStandardItemModel model;
    auto* item = new QStandardItem(QStringLiteral("CH 1"));
    item->setData(false, Qt::CheckStateRole);
    // The 300 x 50 hint puts the row at y 0..49, so the press at (100, 25) lands inside it.
    item->setSizeHint(QSize(300, 50));
    model.appendRow(item);
    list.setModel(&model);
    list.setItemDelegate(new ListViewCheckedDelegate(&list));
    QVERIFY(touch::showAt(&list, QSize(300, 200)));
    const QPoint press(100, 25);

    touch::press(list.viewport(), press);
    // A release 20 pixels to the left still counts as a tap and checks the row.
    touch::release(list.viewport(), press + QPoint(-20, 0));
    QVERIFY(item->data(Qt::CheckStateRole).toBool());

    touch::press(list.viewport(), press);
    // 21 pixels to the right is too far, so the state stays checked.
    touch::release(list.viewport(), press + QPoint(21, 0));
    QVERIFY(item->data(Qt::CheckStateRole).toBool());

    touch::press(list.viewport(), press);
    // 19 pixels to the right counts as a tap and unchecks the row again.
    touch::release(list.viewport(), press + QPoint(19, 0));
    QVERIFY(!item->data(Qt::CheckStateRole).toBool());
}

QTEST_MAIN(DelegatesTest)
#include "test_delegates.moc"
