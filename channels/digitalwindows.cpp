#include "channels/digitalwindows.h"

#include "ui_digitalwindows.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/popupview.h"
#include "widgets/sendfaders.h"

#include <QButtonGroup>

namespace {

// The page shows one channel; its set-up edits name it whatever the page shows.
const unionCH kDigital(CHANNEL_DIGIT, 0);

constexpr int kSourceRowHeight = 70;
constexpr int kSourceListPointSize = 7;

} // namespace

digitalWindows::digitalWindows(QWidget* parent)
    : ChannelPageFrame(parent, "digitalWindows::sendSignal", "onHandleUI"), ui(new Ui_digitalWindows)
{
    ui->setupUi(this);

    setUpFrame({ui->widget_Item, ui->stackedWidget, ui->page_CH, nullptr, ui->page_PEQ, ui->page_COMP,
                ui->page_SEND, ui->tabWidget, ui->tab_EXA_AUX, ui->tab_EXB_AUX, 2});
    // The colour boxes lie over their swatches.
    setUpColourBoxes();

    SetButtonGroup = new QButtonGroup(this);
    SetButtonGroup->addButton(ui->toolButton_Pan_MAIN, PanButton);
    m_setupFocus.add(PanButton, ui->toolButton_Pan_MAIN);
    connect(SetButtonGroup, &QButtonGroup::idClicked, this, &digitalWindows::all_Slider_slot);
    addSharedSendColumns();

    // The form lists the matrix tab last; the page shows it after the AUX
    // sends, before the expansion tabs. The AUX tab stays current, so no tab
    // handler runs (nor would it while no channel is shown).
    const int matrix = ui->tabWidget->indexOf(ui->tab_Matrix);
    const QString matrixCaption = ui->tabWidget->tabText(matrix);
    ui->tabWidget->removeTab(matrix);
    ui->tabWidget->insertTab(1, ui->tab_Matrix, matrixCaption);

    // The source combo stays hidden: a press where it lies on the set-up
    // sub-page opens its list (its touch area).
    ZMComboBox* source = ui->toolButton_inputSource;
    source->setViewItemVaule(sourceNames(0));
    source->setViewItemHeight(kSourceRowHeight);
    QFont listFont = source->font();
    listFont.setPointSize(kSourceListPointSize);
    source->setViewItemFont(listFont);
    PopupView::addSignalWidget(source);

    // The pan bar only displays: a press on it falls through to the set-up
    // sub-page, whose touch area taps the button below.
    ui->widget_PAN_MAIN->setAttribute(Qt::WA_TransparentForMouseEvents);
    registerTouchAreas(false);

    ui->label_Delay_title->setText(QString());
    ui->label_Delay_title->lower();
    hideExpand();
    ui->label_inputSource->setVisible(false);
    source->setVisible(false);
}

digitalWindows::~digitalWindows()
{
    delete ui;
}

bool digitalWindows::carriesSendsOnFaders(unionCH ch) const
{
    return ch.type == CHANNEL_DIGIT;
}

int digitalWindows::sendLevelKind(unionCH to) const
{
    const bool aux = to.type == CHANNEL_AUX || to.type == CHANNEL_SLAVE_A_AUX || to.type == CHANNEL_SLAVE_B_AUX;
    return aux ? CTL_TO_AUX_VOL : CTL_SEND_TO_CH;
}

void digitalWindows::showExpand()
{
    hideExpand();   // a second call leaves one tab of each
    ui->tabWidget->insertTab(2, ui->tab_EXA_AUX, QStringLiteral("To EXA-AUX"));
    ui->tabWidget->insertTab(3, ui->tab_EXB_AUX, QStringLiteral("To EXB-AUX"));
}

void digitalWindows::registerTouchAreas(bool moved)
{
    m_touch.addTouchAreas({
        {ui->toolButton_Pan_MAIN, "click", 0, -20, 0, 0},
        {ui->toolButton_Phase, "click", 0, -20, 0, 0},
    });
    if (moved)
        addSendTouchAreas(true);
    // The hidden combo's rectangle still takes presses on the set-up sub-page.
    m_touch.addTouchArea(ui->toolButton_inputSource, QStringLiteral("onShowPopup"), 0, 0, 0, 0);
}

