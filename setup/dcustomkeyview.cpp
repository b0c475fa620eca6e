/*
 * Edits the user keys. The eight key boxes choose m_currentKey, the four function boxes choose the
 * key's type and its page, and each page edits one part of the key's record. m_workingKeys holds
 * one working record per key. Choosing a key or a function restarts the current key's working
 * record from the stored one (comCon::customKey), and the pages' ticks then change only that
 * working record. OK refuses a scene or DCA target that another key's working record already
 * holds; otherwise it stores the key, refreshes the key LEDs, saves the key file and sends the LED
 * state through sigWrite. init() must run first: it selects key 1 and loads every working record.
 */
#include "setup/dcustomkeyview.h"

#include "ui_dcustomkeyview.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_text.h"
#include "core/ports.h"
#include "core/comcon_led.h"
#include "storage/setup_files.h"
#include "widgets/pagecaptions.h"

#include <QButtonGroup>
#include <QCheckBox>

namespace {

// The target types a stored key acts on.
constexpr unsigned char kUserModeTarget = 17;
constexpr unsigned char kDcaTarget = CHANNEL_DCA;
// Largest mode number the keypad accepts; the smallest is 1.
constexpr int kHighestUserMode = 100;

// The channel boxes cover ChannelIndex 0..81; the DCA boxes DCA1..DCA8.
constexpr int kMuteChannels = 82;
// DCA box ids 90..97 stay clear of any ChannelIndex. A DCA target's num is the id minus 90, e.g.
// DCA3 is id 92 and num 2.
constexpr int kFirstDcaId = 90;
constexpr int kDcaBoxes = 8;
// Position of toolButton_clear in the keypad list, right after the ten digits.
constexpr int kPadClear = 10;

// Shared text ids of the channel captions.
constexpr int kKeyTextInput = 0;
constexpr int kKeyTextStereo = 2;
constexpr int kKeyTextDigital = 3;
constexpr int kKeyTextFx = 5;
constexpr int kKeyTextAux = 6;
constexpr int kKeyTextMain = 24;

const SetupTexts::Text kDuplicateMode{"Defined,please select another!", "已定义,请另选其他！", "已定義,請另選其他！"};
const SetupTexts::Text kDuplicateDca{"The current option is duplicated, please choose another one!", "已定义,请另选其他！",
                                     "已定義,請另選其他！"};
const SetupTexts::Text kStored{"Setup completed", "重置完成", "重置完成"};
const SetupTexts::Text kSaveFailed{"Save failed !", "保存失败 !", "保存失敗 !"};

// The caption of the channel box of ChannelIndex `index` (0..81).
QString channelCaption(int index)
{
    const unionCH ch = ChDataToMsgData(index);
    const QString number = QString::number(ch.num + 1);
    // Unit channels get a unit prefix, e.g. a unit B input with num 3 reads "ExB-" + shared text 0
    // + "4". A type with no case gives an empty caption.
    switch (ch.type) {
    case CHANNEL_INPUT: return comCon::set_text(kKeyTextInput) + number;
    case CHANNEL_DIGIT: return comCon::set_text(kKeyTextDigital);
    case CHANNEL_STEREO: return comCon::set_text(kKeyTextStereo) + number;
    case CHANNEL_FX: return comCon::set_text(kKeyTextFx) + number;
    case CHANNEL_AUX: return comCon::set_text(kKeyTextAux) + number;
    case CHANNEL_MAIN: return comCon::set_text(kKeyTextMain);
    case CHANNEL_SLAVE_A_INPUT: return QStringLiteral("ExA-") + comCon::set_text(kKeyTextInput) + number;
    case CHANNEL_SLAVE_A_AUX: return QStringLiteral("ExA-") + comCon::set_text(kKeyTextAux) + number;
    case CHANNEL_SLAVE_B_INPUT: return QStringLiteral("ExB-") + comCon::set_text(kKeyTextInput) + number;
    case CHANNEL_SLAVE_B_AUX: return QStringLiteral("ExB-") + comCon::set_text(kKeyTextAux) + number;
    default: return QString();
    }
}

// The object name of the channel box of ChannelIndex `index` (0..81).
QString channelBoxName(int index)
{
    const unionCH ch = ChDataToMsgData(index);
    const QString number = QString::number(ch.num + 1);
    // Each name must match a box on the form; the constructor asserts that every one is found.
    switch (ch.type) {
    case CHANNEL_INPUT: return QStringLiteral("checkBox_M_CH") + number;
    case CHANNEL_DIGIT: return QStringLiteral("checkBox_M_USB");
    case CHANNEL_STEREO: return QStringLiteral("checkBox_M_ST") + number;
    case CHANNEL_FX: return QStringLiteral("checkBox_M_Fx") + number;
    case CHANNEL_AUX: return QStringLiteral("checkBox_M_AUX") + number;
    case CHANNEL_MAIN: return QStringLiteral("checkBox_M_Main");
    case CHANNEL_SLAVE_A_INPUT: return QStringLiteral("checkBox_EXA_CH") + number;
    case CHANNEL_SLAVE_A_AUX: return QStringLiteral("checkBox_EXA_AUX") + number;
    case CHANNEL_SLAVE_B_INPUT: return QStringLiteral("checkBox_EXB_CH") + number;
    case CHANNEL_SLAVE_B_AUX: return QStringLiteral("checkBox_EXB_AUX") + number;
    default: return QString();
    }
}

} // namespace

