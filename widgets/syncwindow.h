#pragma once

#include "widgets/popupveil.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

class QStringListModel;

namespace Ui {
class SyncWindow;
}

// The dialog that starts pairing two consoles for a synchronous backup. On
// opening it asks the network which consoles are there; the main window
// collects the answers and hands them over as a list. The operator takes an
// address with a double tap or types one, and OK asks the main window to
// connect to it. A plain tap on the dimmed area closes it without a request.
//
// The front-panel keys are off while the dialog is open and on again on
// every way out of it.
class SyncWindow : public QWidget {
    Q_OBJECT
public:
    explicit SyncWindow(QWidget* parent = nullptr);
    ~SyncWindow() override;

    // Prepares a new search: keys off, list and address empty, one discovery
    // request to the broadcast address, texts in the current language.
    void init();
    // Replaces the listed addresses.
    void updateView(QStringList list);

signals:
    void sigConnectServer(QString address);

private slots:
    void on_listView_doubleClicked(QModelIndex index);
    void on_toolButton_IP_clicked();
    void on_toolButton_OK_clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sendDiscoveryRequest(int socket);
    void leave(bool connect);

    Ui::SyncWindow* ui;
    QStringListModel* m_addresses;
    VeilTap m_veilTap;
};
