// Title buttons, layer modes, the page of a selected channel, the highlight
// of the active title button and the title texts.

#include "app/mainwindow.h"

#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "app/storedpicture.h"
#include "core/comcon_frames.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/language_text.h"
#include "core/ports.h"
#include "strips/selectview.h"

#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kActiveStyle = QStringLiteral("border-bottom:3px solid rgb(108, 216, 255);");
const QString kInactiveStyle = QStringLiteral("border-bottom:3px solid rgba(108, 216, 255,0);");
// The form the layer highlight has always written; it draws no line either.
const QString kLayerInactiveStyle = QStringLiteral("border-bottom:3px solid rgb(108, 216, 255,0);");

// Every page form names its own stack of sub-pages so.
const QString kSubPageStack = QStringLiteral("stackedWidget");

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

// The kind of page a page code (comCon::newPage) brings up; None for a code
// of no page.
comCon::PageKind pageKindOfCode(int code)
{
    for (const comCon::ChannelLayoutRow& row : comCon::CHANNEL_LAYOUT) {
        if (row.pageNumber == code && row.page != comCon::PageKind::None)
            return row.page;
    }
    return comCon::PageKind::None;
}

} // namespace

void MainWindow::onCtlPageSwitch(int num)
{
    if (!switchReady)
        return;
    comCon::setClickParam(comCon::ENCODER_NONE, -1);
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
    const bool customLayer = comCon::loadField(&global.faderPage) == kCustomLayer;

    if (num == ctlPage && isServiceTitle(num)) {
        // The same service page again: back to the main page of the layer.
        switch (comCon::loadField(&global.faderBank)) {
        case 0: num = TitleHome; break;
        case 1:
        case 2:
            if (customLayer)
                return;
            num = comCon::loadField(&global.faderBank) == 1 ? TitleExpandA : TitleExpandB;
            break;
        default: break;
        }
    } else if (customLayer && (num == TitleExpandA || num == TitleExpandB)) {
        // The custom layer holds its own channels; the units' layers wait.
        return;
    }

    qCDebug(lcApp) << "MainWindow::ctlPageSwitch" << ctlPage << num << comCon::loadField(&global.faderBank);

    if (num != ctlPage) {
        setCtlPageButtonStyle(ctlPage, kInactiveStyle);
        setCtlPageButtonStyle(num, kActiveStyle);
    }

    switch (num) {
    case TitleSystem:
    case TitlePlayer:
    case TitleScenes:
    case TitleLevel:
        for (const auto& page : pageTable) {
            if (page->title() == num) {
                initTo(*page);
                ui->stackedWidget->setCurrentWidget(page->build());
            }
        }
        break;
    case TitleHome:
    case TitleExpandA:
    case TitleExpandB: {
        const int mode = layerModeOf(num);
        if (comCon::loadField(&global.faderBank) == mode) {
            if (num != ctlPage || (num == TitleHome && comCon::loadField(&global.rightBankMode) == kDcaLayerByKey)) {
                ui->stackedWidget->setCurrentWidget(mainPage);
            } else if (visiblePage() == overviewPage) {
                // Home on the overview: nothing to do, not even a restyle.
                return;
            } else {
                overviewActive = true;
                mainPage = overviewPage;
                ui->stackedWidget->setCurrentWidget(mainPage);
            }
        } else {
            changeLayer(mode, firstChannelOfMode(mode));
        }
        if (mainPage == overviewPage) {
            if (belongsToMode(mode, currentCH))
                overviewPage->switchPage(currentCH);
        } else if (num == TitleHome) {
            ClearSelect();
        }
        break;
    }
    default: break;
    }

    changeExFlag();
    ctlPage = num;
    // A layer change may leave the same page and sub-page in front.
    logShownPage();
}

// Makes another layer mode the console's: its first input becomes the
// selected channel, the faders show the mode's first layer, and the overview
// turns to the mode's pages.
void MainWindow::changeLayer(int mode, unionCH firstChannel)
{
    StrGlobal& global = comCon::global();
    comCon::storeField(&global.faderBank, uchar(mode));
    currentCH = firstChannel;
    if (comCon::getCurrentCH() != currentCH) {
        comCon::setCurrentCH(currentCH);
        SendPack spectrum;
        spectrum.wait = true;
        comCon::setSpectrumCH(spectrum, currentCH);
        frames.pack(CorePort::DspAndEffects, spectrum);
        SendPack compressor;
        compressor.wait = true;
        comCon::setCompLevelCH(compressor, currentCH);
        frames.pack(CorePort::DspAndEffects, compressor);
    }
    comCon::storeField(&global.rightBankMode, 0);
    comCon::storeField(&global.faderPage, 0);
    comCon::GEQ_Flag = 0;
    comCon::storeField(&global.faderMode, 0);
    comCon::storeField(&global.sendsBus, 0);
    if (visiblePage() != overviewPage) {
        overviewActive = true;
        mainPage = overviewPage;
    }
    overviewPage->setPageMode(mode, currentCH);
    sendSignal(CTL_LAYER, currentCH.type, currentCH.num, -1);
    ui->stackedWidget->setCurrentWidget(mainPage);
}