DCustomKeyView::DCustomKeyView(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_DCustomKeyView),
      m_workingKeys(comCon::CUSTOM_KEYS),
      m_checkBoxGroup(new QButtonGroup(this)),
      m_userKeyCheckBoxGroup(new QButtonGroup(this)),
      m_userMuteCHBoxGroup(new QButtonGroup(this)),
      m_dcaGroup(new QButtonGroup(this)),
      m_numButtonGroup(new QButtonGroup(this))
{
    ui->setupUi(this);

    // The function boxes' ids are the key types themselves, so onCheckBoxGroupSlot stores the id
    // straight into KeyType.
    m_checkBoxGroup->addButton(ui->checkBox_NULL, KeyNull);
    m_checkBoxGroup->addButton(ui->checkBox_UserMode, KeyScenesMode);
    m_checkBoxGroup->addButton(ui->checkBox_MuteGroup, KeyMuteGroup);
    m_checkBoxGroup->addButton(ui->checkBox_DCA, KeyDca);

    const QList<QCheckBox*> keys{ui->checkBox_UserKey1, ui->checkBox_UserKey2, ui->checkBox_UserKey3,
                                 ui->checkBox_UserKey4, ui->checkBox_UserKey5, ui->checkBox_UserKey6,
                                 ui->checkBox_UserKey7, ui->checkBox_UserKey8};
    // Key ids 0..7 are the key numbers that index m_workingKeys.
    for (int key = 0; key < keys.size(); ++key)
        m_userKeyCheckBoxGroup->addButton(keys[key], key);

    // Non-exclusive, since a mute group holds any number of channels; each box's id is its
    // ChannelIndex.
    m_userMuteCHBoxGroup->setExclusive(false);
    for (int index = 0; index < kMuteChannels; ++index) {
        auto* box = findChild<QCheckBox*>(channelBoxName(index));
        Q_ASSERT_X(box, "DCustomKeyView", qPrintable(channelBoxName(index)));
        m_userMuteCHBoxGroup->addButton(box, index);
    }

    // Also non-exclusive; onDcaGroupSlot unticks the other boxes itself.
    m_dcaGroup->setExclusive(false);
    const QList<QCheckBox*> dcas{ui->checkBox_DCA1, ui->checkBox_DCA2, ui->checkBox_DCA3, ui->checkBox_DCA4,
                                 ui->checkBox_DCA5, ui->checkBox_DCA6, ui->checkBox_DCA7, ui->checkBox_DCA8};
    for (int n = 0; n < dcas.size(); ++n)
        m_dcaGroup->addButton(dcas[n], kFirstDcaId + n);

    const QList<QAbstractButton*> pad{ui->toolButton_0, ui->toolButton_1, ui->toolButton_2, ui->toolButton_3,
                                      ui->toolButton_4, ui->toolButton_5, ui->toolButton_6, ui->toolButton_7,
                                      ui->toolButton_8, ui->toolButton_9, ui->toolButton_clear};
    // Pad ids are the digits 0..9, plus kPadClear for the clear button.
    for (int id = 0; id < pad.size(); ++id)
        m_numButtonGroup->addButton(pad[id], id);

    connect(m_checkBoxGroup, &QButtonGroup::idClicked, this, &DCustomKeyView::onCheckBoxGroupSlot);
    connect(m_userKeyCheckBoxGroup, &QButtonGroup::idClicked, this, &DCustomKeyView::onUserKeyCheckBoxGroupSlot);
    connect(m_userMuteCHBoxGroup, &QButtonGroup::idClicked, this, &DCustomKeyView::onUserMuteCHBoxGroupSlot);
    connect(m_dcaGroup, &QButtonGroup::idClicked, this, &DCustomKeyView::onDcaGroupSlot);
    connect(m_numButtonGroup, &QButtonGroup::idClicked, this, &DCustomKeyView::onNumButtonGroupSlot);
}

