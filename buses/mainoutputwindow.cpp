/*
 * Builds the main bus page on BusPage and adds what only it has: balance, the EQ switch, the arrow
 * buttons and the sends to the expansion units' AUX buses. Those sends live in the record's
 * exaSend and exbSend arrays and are reached only through expansionSend, which checks the target
 * first; matrix sends stay with BusPage. A moved send fader writes its byte and announces
 * CTL_SEND_TO_CH, a pressed one aims the encoder at it, and Init_CHSendPage redraws them all from
 * the record.
 */
#include "buses/mainoutputwindow.h"

#include "core/image_field.h"
#include "ui_mainoutputwindow.h"

#include "buses/buses_log.h"
#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "core/encoder_targets.h"
#include "widgets/cs_slider.h"
#include "widgets/sendfaders.h"

#include <QLabel>
#include <QToolButton>

namespace {

// The channels the arrows ask for: the last AUX bus before the main bus,
// the first input after it.
constexpr unionCH kLeftOfMain(CHANNEL_AUX, static_cast<unsigned char>(comCon::layoutOf(CHANNEL_AUX).count - 1));
constexpr unionCH kRightOfMain(CHANNEL_INPUT, 0);

} // namespace

MainOutputWindow::MainOutputWindow(QWidget* parent) : BusPage("MainOutputWindow", parent), ui(new Ui_MainOutputWindow)
{
    // setupUi must come first: formWidgets and every findChild below read the form's widgets.
    ui->setupUi(this);
    buildCaptions();

    setUpBusPage(formWidgets(ui));
    addSetupButton(BalanceFocus, ui->toolButton_Pan);

    // The 24 send faders, each by the ChannelIndex of the bus it feeds.
    const struct {
        int firstId;
        const char* fader;
        const char* value;
    } sendRows[] = {{FirstExaAux, "verticalSlider_EXA_A%1", "label_EXA_A%1_V"},
                    {FirstExbAux, "verticalSlider_EXB_A%1", "label_EXB_A%1_V"},
                    {FirstMatrix, "verticalSlider_Matrix_%1", "label_Matrix_V_%1"}};
    for (const auto& row : sendRows) {
        // E.g. row FirstExbAux with n = 3 gives id FirstExbAux + 2, slider "verticalSlider_EXB_A3"
        // and label "label_EXB_A3_V"; three rows of eight make the 24 faders.
        for (int n = 1; n <= 8; ++n)
            sendFaders()->add(row.firstId + n - 1,
                              ui->page_SEND->findChild<CS_Slider*>(QString::fromLatin1(row.fader).arg(n)),
                              ui->page_SEND->findChild<QLabel*>(QString::fromLatin1(row.value).arg(n)));
    }
    // The send points of these sends are not edited here.
    for (const char* button : {"toolButton_EXA_A%1", "toolButton_EXB_A%1"}) {
        for (int n = 1; n <= 8; ++n) {
            if (QWidget* prePost = ui->page_SEND->findChild<QWidget*>(QString::fromLatin1(button).arg(n)))
                prePost->hide();
        }
    }

    // The balance bar only shows; a press on it reaches the set-up page.
    ui->widget_PAN->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Registered once the form is complete; this also runs ownTouchAreas for the balance button.
    registerTouchAreas();
    ui->label_Delay_title->setText(QString());
    ui->label_Delay_title->lower();
}

MainOutputWindow::~MainOutputWindow()
{
    delete ui;
}

void MainOutputWindow::ownTouchAreas()
{
    m_touch.addTouchAreas({{ui->toolButton_Pan, "click", 0, -20, 0, 0}});
}

// --- Set-up ------------------------------------------------------------------------

void MainOutputWindow::Init_CHSetPage()
{
    // Nothing loads unless the main bus is shown and has a record, e.g. before the first
    // selection.
    if (currentBus().type != CHANNEL_MAIN || !busRecord())
        return;
    showBalance();
    showDelay(0);
    showDelay(1);
    showPhase();
    showColour();
    showName();
    const StrCH* record = busRecord();
    ui->widget_Item->setMute(record->mute);
    ui->widget_Item->setPfl(record->pfl);
}

