// The set-up sub-page: name, colour and foot switch of the return shown, and
// the mute and PFL of the strip. An edit writes the shared state and
// announces it; the page shows it when the echo comes back. The name, colour
// and reset buttons are the frame's.

#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "core/comcon_tables.h"
#include "widgets/channelnaming.h"

#include <QButtonGroup>

void FxWindows::Init_CHSetPage()
{
    ui->toolButton_Key->setText(ChannelNaming::shownName(CurrentCH));
    const StrCH* rec = record();
    if (!rec)
        return;
    ui->widget_Item->setMute(rec->mute);
    ui->widget_Item->setPfl(rec->pfl);
    Transform(comCon::channelColour(comCon::checkedChannelIndex(CurrentCH)));
    // Both returns share the first foot switch.
    ui->radioButton_Foot_Fx1->setText(QStringLiteral("Fx1"));
    ui->radioButton_Foot_Fx2->setText(QStringLiteral("Fx2"));
    ui->radioButton_Foot_Fx1Fx2->setText(QStringLiteral("Fx1+Fx2"));
    showFootSwitch(comCon::FootSW_Mode);
}

void FxWindows::showFootSwitch(int mode)
{
    // A mode the switch does not have leaves the marks as they are.
    if (QAbstractButton* box = buttonGroupFoot->button(mode))
        box->setChecked(true);
}

void FxWindows::allButtonSlot_FontGroup(int num)
{
    if (!isReturn(CurrentCH) || !buttonGroupFoot->button(num))
        return;
    // Pressing the marked box again announces it again.
    comCon::FootSW_Mode = num;
    sendSignal(CTL_FOOT_SW, CHANNEL_FX, CurrentCH.num, -1);
}
