// Title buttons, layer modes, the page of a selected channel, the highlight
// of the active title button and the title texts.

#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "channels/digitalwindows.h"
#include "channels/inputwindows.h"
#include "channels/stereowindows.h"
#include "core/comcon_frames.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "effects/fxwindows.h"
#include "media/musicplayer.h"
#include "media/sceneswindows.h"
#include "mixview/dcawindows.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "setup/systemwindows.h"
#include "strips/selectview.h"

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kActiveStyle = QStringLiteral("border-bottom:3px solid rgb(108, 216, 255);");
const QString kInactiveStyle = QStringLiteral("border-bottom:3px solid rgba(108, 216, 255,0);");
// The form the layer highlight has always written; it draws no line either.
const QString kLayerInactiveStyle = QStringLiteral("border-bottom:3px solid rgb(108, 216, 255,0);");

constexpr unsigned char kCustomLayer = 10;
constexpr unsigned char kDcaLayerByKey = 2;
constexpr int kTitleSettleMs = 20;

// The layer mode a main title button shows, or -1 for a service page.
int layerModeOf(int title)
{
    switch (title) {
    case MainWindow::TitleHome: return 0;
    case MainWindow::TitleExpandA: return 1;
    case MainWindow::TitleExpandB: return 2;
    default: return -1;
    }
}

bool isServiceTitle(int title)
{
    return title >= MainWindow::TitleSystem && title <= MainWindow::TitleLevel;
}

// The first input of a layer mode: where a layer change puts the selection.
unionCH firstChannelOfMode(int mode)
{
    switch (mode) {
    case 1: return unionCH(CHANNEL_SLAVE_A_INPUT, 0);
    case 2: return unionCH(CHANNEL_SLAVE_B_INPUT, 0);
    default: return unionCH(CHANNEL_INPUT, 0);
    }
}

// Whether the overview of a layer mode holds the channel.
bool belongsToMode(int mode, unionCH ch)
{
    switch (mode) {
    case 1: return ch.type == CHANNEL_SLAVE_A_INPUT || ch.type == CHANNEL_SLAVE_A_AUX;
    case 2: return ch.type == CHANNEL_SLAVE_B_INPUT || ch.type == CHANNEL_SLAVE_B_AUX;
    default: return ch.type <= CHANNEL_MAIN;
    }
}

struct TitleTexts {
    const char* english;
    const char* simplified;
    const char* traditional;
};

} // namespace

void MainWindow::onCtlPageSwitch(int num)
{
    if (!switchReady)
        return;
    comCon::setClickParam(-1, -1);
    ctlPageSwitch(num);
    if (layerModeOf(ctlPage) >= 0)
        ClearSelect();
    if (layerModeOf(num) >= 0) {
        // A layer change moves faders and displays: let it settle before the
        // next press counts.
        switchReady = false;
        comCon::sleep(kTitleSettleMs);
        switchReady = true;
    }
}

void MainWindow::ctlPageSwitch(int num)
{
    StrGlobal& global = comCon::global();
    const bool customLayer = global.faderPage == kCustomLayer;

    if (num == ctlPage && isServiceTitle(num)) {
        // The same service page again: back to the main page of the layer.
        switch (global.faderBank) {
        case 0: num = TitleHome; break;
        case 1:
        case 2:
            if (customLayer)
                return;
            num = global.faderBank == 1 ? TitleExpandA : TitleExpandB;
            break;
        default: break;
        }
    } else if (customLayer && (num == TitleExpandA || num == TitleExpandB)) {
        // The custom layer holds its own channels; the units' layers wait.
        return;
    }

    qCDebug(lcApp) << "MainWindow::ctlPageSwitch" << ctlPage << num << global.faderBank;

    if (num != ctlPage) {
        setCtlPageButtonStyle(ctlPage, kInactiveStyle);
        setCtlPageButtonStyle(num, kActiveStyle);
    }

    switch (num) {
    case TitleSystem:
        ui->page_SYS->init();
        ui->stackedWidget->setCurrentWidget(ui->page_SYS);
        break;
    case TitlePlayer:
        ui->page_MP3->init();
        ui->stackedWidget->setCurrentWidget(ui->page_MP3);
        break;
    case TitleScenes:
        ui->page_Scenes->init();
        ui->stackedWidget->setCurrentWidget(ui->page_Scenes);
        break;
    case TitleLevel:
        ui->page_Level->init();
        ui->stackedWidget->setCurrentWidget(ui->page_Level);
        break;
    case TitleHome:
    case TitleExpandA:
    case TitleExpandB: {
        const int mode = layerModeOf(num);
        if (global.faderBank == mode) {
            if (num != ctlPage || (num == TitleHome && global.rightBankMode == kDcaLayerByKey)) {
                ui->stackedWidget->setCurrentWidget(mainPage);
            } else if (visiblePage() == ui->page_select) {
                // Home on the overview: nothing to do, not even a restyle.
                return;
            } else {
                overviewActive = true;
                mainPage = ui->page_select;
                ui->stackedWidget->setCurrentWidget(mainPage);
            }
        } else {
            changeLayer(mode, firstChannelOfMode(mode));
        }
        if (mainPage == ui->page_select) {
            if (belongsToMode(mode, currentCH))
                ui->page_select->switchPage(currentCH);
        } else if (num == TitleHome) {
            ClearSelect();
        }
        break;
    }
    default: break;
    }

    changeExFlag();
    ctlPage = num;
}

