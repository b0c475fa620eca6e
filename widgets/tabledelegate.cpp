/*
 * Paints flagged cells itself and leaves unflagged ones to the standard delegate, reading the flag
 * for each index through TabelModel::FlagRole.
 */
#include "widgets/tabledelegate.h"

#include "widgets/tabelmodel.h"

#include <QPainter>

TableDelegate::TableDelegate(bool centred, QObject* parent)
    : QStyledItemDelegate(parent), m_centred(centred), m_select(QStringLiteral(":/new/prefix1/image/select2.png"))
{
}

void TableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.data(TabelModel::FlagRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    const QRect& cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(Qt::NoPen);
    // Selection picks the fill here and the text colour below.
    painter->fillRect(cell, option.palette.color(selected ? QPalette::Highlight : QPalette::Window));

    // Centres by midpoints: cell rows 0 to 29 and a 10-pixel mark give 14 - 4 = 10, so the mark
    // covers rows 10 to 19.
    const int markTop = (cell.top() + cell.bottom()) / 2 - (m_select.height() - 1) / 2;
    const int markLeft = m_centred ? (cell.left() + cell.right()) / 2 - (m_select.width() - 1) / 2
                                   : cell.right() - m_select.width() + 1;
    painter->drawPixmap(markLeft, markTop, m_select);

    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    // The text is drawn after the mark, so it lies over it.
    painter->drawText(cell, int(option.displayAlignment), index.data(Qt::DisplayRole).toString());
    painter->restore();
}