DCustomKeyView::~DCustomKeyView()
{
    delete ui;
}

void DCustomKeyView::init()
{
    // Key 1 becomes current and ticked. Every working record is filled from the stored list, and
    // QList::value gives a default record for a key the list lacks.
    m_currentKey = 0;
    setUserKey(0, true);
    const QList<CustomKeyRecord> stored = comCon::customKeys();
    for (int key = 0; key < comCon::CUSTOM_KEYS; ++key)
        m_workingKeys[key] = stored.value(key);
    // The page opens on key 1's function.
    initFuncGroup(m_workingKeys[0].KeyType);
    setText();
}

void DCustomKeyView::showExpand()
{
    // The main window calls this whenever its expansion handler runs: the tab
    // goes in once.
    if (ui->tabWidget->indexOf(ui->tab_2) < 0)
        ui->tabWidget->insertTab(1, ui->tab_2, QStringLiteral("Expand"));
}

void DCustomKeyView::hideExpand()
{
    // Does nothing when the tab is already out.
    const int tab = ui->tabWidget->indexOf(ui->tab_2);
    if (tab >= 0)
        ui->tabWidget->removeTab(tab);
}

void DCustomKeyView::setText()
{
    const int language = comCon::SysData.language;
    QVector<PageCaption> captions{
        {ui->label_title, "UserKey", "自定义按键", "自定義按鍵"},
        {ui->label_UserTitle, "ScenesMode", "场景模式", "場景模式"},
        {ui->checkBox_UserMode, "Scenes Mode ", "场景模式 ", "場景模式 "},
        {ui->checkBox_MuteGroup, "Mute Group  ", "静音编组 ", "靜音編組 "},
        {ui->checkBox_DCA, "DCA Group   ", "DCA编组 ", "DCA編組 "},
        {ui->checkBox_NULL, "Null        ", "空      ", "空      "},
        {ui->toolButton_Clear, "Clear", "清除", "清除"},
        {ui->toolButton_clear, "Clear", "清除", "清除"},
        {ui->toolButton_ok, "OK", "确认", "確認"},
        {ui->tab, "Main", "本机", "本機", ui->tabWidget},
        {ui->tab_2, "Expand", "接口箱", "接口箱", ui->tabWidget},
    };
    // Key captions are numbered from 1 and join the same list, so one write covers them all.
    for (int key = 0; key < comCon::CUSTOM_KEYS; ++key) {
        const QString number = QString::number(key + 1);
        captions.append({m_userKeyCheckBoxGroup->button(key), QStringLiteral("UserKey") + number,
                         QStringLiteral("按键") + number, QStringLiteral("按鍵") + number});
    }
    PageCaptions::write(captions, language);
    for (int index = 0; index < kMuteChannels; ++index)
        m_userMuteCHBoxGroup->button(index)->setText(channelCaption(index));
}

void DCustomKeyView::showFunction(int type)
{
    switch (type) {
    case KeyScenesMode:
        // Ticking a function box unticks the others, since that group keeps QButtonGroup's default
        // exclusive setting.
        ui->checkBox_UserMode->setChecked(true);
        ui->stackedWidget->setCurrentWidget(ui->page_UserMode);
        break;
    case KeyMuteGroup:
        ui->checkBox_MuteGroup->setChecked(true);
        ui->stackedWidget->setCurrentWidget(ui->page_MuteGroup);
        break;
    case KeyDca:
        ui->checkBox_DCA->setChecked(true);
        ui->stackedWidget->setCurrentWidget(ui->page_DCA);
        break;
    // KeyNull and any type without a page of its own show the null page.
    default:
        ui->checkBox_NULL->setChecked(true);
        ui->stackedWidget->setCurrentWidget(ui->page_Null);
        break;
    }
}