// Makes another layer mode the console's: its first input becomes the
// selected channel, the faders show the mode's first layer, and the overview
// turns to the mode's pages.
void MainWindow::changeLayer(int mode, unionCH firstChannel)
{
    StrGlobal& global = comCon::global();
    global.faderBank = uchar(mode);
    currentCH = firstChannel;
    if (comCon::getCurrentCH() != currentCH) {
        comCon::setCurrentCH(currentCH);
        const SendType dsp(QStringLiteral("GAIN_FX_FD"));
        SendPack spectrum;
        spectrum.wait = true;
        comCon::setSpectrumCH(spectrum, currentCH);
        if (!spectrum.data.isEmpty())
            emit sigWrite(dsp, spectrum);
        SendPack compressor;
        compressor.wait = true;
        comCon::setCompLevelCH(compressor, currentCH);
        if (!compressor.data.isEmpty())
            emit sigWrite(dsp, compressor);
    }
    global.rightBankMode = 0;
    global.faderPage = 0;
    comCon::GEQ_Flag = 0;
    global.faderMode = 0;
    global.sendsBus = 0;
    if (visiblePage() != ui->page_select) {
        overviewActive = true;
        mainPage = ui->page_select;
    }
    ui->page_select->setPageMode(mode, currentCH);
    sendSignal(CTL_LAYER, currentCH.type, currentCH.num, -1);
    ui->stackedWidget->setCurrentWidget(mainPage);
}

int MainWindow::showPage()
{
    QWidget* page = nullptr;
    switch (comCon::newPage) {
    case 1: page = inputPage; break;
    case 3: page = outputPage; break;
    case 4: page = digitalPage; break;
    case 5: page = fxPage; break;
    case 6: page = mainOutputPage; break;
    case 11: page = stereoPage; break;
    case 60: page = dcaPage; break;
    case 70: page = matrixPage; break;
    default: return comCon::oldPage;
    }
    ui->stackedWidget->setCurrentWidget(page);
    return comCon::newPage;
}

void MainWindow::inputMainPage()
{
    qCDebug(lcApp) << "MainWindow::inputMainPage" << ctlPage;
    if (isServiceTitle(ctlPage))
        ctlPageSwitch(ctlPage);
    else if (ctlPage == -1)
        ctlPageSwitch(TitleHome);
}

void MainWindow::onSwitchWidonws(QWidget* obj, TypeNumCH CH, int num)
{
    if (obj == ui->page_select)
        onSwitchMainPage(CH, num);
}

// The page switch waits for the echo of the select message; taps before it
// arrives change nothing.
void MainWindow::onSwitchMainPage(TypeNumCH CH, int num)
{
    if (!overviewActive)
        return;
    overviewActive = false;
    sendSignal(CTL_SELECT_CH, CH.type, CH.num, num);
}

void MainWindow::onSwitchLayerType(uchar type)
{
    int num = TitleHome;
    if (type == 1)
        num = TitleExpandA;
    else if (type == 2)
        num = TitleExpandB;
    qCDebug(lcApp) << "MainWindow::onSwitchLayerType" << type << num;
    if (num == ctlPage)
        return;
    setCtlPageButtonStyle(ctlPage, kLayerInactiveStyle);
    setCtlPageButtonStyle(num, kActiveStyle);
    ctlPage = num;
}

void MainWindow::onLevelSwitchCH()
{
    ctlPageSwitch(TitleHome);
}

void MainWindow::onSwitchDcaPage()
{
}

void MainWindow::setCtlPageButtonStyle(int num, const QString& style)
{
    if (QAbstractButton* button = titleGroup->button(num))
        button->setStyleSheet(style);
}

void MainWindow::ClearSelect()
{
    switch (pageKindOf(currentCH.type)) {
    case PageKind::Input: inputPage->ClearSelect(); break;
    case PageKind::Fx: fxPage->ClearSelect(); break;
    case PageKind::Aux: outputPage->ClearSelect(); break;
    case PageKind::Main: mainOutputPage->ClearSelect(); break;
    default: break;
    }
}

void MainWindow::showMainBackground(bool shown)
{
    logoLabel->setVisible(shown);
}

void MainWindow::SetText()
{
    setExandStatus();

    switch (comCon::global().faderBank) {
    case 0: ui->page_select->PageInit(0); break;
    case 1: ui->page_select->PageInit(7); break;
    case 2: ui->page_select->PageInit(10); break;
    default: break;
    }

    const int language = comCon::SysData.language;
    if (language < 0 || language > 2)
        return;

    QFont exFont = ui->toolButton_EX_Flag->font();
    exFont.setPointSize(language == 0 ? 6 : 7);
    ui->toolButton_EX_Flag->setFont(exFont);

    const struct {
        QToolButton* button;
        TitleTexts texts;
    } titles[] = {
        {ui->toolButton_Home, {"MAIN", "主页面", "主頁面"}},
        {ui->toolButton_Level, {"LEVEL", "电平", "電平"}},
        {ui->toolButton_MP3, {"MUSIC", "音乐", "音樂"}},
        {ui->toolButton_Scenes, {"SCENE", "场景", "場景"}},
        {ui->toolButton_SYS, {"SYSTEM", "系统设置", "系統設置"}},
        {ui->toolButton_Extend1, {"Expand A", "接口箱A", "接口箱A"}},
        {ui->toolButton_Extend2, {"Expand B", "接口箱B", "接口箱B"}},
    };
    for (const auto& title : titles) {
        const char* text = language == 0 ? title.texts.english
                           : language == 1 ? title.texts.simplified
                                           : title.texts.traditional;
        title.button->setText(QString::fromUtf8(text));
    }
}
