/*
 * Edits the sound-card block of the parameter image: which channel feeds each of eight record
 * inputs and eight play outputs, the volume captions, and the recording's channel mode. Clicking a
 * record or play slot stores that slot in m_recordEdit or m_playEdit and switches the stacked
 * widget to the picker. A leg click there calls storeRoute, which writes the route into
 * comCon::tail(), redraws that slot's caption, returns to the overview and announces the edit.
 * Echoes arriving through onHandleUI only redraw captions from the image. init() resets the edit
 * slots and redraws every caption from the image.
 */
#include "routing/dsoundcardview.h"

#include "ui_dsoundcardview.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/encoder_targets.h"
#include "routing/routing_log.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/playerlegs.h"
#include "widgets/uiroutes.h"

#include <QButtonGroup>

namespace {

constexpr int kMasterVolume = 100;     // volume index of the master
constexpr int kRecordVolumeBase = 8;   // volume indexes of the record inputs: 8..15
// Byte written to mp3TdmSw for the eight-channel mode; init and onTdmSwitch read any non-zero byte
// as eight channels.
constexpr unsigned char kEightChannels = 127;

// Indexes into ui->stackedWidget: showOverview and openPicker switch between these two pages.
constexpr int kOverviewPage = 0;
constexpr int kPickerPage = 1;
// The m_tabGroup ids a picker opens on for a record slot and for a play slot; ids 2 and 3 are the
// expansion tabs.
constexpr int kMainInputTab = 0;
constexpr int kMainOutputTab = 1;

// Style sheet of the shown tab's button; onTypeSelectGroupSlots clears every tab's style before
// setting it.
const char* const kTabShown = "border-bottom:1px solid rgb(108, 216, 255);";

// Log tags handed to PageEdit, one for outgoing edits and one for incoming echoes.
const PageEdit::EditLog kSendLog{"sendSignal", lcRouting};
const PageEdit::EditLog kEchoLog{"DSoundCardView::onHandleUI", lcRouting};

} // namespace

