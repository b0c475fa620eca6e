// Name, colour, copy and reset of the input shown. The page only asks:
// renaming, copying and resetting are carried out by the main window, whose
// announcement comes back as the echo that redraws the page. The page keeps
// the copy-target choice until the set-up sub-page is filled again.

#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/copytargets.h"

void InputWindows::on_toolButton_Key_clicked()
{
    ChannelNaming::rename(this, CurrentCH, ui->toolButton_Key->text());
}

void InputWindows::on_toolButton_CH_Name_default_clicked()
{
    ChannelNaming::restoreDefaultName(this, CurrentCH);
}

void InputWindows::on_toolButton_CH_Clean_clicked()
{
    ChannelNaming::requestReset(this, CurrentCH);
}

void InputWindows::allButtonSlot_Color(int colour)
{
    if (isInput(CurrentCH) && colourBoxes()->choose(CurrentCH, colour))
        sendSignal(CTL_COLOR, CurrentCH.type, CurrentCH.num, -1);
}

void InputWindows::setCopy(int n)
{
    m_copy->setCopy(unionCH(CurrentCH.type, static_cast<unsigned char>(n)));
}

void InputWindows::on_BUTTON_Copy_clicked()
{
    m_copy->requestCopy(this);
}
