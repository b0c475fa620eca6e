// The software update from the package folder of the USB disk: a system
// image (handed to the board's updater), else DSP images (sent by the writer),
// else application files (copied into place). Every step is checked: after a
// failure nothing more runs, the console is not restarted, the DSP gets its
// stored mutes back and input reopens. Application files are copied in full
// beside their places before any of them replaces an old one.

#include "setup/systemwindows.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_dsp.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "core/ports.h"
#include "storage/access_code.h"
#include "storage/comcon_storage.h"
#include "storage/factory_archive.h"
#include "widgets/messagebox.h"
#include "widgets/virtualkeyboardqml.h"

#include <QDir>
#include <QFile>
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

const char kPackage[] = "/udisk/_updateSystem/VEVORO-images/";

const char* const kSystemImages[] = {"System/fsl-imx8mm-ddr4-evk.dtb", "System/qt5.tar.bz2", "System/Image"};
const char* const kDspImages[] = {"VEVORO-DSP.bin", "VEVORO-21565-1.ldr", "VEVORO-21565-2.ldr", "VEVORO-21565-3.ldr",
                                  "VEVORO-21565-4.ldr"};

// The application files, in the order the question lists them.
const char kProgram[] = "VEVORO-update.system";
const char kFactoryArchive[] = "VEVORO-Data.tar.gz";
const char kLogo[] = "Logo.jpg";
const char kMenuLogo[] = "MenuLogo.png";
const char kModelName[] = "ModelName.txt";
const char kUpdateTool[] = "update";
const char kScriptPackage[] = "Package.tar.gz";
const char* const kApplicationFiles[] = {kProgram, kFactoryArchive, kLogo, kMenuLogo, kModelName, kUpdateTool,
                                         kScriptPackage};
// Replacing these changes how the console presents itself: they need the
// service access code.
const char* const kBrandingFiles[] = {kLogo, kMenuLogo, kModelName};

const QFileDevice::Permissions kReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther;
const QFileDevice::Permissions kRunnable = kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                           | QFileDevice::ExeOther;

const SendType kDspPort(CorePort::DspAndEffects);

QString packageFile(const char* name)
{
    return Platform::path(QLatin1String(kPackage) + QLatin1String(name));
}

bool inPackage(const char* name)
{
    return QFileInfo::exists(packageFile(name));
}

template <size_t N>
bool anyInPackage(const char* const (&names)[N])
{
    for (const char* name : names) {
        if (inPackage(name))
            return true;
    }
    return false;
}

// A package file copied beside the console file it replaces.
struct Staged {
    QString target;
    QString copy;
};

// Copies a package file beside `target`, its folder made first; the copy's
// name, empty when it failed.
QString stage(const char* name, const QString& target, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(QFileInfo(target).path()))
        return QString();
    return comCon::stageLargeFile(packageFile(name), target, permissions);
}

void removeStaged(const QList<Staged>& staged)
{
    for (const Staged& file : staged)
        QFile::remove(file.copy);
}

// Puts every staged copy in place. A rename that fails (which nothing before
// could foresee) leaves the rest unrenamed: the log names what was replaced
// and what was not.
bool putInPlace(const QList<Staged>& staged)
{
    for (int i = 0; i < staged.size(); ++i) {
        if (comCon::putStagedFile(staged.at(i).copy, staged.at(i).target))
            continue;
        QStringList replaced, kept;
        for (int j = 0; j < staged.size(); ++j)
            (j < i ? replaced : kept).append(Platform::consolePath(staged.at(j).target));
        qCWarning(lcSetup) << "SystemWindows: the update could not put" << Platform::consolePath(staged.at(i).target)
                           << "in place; replaced:" << replaced << "not replaced:" << kept;
        removeStaged(staged.mid(i));
        return false;
    }
    return true;
}

// Removes a folder of the console; true when it is gone.
bool removeFolder(const QString& consolePath)
{
    const QString folder = Platform::path(consolePath);
    const QFileInfo entry(folder);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    if (entry.isDir() && !entry.isSymLink())
        return QDir(folder).removeRecursively();
    return QFile::remove(folder);
}