DSoundCardView::DSoundCardView(QWidget* parent) : QWidget(parent), ui(new Ui::DSoundCardView)
{
    ui->setupUi(this);
    ui->widget_Tdm_SW->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    ui->widget_Tdm_SW->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));

    // Tab ids 0..3 match the order of the pages array in onTypeSelectGroupSlots.
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->addButton(ui->toolButton_Input, 0);
    m_tabGroup->addButton(ui->toolButton_Output, 1);
    m_tabGroup->addButton(ui->toolButton_Expand_Input, 2);
    m_tabGroup->addButton(ui->toolButton_Expand_Output, 3);
    connect(m_tabGroup, &QButtonGroup::idClicked, this, &DSoundCardView::onTypeSelectGroupSlots);

    m_recordGroup = new QButtonGroup(this);
    m_playGroup = new QButtonGroup(this);
    m_volumeGroup = new QButtonGroup(this);
    const QList<QToolButton*> records{ui->toolButton_Record1, ui->toolButton_Record2, ui->toolButton_Record3,
                                      ui->toolButton_Record4, ui->toolButton_Record5, ui->toolButton_Record6,
                                      ui->toolButton_Record7, ui->toolButton_Record8};
    const QList<QToolButton*> plays{ui->toolButton_Play1, ui->toolButton_Play2, ui->toolButton_Play3,
                                    ui->toolButton_Play4, ui->toolButton_Play5, ui->toolButton_Play6,
                                    ui->toolButton_Play7, ui->toolButton_Play8};
    const QList<QToolButton*> playVolumes{ui->toolButton_Vol_P1, ui->toolButton_Vol_P2, ui->toolButton_Vol_P3,
                                          ui->toolButton_Vol_P4, ui->toolButton_Vol_P5, ui->toolButton_Vol_P6,
                                          ui->toolButton_Vol_P7, ui->toolButton_Vol_P8};
    const QList<QToolButton*> recordVolumes{ui->toolButton_Vol_R1, ui->toolButton_Vol_R2, ui->toolButton_Vol_R3,
                                            ui->toolButton_Vol_R4, ui->toolButton_Vol_R5, ui->toolButton_Vol_R6,
                                            ui->toolButton_Vol_R7, ui->toolButton_Vol_R8};
    // Record and play buttons both use ids 0..7, in separate groups. The single volume group keeps
    // them apart: play volumes take 0..7 and record volumes 8..15. For example, record input 3 (n
    // = 2) gets volume id 10. m_volumes uses the same numbering.
    for (int n = 0; n < 8; ++n) {
        m_recordGroup->addButton(records.at(n), n);
        m_playGroup->addButton(plays.at(n), n);
        m_volumeGroup->addButton(playVolumes.at(n), n);
        m_volumeGroup->addButton(recordVolumes.at(n), kRecordVolumeBase + n);
        m_volumes.add(n, playVolumes.at(n));
        m_volumes.add(kRecordVolumeBase + n, recordVolumes.at(n));
    }
    // The master is registered with m_volumes only, not with m_volumeGroup; its clicks arrive
    // through on_toolButton_Vol_clicked.
    m_volumes.add(kMasterVolume, ui->toolButton_Vol);
    connect(m_recordGroup, &QButtonGroup::idClicked, this, &DSoundCardView::onRecordGroupSlots);
    connect(m_playGroup, &QButtonGroup::idClicked, this, &DSoundCardView::onPlayGroupSlots);
    connect(m_volumeGroup, &QButtonGroup::idClicked, this, &DSoundCardView::onSelectGroupSlots);

    // The picker's groups from the shared leg table; the buttons in no group
    // (inputs 17 to 32, effect returns 3 and 4) only carry captions.
    PlayerLegs::groupPicker(this, [this](const PlayerLegs::Leg& leg) { storeRoute(leg.ch); });
    // The console has twelve AUX buses: no route may name a thirteenth or
    // fourteenth.
    ui->toolButton_AUX13->hide();
    ui->toolButton_AUX14->hide();

    m_channelCountGroup = new QButtonGroup(this);
    // CH2 is id 0 and CH8 is id 1; onRecordCHGroupSlot maps id 1 to eight channels.
    m_channelCountGroup->setExclusive(true);
    m_channelCountGroup->addButton(ui->checkBox_CH2, 0);
    m_channelCountGroup->addButton(ui->checkBox_CH8, 1);
    connect(m_channelCountGroup, &QButtonGroup::idClicked, this, &DSoundCardView::onRecordCHGroupSlot);

    // The recording's channel mode is chosen with the check boxes; the
    // switch stays for a host that announces it.
    ui->widget_Tdm_SW->hide();
    ui->label_Tdm->hide();
}

DSoundCardView::~DSoundCardView()
{
    // The button groups are children of this widget and are destroyed with it; only ui is deleted
    // by hand.
    delete ui;
}

void DSoundCardView::init()
{
    // With both edit slots at -1, a leg click that arrives before a slot is opened is ignored by
    // storeRoute.
    m_recordEdit = -1;
    m_playEdit = -1;
    m_volumes.clear();
    const StrTail& tail = comCon::tail();
    // The check boxes and row visibility follow the image only here; onTdmSwitch moves the switch
    // alone.
    showChannelMode(tail.mp3TdmSw != 0);
    ui->widget_Tdm_SW->setChecked(tail.mp3TdmSw != 0);
    // Master first, then 0..15: 0..7 are play levels and 8..15 record levels in setSoundVolCH.
    setSoundVolCH(kMasterVolume);
    for (int index = 0; index < 16; ++index)
        setSoundVolCH(index);
    setText();
    showOverview();
}

void DSoundCardView::onHandleUI(const MessageCtl& msg)
{
    PageEdit::logMessage(msg, kEchoLog);
    // The sound card is one block: the channel is not looked at.
    constexpr UiScope any = UiScope::AnyChannel;
    // Static, so the table is built once and shared by every instance.
    static const UiRoute<DSoundCardView> routes[] = {
        {CTL_RECORD_ROUTE, any, &DSoundCardView::onRecordRoute},
        {CTL_PLAY_ROUTE, any, &DSoundCardView::onPlayRoute},
        {CTL_TDM_SW, any, &DSoundCardView::onTdmSwitch},
        {CTL_FADER, any, &DSoundCardView::onVolume},
    };
    // The filter returns true for every message, so only the control number decides which handler
    // runs.
    routeUiWhen(this, routes, msg, [](const MessageCtl&) { return true; });
}

