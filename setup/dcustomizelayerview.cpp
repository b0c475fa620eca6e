/*
 * Edits the custom layer on two stacked pages: an overview whose strip buttons show each strip's
 * channel, and a picker with three lists (local, unit A, unit B) of channel buttons. The
 * constructor gathers the buttons from the form by object name into four button groups. Their ids
 * carry the meaning: the list, the strip, the local ChannelIndex, and the position among a unit's
 * 24 channels. Tapping a strip stores it in customIndex and opens the picker, and choosing a
 * channel writes comCon::TempCustomLayerCH at that strip and returns to the overview. init() must
 * run before editing, since it loads the working copy and resets customIndex. exBase records which
 * list is showing and is read by the unit buttons and by the taken-channel check.
 */
#include "setup/dcustomizelayerview.h"

#include "ui_dcustomizelayerview.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "storage/setup_files.h"
#include "widgets/pagecaptions.h"

#include <QButtonGroup>
#include <QToolButton>

namespace {

// The lists of the picker, named by the first ChannelIndex of their unit.
constexpr int kLocalList = 0;
// A unit list covers 24 ChannelIndex values, so unit A spans 34..57 and unit B 58..81;
// findExButton maps both ranges onto the same 24 buttons.
constexpr int kUnitAList = 34;
constexpr int kUnitBList = 58;
constexpr int kUnitChannels = 24;       // 16 inputs, then 8 AUX buses
constexpr int kUnitInputs = 16;
constexpr int kLocalButtons = 33;       // inputs .. AUX12; the main bus (33) has none
constexpr int kStrips = 32;             // PB_1 .. PB_32; only the first 16 are used
constexpr int kLayerEntries = 32;

// Shared text ids of the captions.
constexpr int kTextInput = 0;
constexpr int kTextStereo = 2;
constexpr int kTextDigital = 3;
constexpr int kTextFx = 5;
constexpr int kTextAux = 6;
constexpr int kTextOut = 53;

// Put on the chosen list button; onItemButtonGroupSlot first clears every list button's style, so
// only one carries it.
const char kListChosen[] = "border-bottom:1px solid rgb(108, 216, 255);";

const SetupTexts::Text kDone{"Done !", "完成 !", "完成 !"};

// Because both units share one set of buttons, the taken-channel check uses this to keep a channel
// of unit A from disabling a button while unit B's list is shown. Any other list counts as local:
// a type in the range CHANNEL_INPUT..CHANNEL_MAIN.
bool onUnit(unionCH ch, int list)
{
    if (list == kUnitAList)
        return ch.type == CHANNEL_SLAVE_A_INPUT || ch.type == CHANNEL_SLAVE_A_AUX;
    if (list == kUnitBList)
        return ch.type == CHANNEL_SLAVE_B_INPUT || ch.type == CHANNEL_SLAVE_B_AUX;
    return ch.type >= CHANNEL_INPUT && ch.type <= CHANNEL_MAIN;
}

} // namespace

