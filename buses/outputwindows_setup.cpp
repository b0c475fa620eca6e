// The set-up sub-page of the AUX bus page (name, colour, delay, phase,
// reset) and the bus's assignment to the main bus, on the send sub-page and
// on the strip.

#include "buses/outputwindows.h"

#include "ui_outputwindows.h"

#include "core/comcon_convert.h"
#include "widgets/copytargets.h"

void OutputWindows::Init_CHSetPage()
{
    m_copy->setCopy(currentBus());
    showName();
    showDelay(0);
    // An AUX bus has one delay.
    ui->widget_DELAY_R->hide();
    showPhase();
    showColour();
}

void OutputWindows::on_toolButton_Send_L_clicked()
{
    toggleMain(0);
}

void OutputWindows::on_toolButton_Send_R_clicked()
{
    toggleMain(1);
}

void OutputWindows::toggleMain(int side)
{
    StrCH* record = busRecord();
    if (!record)
        return;
    comCon::Shift_SW_Main(side == 0 ? &record->mainL : &record->mainR);
    sendSignal(CTL_TO_MAIN, currentBus().type, currentBus().num, side);
}
