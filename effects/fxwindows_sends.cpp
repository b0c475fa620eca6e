// The sources and sends of the return shown and its effect library. Not
// built yet: the slots take nothing and the sub-page shows the form.

#include "effects/fxwindows.h"

void FxWindows::Init_CHSendPage() {}
void FxWindows::all_SliderValue_slot(int) {}
void FxWindows::all_SliderPress_slot(int) {}
void FxWindows::onSliderValueMatrixChange(int) {}
void FxWindows::onMatrixSliderPress(int) {}
void FxWindows::SendSWButtonSlot(int) {}
void FxWindows::on_toolButton_SEND_clicked() {}
void FxWindows::on_toolButton_SOURCE_clicked() {}
void FxWindows::on_tabWidget_Source_currentChanged(int) {}
void FxWindows::on_toolButton_Fx_User_clicked() {}
void FxWindows::onLoadUserMode(int) {}
void FxWindows::onSaveUserMode(int) {}