void DCustomKeyView::showStoredChannels(const CustomKeyRecord& stored)
{
    // All 82 boxes are unticked first, so no tick from the previous key stays. A member whose
    // index falls outside 0..81 ticks nothing, because setUserMute checks the range.
    for (int index = 0; index < kMuteChannels; ++index)
        setUserMute(index, false);
    for (const unionCH& member : stored.KeyChannels)
        setUserMute(MsgDataToChData(member), true);
}

void DCustomKeyView::showStoredDca(const CustomKeyRecord& stored)
{
    // A box is ticked only for a DCA key whose target is a DCA with num below 8, and only when
    // MsgDataToChData yields an id in 90..97; setDcaChecked ignores any other id.
    for (int n = 0; n < kDcaBoxes; ++n)
        setDcaChecked(kFirstDcaId + n, false);
    if (stored.KeyType == KeyDca && stored.KeyTarget.type == kDcaTarget && stored.KeyTarget.num < kDcaBoxes)
        setDcaChecked(MsgDataToChData(stored.KeyTarget), true);
}

void DCustomKeyView::initFuncGroup(int type)
{
    // The page shows the current key's stored record, not its working record.
    const CustomKeyRecord stored = comCon::customKey(m_currentKey);
    showFunction(type);
    switch (type) {
    case KeyScenesMode:
        // A target of any type other than CHANNEL_NONE shows its number here.
        ui->label_UserMode->setText(stored.KeyTarget.type != CHANNEL_NONE ? QString::number(stored.KeyTarget.num)
                                                                           : QString());
        break;
    case KeyMuteGroup: showStoredChannels(stored); break;
    case KeyDca: showStoredDca(stored); break;
    default: break;
    }
}

void DCustomKeyView::onUserKeyCheckBoxGroupSlot(int key)
{
    if (key < 0 || key >= comCon::CUSTOM_KEYS)
        return;
    m_currentKey = key;
    // What the page shows is the stored record: the working record follows
    // it, so ticks act on, and OK stores, what is shown.
    m_workingKeys[key] = comCon::customKey(key);
    initFuncGroup(m_workingKeys[key].KeyType);
}

void DCustomKeyView::onCheckBoxGroupSlot(int type)
{
    // Switching function drops the key's unsaved edits. The working record restarts from the
    // stored one with the new type, and the cases below clear the fields that type does not use.
    const CustomKeyRecord stored = comCon::customKey(m_currentKey);
    CustomKeyRecord& working = m_workingKeys[m_currentKey];
    working = stored;
    working.KeyType = type;
    showFunction(type);
    switch (type) {
    case KeyScenesMode:
        // Shows the stored number only if the key was stored as a scene key with a scene target.
        ui->label_UserMode->setText(stored.KeyType == KeyScenesMode && stored.KeyTarget.type == kUserModeTarget
                                        ? QString::number(stored.KeyTarget.num)
                                        : QString());
        break;
    // A mute group keeps the stored channel list and drops the target.
    case KeyMuteGroup:
        working.KeyTarget = unionCH();
        showStoredChannels(stored);
        break;
    // A DCA key drops the channels and the mute state but keeps the stored target.
    case KeyDca:
        working.KeyChannels.clear();
        working.KeyMuteState = 0;
        showStoredDca(stored);
        break;
    default:
        working.KeyChannels.clear();
        working.KeyTarget = unionCH();
        working.KeyMuteState = 0;
        break;
    }
}

void DCustomKeyView::onNumButtonGroupSlot(int num)
{
    CustomKeyRecord& working = m_workingKeys[m_currentKey];
    // The keypad acts only on a scene key.
    if (working.KeyType != KeyScenesMode)
        return;
    // Clear empties the shown number and sets the target's type to CHANNEL_NONE.
    if (num == kPadClear) {
        ui->label_UserMode->clear();
        working.KeyTarget.type = CHANNEL_NONE;
        return;
    }
    if (num < 0 || num > 9)
        return;
    bool ok = false;
    // The digit is appended to the shown number: "1" then 2 gives 12, and a 0 after that would
    // give 120, over 100, so it is refused and 12 stays. From an empty label, 0 gives 0, below 1,
    // so no number starts with zero.
    const int candidate = (ui->label_UserMode->text() + QString::number(num)).toInt(&ok);
    if (!ok || candidate < 1 || candidate > kHighestUserMode)
        return;
    ui->label_UserMode->setText(QString::number(candidate));
    // Only a number that passed becomes the target, with num the mode number itself.
    working.KeyTarget = unionCH(kUserModeTarget, static_cast<unsigned char>(candidate));
}

