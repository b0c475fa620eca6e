// Peers as the window shows them: the sync key, which opens the search for
// consoles or leaves the pairing, and the list of consoles found. Pairing,
// peer states and write failures are PeerOperations'.

#include "app/mainwindow.h"

#include "app/peer_operations.h"
#include "core/comcon_peers.h"
#include "widgets/syncwindow.h"

void MainWindow::onSyncShow()
{
    if (!comCon::syncObj().name.isEmpty()) {
        peers->onLeavePartner();
        return;
    }
    syncWindow->init();
    syncWindow->show();
    syncWindow->raise();
}

void MainWindow::onUpdateIpList(QString IP)
{
    if (!consoleIpList.contains(IP))
        consoleIpList.append(IP);
    syncWindow->updateView(consoleIpList);
}

void MainWindow::onSyncViewUpdate(QStringList list)
{
    syncWindow->updateView(list);
}

void MainWindow::onConnectHandleUI(SendType send, QByteArray data) { peers->onConnectHandleUI(send, data); }
void MainWindow::onStatus(SendType send, QByteArray data) { peers->onStatus(send, data); }
void MainWindow::onTimeoutWrite(SendType send, QByteArray data, int flag) { peers->onTimeoutWrite(send, data, flag); }
void MainWindow::onWritListener(SendType send) { peers->onWritListener(send); }
void MainWindow::onConnectNetServer(QString ip) { peers->onConnectNetServer(ip); }
int MainWindow::connectNetServer(QString ip) { return peers->connectNetServer(ip); }
