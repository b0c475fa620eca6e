#include "buses/mainoutputwindow.h"

#include "devices/frequencyspectrum.h"

MainOutputWindow::MainOutputWindow(QWidget* parent) : PlaceholderPage(QStringLiteral("MainOutputWindow"), parent)
{
}

void MainOutputWindow::ClearSelect()
{
    record("ClearSelect");
}

void MainOutputWindow::updatePEQ_G(StrPEQ&, QList<int>& bands)
{
    record("updatePEQ_G", bands.size());
}

void MainOutputWindow::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void MainOutputWindow::onHandleLevel(int level)
{
    record("onHandleLevel", level);
}

void MainOutputWindow::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
