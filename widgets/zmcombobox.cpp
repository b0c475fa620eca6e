/*
 * Keeps the options and the current row in a child PopupListMode and mirrors the model's current
 * row into the button text. The model's sigCurrentSelectChange drives onCurrentSelectChange, which
 * updates the text and forwards the row unless setCurrentSelect is running.
 */
#include "widgets/zmcombobox.h"

#include "widgets/popuplistmode.h"

ZMComboBox::ZMComboBox(QWidget* parent) : QToolButton(parent), m_model(new PopupListMode(this))
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_model, &PopupListMode::sigCurrentSelectChange, this, &ZMComboBox::onCurrentSelectChange);
}

void ZMComboBox::setViewItemVaule(QStringList items)
{
    m_model->setStringList(items);
    if (!items.isEmpty())
        setText(items.first());
}

void ZMComboBox::setViewItemHeight(int height)
{
    // Only the height comes from the caller; the width stays 100.
    m_model->itemSize = QSize(100, height);
}

void ZMComboBox::setViewItemFont(QFont font)
{
    m_model->itemFont = font;
}

void ZMComboBox::setViewStyle(QString style)
{
    m_viewStyle = style;
}

void ZMComboBox::setCurrentSelect(int row)
{
    // Any change announcement made during setCurrentRow updates the text but does not emit.
    m_emitChanges = false;
    m_model->setCurrentRow(row);
    m_emitChanges = true;
}

void ZMComboBox::onShowPopup()
{
    emit sigPopupWindow(this, m_model, m_viewStyle);
}

void ZMComboBox::onCurrentSelectChange()
{
    setText(m_model->index(m_model->currentRow, 0).data(Qt::DisplayRole).toString());
    if (m_emitChanges)
        emit sigCurrentIndexChange(m_model->currentRow);
}

void ZMComboBox::onViewStatus(QString) {}

void ZMComboBox::mousePressEvent(QMouseEvent*)
{
    onShowPopup();
}
