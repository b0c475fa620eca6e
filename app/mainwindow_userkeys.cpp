// Front-panel keys that need the window: the eight user keys, the custom
// layer key, the panel lock, talkback with its level dialog, and the DCA key
// with its popup.

#include "app/mainwindow.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/comcon_led.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "storage/comcon_storage.h"
#include "widgets/messageboxdca.h"
#include "widgets/talkbackvoldialog.h"

#include <QLabel>

using MainWindowNotices::Texts;

namespace {

// The panel reports user key k (0..7) as 15 + k, and a second event of the
// same key as 1015 + k, which only the DCA Group kind acts on.
constexpr int kFirstUserKeyCode = 15;
constexpr int kSecondEventOffset = 1000;

enum UserKeyType { KeyNull = 0, KeyScenesMode = 1, KeyMuteGroup = 2, KeyDcaGroup = 3 };

constexpr unsigned char kUserKeyCustomLayer = 10;
constexpr unsigned char kUserKeyDcaLayerByKey = 2;
constexpr int kSwitchOn = 127;
// The value of a message that carries no level: a layer or mute toggled by a key.
constexpr int kNoLevel = 100;
constexpr unsigned char kTalkbackNumber = 3;

// The DCA key: its code, which alone acts while the popup is open, and its lamp.
constexpr int kDcaKeyCode = 14;
constexpr int kDcaKeyLamp = 18;

// The panel's keys that still act while it is locked, in the order the filter takes them.
QList<int> lockedPanelKeys()
{
    QList<int> codes;
    for (int code = 50; code <= 67; ++code)
        codes << code;
    codes << 108 << 109 << 444 << 107 << 1110 << 27 << 24;
    return codes;
}

// The channels whose DCA membership the popup edits.
bool hasDcaMembership(unsigned char type)
{
    return (type >= CHANNEL_INPUT && type <= CHANNEL_AUX) || type == CHANNEL_MAIN
           || (type >= CHANNEL_SLAVE_A_INPUT && type <= CHANNEL_SLAVE_B_AUX);
}

const Texts kLayerProhibited{"The current layer is prohibited!", "当前层禁止!", "當前層禁止!"};
const Texts kTalkbackOffFirst{"Please turn on the intercom function switch first!", "请先打开对讲功能开关！",
                              "請先打開對講功能開關！"};
const Texts kTalkbackNoRoute{"Please select Input/Output !", "请选择输入/输出!", "請選擇輸入/輸出!"};

} // namespace

void MainWindow::onCustomKey(int code)
{
    const bool secondEvent = code >= kSecondEventOffset;
    const int key = (secondEvent ? code - kSecondEventOffset : code) - kFirstUserKeyCode;
    if (key < 0 || key >= comCon::CUSTOM_KEYS)
        return;
    CustomKeyRecord record = comCon::customKey(key);
    qCDebug(lcApp) << "comCon::CustomKey[num].KeyType" << record.KeyType << record.KeyTarget.type;

    switch (record.KeyType) {
    case KeyScenesMode: {
        if (secondEvent || record.KeyTarget.type != CHANNEL_PSEUDO_17)
            return;
        // The stored target is outside data: only a user mode that exists is loaded.
        const int mode = record.KeyTarget.num;
        if (mode < 1 || mode > comCon::USER_MODES) {
            qCWarning(lcApp) << "MainWindow::onCustomKey: no user mode" << mode << "for key" << key + 1;
            return;
        }
        onLoadUser(mode);
        return;
    }
    case KeyMuteGroup: {
        if (secondEvent)
            return;
        // Members come from a stored file: each is checked before anything is written.
        QList<unionCH> members;
        for (const unionCH& member : record.KeyChannels) {
            if (member.type == CHANNEL_NONE)
                continue;
            if (comCon::checkedChannelIndex(member) < 0) {
                qCWarning(lcApp) << "MainWindow::onCustomKey: key" << key + 1 << "names no channel" << member.type
                                 << member.num;
                continue;
            }
            members << member;
        }
        comCon::Shift_SW(&record.KeyMuteState);
        comCon::setCustomKey(key, record);
        comCon::Led_UserKey();
        const unsigned char mute = record.KeyMuteState != 0 ? kSwitchOn : 0;
        for (const unionCH& member : members) {
            comCon::record(comCon::checkedChannelIndex(member)).mute = mute;
            comCon::Led_Mute_CH(member.type, member.num);
            sendSignal(CTL_MUTE, member.type, member.num, kNoLevel);
        }
        return;
    }
    case KeyDcaGroup: {
        StrGlobal& global = comCon::global();
        if (comCon::loadField(&global.faderPage) == kUserKeyCustomLayer) {
            MainWindowNotices::notify(kLayerProhibited);
            return;
        }
        if (record.KeyTarget.type != CHANNEL_DCA)
            return;
        if (comCon::checkedChannelIndex(record.KeyTarget) < 0) {
            qCWarning(lcApp) << "MainWindow::onCustomKey: key" << key + 1 << "names no DCA" << record.KeyTarget.num;
            return;
        }
        if (comCon::loadField(&global.rightBankMode) != kUserKeyDcaLayerByKey) {
            comCon::storeField(&global.rightBankMode, kUserKeyDcaLayerByKey);
            sendSignal(CTL_LAYER, CHANNEL_DCA, record.KeyTarget.num, -1);
        }
        sendSignal(CTL_SELECT_CH, CHANNEL_DCA, record.KeyTarget.num, -1);
        return;
    }
    default:
        return;
    }
}

