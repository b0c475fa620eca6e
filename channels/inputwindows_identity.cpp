// Copy of the input shown (name, colour and reset are the frame's). The page
// only asks: copying is carried out by the main window, whose announcement
// comes back as the echo that redraws the page. The page keeps the
// copy-target choice until the set-up sub-page is filled again.

#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "widgets/copytargets.h"

void InputWindows::setCopy(int n)
{
    m_copy->setCopy(unionCH(CurrentCH.type, static_cast<unsigned char>(n)));
}

void InputWindows::on_BUTTON_Copy_clicked()
{
    m_copy->requestCopy(this);
}
