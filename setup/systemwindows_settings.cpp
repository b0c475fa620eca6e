// The settings page: the console's network address (typed on the on-screen
// keyboard, checked, written to the network settings file and applied by the
// board's script), the hidden language section, the about texts and the
// factory reset button.

#include "setup/systemwindows.h"

#include "ui_systemwindows.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_image_access.h"
#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/ipv4_address.h"
#include "core/platform.h"
#include "core/ports.h"
#include "storage/comcon_storage.h"
#include "storage/system_files.h"
#include "widgets/messagebox.h"
#include "widgets/pagecaptions.h"
#include "widgets/virtualkeyboardqml.h"

#include <QButtonGroup>
#include <QEvent>
#include <QTimer>

using SetupTexts::Text;

namespace {

// Each Text carries the three language variants; the prompts below show the current one.
const Text kSettingsDone{"Done !", "完成 !", "完成 !"};
const Text kInvalidAddress{"Invalid address !", "地址无效 !", "地址無效 !"};
const Text kNetworkFailed{"Network setting failed !", "网络设置失败 !", "網絡設置失敗 !"};
const Text kChangeNetwork{" Change network", " 更改网络", " 更改網絡"};

const Text kRefuseWithExpansion{"Please cancel the extension! ", "请取消扩展功能！", "請取消擴展功能！"};
const Text kAskReset{"Are you sure restore factory setting ?", "你确定要恢复出厂设置吗 ?", "你確定要恢復出廠設置嗎 ?"};
// Asked only after the long press on the reset button; kAskReset is asked on a short one.
const Text kAskEraseAll{"Are you sure restore factory Settings and erase all the data?\n\tThis cleans all Model data!",
                        "你确定要恢复出厂设置, 同时清除所有数据吗?\n\t此操作会清除所有模式数据!",
                        "你確定要恢復出廠設置, 同時清除所有數據嗎?\n\t此操作會清除所有模式數據!"};

// The board's script that configures the interface from the settings file.
const char kNetworkScript[] = "/etc/network/ifconfig-eth0";

// The flags sigRestoreFactory carries: the short press sends KeepUserModes, the long press
// EraseUserModes.
enum ResetMode { KeepUserModes = 0, EraseUserModes = 1 };

// An address counts as valid only when comCon::parseIpv4 returns a value.
bool isAddress(const QString& text)
{
    return comCon::parseIpv4(text).has_value();
}

// The board's script, ended as failed when it runs past the limit.
int runNetworkScript(const QString& script)
{
    // Runs the script through /bin/sh at machine scope under Platform's time limit and returns its
    // exit code. Callers treat anything but 0 as failure.
    return Platform::runCommand(QStringLiteral("/bin/sh"), {script}, Platform::CommandScope::Machine,
                                Platform::scriptTimeLimitMs());
}

} // namespace

void SystemWindows::Network_SetText()
{
    PageCaptions::write({{ui->label_ip, "IP Address", "IP地址", "IP地址"},
                         {ui->label_Sub, "Subnet Mask", "子网掩码", "子網掩碼"},
                         {ui->label_Gate, "Gateway", "默认网关", "默認網關"},
                         {ui->label_mac, "Mac Address", "物理地址", "物理地址"}},
                        comCon::SysData.language);
}

void SystemWindows::About_SetText()
{
    PageCaptions::write({{ui->label_About_Mode, "Model", "型号", "型號"},
                         {ui->label_About_K_Num, "Kernel number", "内核版本号", "內核版本號"},
                         {ui->label_About_A_Num, "Application number", "应用版本号", "應用版本號"},
                         {ui->label_DSP_title, "DSP number", "DSP版本号:", "DSP版本號:"},
                         {ui->toolButton_SoftwareUpdate, "Update", "检查更新", "檢查更新"},
                         {ui->toolButton_reset, "Reset", "恢复出厂设置", "恢復出廠設置"},
                         {ui->toolButton_Net_OK, "Apply", "确认", "確認"},
                         {ui->toolButton_Language_OK, "Apply", "确认", "確認"}},
                        comCon::SysData.language);
}

