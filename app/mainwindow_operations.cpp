// The console-wide operations that no single page owns: user keys, lock and
// talkback; channel copy, reset and naming; scene recall and the full-state
// push; effect presets; expansion units; peers and console sync; the USB
// disk, the DSP update, busy screens and notices. Their slots exist from the
// start so the start-up can make every connection; the operations not built
// yet do nothing.

#include "app/mainwindow.h"

#include "core/comcon_state.h"
#include "widgets/promptbox.h"
#include "widgets/talkbackvoldialog.h"

namespace {

constexpr int kPromptMs = 3000;

} // namespace

void MainWindow::onTalDialog()
{
    const StrTail& tail = comCon::tail();
    if (tail.talkbackOn != 0) {
        TalkbackVolDialog::showDialog(tail.talkbackLevel);
        return;
    }
    static const char* const texts[] = {"Please turn on the intercom function switch first!",
                                        "请先打开对讲功能开关！", "請先打開對講功能開關！"};
    const int language = comCon::SysData.language;
    if (language >= 0 && language <= 2)
        promptBox::showPromptBox(comCon::BaseWindows, QString::fromUtf8(texts[language]), kPromptMs, 0);
}

void MainWindow::onCustomKey(int) {}
void MainWindow::onCustomLayer() {}
void MainWindow::onLock() {}
void MainWindow::onTalSw() {}
void MainWindow::onToDcaMessageBox() {}
void MainWindow::onMute() {}

void MainWindow::onCopy(SendType, TypeNumCH, QList<TypeNumCH>) {}
void MainWindow::onNameCHChange(TypeNumCH, QString) {}
void MainWindow::onClearCH(TypeNumCH) {}
bool MainWindow::clearLink()
{
    return true;
}

void MainWindow::UserDataInit() {}
void MainWindow::CallUserData(QString) {}
void MainWindow::onUserDataUpdate(int) {}
void MainWindow::onLoadUser_PC(int) {}
void MainWindow::onLoadUser(int) {}
void MainWindow::onLoadUser(QString, QString) {}
void MainWindow::onUserModeSave(SendType, int) {}
void MainWindow::onRestoreFactory(int) {}

void MainWindow::onFxMode(SendType, TypeNumCH, int) {}
void MainWindow::onFxUserModeLoad(SendType, TypeNumCH, int) {}
void MainWindow::onFxUserModeSave(SendType, TypeNumCH, int) {}
void MainWindow::onLoadFxUser(QString, int) {}
void MainWindow::onFxDataUpdate(QByteArray&, int) {}

void MainWindow::onExpandShow() {}
void MainWindow::changeExFlag() {}
void MainWindow::setExandStatus() {}
void MainWindow::onExandStatusChange() {}
void MainWindow::on_toolButton_EX_Flag_clicked() {}
void MainWindow::onExTimerMute() {}
void MainWindow::onSwitchSlave() {}
void MainWindow::onExpandStartText() {}
void MainWindow::onExpandCancelText() {}
QString MainWindow::tempSlaveConnectObj()
{
    return QString();
}
void MainWindow::slaveDisconnectHandle(QString) {}

void MainWindow::onConnectHandleUI(SendType, QByteArray) {}
void MainWindow::onStatus(SendType, QByteArray) {}
void MainWindow::onTimeoutWrite(SendType, QByteArray, int) {}
void MainWindow::onWritListener(SendType) {}
void MainWindow::onSyncShow() {}
void MainWindow::onUpdateIpList(QString) {}
void MainWindow::onConnectNetServer(QString) {}
void MainWindow::onSyncViewUpdate(QStringList) {}
int MainWindow::connectNetServer(QString)
{
    return -1;
}

void MainWindow::hotplug(int) {}
void MainWindow::onDspUpdate(int) {}
void MainWindow::onDspUpdateStatus(int, QString) {}
void MainWindow::onLoadind(QString, int, QString, QString) {}
void MainWindow::onHideLoadind(QString) {}
void MainWindow::promptbox_slot(QString, int) {}
void MainWindow::onLoadTimerout(QString, QString) {}
void MainWindow::onTslib() {}
void MainWindow::onFaderCorrect() {}
void MainWindow::onSmallScreenNameInit() {}
void MainWindow::ShowMessageBox(bool*, QString, int) {}
void MainWindow::Exception() {}
void MainWindow::onFindUdisk() {}
