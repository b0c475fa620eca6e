/*
 * Edits the two auto-mix groups X and Y kept in the shared image; each group has eight member
 * buttons, a priority channel and a gain, and one switch turns auto-mix on and off. A slot button
 * opens the picker page, where channels already placed in any slot are disabled. Picking or
 * clearing writes the slot, sets or resets the channel record's autoMixGroup, recounts both groups
 * and announces the change. The gain buttons instead hand the encoder to that group's gain and
 * mark the focused button. Echoes pass through a routing table and repaint the switch, the slots
 * or the gains from the image.
 */
#include "setup/drecordcontrolview.h"

#include "ui_drecordcontrolview.h"

#include "setup/setup_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/uiroutes.h"

#include <QButtonGroup>

namespace {

using RecordRoute = UiRoute<DRecordControlView>;

// Member slots 8..15 of each group have storage and are counted, but they have no button.
constexpr int kMembers = 16;          // member slots of a group in the image
constexpr int kMemberButtons = 8;     // of which the page has buttons
// A Y member n has id 100 + n, and the Y priority has id 120.
constexpr int kGroupY = 100;          // the first id of group Y
constexpr int kRecordUnitInputs = 16;
constexpr int kRecordLocalButtons = 32;     // toolButton_CH1 .. CH32; 17..32 stay hidden
// Shared text id of the channel-name prefix on the picker buttons.
constexpr int kRecordTextInput = 0;
// The value written to autoMixOn when the switch is on; reads here treat any nonzero value as on.
constexpr qint32 kOn = 127;

// Address of the switch and group messages, which carry no member channel.
const unionCH kAutoMix(CHANNEL_AUTO_MIX, 0);

// m_gainFocus gives kGainFocus to the selected gain button and kGainPlain to the other one.
const char kGainPlain[] = "QToolButton{    border:1px solid rgb(255, 255, 255);    border-radius:6px;}";
const char kGainFocus[] = "QToolButton{    border:1px solid rgb(0, 0, 255);    border-radius:6px;}";

// Log targets for outgoing edits and for echoes.
const PageEdit::EditLog kRecordSendLog{"DRecordControlView::sendSignal", lcSetup};
const PageEdit::EditLog kEchoLog{"DRecordControlView::onHandleUI", lcSetup};

// The channels the picker offers, and so the only ones the page ever puts
// into a group: the local inputs and the inputs of both expansion units.
bool offered(unionCH ch)
{
    // Only these three input types appear as picker buttons.
    return ch.type == CHANNEL_INPUT || ch.type == CHANNEL_SLAVE_A_INPUT || ch.type == CHANNEL_SLAVE_B_INPUT;
}

// The ChannelIndex of an offered channel; -1 for anything else a peer or a
// file may have left in a slot.
int offeredIndex(unionCH ch)
{
    // preparePicker looks up a placed channel's picker button by this index.
    return offered(ch) ? comCon::checkedChannelIndex(ch) : -1;
}

bool isGroupY(int id)
{
    return id >= kGroupY;
}

// Where slot `id` keeps its channel: member slots 0..15 and 100..115, the
// priority slots 20 and 120. Null for any other id.
unionCH* slotStorage(int id)
{
    // Id 3 maps to autoMixX[3], id 103 to autoMixY[3] and id 20 to autoMixExtraX. Id 16 lies past
    // the X members and is no priority id, so it has no storage.
    StrGlobal& g = comCon::global();
    if (id >= 0 && id < kMembers)
        return &g.autoMixX[id];
    if (id >= kGroupY && id < kGroupY + kMembers)
        return &g.autoMixY[id - kGroupY];
    if (id == DRecordControlView::kPriorityX)
        return &g.autoMixExtraX;
    if (id == DRecordControlView::kPriorityY)
        return &g.autoMixExtraY;
    return nullptr;
}

// Counts the filled member slots of both groups; priority channels do not count.
void recount()
{
    // Counts all 16 slots of each group, including slots 8..15, which have no button.
    StrGlobal& g = comCon::global();
    g.autoMixCountX = 0;
    g.autoMixCountY = 0;
    for (int i = 0; i < kMembers; ++i) {
        if (g.autoMixX[i].type != CHANNEL_NONE)
            ++g.autoMixCountX;
        if (g.autoMixY[i].type != CHANNEL_NONE)
            ++g.autoMixCountY;
    }
}

// "X-1" .. "X-8", "X-21" for the X priority; "Y-..." likewise.
QString slotName(int id)
{
    // Names are 1-based: id 5 is "X-6" and id 103 is "Y-4", while the priority ids 20 and 120 give
    // "X-21" and "Y-21".
    return isGroupY(id) ? QStringLiteral("Y-%1").arg(id - 99) : QStringLiteral("X-%1").arg(id + 1);
}

} // namespace

