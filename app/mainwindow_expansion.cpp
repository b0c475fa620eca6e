// Expansion units as the window shows them: the expansion navigation once
// the console supports them, the EX button of the shown unit and the layer
// key. What the units report and are sent is ExpansionOperations'.

#include "app/mainwindow.h"

#include "core/image_field.h"
#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "app/expansion_operations.h"
#include "core/comcon_state.h"
#include "widgets/popupview.h"

#include <QToolButton>

// Nothing happens until comCon::isExpand is true. Then both expansion buttons appear, and
// expansionTabsShown is set before any page is extended. Only the hosted pages in pageTable that
// take pages::ExpansionTabs are passed to expandTo.
void MainWindow::onExpandShow()
{
    const bool supported = comCon::isExpand;
    qCDebug(lcApp) << "MainWindow::onExpandShow()" << supported;
    if (!supported)
        return;
    ui->toolButton_Extend1->show();
    ui->toolButton_Extend2->show();
    expansionTabsShown = true;
    for (const auto& page : pageTable) {
        if (page->takes(pages::ExpansionTabs))
            expandTo(*page);
    }
}

// The EX button shows only on a layer other than 0 (faderBank nonzero), and its look is refreshed
// each time it is shown. On layer 0 it is hidden and its look is left alone.
void MainWindow::changeExFlag()
{
    const unsigned char layer = comCon::loadField(&comCon::global().faderBank);
    qCDebug(lcApp) << "MainWindow::changeExFlag" << layer;
    if (layer != 0) {
        ui->toolButton_EX_Flag->show();
        setExandStatus();
    } else {
        ui->toolButton_EX_Flag->hide();
    }
}

// The look comes from ExpansionOperations::buttonLook(). When look.shown is false, the button
// keeps its previous style and text. An empty caption changes only the style.
void MainWindow::setExandStatus()
{
    const ExpansionOperations::ButtonLook look = ExpansionOperations::buttonLook();
    if (!look.shown)
        return;
    QToolButton* button = ui->toolButton_EX_Flag;
    button->setStyleSheet(look.style);
    if (!look.caption.isEmpty())
        button->setText(look.caption);
}

// The layer key cycles through faderBank 0 to expansion A, 1 to expansion B and 2 to home. Any
// other bank switches no page, but the popup is still hidden.
void MainWindow::onSwitchSlave()
{
    if (!comCon::isExpand)
        return;
    switch (comCon::loadField(&comCon::global().faderBank)) {
    case 0: ctlPageSwitch(TitleExpandA); break;
    case 1: ctlPageSwitch(TitleExpandB); break;
    case 2: ctlPageSwitch(TitleHome); break;
    default: break;
    }
    PopupView::viewHide();
}

// These slots only forward to the ExpansionOperations object held in expansion, so it must exist
// before any of them is called.
void MainWindow::onExandStatusChange() { expansion->onExandStatusChange(); }
void MainWindow::on_toolButton_EX_Flag_clicked() { expansion->onToggleShownUnit(); }
void MainWindow::onExTimerMute() { expansion->onExTimerMute(); }
void MainWindow::onExpandStartText() { expansion->onExpandStartText(); }
void MainWindow::onExpandCancelText() { expansion->onExpandCancelText(); }
QString MainWindow::tempSlaveConnectObj() { return expansion->tempSlaveConnectObj(); }
void MainWindow::slaveDisconnectHandle(QString port) { expansion->slaveDisconnectHandle(port); }
