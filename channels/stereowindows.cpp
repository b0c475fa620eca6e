#include "channels/stereowindows.h"

#include "devices/frequencyspectrum.h"

StereoWindows::StereoWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("StereoWindows"), parent)
{
}

void StereoWindows::showExpand()
{
    record("showExpand");
}

void StereoWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void StereoWindows::onHandleLevel(int level)
{
    record("onHandleLevel", level);
}

void StereoWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
