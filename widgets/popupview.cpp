#include "widgets/popupview.h"

#include "core/comcon_state.h"
#include "widgets/popuplistdelegate.h"
#include "widgets/popuplistmode.h"
#include "widgets/zmcombobox.h"

#include <QListView>
#include <QPainter>
#include <QScroller>
#include <QStyleOption>

PopupView* PopupView::popupView = nullptr;
QListView* PopupView::listView = nullptr;
QPointer<PopupListMode> PopupView::model;
QWidget* PopupView::CtlWid = nullptr;
QList<ZMComboBox*> PopupView::listWid;

namespace {

const char* const kDefaultListStyle =
    "QListView{border:0px; background:rgba(50,50,50,0);}"
    "QListView::item{height:29px; border-radius: 0px;border-bottom: 1px solid rgb(255,255,255);"
    "background: rgb(50,50,50);color:rgb(255,255,255);} "
    "QListView::item:selected{color:rgb(197, 115, 33);}";

// Where a list of `listHeight` pixels goes for a box at `box` on a sheet
// `sheetHeight` pixels high: below a box whose centre row lies in the upper
// half, above one in the lower half; a box centred exactly on the middle row
// goes above when the list fits there. A list cut at the sheet's edge keeps
// all its rows and scrolls.
QRect listPlace(const QRect& box, int listHeight, int sheetHeight)
{
    const int lastRow = sheetHeight - 1;
    const int middleRow = lastRow / 2;
    const int boxBottom = box.bottom();
    const int boxCentre = (box.top() + boxBottom) / 2;
    const bool fitsAbove = box.top() - listHeight >= 0;
    const bool above = boxCentre > middleRow || (boxCentre == middleRow && fitsAbove);
    int top = 0;
    int bottom = 0;
    if (above) {
        bottom = box.top() - 1;
        top = fitsAbove ? box.top() - listHeight : 0;
    } else {
        // A centred box whose list does not fit above gets the whole lower half.
        const bool toSheetEnd = boxCentre == middleRow || boxBottom + listHeight > lastRow;
        top = boxBottom;
        bottom = toSheetEnd ? lastRow : boxBottom + listHeight - 1;
    }
    return QRect(QPoint(box.left(), top), QPoint(box.right(), bottom));
}

} // namespace

PopupView::PopupView(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PopupView"));
    setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0,100);"));

    listView = new QListView(this);
    listView->setObjectName(QStringLiteral("listView"));
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listView->setFocusPolicy(Qt::NoFocus);
    QScroller::grabGesture(listView, QScroller::LeftMouseButtonGesture);
    listView->setItemDelegate(new PopupListDelegate(listView));
    connect(listView, &QListView::clicked, this, &PopupView::onViewClicked);
    hide();
}

// The host window may take the sheet down with it; the next combo box then
// starts a fresh one, and boxes registered again are connected to that.
PopupView::~PopupView()
{
    if (popupView == this) {
        popupView = nullptr;
        listView = nullptr;
        listWid.clear();
    }
}

void PopupView::addSignalWidget(ZMComboBox* combo)
{
    if (!popupView)
        popupView = new PopupView;
    if (listWid.contains(combo))
        return;
    listWid.append(combo);
    connect(combo, &QObject::destroyed, [combo] { listWid.removeAll(combo); });
    connect(combo, &ZMComboBox::sigPopupWindow, popupView, &PopupView::onPopupWindow);
}

void PopupView::viewHide()
{
    if (!popupView)
        return;
    announce(QStringLiteral("VIEW_HIDE"));
    popupView->hide();
    listView->hide();
    listView->setModel(nullptr);
}

void PopupView::onPopupWindow(const QWidget* wid, PopupListMode* mode, QString viewStyle)
{
    if (!parentWidget() || !wid || !mode || mode->rowCount() == 0)
        return;

    listView->setModel(mode);
    listView->setCurrentIndex(mode->index(mode->currentRow, 0));
    model = mode;
    listView->setStyleSheet(viewStyle.isEmpty() ? QString::fromLatin1(kDefaultListStyle) : viewStyle);

    const QRect box(mapFromGlobal(wid->mapToGlobal(QPoint(0, 0))), wid->size());
    const int listHeight = mode->rowCount() * mode->itemSize.height();
    listView->setGeometry(listPlace(box, listHeight, height()));
    // A cut list starts with the current option in sight.
    listView->scrollTo(listView->currentIndex());

    listView->show();
    show();
    raise();
    announce(QStringLiteral("VIEW_SHOW"));
}

void PopupView::setListString(QStringList strings)
{
    if (model)
        model->setStringList(strings);
}

void PopupView::onViewClicked(QModelIndex index)
{
    if (!model)
        return;
    model->setCurrentRow(index.row());
    comCon::sleep(200);
    viewHide();
}

void PopupView::mousePressEvent(QMouseEvent*)
{
    viewHide();
}

void PopupView::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void PopupView::announce(const QString& status)
{
    if (CtlWid)
        QMetaObject::invokeMethod(CtlWid, "onViewStatus", Q_ARG(QString, status));
}