DCustomizeLayerView::DCustomizeLayerView(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_DCustomizeLayerView),
      itemGroup(new QButtonGroup(this)),
      customGroup(new QButtonGroup(this)),
      chGroup(new QButtonGroup(this)),
      exGroup(new QButtonGroup(this))
{
    ui->setupUi(this);

    // Ids 0, 1 and 2 are the values onItemButtonGroupSlot switches on.
    itemGroup->addButton(ui->toolButton_Local, 0);
    itemGroup->addButton(ui->toolButton_Expand1, 1);
    itemGroup->addButton(ui->toolButton_Expand2, 2);

    // Every strip button joins customGroup with its strip index as id. Those past
    // comCon::LAYER_SLOTS are hidden together with the label named after strip number + 7, e.g.
    // PB_17 (strip 16) with label_23.
    for (int strip = 0; strip < kStrips; ++strip) {
        auto* button = findChild<QToolButton*>(QStringLiteral("PB_%1").arg(strip + 1));
        Q_ASSERT(button);
        customGroup->addButton(button, strip);
        if (strip >= comCon::LAYER_SLOTS) {
            button->hide();
            if (auto* label = findChild<QWidget*>(QStringLiteral("label_%1").arg(strip + 7)))
                label->hide();
        }
    }

    // Each local button is found by a name built from its ChannelIndex's type and number, e.g. a
    // CHANNEL_STEREO with num 0 gives toolButton_ST1. It keeps the ChannelIndex as id, so
    // onChButtonGroupSlots can turn the id straight back into a channel.
    for (int index = 0; index < kLocalButtons; ++index) {
        const unionCH ch = ChDataToMsgData(index);
        QString name;
        switch (ch.type) {
        case CHANNEL_INPUT: name = QStringLiteral("toolButton_CH%1").arg(ch.num + 1); break;
        case CHANNEL_DIGIT: name = QStringLiteral("toolButton_DIG"); break;
        case CHANNEL_STEREO: name = QStringLiteral("toolButton_ST%1").arg(ch.num + 1); break;
        case CHANNEL_FX: name = QStringLiteral("toolButton_Fx%1").arg(ch.num + 1); break;
        case CHANNEL_AUX: name = QStringLiteral("toolButton_AUX%1").arg(ch.num + 1); break;
        default: break;
        }
        auto* button = findChild<QToolButton*>(name);
        Q_ASSERT_X(button, "DCustomizeLayerView", qPrintable(name));
        chGroup->addButton(button, index);
    }
    // The empty-strip button gets kEmptyStrip, an id far above any ChannelIndex, so it is never
    // taken for a channel.
    chGroup->addButton(ui->toolButton_Local_NULL, kEmptyStrip);

    // Unit ids 0..15 are the inputs S_CH1..16 and 16..23 the outputs S_OUT1..8; id 18, for
    // example, finds toolButton_S_OUT3.
    for (int id = 0; id < kUnitChannels; ++id) {
        const QString name = id < kUnitInputs ? QStringLiteral("toolButton_S_CH%1").arg(id + 1)
                                              : QStringLiteral("toolButton_S_OUT%1").arg(id - kUnitInputs + 1);
        auto* button = findChild<QToolButton*>(name);
        Q_ASSERT_X(button, "DCustomizeLayerView", qPrintable(name));
        exGroup->addButton(button, id);
    }

    connect(itemGroup, &QButtonGroup::idClicked, this, &DCustomizeLayerView::onItemButtonGroupSlot);
    connect(customGroup, &QButtonGroup::idClicked, this, &DCustomizeLayerView::onCustomGroupSlots);
    connect(chGroup, &QButtonGroup::idClicked, this, &DCustomizeLayerView::onChButtonGroupSlots);
    connect(exGroup, &QButtonGroup::idClicked, this, &DCustomizeLayerView::onExButtonGroupSlots);
    ui->label_explain->setEnabled(false);
}

DCustomizeLayerView::~DCustomizeLayerView()
{
    delete ui;
}

void DCustomizeLayerView::init()
{
    // No strip is being edited until one is tapped; assign() does nothing while customIndex is -1.
    customIndex = -1;
    // The working copy starts as the stored layer, so edits left without OK on an earlier visit
    // are dropped.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot)
        comCon::TempCustomLayerCH[slot] = comCon::CustomLayerCH[slot].load();
    // Must follow the copy, since the strip captions are read from the working copy.
    SetText();
    ui->stackedWidget_customize->setCurrentIndex(0);
}

void DCustomizeLayerView::showExpand()
{
    ui->toolButton_Expand1->show();
    ui->toolButton_Expand2->show();
}

void DCustomizeLayerView::hideExpand()
{
    ui->toolButton_Expand1->hide();
    ui->toolButton_Expand2->hide();
}