// --- set-up --------------------------------------------------------------------------------

void digitalWindows::Init_CHSetPage()
{
    const StrCH& rec = *PageEdit::channelRecord(kDigital);
    showPan(rec.pan);
    comCon::Update_Phaser(ui->toolButton_Phase, rec.phase);
    ui->widget_Item->setMute(rec.mute);
    ui->widget_Item->setPfl(rec.pfl);
    ui->widget_Item->setMLRSW(rec.mainL, rec.mainR);
    Transform(comCon::channelColour(comCon::checkedChannelIndex(kDigital)));
    ui->toolButton_Key->setText(ChannelNaming::shownName(kDigital));
    ui->toolButton_inputSource->setCurrentSelect(comCon::tail().digitalSource - 1);
}

void digitalWindows::showSource()
{
    // A source outside 1-3 (a scene or a peer's) selects no row: the combo
    // shows no text and the strip no Bluetooth mark.
    ui->toolButton_inputSource->setCurrentSelect(comCon::tail().digitalSource - 1);
    ui->widget_Item->setBlueTooch();
}

void digitalWindows::all_Slider_slot(int id)
{
    aimEncoderAtSetupButton(id);
}

void digitalWindows::on_toolButton_Phase_clicked()
{
    togglePhase(kDigital);
}

void digitalWindows::on_toolButton_inputSource_sigCurrentIndexChange(int index)
{
    if (index < 0 || index > SourceBluetooth - SourceSt3 || !PageEdit::channelRecord(CurrentCH))
        return;
    // The message names the channel only: the source is the image's byte,
    // which the page and the strip read back on the echo.
    comCon::tail().digitalSource = static_cast<unsigned char>(SourceSt3 + index);
    sendSignal(CTL_INPUT_SOURCE, CurrentCH.type, CurrentCH.num, -1);
}

// --- sends ---------------------------------------------------------------------------------

void digitalWindows::Init_CHSendPage()
{
    fillSendsPage();
}

void digitalWindows::on_tabWidget_currentChanged(int index)
{
    // Only the AUX tab aims the encoder, and only at a channel shown: the
    // tabs move at construction too.
    if (!PageEdit::channelRecord(CurrentCH) || ui->tabWidget->widget(index) != ui->tab_ToAux)
        return;
    const unionCH aux1(CHANNEL_AUX, 0);
    sendFaders()->clearPressed();
    sendFaders()->markPressed(MsgDataToChData(aux1));
    comCon::setClickParam(comCon::ENCODER_AUX_SEND, aux1.num);
    comCon::setClickCH(CurrentCH, aux1);
    driveSendsOnFaders(SendsEvent::AuxTab, CurrentCH, SendsPage);
}

// --- texts -----------------------------------------------------------------------------------

QStringList digitalWindows::sourceNames(int language)
{
    switch (language) {
    case 0: return {QStringLiteral("ST3"), QStringLiteral("Sound card"), QStringLiteral("Bluetooth")};
    case 1: return {QStringLiteral("立体声3"), QStringLiteral("声卡"), QStringLiteral("蓝牙")};
    case 2: return {QStringLiteral("立體聲3"), QStringLiteral("聲卡"), QStringLiteral("藍牙")};
    default: return {};
    }
}

QVector<PageCaption> digitalWindows::ownCaptions(int) const
{
    return {
        {ui->label_inputSource, QStringLiteral("Input Source"), QStringLiteral("输入源"), QStringLiteral("輸入源")},
        {ui->toolButton_CH_Clean, QStringLiteral("  CH Reset"), QStringLiteral("  通道重置"), QStringLiteral("  通道重置")},
    };
}

void digitalWindows::writeTextTableCaptions()
{
    // A new list shows its first entry; the source shown comes back with the
    // next fill of the set-up sub-page.
    const QStringList sources = sourceNames(comCon::SysData.language);
    if (!sources.isEmpty())
        ui->toolButton_inputSource->setViewItemVaule(sources);
    ui->widget_Item->SetText();
    writePanTitle();
    ui->page_PEQ->setText();
    ui->page_COMP->setText();
    writeSendTitle();
    writePhaseTitle();
    writeAuxTitles();
}
