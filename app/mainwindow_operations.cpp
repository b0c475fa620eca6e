// The console-wide operations that no single page owns: scene recall and the
// full-state push; effect presets; expansion units; peers and console sync;
// the USB disk, the DSP update, busy screens and notices. Their slots exist from the
// start so the start-up can make every connection; the operations not built
// yet do nothing.

#include "app/mainwindow.h"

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
