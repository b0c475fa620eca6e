#include "channels/digitalwindows.h"

#include "devices/frequencyspectrum.h"

digitalWindows::digitalWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("digitalWindows"), parent)
{
}

void digitalWindows::showExpand()
{
    record("showExpand");
}

void digitalWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void digitalWindows::onHandleLevel(int level)
{
    record("onHandleLevel", level);
}

void digitalWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
