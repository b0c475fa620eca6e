/*
 * Builds and runs the input channel page: the constructor lays out the form, hands its sub-pages
 * and widgets to ChannelPageFrame through setUpFrame, groups the feedback-suppressor, pan and
 * delay buttons for encoder focus, wires the phantom-power and link switches, adds the send
 * columns and reorders the tabs. A tap on the To FX or To AUX tab aims the front-panel encoder at
 * the first send and drives the sends-on-faders mode. The caption methods give the frame
 * per-language texts, including the link caption built for the shown input, and write the
 * text-table captions, naming the copy targets after the shown input's unit.
 */
#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "core/comcon_gate.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"
#include "widgets/colourboxes.h"
#include "widgets/copytargets.h"
#include "widgets/sendfaders.h"

#include <QButtonGroup>

InputWindows::InputWindows(QWidget* parent)
    : ChannelPageFrame(parent, "InputWindows::sendSignal", "InputWindows::onHandleUI"), ui(new Ui_InputWindows)
{
    ui->setupUi(this);

    // The delay dial and the two switches take their looks.
    QList<QAbstractButton*> copyButtons;
    for (int n = 1; n <= 16; ++n)
        copyButtons << findChild<QAbstractButton*>(QStringLiteral("BUTTON_CH%1").arg(n));
    m_copy = new CopyTargets(ui->widgetCopy_Move, copyButtons, CopyTargets::defaultOptions(), this);
    // The dial counts raw 0.2 ms steps, so its top of 100 reads as 20.0ms through delayText.
    ui->widget_DELAY->setMaxMin(100, 0);
    for (SwitchButton* toggle : {ui->widget_48VSW, ui->widget_LinkSW}) {
        toggle->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
        toggle->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    }

    setUpFrame({ui->widget_Item, ui->stackedWidget, ui->page_CH, ui->page_GATE, ui->page_PEQ, ui->page_COMP,
                ui->page_SEND, ui->tabWidget, ui->tab_EXA_AUX, ui->tab_EXB_AUX, 3});
    // The colour boxes lie over their swatches.
    setUpColourBoxes();

    // Each button's id goes both to the group and to m_setupFocus, so the id idClicked reports
    // lets aimEncoderAtSetupButton find the same button.
    SetButtonGroup = new QButtonGroup(this);
    const QList<QPair<int, QToolButton*>> setupButtons{
        {MfButton, ui->toolButton_MF}, {PanButton, ui->toolButton_Pan_MAIN}, {DelayButton, ui->toolButton_DELAY}};
    for (const auto& button : setupButtons) {
        SetButtonGroup->addButton(button.second, button.first);
        m_setupFocus.add(button.first, button.second);
    }
    connect(SetButtonGroup, &QButtonGroup::idClicked, this, &InputWindows::all_Slider_slot);
    connect(ui->widget_48VSW, &SwitchButton::checkedChanged, this, &InputWindows::Button48VSW);
    connect(ui->widget_LinkSW, &SwitchButton::checkedChanged, this, &InputWindows::ButtonLinkSW);
    // Besides the shared columns, setUpSends adds the two effect-return columns at send indices 19
    // and 20.
    setUpSends();

    // The form lists the matrix tab last; the page shows it after the AUX
    // sends, before the expansion tabs.
    const int matrix = ui->tabWidget->indexOf(ui->tab_Matrix);
    // removeTab drops the tab's caption, so it is read first and given back on insertion; index 2
    // makes the matrix the third tab.
    const QString matrixCaption = ui->tabWidget->tabText(matrix);
    ui->tabWidget->removeTab(matrix);
    ui->tabWidget->insertTab(2, ui->tab_Matrix, matrixCaption);

    // The dial and the pan bar only display: a press on them falls through
    // to the set-up sub-page, whose touch areas tap the button below.
    ui->widget_DELAY->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->widget_PAN_MAIN->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the fixed buttons get areas here; the AUX send buttons wait for a call with moved set.
    registerTouchAreas(false);

    for (QLabel* title : {ui->label_Gain_48V_title, ui->label_Delay_title}) {
        title->setText(QString());
        // lower() puts each emptied title beneath its sibling widgets.
        title->lower();
    }
    hideExpand();
}

InputWindows::~InputWindows()
{
    delete ui;
}

bool InputWindows::isInput(unionCH ch)
{
    // checkedChannelIndex below 0 rejects a channel of these types that has no record, so recordOf
    // and sourceRecordOf return null for it.
    const bool inputType = ch.type == CHANNEL_INPUT || ch.type == CHANNEL_SLAVE_A_INPUT || ch.type == CHANNEL_SLAVE_B_INPUT;
    return inputType && comCon::checkedChannelIndex(ch) >= 0;
}

bool InputWindows::carriesSendsOnFaders(unionCH ch) const
{
    // Only local inputs take part in sends-on-faders; expansion inputs never do.
    return ch.type == CHANNEL_INPUT;
}