QString DCustomizeLayerView::CH_Value(unionCH ch)
{
    // A stored entry may name anything: only a channel with a record has a
    // caption.
    if (comCon::checkedChannelIndex(ch) < 0)
        return QStringLiteral("X");
    const QString number = QString::number(ch.num + 1);
    switch (ch.type) {
    case CHANNEL_INPUT: return comCon::set_text(kTextInput) + number;
    case CHANNEL_DIGIT: return comCon::set_text(kTextDigital);
    case CHANNEL_STEREO: return comCon::set_text(kTextStereo) + number;
    case CHANNEL_FX: return comCon::set_text(kTextFx) + number;
    case CHANNEL_AUX: return comCon::set_text(kTextAux) + number;
    // Unit channels get a second line naming the unit: CHANNEL_SLAVE_A_AUX with num 2 gives
    // "EX-A\n" + shared text 53 + "3".
    case CHANNEL_SLAVE_A_INPUT: return QStringLiteral("EX-A\n") + comCon::set_text(kTextInput) + number;
    case CHANNEL_SLAVE_A_AUX: return QStringLiteral("EX-A\n") + comCon::set_text(kTextOut) + number;
    case CHANNEL_SLAVE_B_INPUT: return QStringLiteral("EX-B\n") + comCon::set_text(kTextInput) + number;
    case CHANNEL_SLAVE_B_AUX: return QStringLiteral("EX-B\n") + comCon::set_text(kTextOut) + number;
    // A type with no case here, CHANNEL_MAIN among them, also shows X.
    default: return QStringLiteral("X");
    }
}

void DCustomizeLayerView::SetText()
{
    PageCaptions::write(
        {{ui->label_title, "Customize channel settings", "自定义层设置", "自定義層設置"},
         {ui->toolButton_Custom_OK, "Ok", "确认", "確認"},
         {ui->toolButton_Custom_Clear, "Clear", "清空", "清空"},
         {ui->toolButton_Custom_reset, "Reset", "重置", "重置"},
         {ui->toolButton_Local, "Local", "本地", "本地"},
         {ui->toolButton_Expand1, "EX-A", "接口箱-A", "接口箱-A"},
         {ui->toolButton_Expand2, "EX-B", "接口箱-B", "接口箱-B"},
         {ui->toolButton_Local_NULL, "Clear", "清空", "清空"}},
        comCon::SysData.language);
    static const SetupTexts::Text note{
        "Note:\nafter setting the channel and clicking the confirm key, press the “IN-A” and “IN-B” buttons at the "
        "same time to open the custom layer setting.\nIf you need to cancel the custom layer setting, just press the "
        "“IN-A” and “IN-B” buttons again to exit.",
        "说明：\n设置好通道并点击确认键后，同时按下“IN-A”和“IN-B”两个按键开启自定义层设置;\n"
        "如果需要取消自定义层设置，只需再次同时按下“IN-A”和“IN-B”两个按键即可退出。",
        "說明：\n設置好通道並點擊確認鍵後，同時按下“IN-A”和“IN-B”兩個按鍵開啓自定義層設置;\n"
        "如果需要取消自定義層設置，只需要再次同時按下“IN-A”和“IN-B”兩個按鍵即可退出。"};
    // Only in a language SetupTexts knows; otherwise label_explain keeps the text it had.
    if (SetupTexts::knownLanguage())
        ui->label_explain->setPlainText(note.current());

    // Strip captions come from the working copy, so after Clear or Reset the overview shows the
    // edit rather than the stored layer.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot)
        findEditButton(slot)->setText(CH_Value(comCon::TempCustomLayerCH[slot]));
    // The switch's default serves the AUX buses, the only other type among ChannelIndex 0..32.
    for (int index = 0; index < kLocalButtons; ++index) {
        const unionCH ch = ChDataToMsgData(index);
        const QString number = QString::number(ch.num + 1);
        QString caption;
        switch (ch.type) {
        case CHANNEL_INPUT: caption = comCon::set_text(kTextInput) + number; break;
        case CHANNEL_DIGIT: caption = comCon::set_text(kTextDigital); break;
        case CHANNEL_STEREO: caption = comCon::set_text(kTextStereo) + number; break;
        case CHANNEL_FX: caption = comCon::set_text(kTextFx) + number; break;
        default: caption = comCon::set_text(kTextAux) + number; break;
        }
        findButton(index)->setText(caption);
    }
    // Both units share these buttons, so their captions carry no unit prefix.
    for (int id = 0; id < kUnitChannels; ++id) {
        exGroup->button(id)->setText(id < kUnitInputs ? comCon::set_text(kTextInput) + QString::number(id + 1)
                                                      : comCon::set_text(kTextOut) + QString::number(id - kUnitInputs + 1));
    }
}