DRecordControlView::DRecordControlView(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_DRecordControlView),
      m_slotGroup(new QButtonGroup(this)),
      m_channelGroup(new QButtonGroup(this)),
      m_gainFocus(kGainPlain, kGainFocus)
{
    ui->setupUi(this);
    ui->widget_AutoMix_SW->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    ui->widget_AutoMix_SW->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));

    // X buttons Edit_Mix1..8 get ids 0..7 and Y buttons Edit_Mix101..108 get ids 100..107, the ids
    // slotStorage expects.
    for (int i = 0; i < kMemberButtons; ++i) {
        m_slotGroup->addButton(findChild<QToolButton*>(QStringLiteral("toolButton_Edit_Mix%1").arg(i + 1)), i);
        m_slotGroup->addButton(findChild<QToolButton*>(QStringLiteral("toolButton_Edit_Mix%1").arg(i + 101)),
                               kGroupY + i);
    }
    // The priority and gain buttons share the member buttons' group, so onAutoMixGroupXY tells
    // them apart by id.
    m_slotGroup->addButton(ui->toolButton_MixX_priority, kPriorityX);
    m_slotGroup->addButton(ui->toolButton_MixX_Gate, kGainX);
    m_slotGroup->addButton(ui->toolButton_MixY_priority, kPriorityY);
    m_slotGroup->addButton(ui->toolButton_MixY_Gate, kGainY);
    Q_ASSERT(m_slotGroup->buttons().size() == 2 * kMemberButtons + 4);
    // Registering the gain buttons lets select and clear restyle them.
    m_gainFocus.add(kGainX, ui->toolButton_MixX_Gate);
    m_gainFocus.add(kGainY, ui->toolButton_MixY_Gate);

    // Each picker button's id is MsgDataToChData of its channel, so onButtonGroupCH gets the
    // channel back with ChDataToMsgData.
    for (int n = 0; n < kRecordUnitInputs; ++n) {
        const auto number = static_cast<unsigned char>(n);
        m_channelGroup->addButton(findChild<QToolButton*>(QStringLiteral("toolButton_CH%1").arg(n + 1)),
                                  MsgDataToChData(CHANNEL_INPUT, number));
        m_channelGroup->addButton(findChild<QToolButton*>(QStringLiteral("toolButton_A_CH%1").arg(n + 1)),
                                  MsgDataToChData(CHANNEL_SLAVE_A_INPUT, number));
        m_channelGroup->addButton(findChild<QToolButton*>(QStringLiteral("toolButton_B_CH%1").arg(n + 1)),
                                  MsgDataToChData(CHANNEL_SLAVE_B_INPUT, number));
    }
    Q_ASSERT(m_channelGroup->buttons().size() == 3 * kRecordUnitInputs);
    // The form has room for 32 local channels; only inputs take part.
    for (int n = kRecordUnitInputs; n < kRecordLocalButtons; ++n)
        findChild<QToolButton*>(QStringLiteral("toolButton_CH%1").arg(n + 1))->hide();

    // idClicked passes the button id: the slot handler gets a slot id and the picker handler an
    // encoded channel.
    connect(m_slotGroup, &QButtonGroup::idClicked, this, &DRecordControlView::onAutoMixGroupXY);
    connect(m_channelGroup, &QButtonGroup::idClicked, this, &DRecordControlView::onButtonGroupCH);
}

