#include "widgets/dcombobox.h"

DComboBox::DComboBox(QWidget* parent) : QComboBox(parent) {}

void DComboBox::showPopup()
{
    QComboBox::showPopup();
    m_listOpen = true;
}

void DComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_listOpen = false;
}

void DComboBox::onShowPopup()
{
    if (!m_listOpen)
        showPopup();
}

// The wheel never changes the choice, and the event goes no further.
void DComboBox::wheelEvent(QWheelEvent*) {}