void DCustomKeyView::onDcaGroupSlot(int num)
{
    CustomKeyRecord& working = m_workingKeys[m_currentKey];
    // Ids outside 90..97 and keys of any other type are ignored.
    if (working.KeyType != KeyDca || num < kFirstDcaId || num >= kFirstDcaId + kDcaBoxes)
        return;
    // The group is not exclusive, so the others are unticked here, and the tapped box is ticked
    // again even if the tap unticked it.
    for (int n = 0; n < kDcaBoxes; ++n)
        setDcaChecked(kFirstDcaId + n, false);
    setDcaChecked(num, true);
    // E.g. id 94 stores DCA num 4.
    working.KeyTarget = unionCH(kDcaTarget, static_cast<unsigned char>(num - kFirstDcaId));
}

void DCustomKeyView::onUserMuteCHBoxGroupSlot(int CH)
{
    // The box has already toggled itself; this keeps KeyChannels in step by removing a channel
    // that was listed and appending any other.
    if (CH < 0 || CH >= kMuteChannels)
        return;
    CustomKeyRecord& working = m_workingKeys[m_currentKey];
    const unionCH channel = ChDataToMsgData(CH);
    if (working.KeyChannels.removeAll(channel) > 0) {
        // When the last channel goes, the target's type becomes CHANNEL_NONE.
        if (working.KeyChannels.isEmpty())
            working.KeyTarget.type = CHANNEL_NONE;
    } else {
        working.KeyChannels.append(channel);
    }
}

void DCustomKeyView::on_toolButton_Clear_clicked()
{
    CustomKeyRecord& working = m_workingKeys[m_currentKey];
    // Only a mute group key has channels to clear.
    if (working.KeyType != KeyMuteGroup)
        return;
    working.KeyChannels.clear();
    for (int index = 0; index < kMuteChannels; ++index)
        setUserMute(index, false);
}

bool DCustomKeyView::duplicatesAnotherKey() const
{
    // Compares the current key's target with the other keys' working records, so an unsaved target
    // on another key counts too. Example: setting key 3 to scene 5 while key 1's working record
    // targets scene 5 is a duplicate.
    const unionCH target = m_workingKeys[m_currentKey].KeyTarget;
    for (int key = 0; key < comCon::CUSTOM_KEYS; ++key) {
        if (key != m_currentKey && m_workingKeys[key].KeyTarget == target)
            return true;
    }
    return false;
}

void DCustomKeyView::on_toolButton_ok_clicked()
{
    const CustomKeyRecord& working = m_workingKeys[m_currentKey];
    // Only scene and DCA targets must be unique; a mute group or null key is stored without this
    // check.
    if ((working.KeyType == KeyScenesMode || working.KeyType == KeyDca) && duplicatesAnotherKey()) {
        SetupTexts::promptInKnownLanguage(working.KeyType == KeyScenesMode ? kDuplicateMode : kDuplicateDca);
        return;
    }
    // The key is stored and the key LEDs refreshed before the file is written, so a failed save
    // leaves the new key in use but unsaved. The LED state is sent either way.
    comCon::setCustomKey(m_currentKey, working);
    comCon::Led_UserKey();
    const bool saved = comCon::CustomKeySave();
    if (!saved)
        qCWarning(lcSetup) << "user key" << m_currentKey + 1 << "stored but its file was not written";
    emit sigWrite(SendType(CorePort::Leds), comCon::charToByteArray_LED(1));
    // The prompt tells the operator whether the file was written.
    SetupTexts::promptInKnownLanguage(saved ? kStored : kSaveFailed);
}

void DCustomKeyView::setUserMute(int CH, bool on)
{
    // Does nothing for an id that has no box in the group or lies outside 0..81.
    if (QAbstractButton* box = m_userMuteCHBoxGroup->button(CH); box && CH >= 0 && CH < kMuteChannels)
        box->setChecked(on);
}

void DCustomKeyView::setUserKey(int key, bool on)
{
    if (QAbstractButton* box = m_userKeyCheckBoxGroup->button(key); box && key >= 0 && key < comCon::CUSTOM_KEYS)
        box->setChecked(on);
}

void DCustomKeyView::setDcaChecked(int id, bool on)
{
    if (QAbstractButton* box = m_dcaGroup->button(id); box && id >= kFirstDcaId && id < kFirstDcaId + kDcaBoxes)
        box->setChecked(on);
}
