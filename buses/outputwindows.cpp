#include "buses/outputwindows.h"

#include "devices/frequencyspectrum.h"

OutputWindows::OutputWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("OutputWindows"), parent)
{
}

void OutputWindows::ClearSelect()
{
    record("ClearSelect");
}

void OutputWindows::showExpand()
{
    record("showExpand");
}

void OutputWindows::updatePEQ_G(StrPEQ&, QList<int>& bands)
{
    record("updatePEQ_G", bands.size());
}

void OutputWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void OutputWindows::onHandleLevel(int level)
{
    record("onHandleLevel", level);
}

void OutputWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
