#include "setup/systemwindows.h"

#include "devices/frequencyspectrum.h"

SystemWindows::SystemWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("SystemWindows"), parent)
{
}

void SystemWindows::init()
{
    record("init");
}

void SystemWindows::showExpand()
{
    record("showExpand");
}

void SystemWindows::onHandleUI(SendType send, const MessageCtl& msg)
{
    record("onHandleUI", send, msg);
}

void SystemWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
