// What the worker threads want the operator to see, shown by the window: the
// USB disk's arrival and removal, the DSP firmware update and its reports,
// busy screens and prompts relayed for other threads, and three service
// actions of the front panel (touch calibration, fader correction, reset of
// the small displays).

#include "app/mainwindow.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "core/ports.h"
#include "widgets/loadwindows.h"
#include "widgets/messagebox.h"
#include "widgets/restart_notice.h"

#include <QFile>
#include <QLabel>

#include <unistd.h>

namespace {

using MainWindowNotices::Texts;
using MainWindowNotices::showNotice;

const QString kDiskBusy = QStringLiteral("UDISK_LOAD");
const QString kUpdateBusy = QStringLiteral("DSP_UPDATE");
constexpr int kDiskBusyMs = 10000;
constexpr int kNoticeMs = 3000;
constexpr int kBusyTimeoutNoticeMs = 5000;
constexpr int kDeleteEpollSettleMs = 50;
constexpr int kUpdateDoneSettleMs = 2000;
constexpr int kCalibrationSettleMs = 1000;

// USB disk events of the message thread and the mount watcher.
constexpr int kDeviceAdded = 0;
constexpr int kDiskMounted = 3;
constexpr int kDiskRemoved = -1;

// DSP update reports of the write port.
constexpr int kImageFailed = -1;
constexpr int kUpdateDone = 100;
constexpr int kNothingWritten = -10;

const Texts kDiskRemovedText{"The U disk has been pulled out !", "U盘已拔出！", "U盤已拔出！"};
const Texts kDiskErrorText{"U disk exception!", "U盘异常！", "U盤異常！"};
const Texts kImageUpdateText{"%1 update", "%1更新中", "%1更新中"};
const Texts kImageUpdateErrorText{"%1 update error, please restart", "%1更新出错，请重新启动",
                                      "%1更新出錯，請重新啓動"};
const Texts kImageFailedText{"error: %1", "错误：%1", "錯誤：%1"};
const Texts kUpdateDoneText{"Dsp update is complete, please restart", "Dsp更新完成，请重新启动",
                                "Dsp更新完成，請重新啓動"};
// The traditional Chinese error has always been the image text with "Dsp".
const Texts kUpdateErrorText{"Dsp update error, please restart", "Dsp更新出错，请重新启动",
                                 "%1更新出錯，請重新啓動"};
const Texts kFaderResetText{"Fader reset succeeded!", "推子重置成功！", "推子重置成功！"};

} // namespace

void MainWindow::hotplug(int flag)
{
    qCDebug(lcApp) << "===================MainWindow::hotplug===================" << flag;
    switch (flag) {
    case kDeviceAdded:
        // Each add event shows it again and starts its time over.
        loadWindow->showLoadind(kDiskBusy, kDiskBusyMs, QString(), QString());
        break;
    case kDiskMounted:
        loadWindow->hideLoadind(kDiskBusy);
        break;
    case kDiskRemoved:
        loadWindow->hideLoadind(kDiskBusy);
        showNotice(kDiskRemovedText.current(), comCon::SysData.language == 0 ? kNoticeMs : 2000);
        break;
    default: break;
    }
}

void MainWindow::onFindUdisk()
{
    loadWindow->hideLoadind(kDiskBusy);
}

void MainWindow::Exception()
{
    showNotice(kDiskErrorText.current(), kNoticeMs);
}

// The update owns the DSP line from here on: the reader lets go of it first
// (synchronously, in this thread), then the write port runs the transfer in
// its own thread. The line is never given back; the end asks for a restart.
void MainWindow::onDspUpdate(int)
{
    emit sigDeleteEpollFb(SendType(CorePort::DspAndEffects));
    comCon::sleep(kDeleteEpollSettleMs);
    emit sigDspDataUpdate();
}

void MainWindow::onDspUpdateStatus(int flag, QString str)
{
    // Peers stay shut out from the first report until the restart.
    comCon::EN_CTL = false;
    if (flag >= 1 && flag <= 99) {
        loadWindow->showLoadind(kUpdateBusy, 0, kImageUpdateErrorText.current().arg(str),
                                kImageUpdateText.current().arg(str));
    } else if (flag == kImageFailed) {
        loadWindow->showLoadind(kUpdateBusy, 0, QString(), kImageFailedText.current().arg(str));
    } else if (flag == kUpdateDone) {
        comCon::sleep(kUpdateDoneSettleMs);
        loadWindow->hideLoadind(kUpdateBusy);
        RestartNotice::show(kUpdateDoneText.current());
    } else if (flag == kNothingWritten) {
        loadWindow->hideLoadind(kUpdateBusy);
        QString text = kUpdateErrorText.current();
        if (comCon::SysData.language == 2)
            text = text.arg(QStringLiteral("Dsp"));
        RestartNotice::show(text);
    }
}

void MainWindow::onLoadind(QString flag, int ms, QString TimeroutText, QString prompt)
{
    loadWindow->showLoadind(flag, ms, TimeroutText, prompt);
}

void MainWindow::onHideLoadind(QString flag)
{
    loadWindow->hideLoadind(flag);
}

void MainWindow::promptbox_slot(QString str, int MS)
{
    showNotice(str, MS);
}

// Whatever closed the input for the busy screen has given up.
void MainWindow::onLoadTimerout(QString, QString str)
{
    comCon::INITEND = true;
    showNotice(str, kBusyTimeoutNoticeMs);
}

void MainWindow::ShowMessageBox(bool* b, QString tr, int l)
{
    const bool yes = MessageBox::message(comCon::BaseWindows, tr, l);
    if (b)
        *b = yes;
}

void MainWindow::onTslib()
{
    const bool backgroundShown = !logoLabel->isHidden();
    comCon::EN_CTL = false;
    showMainBackground(true);
    comCon::sleep(kCalibrationSettleMs);
    // Returns once the operator has finished calibrating.
    Platform::runCommand(QStringLiteral("/usr/TSLIB/bin/ts_calibrate"), {QStringLiteral("-r1")});
    Platform::runCommand(QStringLiteral("/sbin/reboot"));
    // Still running: the reboot was only logged (dry commands) or did not
    // take place. The console goes on as after a restart, open to peers.
    comCon::EN_CTL = true;
    showMainBackground(backgroundShown);
}

void MainWindow::onFaderCorrect()
{
    comCon::isWriteFaderTest = false;
    showNotice(kFaderResetText.current(), kNoticeMs);
}

// Without the marker and the glyph list the next start sets the small
// displays up and uploads their glyphs again. Input stays off until then.
void MainWindow::onSmallScreenNameInit()
{
    comCon::INITEND = false;
    for (const char* file : {"/ScreenInit.init", "/_SmallScreenFont.txt"})
        QFile::remove(Platform::path(QLatin1String(file)));
    ::sync();
    RestartNotice::show(RestartNotice::kPleaseRestart.current());
}