void DCustomizeLayerView::onCustomGroupSlots(int num)
{
    // Strips past LAYER_SLOTS are hidden but still in customGroup; the range check keeps their ids
    // from being edited.
    if (num < 0 || num >= comCon::LAYER_SLOTS)
        return;
    customIndex = num;
    ui->toolButton_Number->setText(QString::number(num + 1));
    ui->stackedWidget_customize->setCurrentIndex(1);
    // The picker always opens on the local list, whatever list was showing last.
    onItemButtonGroupSlot(0);
}

void DCustomizeLayerView::onItemButtonGroupSlot(int num)
{
    for (QAbstractButton* button : itemGroup->buttons())
        button->setStyleSheet(QString());
    // For the local list, count 34 covers ChannelIndex 0..33. Index 33 has neither a local nor a
    // unit button, so enabling it changes nothing.
    int first = 0;
    int count = 0;
    switch (num) {
    case 0:
        exBase = kLocalList;
        first = 0;
        count = kLocalButtons + 1;
        break;
    case 1:
        exBase = kUnitAList;
        first = kUnitAList;
        count = kUnitChannels;
        break;
    case 2:
        exBase = kUnitBList;
        first = kUnitBList;
        count = kUnitChannels;
        break;
    default: return;
    }
    itemGroup->button(num)->setStyleSheet(QLatin1String(kListChosen));
    // Every button of the list is re-enabled first, so a channel freed from a strip since the last
    // visit can be chosen again.
    for (int index = first; index < first + count; ++index)
        setButonEnabled(index, true);
    // Every channel already on a strip, the edited one's included, is taken.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot) {
        // Example: a strip holding the unit-A channel with index 38 disables exGroup button 4, but
        // only while unit A's list is showing.
        const unionCH entry = comCon::TempCustomLayerCH[slot];
        const int index = comCon::checkedChannelIndex(entry);
        if (index >= 0 && onUnit(entry, exBase))
            setButonEnabled(index, false);
    }
    // The local list has its own page; both units use page_Expand with its shared buttons.
    ui->stackedWidget_CH->setCurrentWidget(exBase == kLocalList ? ui->page_CH : ui->page_Expand);
}

void DCustomizeLayerView::onChButtonGroupSlots(int CH)
{
    // The empty-strip button stores a default-constructed unionCH; ids outside the local range are
    // ignored.
    if (CH == kEmptyStrip)
        assign(unionCH());
    else if (CH >= 0 && CH < kLocalButtons)
        assign(ChDataToMsgData(CH));
}

void DCustomizeLayerView::onExButtonGroupSlots(int CH)
{
    // Unit buttons act only while a unit list is showing. Example: with unit B's list, id 18 gives
    // CHANNEL_SLAVE_B_AUX with num 2, and id 5 gives CHANNEL_SLAVE_B_INPUT with num 5.
    if (CH < 0 || CH >= kUnitChannels || exBase == kLocalList)
        return;
    const bool input = CH < kUnitInputs;
    const unsigned char type = exBase == kUnitBList ? (input ? CHANNEL_SLAVE_B_INPUT : CHANNEL_SLAVE_B_AUX)
                                                    : (input ? CHANNEL_SLAVE_A_INPUT : CHANNEL_SLAVE_A_AUX);
    assign(unionCH(type, static_cast<unsigned char>(input ? CH : CH - kUnitInputs)));
}