void SystemWindows::openSettings()
{
    About_SetText();
    Network_SetText();
    showNetworkAddresses();
    const STR_SYS& sys = comCon::SysData;

    // Each MAC byte becomes two hex digits, joined by " : " and upper-cased. Bytes 0x0a and 0x1b
    // give "0A : 1B".
    QStringList mac;
    for (const unsigned char byte : sys.mac)
        mac << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    ui->toolButton_mac->setText(mac.join(QStringLiteral(" : ")).toUpper());

    ui->label_Type->setText(QStringLiteral(" : ") + sys.productName);
    ui->label_ApplicationType->setText(QStringLiteral(" : ") + sys.version);
    ui->label_KernelType->setText(QStringLiteral(" : ") + sys.version2);
    QStringList dsp;
    // Each mode byte is read with load() and printed as two decimal digits, joined by dots. Bytes
    // 1, 2 and 15 give "01.02.15".
    for (const auto& byte : sys.modeBytes)
        dsp << QStringLiteral("%1").arg(int(byte.load()), 2, 10, QLatin1Char('0'));
    ui->label_DSP_Mode->setText(QStringLiteral(" : ") + dsp.join(QLatin1Char('.')));

    // The pending language starts from the one in force. Language 0 checks checkBox_E and 1 checks
    // checkBox_C; any other value checks neither.
    m_chosenLanguage = comCon::SysData.language;
    if (m_chosenLanguage == 0)
        ui->checkBox_E->setChecked(true);
    else if (m_chosenLanguage == 1)
        ui->checkBox_C->setChecked(true);
}

void SystemWindows::showNetworkAddresses()
{
    ui->toolButton_IP->setText(comCon::SysData.ip);
    ui->toolButton_Sub->setText(comCon::SysData.mask);
    ui->toolButton_Gat->setText(comCon::SysData.gateway);
}

void SystemWindows::allButtonNetSlot(int num)
{
    // `num` is the group id of the address field. An id with no button does nothing.
    QAbstractButton* field = m_networkGroup->button(num);
    if (!field)
        return;
    // Only a result containing kOkMarker counts as confirmed. The typed text is whatever follows
    // the marker's first occurrence.
    const QString result = VirtualKeyboardQml::SoftKeyboard(kChangeNetwork.current(), field->text(), false,
                                                            Qt::ImhDigitsOnly);
    const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
    if (!result.contains(marker))
        return;
    const QString typed = result.mid(result.indexOf(marker) + marker.size());
    // An invalid entry leaves the field's previous text in place.
    if (!isAddress(typed)) {
        qCDebug(lcSetup) << "SystemWindows: not an address, kept the previous one";
        SetupTexts::promptInKnownLanguage(kInvalidAddress);
        return;
    }
    // Only the button text changes here; nothing is applied until Apply is pressed.
    field->setText(typed);
}

