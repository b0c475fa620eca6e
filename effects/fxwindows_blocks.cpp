// The effect blocks: block switches, parameter sliders, filter and
// distortion types, reverb and modulation modes. Not built yet: the slots
// take nothing and the sub-page shows the form.

#include "effects/fxwindows.h"

void FxWindows::FxInit() {}
void FxWindows::allButtonFxButton(int) {}
void FxWindows::CheckBoxSlot_WAH(int) {}
void FxWindows::CheckBoxSlot_DIS(int) {}
void FxWindows::SliderGroupSlot_WAH(int) {}
void FxWindows::SliderGroupSlot_DIS(int) {}
void FxWindows::SliderGroupSlot_PIT(int) {}
void FxWindows::SliderGroupSlot_REV(int) {}
void FxWindows::SliderGroupSlot_MOD(int) {}
void FxWindows::onSliderPressGroupSlot_WAH(int) {}
void FxWindows::onSliderPressGroupSlot_DIS(int) {}
void FxWindows::onSliderPressGroupSlot_PIT(int) {}
void FxWindows::onSliderPressGroupSlot_REV(int) {}
void FxWindows::onSliderPressGroupSlot_MOD(int) {}
void FxWindows::on_widget_SW_Fx_WAH_checkedChanged(bool) {}
void FxWindows::on_widget_SW_Fx_DIS_checkedChanged(bool) {}
void FxWindows::on_widget_SW_Fx_PIT_checkedChanged(bool) {}
void FxWindows::on_widget_SW_Fx_REV_checkedChanged(bool) {}
void FxWindows::on_widget_SW_Fx_MOD_checkedChanged(bool) {}
void FxWindows::on_toolButton_Fx_Rev_Mode_sigCurrentIndexChange(int) {}
void FxWindows::on_toolButton_Fx_Mod_Mode_sigCurrentIndexChange(int) {}
