// The software update from the package folder of the USB disk: a system
// image (handed to the board's updater), else DSP images (sent by the writer),
// else application files (installed by comCon::SoftwareUpdate, which ends
// whole however it ends). The page asks its questions, mutes the DSP around
// the installation and restarts the console; after a failure that put every
// old file back nothing more runs, the DSP gets its stored mutes back and
// input reopens. An update that leaves the stored state closed always ends
// in a restart, or, when none comes, in a lasting notice asking for one.

#include "setup/systemwindows.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_dsp.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "core/ports.h"
#include "storage/access_code.h"
#include "storage/comcon_storage.h"
#include "storage/software_update.h"
#include "storage/state_writes.h"
#include "widgets/messagebox.h"
#include "widgets/restart_notice.h"
#include "widgets/virtualkeyboardqml.h"

#include <QFileInfo>

using SetupTexts::Text;

namespace {

const Text kNoDisk{"Please insert U disk !", "请插入U盘 !", "請插入U盤 !"};
const Text kAskSystem{"Are you sure update the underlying system?", "你确定要更新底层系统吗?", "你確定要更新底層系統嗎?"};
const Text kSystemWait{"Updating, please wait ...", "正在更新，请等候...", "正在更新, 請稍等..."};
const Text kAskDsp{"Are you sure to update DSP?", "你确定要更新DSP程序吗?", "你確定要更新DSP程序嗎?"};
const Text kAskApplication{"Are you sure you want to update : ", "你确定要更新 : ", "你確定要更新 : "};
const Text kCodeTitle{"Password input", "密码输入", "輸入密碼"};
const Text kWrongCode{"Password error !", "密码出错！", "密碼錯誤！"};
const Text kApplicationWait{"Updating, please wait ...", "正在更新，请等候...", "正在更新，請稍等..."};
const Text kNothingFound{"Update file does not exist !", "更新文件不存在 !", "更新文件不存在 !"};
const Text kUpdateFailed{"Update failed !", "更新失败 !", "更新失敗 !"};

const char* const kSystemImages[] = {"System/fsl-imx8mm-ddr4-evk.dtb", "System/qt5.tar.bz2", "System/Image"};
const char* const kDspImages[] = {"VEVORO-DSP.bin", "VEVORO-21565-1.ldr", "VEVORO-21565-2.ldr", "VEVORO-21565-3.ldr",
                                  "VEVORO-21565-4.ldr"};

const SendType kDspPort(CorePort::DspAndEffects);

template <size_t N>
bool anyInPackage(const char* const (&names)[N])
{
    for (const char* name : names) {
        if (QFileInfo::exists(Platform::path(QLatin1String(comCon::SoftwareUpdate::PACKAGE_FOLDER) + QLatin1String(name))))
            return true;
    }
    return false;
}

bool anyInPackage(const QStringList& names)
{
    for (const QString& name : names) {
        if (comCon::SoftwareUpdate::inPackage(name))
            return true;
    }
    return false;
}

// The question of an application update: the head, then every package file
// listed on a line of its own.
QString applicationQuestion(const QStringList& files)
{
    QString question = kAskApplication.current();
    for (const QString& name : files)
        question += QStringLiteral("\n   ") + name;
    return question;
}

bool ask(const QString& question)
{
    return MessageBox::message(comCon::BaseWindows, question, comCon::SysData.language);
}

} // namespace

void SystemWindows::on_toolButton_SoftwareUpdate_clicked()
{
    if (comCon::UDiskMount < 0) {
        SetupTexts::promptInKnownLanguage(kNoDisk);
        return;
    }
    comCon::INITEND = false;
    if (anyInPackage(kSystemImages))
        updateSystem();
    else if (anyInPackage(kDspImages))
        updateDsp();
    else if (anyInPackage(comCon::SoftwareUpdate::applicationFiles()))
        updateApplication();
    else
        SetupTexts::prompt(kNothingFound);
    comCon::INITEND = true;
}

void SystemWindows::updateSystem()
{
    if (!ask(kAskSystem.current()))
        return;
    SetupTexts::prompt(kSystemWait);
    emit sigWrite(kDspPort, comCon::sendAllMuteData(127));
    comCon::sleep(1000);
    const bool updated = Platform::runCommand(QStringLiteral("/home/udisk_update/update.sh")) == 0;
    resumeAfterUpdate(!updated || Platform::runCommand(QStringLiteral("/sbin/reboot")) != 0);
}

void SystemWindows::updateDsp()
{
    if (ask(kAskDsp.current()))
        emit sigDspUpdate(0);
}

void SystemWindows::updateApplication()
{
    // The files the question names are the files installed, or none.
    comCon::SoftwareUpdate update;
    if (!ask(applicationQuestion(update.files())))
        return;
    if (update.needsAccessCode()) {
        const QString result = VirtualKeyboardQml::SoftKeyboard(kCodeTitle.current(), QString(), true, 0);
        const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
        if (!result.contains(marker))
            return;
        if (!comCon::accessCodeMatches(result.mid(result.indexOf(marker) + marker.size()))) {
            qCInfo(lcSetup) << "SystemWindows: the access code was refused";
            SetupTexts::prompt(kWrongCode);
            return;
        }
    }
    // A listed file that is gone by now (the disk pulled while the question
    // was up) or cannot be installed (a FIFO, a device, a link) ends the
    // update before the DSP is muted.
    if (!update.check()) {
        SetupTexts::prompt(kUpdateFailed);
        return;
    }
    SetupTexts::prompt(kApplicationWait);
    emit sigWrite(kDspPort, comCon::sendAllMuteData(127));
    comCon::sleep(500);

    const bool installed = update.install() == comCon::SoftwareUpdate::Result::Installed;
    if (comCon::StateWrites::closed())
        restartAfterUpdate(installed);
    else
        resumeAfterUpdate(true);   // every old file as it was
}

void SystemWindows::restartAfterUpdate(bool installed)
{
    if (comCon::restartConsole())
        return;
    qCWarning(lcSetup) << "SystemWindows: the console did not restart after the update; nothing is saved until it does";
    QStringList notice{installed ? QString() : kUpdateFailed.current(), RestartNotice::kPleaseRestart.current()};
    notice.removeAll(QString());
    RestartNotice::show(notice.join(QLatin1Char('\n')));
    emit sigWrite(kDspPort, comCon::sendAllMuteData(0));
}

void SystemWindows::resumeAfterUpdate(bool failed)
{
    if (failed)
        SetupTexts::prompt(kUpdateFailed);
    else if (!Platform::machineCommandsAreDry())
        return;   // the console is restarting
    emit sigWrite(kDspPort, comCon::sendAllMuteData(0));
}