void MainOutputWindow::showBalance()
{
    const StrCH* record = busRecord();
    if (!record)
        return;
    ui->widget_PAN->setValue(record->balance);
    ui->toolButton_Pan->setText(QString_Pan(record->balance));
    ui->widget_Item->setPan(record->balance);
}

void MainOutputWindow::on_widget_EQ_SW_checkedChanged(bool on)
{
    StrCH* record = busRecord();
    if (!record)
        return;
    // 127 for on, 0 for off, the same 0/127 form the other switches use.
    comCon::storeField(&record->eq.sw, on ? 127 : 0);   // shown by the small screens
    sendSignal(CTL_EQ_SW, currentBus().type, currentBus().num, -1);
}

void MainOutputWindow::on_toolButton_Left_clicked()
{
    // The page does not move itself; it asks the core to select the last AUX bus, number count - 1
    // of that family.
    sendSignal(CTL_SELECT_CH, kLeftOfMain.type, kLeftOfMain.num, -1);
}

void MainOutputWindow::on_toolButton_Right_clicked()
{
    sendSignal(CTL_SELECT_CH, kRightOfMain.type, kRightOfMain.num, -1);
}

// --- Sends ---------------------------------------------------------------------------

unsigned char* MainOutputWindow::expansionSend(unionCH target) const
{
    StrCH* record = busRecord();
    // A negative index means the target is not an existing channel, and no record is touched.
    if (!record || comCon::checkedChannelIndex(target) < 0)
        return nullptr;
    // These checks tie each array's size to its family's bus count, so a checked target.num stays
    // inside it.
    static_assert(sizeof(StrCH::exaSend) == comCon::layoutOf(CHANNEL_SLAVE_A_AUX).count, "a send per bus");
    static_assert(sizeof(StrCH::exbSend) == comCon::layoutOf(CHANNEL_SLAVE_B_AUX).count, "a send per bus");
    if (target.type == CHANNEL_SLAVE_A_AUX)
        return &record->exaSend[target.num];
    if (target.type == CHANNEL_SLAVE_B_AUX)
        return &record->exbSend[target.num];
    return nullptr;
}

void MainOutputWindow::Init_CHSendPage()
{
    for (const int first : {FirstExaAux, FirstExbAux}) {
        for (int id = first; id < first + ExpansionAuxes; ++id) {
            // Each fader id is turned into a channel address and read through the same check as an
            // edit.
            if (const unsigned char* level = expansionSend(ChDataToMsgData(id)))
                sendFaders()->show(id, *level);
        }
    }
    showMatrixSends();
}

void MainOutputWindow::showExpansionSend(unionCH target)
{
    const unsigned char* level = expansionSend(target);
    if (!level)
        return;
    // The fader's id is the checked channel index, the same number the constructor gave it.
    const int id = comCon::checkedChannelIndex(target);
    sendFaders()->show(id, *level);
    // The strip has bars for unit A's buses only; it ignores the others.
    ui->widget_Item->setprogressBarValue(id, *level);
}

void MainOutputWindow::sendFaderMoved(int id, int value)
{
    const unionCH target = ChDataToMsgData(id);
    unsigned char* level = expansionSend(target);
    if (!level)
        return;
    comCon::storeField(level, value);   // read by the periodic save meanwhile
    // CH is the main bus and CH2 the AUX bus fed, the pair onSendToChannel reads back.
    sendSignal(CTL_SEND_TO_CH, currentBus(), target);
}

void MainOutputWindow::sendFaderPressed(int id)
{
    const unionCH target = ChDataToMsgData(id);
    if (!expansionSend(target))
        return;
    // The encoder then steps the same send, from the main bus into the AUX bus.
    comCon::setClickParam(comCon::ENCODER_AUX_SEND, target.num);
    comCon::setClickCH(currentBus(), target);
}