void MainWindow::onCustomLayer()
{
    if (!clearLink())
        return;
    StrGlobal& global = comCon::global();
    comCon::updateField(&global.faderPage, [](unsigned char page) { return page == kUserKeyCustomLayer ? 0 : kUserKeyCustomLayer; });
    sendSignal(CTL_LAYER, currentCH.type, currentCH.num, kNoLevel);
}

void MainWindow::onLock()
{
    qCDebug(lcApp) << "onLock()";
    if (!comCon::Adjust_Lock) {
        comCon::clearKeyFilter();
        lockLabel->hide();
        return;
    }
    // The encoder lets go of the control it was turning.
    comCon::setClickParam(comCon::ENCODER_NONE, -1);
    for (int code : lockedPanelKeys())
        comCon::appendKeyFilter(code);
    lockLabel->show();
}

void MainWindow::onTalDialog()
{
    const StrTail& tail = comCon::tail();
    if (comCon::loadField(&tail.talkbackOn) != 0)
        TalkbackVolDialog::showDialog(tail.talkbackLevel);
    else
        MainWindowNotices::notifyInKnownLanguage(kTalkbackOffFirst);
}

void MainWindow::onTalSw()
{
    StrTail& tail = comCon::tail();
    if (comCon::loadField(&tail.talkbackOn) != 0) {
        comCon::storeField(&tail.talkbackOn, 0);
    } else if (tail.talkbackDest.type != CHANNEL_NONE && tail.talkbackSource.type != CHANNEL_NONE) {
        comCon::storeField(&tail.talkbackOn, kSwitchOn);
    } else {
        MainWindowNotices::notifyInKnownLanguage(kTalkbackNoRoute);
        return;
    }
    sendSignal(CTL_TALKBACK_SW, CHANNEL_TALKBACK, kTalkbackNumber, -1);
}

void MainWindow::onToDcaMessageBox()
{
    qCDebug(lcApp) << "MainWindow::onToDcaMessageBox" << (dcaBox->isHidden() ? "true" : "false");
    if (dcaBox->isHidden()) {
        if (!hasDcaMembership(currentCH.type))
            return;
        emit sigLedHandle(kDcaKeyLamp, kSwitchOn);
        comCon::appendKeyFilter(kDcaKeyCode);
        dcaBox->DcaInit(currentCH);
        dcaBox->show();
        dcaBox->raise();
        return;
    }
    emit sigLedHandle(kDcaKeyLamp, 0);
    dcaBox->hide();
    comCon::clearKeyFilter();
}

void MainWindow::onMute() {}