// Unpacks the script package into a folder of its own, runs its script and
// removes the folder again.
bool runScriptPackage()
{
    const QString consoleFolder = QStringLiteral("/Zuzivi/temp");
    const QString folder = Platform::path(consoleFolder);
    if (!removeFolder(consoleFolder) || !QDir().mkpath(folder))
        return false;
    const int unpacked = Platform::runCommand(
        QStringLiteral("tar"),
        {QStringLiteral("-xzf"), packageFile(kScriptPackage), QStringLiteral("-C"), folder, QStringLiteral("--no-same-owner")},
        Platform::CommandScope::FilesBelowRoot);
    const bool ran = unpacked == 0
                     && Platform::runCommand(QStringLiteral("/bin/sh"), {folder + QStringLiteral("/script.sh")}) == 0;
    return removeFolder(consoleFolder) && ran;
}

// Each package file that is there now is copied beside the console file it
// replaces and checked; the new factory archive is checked whole, as the
// next start will unpack it. The script package runs once every copy is
// there. Only then are the copies renamed into place, and last the copies
// made from the old factory archive go, to be rebuilt from the new one at the
// restart. Any failure before the renames removes the copies and leaves
// every file of the console as it was. False when the update failed (logged).
bool installApplicationFiles()
{
    struct Install {
        const char* file;
        const char* consolePath;
        QFileDevice::Permissions permissions;
    };
    const Install installs[] = {
        {kFactoryArchive, "/Data/Data.tar.gz", kReadable},
        {kLogo, "/Data/Logo.jpg", kReadable},
        {kMenuLogo, "/Data/MenuLogo.png", kReadable},
        {kModelName, "/Model/ModelName.txt", kReadable},
        {kProgram, "/Zuzivi/ZuziviApp", kRunnable},
        {kUpdateTool, "/Zuzivi/update", kRunnable},
    };
    QList<Staged> staged;
    bool newArchive = false;
    auto fail = [&staged](const char* file) {
        qCWarning(lcSetup) << "SystemWindows: the update stopped at" << file << "- nothing was replaced";
        removeStaged(staged);
        return false;
    };
    for (const Install& install : installs) {
        if (!inPackage(install.file))
            continue;
        const QString target = Platform::path(QLatin1String(install.consolePath));
        const QString copy = stage(install.file, target, install.permissions);
        if (copy.isEmpty())
            return fail(install.file);
        staged.append({target, copy});
        if (install.file == kFactoryArchive) {
            if (!comCon::checkFactoryArchive(copy))
                return fail(install.file);
            newArchive = true;
        }
    }
    if (inPackage(kScriptPackage) && !runScriptPackage())
        return fail(kScriptPackage);
    if (!putInPlace(staged))
        return false;
    if (newArchive) {
        for (const char* folder : {"/Data/DEFAULTS", "/Data/START"}) {
            if (!comCon::removeAtOnce(Platform::path(QLatin1String(folder)))) {
                qCWarning(lcSetup) << "SystemWindows: the update replaced its files but could not remove" << folder;
                return false;
            }
        }
    }
    return true;
}

// The question of an application update: the head, then every package file
// that is there on a line of its own.
QString applicationQuestion()
{
    QString question = kAskApplication.current();
    for (const char* name : kApplicationFiles) {
        if (inPackage(name))
            question += QStringLiteral("\n   ") + QLatin1String(name);
    }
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
    else if (anyInPackage(kApplicationFiles))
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
    if (!ask(applicationQuestion()))
        return;
    if (anyInPackage(kBrandingFiles)) {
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
    SetupTexts::prompt(kApplicationWait);
    emit sigWrite(kDspPort, comCon::sendAllMuteData(127));
    comCon::sleep(500);

    const bool updated = installApplicationFiles();
    comCon::syncFileSystems();
    resumeAfterUpdate(!updated || Platform::runCommand(QStringLiteral("/sbin/reboot")) != 0);
}

void SystemWindows::resumeAfterUpdate(bool failed)
{
    if (failed)
        SetupTexts::prompt(kUpdateFailed);
    else if (!Platform::machineCommandsAreDry())
        return;   // the console is restarting
    emit sigWrite(kDspPort, comCon::sendAllMuteData(0));
}
