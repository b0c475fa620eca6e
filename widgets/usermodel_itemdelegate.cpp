/*
 * Paints each user-mode tile from three item roles and turns a held mouse press into
 * signal_LPress. editorEvent stores the pressed tile's number and starts the single-shot timer. A
 * release clears the number and stops the timer, so timeout_LPress only emits while the press is
 * still held. Every event also goes on to the base class, which decides the return value.
 */
#include "widgets/usermodel_itemdelegate.h"

#include "widgets/elidedtext.h"
#include "widgets/widgets_log.h"

#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {
// How long a press must be held, in milliseconds; it is passed to the timer on every press.
constexpr int kDelegateLongPressMs = 1000;
}

UserModel_ItemDelegate::UserModel_ItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_longPress(new QTimer(this))
{
    m_longPress->setObjectName(QStringLiteral("longPressTimer"));
    // Single-shot, so one held press gives at most one signal_LPress rather than one per second.
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &UserModel_ItemDelegate::timeout_LPress);
}

void UserModel_ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QRect& cell = option.rect;
    // The tile is 3 px smaller than the cell each way and centred on it, leaving a gap between
    // neighbours; with the 125x102 size hint it is 122x99.
    const int tileWidth = cell.width() - 3;
    const int tileHeight = cell.height() - 3;
    const QPoint centre((cell.left() + cell.right()) / 2, (cell.top() + cell.bottom()) / 2);
    const QRect tile(centre.x() - tileWidth / 2, centre.y() - tileHeight / 2, tileWidth, tileHeight);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setPen(QPen(option.state & QStyle::State_Selected ? Qt::blue : Qt::gray, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(tile, 5, 5);

    // The lamp's side is a tenth of the tile height (9.9 for a 99 px tile), inset 4 px from the
    // tile's top-right corner.
    const qreal lampSide = tileHeight / 10.0;
    const QRectF lamp(tile.left() + tileWidth - lampSide - 4, tile.top() + 4, lampSide, lampSide);
    const bool flagged = index.data(Qt::UserRole + 2).toBool();
    painter->setPen(flagged ? Qt::red : Qt::black);
    painter->setBrush(flagged ? Qt::red : Qt::gray);
    painter->drawEllipse(lamp);

    QFont numberFont;
    numberFont.setPixelSize(18);
    painter->setFont(numberFont);
    painter->setPen(Qt::white);
    // The number sits in the top half, 5 px inside the outline.
    painter->drawText(QRect(tile.left() + 5, tile.top() + 5, tileWidth - 10, tileHeight / 2), Qt::AlignLeft | Qt::AlignTop,
                      QString::number(index.data(Qt::UserRole).toInt()));

    // The band fills the lower half just inside the outline; its almost transparent white lightens
    // the tile slightly behind the name.
    const QRect band(tile.left() + 1, tile.top() + tileHeight / 2, tileWidth - 2, tileHeight / 2 - 1);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 10));
    painter->drawRect(band);

    QFont nameFont;
    nameFont.setPixelSize(17);
    painter->setFont(nameFont);
    painter->setPen(Qt::white);
    drawElidedText(painter, band, Qt::AlignCenter, index.data(Qt::UserRole + 1).toString());
    // Restoring undoes the pen, brush, font and antialiasing set here, so the view's later
    // painting is unaffected.
    painter->restore();
}

QSize UserModel_ItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The size is fixed whatever the style or data, so every tile in the view gets the same
    // layout.
    return QSize(125, 102);
}

bool UserModel_ItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Kept for timeout_LPress. A new press restarts the timer, so only the latest press
        // counts.
        m_pressedId = index.data(Qt::UserRole).toInt();
        qCDebug(lcWidgets) << "UserModel_ItemDelegate" << "editorEvent" << "MouseButtonPress row" << index.row() << m_pressedId;
        m_longPress->start(kDelegateLongPressMs);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        qCDebug(lcWidgets) << "UserModel_ItemDelegate" << "editorEvent" << "MouseButtonRelease row" << index.row() << m_pressedId;
        // -1 means no press, and timeout_LPress checks for it before emitting.
        m_pressedId = -1;
        m_longPress->stop();
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void UserModel_ItemDelegate::timeout_LPress()
{
    qCDebug(lcWidgets) << "UserModel_ItemDelegate::timeout_LPress" << m_pressedId;
    if (m_pressedId != -1)
        emit signal_LPress(m_pressedId);
}
