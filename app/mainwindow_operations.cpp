// The console-wide operations that no single page owns: scene recall and the
// full-state push; effect presets. Their slots exist from the start so the
// start-up can make every connection; the operations not built yet do
// nothing.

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