void SystemWindows::on_toolButton_Net_OK_clicked()
{
    // Works on a copy of the system record carrying the three button texts, so an invalid text
    // leaves the record untouched.
    STR_SYS texts = comCon::SysData;
    texts.ip = ui->toolButton_IP->text();
    texts.mask = ui->toolButton_Sub->text();
    texts.gateway = ui->toolButton_Gat->text();
    // The buttons were filled from the settings file, which anyone with the
    // board's shell may have edited: every text is checked again.
    if (!isAddress(texts.ip) || !isAddress(texts.mask) || !isAddress(texts.gateway)) {
        SetupTexts::promptInKnownLanguage(kInvalidAddress);
        return;
    }
    // The snapshot is taken before the record is overwritten; a failed script restores the
    // record's three addresses from it.
    const STR_SYS inForce = comCon::SysData;
    // The record holds what was applied, even when the file cannot take it:
    // the next successful apply writes it.
    comCon::SysData.ip = texts.ip;
    comCon::SysData.mask = texts.mask;
    comCon::SysData.gateway = texts.gateway;
    // When the file cannot be replaced, the script does not run and no prompt is shown.
    if (!comCon::replaceNetworkSettings(texts)) {
        qCDebug(lcSetup) << "Open failed.";
        return;
    }
    qCDebug(lcSetup) << "ipnum" << texts.ip;
    const QString script = Platform::path(QLatin1String(kNetworkScript));
    const int result = runNetworkScript(script);
    if (result != 0) {
        // The file, the interface, the page and the next start agree on the
        // addresses in force: what the apply replaced comes back, the script
        // configures the interface from it again, and the page shows it.
        qCWarning(lcSetup) << "the network script ended with" << result;
        if (!comCon::restoreNetworkSettings())
            qCWarning(lcSetup) << "the network settings file could not be put back";
        comCon::syncFileSystems();
        if (const int again = runNetworkScript(script); again != 0)
            qCWarning(lcSetup) << "the network script ended with" << again << "on the settings in force";
        comCon::SysData.ip = inForce.ip;
        comCon::SysData.mask = inForce.mask;
        comCon::SysData.gateway = inForce.gateway;
        showNetworkAddresses();
        SetupTexts::promptInKnownLanguage(kNetworkFailed);
        return;
    }
    // Reached only after the script ends with 0. The file systems are synced before Done is shown.
    comCon::forgetPreviousNetworkSettings();
    comCon::syncFileSystems();
    SetupTexts::promptInKnownLanguage(kSettingsDone);
}

void SystemWindows::allButtonLanguageSlot(int language)
{
    // Only records the choice; the OK button applies it.
    m_chosenLanguage = language;
}

void SystemWindows::on_toolButton_Language_OK_clicked()
{
    // Choosing the language already in force redraws nothing and sends no message.
    if (m_chosenLanguage == comCon::SysData.language)
        return;
    // The language is stored before the captions are redrawn, so they come out in the new
    // language. The message is addressed to the current channel.
    comCon::SysData.language = m_chosenLanguage;
    Network_SetText();
    About_SetText();
    const unionCH current = comCon::getCurrentCH();
    sendSignal(CTL_LANGUAGE, current.type, current.num, -1);
    SetupTexts::prompt(kSettingsDone);
}

// --- factory reset ------------------------------------------------------------------

bool SystemWindows::eventFilter(QObject* watched, QEvent* event)
{
    // Only the reset button is watched. A press clears m_longPress and starts the timer, and a
    // release before kResetHoldMs stops it, so onLpressTimer never fires. The event is passed on
    // to the base filter, so the button still gets its press and click.
    if (watched == ui->toolButton_reset) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_longPress = false;
            m_resetTimer->start(kResetHoldMs);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_resetTimer->stop();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SystemWindows::onLpressTimer()
{
    // This is set while the button is still held, so the click that comes with the release is
    // ignored by on_toolButton_reset_clicked.
    m_longPress = true;
    // INITEND stays false while the question is up. On confirmation it is left false, and the
    // erase-all reset is emitted after comCon::sleep(2). Only a cancel sets it back.
    comCon::INITEND = false;
    if (MessageBox::message(comCon::BaseWindows, kAskEraseAll.current(), comCon::SysData.language)) {
        comCon::sleep(2);
        emit sigRestoreFactory(EraseUserModes);
        return;
    }
    comCon::INITEND = true;
}

void SystemWindows::on_toolButton_reset_clicked()
{
    // A hold that reached the timer has already asked its own question.
    if (m_longPress)
        return;
    // A short-press reset is refused while expansion peer A or B is in connectObjList. The
    // question is not asked, and INITEND is not touched.
    const QList<SendType> peers = comCon::connectObjList();
    if (peers.contains(SendType(CorePort::ExpansionA)) || peers.contains(SendType(CorePort::ExpansionB))) {
        SetupTexts::prompt(kRefuseWithExpansion);
        return;
    }
    comCon::INITEND = false;
    if (MessageBox::message(comCon::BaseWindows, kAskReset.current(), comCon::SysData.language)) {
        comCon::sleep(2);
        emit sigRestoreFactory(KeepUserModes);
        return;
    }
    comCon::INITEND = true;
}
