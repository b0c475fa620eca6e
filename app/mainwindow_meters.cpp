// The 5 ms meter refresh, the spectrum hand-off and the analyser colour.

#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "app/mainwindow_channelpages.h"
#include "core/comcon_state.h"
#include "devices/frequencyspectrum.h"
#include "eq/ctouchviewpeq.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "setup/systemwindows.h"
#include "strips/selectview.h"

namespace {

// Channels whose level a detail page shows on its preview strip.
bool isMeteredOnDetailPage(unsigned char type)
{
    return type <= CHANNEL_MAIN || (type >= CHANNEL_SLAVE_A_INPUT && type <= CHANNEL_SLAVE_B_AUX);
}

} // namespace

void MainWindow::onLevelTimer()
{
    Sel_UI_Level();
    updateSpectrumWanted();
}

// The pages onSpectrumChanged() hands spectra to show them only while in
// front; elsewhere an analysis pass would be thrown away.
void MainWindow::updateSpectrumWanted()
{
    bool wanted = false;
    if (comCon::isSpectrumSw) {
        QWidget* front = visiblePage();
        wanted = front == ui->page_SYS;
        withChannelPage(pageKindOf(currentCH.type), [front, &wanted](auto* page) { wanted = wanted || page == front; });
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

    if (ctlPage == TitleLevel)
        ui->page_Level->updateLevel();
    else if (mainPage == ui->page_select)
        ui->page_select->onHandleLevel();
    else if (visiblePage() == matrixPage)
        matrixPage->updateLevel();

    if (overviewActive || !isMeteredOnDetailPage(currentCH.type))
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
    // Matrix channels have no channel page to hand it to.
    withChannelPage(pageKindOf(currentCH.type), [shown](auto* page) { page->onHandleLevel(shown); });
}

void MainWindow::onSpectrumChanged(FrequencySpectrum spectrum)
{
    if (!comCon::isSpectrumSw)
        return;
    if (visiblePage() == ui->page_SYS) {
        ui->page_SYS->spectrumChanged(spectrum);
        return;
    }
    // Other types have no EQ curve to show it on.
    withChannelPage(pageKindOf(currentCH.type), [&spectrum](auto* page) { page->spectrumChanged(spectrum); });
}

void MainWindow::setSpectrumColor(int colour)
{
    switch (colour) {
    case 1: CTouchViewPEQ::spectrumColor = QColor(67, 30, 255, 200); break;
    case 2: CTouchViewPEQ::spectrumColor = QColor(170, 170, 255, 200); break;
    case 3: CTouchViewPEQ::spectrumColor = QColor(85, 255, 255, 200); break;
    default: break;
    }
}

// The bus pages set their own EQ bands from fader moves; nothing to do here.
void MainWindow::updatePEQ_G(int, StrPEQ&, QList<int>&)
{
}
