// The sources/sends sub-page of the return shown. Its two views share the
// frame's send columns: the source view sets what each input sends into the
// return (the input's own effect-send byte), the send view what the return
// sends to the AUX buses, the main bus, the matrices and the expansion
// units' AUX buses. SOURCE and SEND switch the view and, while the right
// bank takes sends, what the motor faders carry: the sources with the
// return's number, or the sends.

#include "effects/fxwindows.h"

#include "core/image_field.h"
#include "ui_fxwindows.h"

#include "effects/effects_log.h"

#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_surface.h"
#include "widgets/button_styles.h"
#include "widgets/sendfaders.h"

#include <iterator>

namespace {

// The view switch: the half of the view shown and the other, each with the
// round outer corners of its side of the pill.
QString viewButtonLook(bool shown, const char* outerCorners)
{
    const QString shape = QStringLiteral("border:1px solid rgb(0,0,0); border-radius:6px; %1").arg(QLatin1String(outerCorners));
    if (shown) {
        return QStringLiteral("QToolButton{background-color: rgb(33, 33, 33); color: rgb(197, 115, 33); %1}"
                              "QToolButton:pressed{background-color: rgb(28, 28, 28);}")
            .arg(shape);
    }
    return QStringLiteral(
               "QToolButton{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
               "stop:0.0393258 rgba(80, 80, 80, 255), stop:0.213483 rgba(50, 50, 50, 255), "
               "stop:0.921348 rgba(35, 35, 35, 255), stop:1 rgba(50, 50, 50, 255)); color: rgb(100, 100, 100); %1}"
               "QToolButton:pressed{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
               "stop:0 rgba(50, 50, 50, 255), stop:0.921348 rgba(35, 35, 35, 255), stop:1 rgba(50, 50, 50, 255));}")
        .arg(shape);
}

constexpr const char* kSourceCorners = "border-top-left-radius:30px; border-bottom-left-radius:30px;";
constexpr const char* kSendCorners = "border-top-right-radius:30px; border-bottom-right-radius:30px;";

bool isSource(int id)
{
    const unsigned char type = ChDataToMsgData(id).type;
    return type == CHANNEL_INPUT || type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_B_INPUT;
}

} // namespace

ChannelPageFrame::SendEnds FxWindows::sendEnds(int id) const
{
    // A source fader sets what its input sends into the return shown.
    if (isSource(id))
        return {ChDataToMsgData(id), CurrentCH};
    return ChannelPageFrame::sendEnds(id);
}

int FxWindows::sendLevelKind(unionCH to) const
{
    return to.type == CHANNEL_FX ? CTL_TO_FX_VOL : CTL_TO_AUX_VOL;
}

void FxWindows::updateSlider()
{
    if (isReturn(CurrentCH))
        refreshSendColumns();
}

void FxWindows::Init_CHSendPage()
{
    sendFaders()->clearPressed();
    updateSlider();
    if (comCon::loadField(&comCon::global().faderMode) == comCon::FADER_FX_SENDS) {
        ui->tabWidget_Source->setCurrentWidget(ui->tab_main);
        showView(SourceView);
    } else {
        ui->tabWidget_Send->setCurrentWidget(ui->tab_ToAux1);
        showView(SendView);
    }
}

void FxWindows::showView(int view)
{
    sourceSendView = view;
    const bool sources = view == SourceView;
    comCon::setStyleSheetIfChanged(ui->toolButton_SOURCE, viewButtonLook(sources, kSourceCorners));
    comCon::setStyleSheetIfChanged(ui->toolButton_SEND, viewButtonLook(!sources, kSendCorners));
    ui->stackedWidget_SOURCE->setCurrentWidget(sources ? ui->page_Source : ui->page_Send1);
}

bool FxWindows::announceFaders(int mode)
{
    StrGlobal& global = comCon::global();
    // The faders follow only while the right bank takes sends.
    if (!isReturn(CurrentCH) || comCon::loadField(&global.faderMode) == mode || comCon::loadField(&global.rightBankMode) > comCon::RIGHT_AUX)
        return false;
    comCon::storeField(&global.faderMode, mode);
    // The sources go with the return's number, as the strip's sends area
    // gives them; the sends with none.
    comCon::storeField(&global.sendsBus, mode == comCon::FADER_FX_SENDS ? CurrentCH.num : 0);
    sendSignal(CTL_PAGE, CurrentCH.type, CurrentCH.num, SendsPage);
    return true;
}

void FxWindows::on_toolButton_SOURCE_clicked()
{
    // A second tap flips to the sends.
    if (sourceSendView == SourceView) {
        announceFaders(comCon::FADER_AUX_SENDS);
        on_toolButton_SEND_clicked();
        return;
    }
    announceFaders(comCon::FADER_FX_SENDS);
    showView(SourceView);
    ui->tabWidget_Source->setCurrentIndex(0);
    on_tabWidget_Source_currentChanged(0);
}

void FxWindows::on_toolButton_SEND_clicked()
{
    // A second tap flips to the sources.
    if (sourceSendView == SendView) {
        announceFaders(comCon::FADER_FX_SENDS);
        on_toolButton_SOURCE_clicked();
        return;
    }
    announceFaders(comCon::FADER_AUX_SENDS);
    showView(SendView);
    ui->tabWidget_Send->setCurrentIndex(0);
}

void FxWindows::on_tabWidget_Source_currentChanged(int index)
{
    struct Tab {
        QStackedWidget* stack;
        QList<QToolButton*> banks;   // the bank buttons it shows, its first bank first
        int firstBank;
    };
    const Tab tabs[] = {
        {ui->stackedWidget_Main, {ui->toolButton_SEND1, ui->toolButton_SEND2}, 0},
        {ui->stackedWidget_ExA, {ui->toolButton_SEND5, ui->toolButton_SEND6}, 4},
        {ui->stackedWidget_ExB, {ui->toolButton_SEND7, ui->toolButton_SEND8}, 6},
    };
    if (index < 0 || index >= int(std::size(tabs)))
        return;
    for (int other = 0; other < int(std::size(tabs)); ++other) {
        for (QToolButton* bank : tabs[other].banks)
            bank->setVisible(other == index);
    }
    tabs[index].stack->setCurrentIndex(0);
    onPageChanged(tabs[index].firstBank);
}