void DSoundCardView::onRecordRoute(const MessageCtl&)
{
    // Redraws all eight record captions from the image, whichever slot the echo concerns.
    for (int slot = 0; slot < 8; ++slot)
        setRecordText(slot);
}

void DSoundCardView::onPlayRoute(const MessageCtl&)
{
    // Redraws all eight play captions from the image, whichever slot the echo concerns.
    for (int slot = 0; slot < 8; ++slot)
        setPlayText(slot);
}

void DSoundCardView::onTdmSwitch(const MessageCtl&)
{
    // Only the switch follows; the check boxes wait for init().
    ui->widget_Tdm_SW->setChecked(comCon::tail().mp3TdmSw != 0);
}

void DSoundCardView::onVolume(const MessageCtl& msg)
{
    // msg.value is used as the volume index (0..15 or 100); setSoundVolCH ignores any index that
    // has no button.
    setSoundVolCH(msg.value);
}

void DSoundCardView::setText()
{
    for (int slot = 0; slot < 8; ++slot) {
        setPlayText(slot);
        setRecordText(slot);
    }
    // Picker captions come from the shared leg table, so they match the USB player's.
    PlayerLegs::writePickerCaptions(this);
    const QVector<PageCaption> captions{
        {ui->label_Record, QStringLiteral("Input:"), QStringLiteral("输入:"), QStringLiteral("輸入:")},
        {ui->label_Play, QStringLiteral("Output:"), QStringLiteral("输出:"), QStringLiteral("輸出:")},
        {ui->label_Vol, QStringLiteral("Vol :"), QStringLiteral("音量 :"), QStringLiteral("音量 :")},
        {ui->label_Tdm, QStringLiteral("TDM :"), QStringLiteral("TDM :"), QStringLiteral("TDM :")},
        {ui->label_SoundCard_title, QStringLiteral("SoundCard"), QStringLiteral("声卡"), QStringLiteral("聲卡")},
    };
    // PageCaptions::write picks one of each row's three strings by SysData.language.
    PageCaptions::write(captions, comCon::SysData.language);
}

void DSoundCardView::showExpand()
{
    ui->toolButton_Expand_Input->show();
    ui->toolButton_Expand_Output->show();
}

void DSoundCardView::hideExpand()
{
    ui->toolButton_Expand_Input->hide();
    ui->toolButton_Expand_Output->hide();
}

// AllEffectReturns is passed, so a route to any effect return still gets a caption, including
// returns that have no picker button.
QString DSoundCardView::PlayName(unionCH ch)
{
    return PlayerLegs::PlayName(ch, PlayerLegs::AllEffectReturns);
}

void DSoundCardView::setPlayText(int slot)
{
    // QButtonGroup::button returns null for an id outside 0..7, so the route array is only indexed
    // for a valid slot.
    if (QAbstractButton* button = m_playGroup->button(slot))
        button->setText(PlayName(comCon::tail().playRoute[slot]));
}

void DSoundCardView::setRecordText(int slot)
{
    // Same guard as setPlayText: the record route array is only read once the slot has a button.
    if (QAbstractButton* button = m_recordGroup->button(slot))
        button->setText(PlayName(comCon::tail().recordRoute[slot]));
}

QAbstractButton* DSoundCardView::volumeButton(int index) const
{
    return qobject_cast<QAbstractButton*>(m_volumes.control(index));
}

void DSoundCardView::setSoundVolCH(int index)
{
    // Returns before reading the image when the index has no registered button.
    QAbstractButton* button = volumeButton(index);
    if (!button)
        return;
    const StrTail& tail = comCon::tail();
    // The master byte is the default. For example, index 3 shows playLevel[3], index 10 shows
    // recordLevel[2], and 100 falls through to playerMaster.
    unsigned char step = tail.playerMaster;
    if (index < kRecordVolumeBase)
        step = tail.playLevel[index];
    else if (index < kRecordVolumeBase + 8)
        step = tail.recordLevel[index - kRecordVolumeBase];
    button->setText(QString_Vol(step));
}