DRecordControlView::~DRecordControlView()
{
    delete ui;
}

void DRecordControlView::init()
{
    // The switch, slot captions and gains are all read from the image; stack page 0 is the slot
    // page and page 1 the picker.
    ui->widget_AutoMix_SW->setChecked(comCon::global().autoMixOn != 0);
    ui->stackedWidget->setCurrentIndex(0);
    showAllSlots();
    // The system page took the encoder back before opening the page.
    m_gainFocus.clear();
    showGains();
    setText();
}

void DRecordControlView::setText()
{
    PageCaptions::write({{ui->label_title, "AutoMix", "自动混音", "自動混音"},
                         {ui->toolButton_Mix_Clear_X, "Clear", "清除", "清除"},
                         {ui->toolButton_Mix_Clear_Y, "Clear", "清除", "清除"},
                         {ui->label_gate_x, "Gain Compensation", "增益补偿", "增益補償"},
                         {ui->label_gate_y, "Gain Compensation", "增益补偿", "增益補償"},
                         {ui->label_priority_x, "Priority Channel", "优先通道", "優先通道"},
                         {ui->label_priority_y, "Priority Channel", "优先通道", "優先通道"}},
                        comCon::SysData.language);
    const QString prefix = comCon::set_text(kRecordTextInput);
    // All 32 local buttons get a caption, including the hidden ones.
    for (int n = 0; n < kRecordLocalButtons; ++n)
        findChild<QToolButton*>(QStringLiteral("toolButton_CH%1").arg(n + 1))->setText(prefix + QString::number(n + 1));
    for (int n = 0; n < kRecordUnitInputs; ++n) {
        const QString number = prefix + QString::number(n + 1);
        // Expansion buttons read "EXA-" or "EXB-", then the prefix and a 1-based number; input 2
        // of unit B reads "EXB-", the prefix and "3".
        ui->page_2->findChild<QToolButton*>(QStringLiteral("toolButton_A_CH%1").arg(n + 1))->setText(QStringLiteral("EXA-") + number);
        ui->page_2->findChild<QToolButton*>(QStringLiteral("toolButton_B_CH%1").arg(n + 1))->setText(QStringLiteral("EXB-") + number);
    }
}

void DRecordControlView::showExpand()
{
    for (QAbstractButton* button : m_channelGroup->buttons()) {
        // Selects picker buttons by id: those at or above the id of input 0 on expansion unit A.
        if (m_channelGroup->id(button) >= MsgDataToChData(CHANNEL_SLAVE_A_INPUT, 0))
            button->show();
    }
}

void DRecordControlView::hideExpand()
{
    for (QAbstractButton* button : m_channelGroup->buttons()) {
        if (m_channelGroup->id(button) >= MsgDataToChData(CHANNEL_SLAVE_A_INPUT, 0))
            button->hide();
    }
}

void DRecordControlView::setAutoMixButtonText(int id, const QString& text)
{
    // Gain buttons keep their value text, and an id without a button changes nothing.
    if (id == kGainX || id == kGainY)
        return;
    if (QAbstractButton* button = m_slotGroup->button(id))
        button->setText(text);
}

QToolButton* DRecordControlView::findButtonCH(int index) const
{
    return qobject_cast<QToolButton*>(m_channelGroup->button(index));
}

void DRecordControlView::showSlot(int id)
{
    // An id that slotStorage does not know shows nothing.
    if (const unionCH* storage = slotStorage(id))
        setAutoMixButtonText(id, comCon::ChannelName(*storage));
}

void DRecordControlView::showAllSlots()
{
    // Only the first eight member slots of each group have buttons to show.
    for (int i = 0; i < kMemberButtons; ++i) {
        showSlot(i);
        showSlot(kGroupY + i);
    }
    showSlot(kPriorityX);
    showSlot(kPriorityY);
}

void DRecordControlView::showGains()
{
    // SignalString_Vol turns each stored gain into the button's text.
    ui->toolButton_MixX_Gate->setText(SignalString_Vol(comCon::global().autoMixGainX));
    ui->toolButton_MixY_Gate->setText(SignalString_Vol(comCon::global().autoMixGainY));
}

