// The 5 ms meter refresh, the spectrum hand-off and the analyser colour.

#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "core/comcon_state.h"
#include "core/frequencyspectrum.h"
#include "eq/curves/ctouchviewpeq.h"

void MainWindow::onLevelTimer()
{
    Sel_UI_Level();
    updateSpectrumWanted();
}

// Spectra are handed only to the page in front, and only seen while it
// shows its analyser; elsewhere an analysis pass would be thrown away.
void MainWindow::updateSpectrumWanted()
{
    bool wanted = false;
    if (comCon::isSpectrumSw) {
        const pages::HostedPage* front = pageOf(visiblePage());
        wanted = front && front->takes(pages::Spectra) && front->showsSpectrum();
    }
    if (wanted == spectrumWanted)
        return;
    spectrumWanted = wanted;
    qCDebug(lcApp) << "spectrum analysis" << (wanted ? "on" : "off");
    emit sigSpectrumWanted(wanted);
}

void MainWindow::Sel_UI_Level()
{
    // The level worker writes these from the capture thread without a lock;
    // a torn pair shows for one tick at most.
    ui->widget_level_PFL->setValue(comCon::LevelPFL[0], comCon::LevelPFL[1]);

    // The meters of the page in front, or of the layer's main page behind a
    // service page, which shows them again at once when it comes back.
    pages::HostedPage* front = pageOf(visiblePage());
    pages::HostedPage* main = pageOf(mainPage);
    if (front && front->takes(pages::MetersInFront))
        metersTo(*front);
    else if (main && main->takes(pages::MetersAsMainPage))
        metersTo(*main);

    // The selected channel's level, for the preview strip of its page.
    pages::HostedPage* page = pageOfType(currentCH.type);
    if (overviewActive || !page || !page->takes(pages::ChannelLevel))
        return;
    const int index = comCon::checkedChannelIndex(currentCH);
    if (index < 0)
        return;

    const LevelPair level = comCon::AllLevel[index];
    const qint32 comp0 = comCon::CompLevel[0];
    const qint32 comp1 = comCon::CompLevel[1];
    if (currentCH != lastMeterCH) {
        lastLevelL = level.left;
        lastLevelR = level.right;
        lastComp0 = comp0;
        lastComp1 = comp1;
    } else {
        bool changed = false;
        if (level.left != lastLevelL || level.right != lastLevelR) {
            lastLevelL = level.left;
            lastLevelR = level.right;
            changed = true;
        }
        if (comp0 != lastComp0 || comp1 != lastComp1) {
            lastComp0 = comp0;
            lastComp1 = comp1;
            changed = true;
        }
        if (!changed)
            return;
    }

    lastMeterCH = currentCH;
    const int shown = lastLevelR > lastLevelL ? lastLevelR : lastLevelL;
    levelTo(*page, shown);
}

void MainWindow::onSpectrumChanged(FrequencySpectrum spectrum)
{
    if (!comCon::isSpectrumSw)
        return;
    pages::HostedPage* front = pageOf(visiblePage());
    if (front && front->takes(pages::Spectra))
        spectrumTo(*front, spectrum);
}

void MainWindow::setSpectrumColor(int colour)
{
    CTouchViewPEQ::setSpectrumColorNumber(colour);
}

// The bus pages set their own EQ bands from fader moves; nothing to do here.
void MainWindow::updatePEQ_G(int, StrPEQ&, QList<int>&)
{
}