void DSoundCardView::setSelectButtonVolStyle(int index, const QString& style)
{
    m_volumes.setStyle(index, style);
}

void DSoundCardView::setRecordButtonStyle(int slot, const QString& style)
{
    if (QAbstractButton* button = m_recordGroup->button(slot))
        button->setStyleSheet(style);
}

void DSoundCardView::setPlayButtonStyle(int slot, const QString& style)
{
    if (QAbstractButton* button = m_playGroup->button(slot))
        button->setStyleSheet(style);
}

QToolButton* DSoundCardView::findButtonEnabled(int index, int side) const
{
    const PlayerLegs::Leg* leg = PlayerLegs::findByIndex(index, side);
    // Resolves the leg to a button object name and searches this view's children; a leg with no
    // matching button in the form yields null.
    return leg ? findChild<QToolButton*>(QString::fromLatin1(leg->button)) : nullptr;
}

QToolButton* DSoundCardView::findButtonEnabled(unionCH route) const
{
    const PlayerLegs::Leg* leg = PlayerLegs::find(route);
    return leg ? findChild<QToolButton*>(QString::fromLatin1(leg->button)) : nullptr;
}

void DSoundCardView::buttonSelectInit()
{
    // Re-enabling first keeps a channel that was unrouted since the last opening from staying
    // greyed out.
    for (QToolButton* button : qAsConst(m_disabled))
        button->setEnabled(true);
    m_disabled.clear();
    const StrTail& tail = comCon::tail();
    // A channel routed to several slots is listed once per slot; re-enabling the same button twice
    // changes nothing.
    const auto disable = [this](unionCH route) {
        if (QToolButton* button = findButtonEnabled(route)) {
            button->setEnabled(false);
            m_disabled.append(button);
        }
    };
    // This also disables the channel of the slot under edit, so its current route cannot be picked
    // again.
    for (int slot = 0; slot < 8; ++slot) {
        disable(tail.recordRoute[slot]);
        disable(tail.playRoute[slot]);
    }
}

void DSoundCardView::sendSignal(int ctl, int type, int num, int value)
{
    // Builds the message and hands it to PageEdit::announce with the outgoing log tag.
    PageEdit::announce(this, PageEdit::message(ctl, type, num, value), kSendLog);
}

void DSoundCardView::showOverview()
{
    ui->stackedWidget->setCurrentIndex(kOverviewPage);
}

// The picker.

void DSoundCardView::onTypeSelectGroupSlots(int tab)
{
    // Styles are cleared before the range check, so an id outside 0..3 leaves no tab marked and
    // the page unchanged.
    for (QAbstractButton* button : m_tabGroup->buttons())
        button->setStyleSheet(QString());
    QWidget* const pages[] = {ui->page_InputM, ui->page_OutputM, ui->page_InputEx, ui->page_OutputEx};
    if (tab < 0 || tab > 3)
        return;
    // The styled button and the page share the index tab, in the order the constructor gave the
    // ids.
    m_tabGroup->button(tab)->setStyleSheet(QString::fromLatin1(kTabShown));
    ui->stackedWidget_2->setCurrentWidget(pages[tab]);
}

void DSoundCardView::openPicker(int recordSlot, int playSlot, int tab)
{
    // The caller passes one slot as 0..7 and the other as -1; storeRoute tests the record slot
    // first.
    m_recordEdit = recordSlot;
    m_playEdit = playSlot;
    // The same caption in every language.
    ui->toolButton_Number->setText(recordSlot >= 0 ? QStringLiteral("Input %1").arg(recordSlot + 1)
                                                   : QStringLiteral("Output %1").arg(playSlot + 1));
    ui->stackedWidget->setCurrentIndex(kPickerPage);
    // Greys out the routed channels before the tab is shown.
    buttonSelectInit();
    onTypeSelectGroupSlots(tab);
}

void DSoundCardView::onRecordGroupSlots(int slot)
{
    // Matches the group ids 0..7; a record slot opens on the main input tab.
    if (slot >= 0 && slot < 8)
        openPicker(slot, -1, kMainInputTab);
}