// --- edits ------------------------------------------------------------------------------

void DRecordControlView::onAutoMixGroupXY(int num)
{
    // A gain button points the encoder at the auto-mix gain, with the id telling X from Y, and
    // takes the focus style; the picker does not open.
    if (num == kGainX || num == kGainY) {
        comCon::setClickParam(comCon::ENCODER_AUTO_MIX_GAIN, num);
        m_gainFocus.select(num);
        return;
    }
    // Ids 8..15 and 108..115 have storage but no button, so they are refused here.
    if (!slotStorage(num) || !m_slotGroup->button(num))
        return;
    // The picker's handlers act on the slot stored here.
    m_editedSlot = num;
    preparePicker();
    // The slot name heads the picker, and tapping it goes back without a change.
    ui->toolButton_Number->setText(slotName(num));
    ui->stackedWidget->setCurrentIndex(1);
}

void DRecordControlView::preparePicker()
{
    // Buttons disabled at the previous opening are enabled again first, so only the current
    // contents stay blocked.
    for (QToolButton* button : qAsConst(m_disabledButtons))
        button->setEnabled(true);
    m_disabledButtons.clear();
    // The edited slot's own channel too: a channel is never picked twice.
    const StrGlobal& g = comCon::global();
    // Covers all 34 slots: 16 members per group, including those without buttons, and both
    // priority slots.
    QList<unionCH> placed;
    for (int i = 0; i < kMembers; ++i)
        placed << g.autoMixX[i] << g.autoMixY[i];
    placed << g.autoMixExtraX << g.autoMixExtraY;
    for (const unionCH ch : qAsConst(placed)) {
        if (QToolButton* button = findButtonCH(offeredIndex(ch))) {
            button->setEnabled(false);
            m_disabledButtons.append(button);
        }
    }
}

bool DRecordControlView::leaveGroup(unionCH ch)
{
    // Anything else in a slot came from a peer or a file: its record, if it
    // has one, was never put into a group by the page.
    StrCH* record = offered(ch) ? PageEdit::channelRecord(ch) : nullptr;
    // Only picker channels that have a record are reset. The return value lets the caller announce
    // a leave only when a record changed.
    if (!record)
        return false;
    record->autoMixGroup = 0;
    return true;
}

void DRecordControlView::onButtonGroupCH(int num)
{
    unionCH* storage = slotStorage(m_editedSlot);
    QToolButton* button = findButtonCH(num);
    // A disabled button's channel sits in a slot already.
    if (!storage || !button || !button->isEnabled())
        return;
    // The replaced channel leaves its group and is announced before the new one joins.
    const unionCH old = *storage;
    if (old.type != CHANNEL_NONE && leaveGroup(old))
        sendSignal(CTL_AUTO_MIX_CH, old, -1);
    const unionCH picked = ChDataToMsgData(num);
    *storage = picked;
    // Group 1 for X ids and 2 for ids from 100 up, so the Y priority (120) also gets 2.
    PageEdit::channelRecord(picked)->autoMixGroup = isGroupY(m_editedSlot) ? 2 : 1;
    // Counts are updated before the messages go out.
    recount();
    sendSignal(CTL_AUTO_MIX_CH, picked, -1);
    // The value carries the edited slot id, which the echo hands to showSlot to repaint that
    // button.
    sendSignal(CTL_AUTO_MIX_GROUP, kAutoMix, m_editedSlot);
    ui->stackedWidget->setCurrentIndex(0);
}

void DRecordControlView::on_toolButton_X_clicked()
{
    unionCH* storage = slotStorage(m_editedSlot);
    if (!storage)
        return;
    const unionCH old = *storage;
    if (old.type != CHANNEL_NONE) {
        *storage = unionCH();
        if (leaveGroup(old))
            sendSignal(CTL_AUTO_MIX_CH, old, -1);
    }
    // Clearing a slot that is already empty still recounts and announces the slot.
    recount();
    sendSignal(CTL_AUTO_MIX_GROUP, kAutoMix, m_editedSlot);
    ui->stackedWidget->setCurrentIndex(0);
}

