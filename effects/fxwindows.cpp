#include "effects/fxwindows.h"

#include "devices/frequencyspectrum.h"

FxWindows::FxWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("FxWindows"), parent)
{
}

void FxWindows::ClearSelect()
{
    record("ClearSelect");
}

void FxWindows::showExpand()
{
    record("showExpand");
}

void FxWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void FxWindows::onHandleLevel(int level)
{
    record("onHandleLevel", level);
}

void FxWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