void DSoundCardView::onPlayGroupSlots(int slot)
{
    // A play slot opens on the main output tab.
    if (slot >= 0 && slot < 8)
        openPicker(-1, slot, kMainOutputTab);
}

void DSoundCardView::storeRoute(unionCH route)
{
    StrTail& tail = comCon::tail();
    int ctl = 0;
    // If both slots are set, the record slot wins. With neither set, nothing is written or sent.
    if (m_recordEdit >= 0 && m_recordEdit < 8) {
        tail.recordRoute[m_recordEdit] = route;
        setRecordText(m_recordEdit);
        ctl = CTL_RECORD_ROUTE;
    } else if (m_playEdit >= 0 && m_playEdit < 8) {
        tail.playRoute[m_playEdit] = route;
        setPlayText(m_playEdit);
        ctl = CTL_PLAY_ROUTE;
    } else {
        return;
    }
    showOverview();
    // Number 0 and value -1 travel with every route edit; the new route itself exists only in the
    // image.
    sendSignal(ctl, CHANNEL_SOUND_CARD, 0, -1);
}

void DSoundCardView::on_toolButton_Clear_clicked()
{
    // An empty unionCH clears the slot. showOverview is repeated here so the page still goes back
    // when no slot is open and storeRoute returns early.
    storeRoute(unionCH());
    showOverview();
}

void DSoundCardView::on_toolButton_Number_clicked()
{
    // Leaves m_recordEdit and m_playEdit as they are; only init or the next opening replaces them.
    showOverview();
}

// Volumes: the view marks the encoder's target and shows the bytes when
// their echo arrives; it never writes them.

void DSoundCardView::selectVolume(int index)
{
    // An index with no button (anything but 0..15 and 100) neither moves the focus nor retargets
    // the encoder.
    if (!volumeButton(index))
        return;
    m_volumes.select(index);
    // The encoder target uses the same index numbering as setSoundVolCH.
    comCon::setClickParam(comCon::ENCODER_SOUND_CARD_LEVEL, index);
}

void DSoundCardView::onSelectGroupSlots(int index)
{
    selectVolume(index);
}

void DSoundCardView::on_toolButton_Vol_clicked()
{
    selectVolume(kMasterVolume);
}

// Channel mode.

void DSoundCardView::showChannelMode(bool eightChannels)
{
    // Both boxes are set explicitly, so init shows the image's mode without any click.
    ui->checkBox_CH2->setChecked(!eightChannels);
    ui->checkBox_CH8->setChecked(eightChannels);
    const QList<QWidget*> rows3to8{
        ui->toolButton_Record3, ui->toolButton_Record4, ui->toolButton_Record5, ui->toolButton_Record6,
        ui->toolButton_Record7, ui->toolButton_Record8, ui->toolButton_Vol_R3, ui->toolButton_Vol_R4,
        ui->toolButton_Vol_R5,  ui->toolButton_Vol_R6,  ui->toolButton_Vol_R7, ui->toolButton_Vol_R8,
        ui->label_R3,           ui->label_R4,           ui->label_R5,          ui->label_R6,
        ui->label_R7,           ui->label_R8};
    // In two-channel mode only inputs 1 and 2 with their volumes stay visible; the hidden slots
    // keep their routes in the image.
    for (QWidget* widget : rows3to8)
        widget->setVisible(eightChannels);
}

void DSoundCardView::onRecordCHGroupSlot(int id)
{
    // Ignores any id other than the two check boxes.
    if (id != 0 && id != 1)
        return;
    // The check boxes change the mode without a message; only the switch
    // announces it.
    comCon::tail().mp3TdmSw = id == 1 ? kEightChannels : 0;
    // The switch is left unchanged, so it can disagree with the boxes until its next echo or init.
    showChannelMode(id == 1);
}

void DSoundCardView::on_widget_Tdm_SW_checkedChanged(bool on)
{
    // Writes the same two byte values as the check boxes but also announces CTL_TDM_SW. Neither
    // the boxes nor the row visibility are updated.
    comCon::tail().mp3TdmSw = on ? kEightChannels : 0;
    sendSignal(CTL_TDM_SW, CHANNEL_SOUND_CARD, 0, -1);
}