void InputWindows::on_tabWidget_tabBarClicked(int index)
{
    // The pressed faders and the encoder target are cleared first, so a tap on any other tab
    // leaves the encoder unaimed.
    sendFaders()->clearPressed();
    comCon::setClickParam(comCon::ENCODER_NONE, -1);
    QWidget* tab = ui->tabWidget->widget(index);
    const bool effects = tab == ui->tab_ToFx;
    // Nothing more is done unless the tab is To FX or To AUX and the right fader bank takes sends.
    if ((!effects && tab != ui->tab_ToAux) || !rightBankTakesSends())
        return;
    // The encoder adjusts the send to the first effect return or AUX bus.
    comCon::setClickParam(effects ? comCon::ENCODER_FX_SEND : comCon::ENCODER_AUX_SEND, 0);
    comCon::setClickCH(CurrentCH, effects ? unionCH(CHANNEL_FX, 0) : unionCH(CHANNEL_AUX, 0));
    // Example: on local CH3, a tap on To AUX aims the encoder at CH3's send to AUX bus 1 and
    // drives the AUX tab event.
    driveSendsOnFaders(effects ? SendsEvent::FxTab : SendsEvent::AuxTab, CurrentCH, SendsPage);
}

void InputWindows::registerTouchAreas(bool moved)
{
    m_touch.addTouchAreas({
        {ui->toolButton_DELAY, "click", 0, -80, 0, 0},
        {ui->toolButton_Pan_MAIN, "click", 0, -20, 0, 0},
        {ui->toolButton_MF, "click", 0, -20, 0, 0},
        {ui->toolButton_Phase, "click", 0, -20, 0, 0},
        {ui->widget_48VSW, "onPress", 0, -20, 0, 0},
        {ui->toolButton_Send_L, "click", 0, 0, 0, 0},
        {ui->toolButton_Send_R, "click", 0, 0, 0, 0},
    });
    // The AUX send buttons get theirs from the first move on.
    if (moved)
        addSendTouchAreas(false);
}

// --- texts -------------------------------------------------------------------------------

QString InputWindows::linkCaption(unionCH ch, int language)
{
    static const PageCaption link{nullptr, QStringLiteral("  CH%1 <-> CH%2 Linked :"),
                                  QStringLiteral("  通道%1 <-> 通道%2 联调 :"), QStringLiteral("  通道%1 <-> 通道%2 聯調 :")};
    // The format is null for a language other than 0-2, which makes the caption empty.
    const QString format = link.text(language);
    // Inputs link in pairs: 1 with 2, 3 with 4 ... 15 with 16.
    return format.isNull() ? QString() : format.arg(ch.num + 1).arg((ch.num ^ 1) + 1);
}

QVector<PageCaption> InputWindows::ownCaptions(int language) const
{
    QVector<PageCaption> captions{
        {ui->label_CH_Copy_title, QStringLiteral("  Copy to :"), QStringLiteral("  通道复制 :"), QStringLiteral("  通道複製 :")},
        {ui->BUTTON_Copy, QStringLiteral("Copy"), QStringLiteral("复制"), QStringLiteral("複製")},
        {ui->toolButton_Enter_Fx1, QStringLiteral("Edit"), QStringLiteral("进入"), QStringLiteral("進入")},
        {ui->toolButton_Enter_Fx2, QStringLiteral("Edit"), QStringLiteral("进入"), QStringLiteral("進入")},
        {ui->tab_ToFx, QStringLiteral("To FX"), QStringLiteral("到效果"), QStringLiteral("到效果"), ui->tabWidget},
        {ui->label_Source, QStringLiteral("Source"), QStringLiteral("输入源"), QStringLiteral("輸入源")},
        {ui->toolButton_CH_Clean, QStringLiteral("CH Reset"), QStringLiteral("通道重置"), QStringLiteral("通道重置")},
    };
    const QString link = linkCaption(CurrentCH, language);
    // The link text is already resolved for the language, so the same string fills all three
    // language slots.
    captions.prepend({ui->label_CH_Link_title, link, link, link});
    return captions;
}

void InputWindows::writeTextTableCaptions()
{
    setSourceValue();
    ui->widget_Item->SetText();
    ui->label_MF->setText(comCon::set_text(45));
    ui->label_Delay->setText(comCon::set_text(50));
    writePanTitle();
    ui->page_PEQ->setText();
    ui->page_COMP->setText();
    ui->page_GATE->setText();
    writePhaseTitle();
    // The copy targets are the channels of the shown input's own unit.
    const char* prefix = CurrentCH.type == CHANNEL_INPUT           ? ""
                         : CurrentCH.type == CHANNEL_SLAVE_A_INPUT ? "EXA-"
                         : CurrentCH.type == CHANNEL_SLAVE_B_INPUT ? "EXB-"
                                                                   : nullptr;
    // Any other channel type leaves the copy buttons' texts as they were.
    if (prefix) {
        // Example: for an EXA input, copy button 3 reads "EXA-", then text-table entry 0, then
        // "3".
        const QString channel = QLatin1String(prefix) + comCon::set_text(0);
        for (int n = 1; n <= 16; ++n)
            m_copy->group()->button(n - 1)->setText(channel + QString::number(n));
    }
    writeSendTitle();
    const QString fx = comCon::set_text(5);
    ui->label_FX1->setText(fx + QLatin1Char('1'));
    ui->label_FX2->setText(fx + QLatin1Char('2'));
    writeAuxTitles();
}
