#include "setup/spectrumwindows.h"

#include "devices/frequencyspectrum.h"

SpectrumWindows::SpectrumWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("SpectrumWindows"), parent)
{
}

void SpectrumWindows::init()
{
    record("init");
}

void SpectrumWindows::updateSpectrum(const FrequencySpectrum& spectrum)
{
    record("updateSpectrum", spectrum.count());
}