void DCustomizeLayerView::assign(unionCH entry)
{
    // Nothing happens unless a strip has been picked since init().
    if (customIndex < 0 || customIndex >= comCon::LAYER_SLOTS)
        return;
    comCon::TempCustomLayerCH[customIndex] = entry;
    findEditButton(customIndex)->setText(CH_Value(entry));
    ui->stackedWidget_customize->setCurrentIndex(0);
}

void DCustomizeLayerView::on_toolButton_Number_clicked()
{
    // Returns to the overview and leaves the strip as it was.
    ui->stackedWidget_customize->setCurrentIndex(0);
}

void DCustomizeLayerView::on_toolButton_Custom_Clear_clicked()
{
    // Only the type becomes CHANNEL_NONE; each entry keeps its number. The stored layer stays
    // untouched until OK.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot) {
        unionCH entry = comCon::TempCustomLayerCH[slot];
        entry.type = CHANNEL_NONE;
        comCon::TempCustomLayerCH[slot] = entry;
    }
    SetText();
}

void DCustomizeLayerView::on_toolButton_Custom_reset_clicked()
{
    // Fills only the working copy; OK still has to store it.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot)
        comCon::TempCustomLayerCH[slot] = comCon::DEFAULT_LAYER[slot];
    SetText();
}

void DCustomizeLayerView::on_toolButton_Custom_OK_clicked()
{
    // The old layer's channels get mark 0 before the layer is overwritten. After the copy the old
    // entries can no longer be found, so a channel left off the new layer would keep its strip.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot)
        comCon::markLayerSlot(comCon::CustomLayerCH[slot], 0);
    // Only the first 16 entries are strips: the rest of the stored layer is
    // left empty whatever the working copy holds there.
    for (int entry = 0; entry < kLayerEntries; ++entry)
        comCon::CustomLayerCH[entry] = entry < comCon::LAYER_SLOTS ? comCon::TempCustomLayerCH[entry].load() : unionCH();
    // Each placed channel is marked with its strip counted from 1, so strip 0 is marked 1 and 0
    // stays the mark for no strip.
    for (int slot = 0; slot < comCon::LAYER_SLOTS; ++slot)
        comCon::markLayerSlot(comCon::CustomLayerCH[slot], slot + 1);
    qCDebug(lcSetup) << "custom layer stored";
    // The host hears of the change only once the stored layer and all marks are complete.
    SetupTexts::promptInKnownLanguage(kDone);
    emit sigCustomizeLayerChange();
}

QToolButton* DCustomizeLayerView::findButton(int index) const
{
    // Null outside ChannelIndex 0..32, which lets setButonEnabled pass the index on to the unit
    // buttons.
    return index >= 0 && index < kLocalButtons ? qobject_cast<QToolButton*>(chGroup->button(index)) : nullptr;
}

QToolButton* DCustomizeLayerView::findExButton(int index) const
{
    // Both unit ranges land on the same 24 buttons: 38 and 62 both give button 4.
    if (index >= kUnitAList && index < kUnitAList + kUnitChannels)
        return qobject_cast<QToolButton*>(exGroup->button(index - kUnitAList));
    if (index >= kUnitBList && index < kUnitBList + kUnitChannels)
        return qobject_cast<QToolButton*>(exGroup->button(index - kUnitBList));
    return nullptr;
}

QToolButton* DCustomizeLayerView::findEditButton(int strip) const
{
    // Covers all 32 strip buttons, hidden ones included.
    return strip >= 0 && strip < kStrips ? qobject_cast<QToolButton*>(customGroup->button(strip)) : nullptr;
}

void DCustomizeLayerView::setButonEnabled(int index, bool enabled)
{
    if (QToolButton* button = findButton(index))
        button->setEnabled(enabled);
    else
        setExButonEnabled(index, enabled);
}

void DCustomizeLayerView::setExButonEnabled(int index, bool enabled)
{
    if (QToolButton* button = findExButton(index))
        button->setEnabled(enabled);
}
