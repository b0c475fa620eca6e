// The sends sub-page: the send columns of the two effect returns, the AUX
// buses, the expansion AUX buses and the matrices, and the main buttons. A
// fader move writes the level byte and announces it; the labels, buttons
// and strip bars follow on the echo.

#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "channels/channels_log.h"

#include "widgets/cs_slider.h"

namespace {

constexpr int kFirstFxSend = 19;

} // namespace

void InputWindows::setUpSends()
{
    addSharedSendColumns();
    addSendColumns({{kFirstFxSend, ui->verticalSlider_F1, ui->label_FX1_V, nullptr},
                    {kFirstFxSend + 1, ui->verticalSlider_F2, ui->label_FX2_V, nullptr}});
    // The effect returns' buttons open the return's page.
    addSendButton(kFirstFxSend, ui->toolButton_Enter_Fx1);
    addSendButton(kFirstFxSend + 1, ui->toolButton_Enter_Fx2);
}

void InputWindows::Init_CHSendPage()
{
    qCDebug(lcChannels) << "InputWindows::Init_CHSendPage()" << int(CurrentCH.type) << int(CurrentCH.num);
    fillSendsPage();
}
