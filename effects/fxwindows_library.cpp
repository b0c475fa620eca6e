// The effect library of the return shown: its button opens the dialog on the
// entry last loaded; the entry chosen goes to the main window with the
// return, which reads or writes the preset file and announces a load.

#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "effects/fxusermodedialog.h"

void FxWindows::on_toolButton_Fx_User_clicked()
{
    const StrCH* rec = record();
    if (!rec)
        return;
    fxUserModeDialog->init(rec->eff.lastPreset);
    fxUserModeDialog->raise();
}

void FxWindows::onLoadUserMode(int num)
{
    if (isReturn(CurrentCH))
        emit sigLoadFxUserMode(PageEdit::uiOrigin(), CurrentCH, num);
}

void FxWindows::onSaveUserMode(int num)
{
    if (isReturn(CurrentCH))
        emit sigSaveFxUserMode(PageEdit::uiOrigin(), CurrentCH, num);
}