void DRecordControlView::on_toolButton_Number_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}

// Empties all 16 member slots of one group and resets their records without a message per channel.
// Then come one CTL_AUTO_MIX_CH for the current channel and one group message whose value is the
// cleared code; onSlots answers that code by repainting every slot.
void DRecordControlView::clearGroup(unionCH* members, qint32& count, int cleared)
{
    // The priority channel stays in its slot and in its group.
    for (int i = 0; i < kMembers; ++i) {
        if (members[i].type == CHANNEL_NONE)
            continue;
        leaveGroup(members[i]);
        members[i] = unionCH();
    }
    // Every member slot has just been emptied, so the count is set to 0 directly.
    count = 0;
    sendSignal(CTL_AUTO_MIX_CH, comCon::getCurrentCH(), -1);
    sendSignal(CTL_AUTO_MIX_GROUP, kAutoMix, cleared);
}

void DRecordControlView::on_toolButton_Mix_Clear_X_clicked()
{
    clearGroup(comCon::global().autoMixX, comCon::global().autoMixCountX, kClearedX);
}

void DRecordControlView::on_toolButton_Mix_Clear_Y_clicked()
{
    clearGroup(comCon::global().autoMixY, comCon::global().autoMixCountY, kClearedY);
}

void DRecordControlView::on_widget_AutoMix_SW_checkedChanged(bool SW)
{
    // The image is written before the messages announce the change.
    comCon::global().autoMixOn = SW ? kOn : 0;
    // The channel pages redraw their auto-mix lamp on the first message.
    sendSignal(CTL_AUTO_MIX_CH, comCon::getCurrentCH(), -1);
    sendSignal(CTL_AUTO_MIX_SW, kAutoMix, -1);
}

void DRecordControlView::sendSignal(int ctl, int chType, int chNum, int value)
{
    // Each edit goes out as one control message with type, number and value, logged under
    // kRecordSendLog.
    PageEdit::announce(this, PageEdit::message(ctl, chType, chNum, value), kRecordSendLog);
}

void DRecordControlView::sendSignal(int ctl, unionCH ch, int value)
{
    sendSignal(ctl, ch.type, ch.num, value);
}

// --- echoes -----------------------------------------------------------------------------

void DRecordControlView::onHandleUI(const MessageCtl& msg)
{
    // Each control code is tied to its handler for any channel.
    static const RecordRoute routes[] = {
        {CTL_AUTO_MIX_SW, UiScope::AnyChannel, &DRecordControlView::onSwitch},
        {CTL_AUTO_MIX_GROUP, UiScope::AnyChannel, &DRecordControlView::onSlots},
        {CTL_AUTO_MIX, UiScope::AnyChannel, &DRecordControlView::onGain},
    };
    PageEdit::logMessage(msg, kEchoLog);
    routeUi(this, routes, msg, unionCH());
}

void DRecordControlView::onSwitch(const MessageCtl&)
{
    // Reads the switch state from the image, not from the message.
    ui->widget_AutoMix_SW->setChecked(comCon::global().autoMixOn != 0);
}

void DRecordControlView::onSlots(const MessageCtl& msg)
{
    // The value is either a slot id or one of the two cleared codes.
    if (msg.value == kClearedX || msg.value == kClearedY)
        showAllSlots();
    else
        showSlot(msg.value);   // ids without a button show nothing
}

void DRecordControlView::onGain(const MessageCtl& msg)
{
    // The value picks the group; any other value leaves both gain buttons unchanged.
    if (msg.value == kGainX) {
        qCDebug(lcSetup) << "CTL_AUTO_MIX AutoMixX Gate" << comCon::global().autoMixGainX;
        ui->toolButton_MixX_Gate->setText(SignalString_Vol(comCon::global().autoMixGainX));
    } else if (msg.value == kGainY) {
        qCDebug(lcSetup) << "CTL_AUTO_MIX AutoMixY Gate" << comCon::global().autoMixGainY;
        ui->toolButton_MixY_Gate->setText(SignalString_Vol(comCon::global().autoMixGainY));
    }
}