int MainWindow::showPage()
{
    pages::HostedPage* page = pageOf(pageKindOfCode(comCon::newPage));
    if (!page)
        return comCon::oldPage;
    ui->stackedWidget->setCurrentWidget(page->build());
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
    if (obj == overviewPage)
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

// Whatever turns a view of the page turns one of these: its stacks of
// sub-pages and views, its tabs and its groups of menu buttons.
void MainWindow::watchSubPages(QWidget* page)
{
    for (auto* stack : page->findChildren<QStackedWidget*>())
        connect(stack, &QStackedWidget::currentChanged, this, &MainWindow::logShownPage);
    for (auto* tabs : page->findChildren<QTabWidget*>())
        connect(tabs, &QTabWidget::currentChanged, this, &MainWindow::logShownPage);
    for (auto* group : page->findChildren<QButtonGroup*>())
        connect(group, &QButtonGroup::idClicked, this, &MainWindow::logShownPage);
}

// The view in front on a page's sub-page (or on the page without one): what
// the page says, or else the tab in front of the tabs that show there; "-"
// for none.
static QString shownView(const pages::HostedPage* row, const QWidget* shown)
{
    if (row) {
        const QString said = row->shownView();
        if (!said.isEmpty())
            return said;
    }
    if (shown) {
        for (const auto* tabs : shown->findChildren<QTabWidget*>()) {
            const QWidget* tab = tabs->currentWidget();
            if (tabs->isVisible() && tab && !tab->objectName().isEmpty())
                return tab->objectName();
        }
    }
    return QStringLiteral("-");
}

// Says what the window shows, once per change: the page (its row in the page
// table), the sub-page in front on it ("-" for a page without sub-pages),
// the view in front there (a tab, an entry of a menu; "-" for none) and the
// layer mode, e.g. "page shown: Fx page_SOURCE tab_ToAux1 layer 0". Whatever
// drives the console from outside reads it to know where a tap has landed
// (scripts/screenshot.sh checks every picture by it). Said on the event
// loop's next turn, when the change is whole: Home shows the overview first
// and turns its strip page after. Off, as debug lines are by default, it
// costs one check per change.
void MainWindow::logShownPage()
{
    if (!lcApp().isDebugEnabled() || shownPageLogPending)
        return;
    shownPageLogPending = true;
    QTimer::singleShot(0, this, [this] {
        shownPageLogPending = false;
        QWidget* page = visiblePage();
        const pages::HostedPage* row = pageOf(page);
        const auto* subPages = page ? page->findChild<QStackedWidget*>(kSubPageStack) : nullptr;
        const QWidget* subPage = subPages ? subPages->currentWidget() : nullptr;
        const QString line = QStringLiteral("%1 %2 %3 layer %4")
                                 .arg(row ? QString::fromLatin1(row->name()) : QStringLiteral("-"),
                                      subPage && !subPage->objectName().isEmpty() ? subPage->objectName()
                                                                                   : QStringLiteral("-"),
                                      shownView(row, subPage ? subPage : page),
                                      QString::number(comCon::loadField(&comCon::global().faderBank)));
        if (line == shownPageLine)
            return;
        shownPageLine = line;
        qCDebug(lcApp).noquote() << "page shown:" << line;
    });
}

void MainWindow::setCtlPageButtonStyle(int num, const QString& style)
{
    if (QAbstractButton* button = titleGroup->button(num))
        button->setStyleSheet(style);
}

void MainWindow::ClearSelect()
{
    if (pages::HostedPage* page = pageOfType(currentCH.type))
        clearSelectTo(*page);
}

// The full-screen picture is held only while it shows: hidden, as it is but
// for the fader demo and the touch calibration, it would keep 4 MB for
// nothing, and decoding it again takes a few milliseconds.
void MainWindow::showMainBackground(bool shown)
{
    const QString picture = QStringLiteral("/Data/Logo.jpg");
    const bool held = !logoLabel->pixmap(Qt::ReturnByValue).isNull();
    if (shown && !held) {
        logoLabel->setPixmap(storedPicture(picture));
    } else if (!shown && held) {
        logoLabel->clear();
        forgetStoredPicture(picture);
    }
    logoLabel->setVisible(shown);
}

void MainWindow::SetText()
{
    setExandStatus();

    switch (comCon::loadField(&comCon::global().faderBank)) {
    case 0: overviewPage->PageInit(0); break;
    case 1: overviewPage->PageInit(7); break;
    case 2: overviewPage->PageInit(10); break;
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
        LanguageText texts;
    } titles[] = {
        {ui->toolButton_Home, {"MAIN", "主页面", "主頁面"}},
        {ui->toolButton_Level, {"LEVEL", "电平", "電平"}},
        {ui->toolButton_MP3, {"MUSIC", "音乐", "音樂"}},
        {ui->toolButton_Scenes, {"SCENE", "场景", "場景"}},
        {ui->toolButton_SYS, {"SYSTEM", "系统设置", "系統設置"}},
        {ui->toolButton_Extend1, {"Expand A", "接口箱A", "接口箱A"}},
        {ui->toolButton_Extend2, {"Expand B", "接口箱B", "接口箱B"}},
    };
    for (const auto& title : titles)
        title.button->setText(title.texts.in(language));
}
