#pragma once

// The scenes page: the 100 user modes as tiles, the one loaded last marked
// with a lamp and its number in the title; save, recall and rename of a user
// mode; and, behind the source button, the USB disk with the scene exports
// ("*.dr") and effect exports ("*.fx") of its folders to export into, import
// from and delete.
//
// The page saves and loads no scene data itself: it asks, then hands the work
// to the main window through its signals. It writes only a user mode's name
// file and the export files. Imports carry file-system paths.
//
// Sources: sceneswindows.cpp (form, tiles, save, recall, rename, texts),
// sceneswindows_usb.cpp (source switch, disk list, export, import, delete).

#include "core/comcon_types.h"
#include "widgets/popupveil.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class LoadSaveSelectView;
class QButtonGroup;
class QModelIndex;
class QProgressIndicator;
class QStandardItemModel;
class UsbBrowser;
class UserModel_ItemDelegate;

namespace Ui {
class ScenesWindows;
}

class ScenesWindows : public QWidget {
    Q_OBJECT
public:
    explicit ScenesWindows(QWidget* parent = nullptr);
    ~ScenesWindows() override;

    // (Re)builds the 100 tiles from the scene names; a second call renames
    // them in place and keeps the lamp.
    void CreateTableData();
    // Entering the page: texts, no tile chosen, the lamp and the numbered
    // title from comCon::LoadMode, the face of the source.
    void init();
    void show_LOADSAVE();
    // Refreshes the page for CTL_SELECT_CH and CTL_ALL_UPDATE; nothing else.
    void onHandleUI(int CTL, int CH, int refer = -1);

    // Moves the lamp from tile `oldnum` to `newnum` (1..100); -1 for none.
    void itemBackground(int oldnum, int newnum);
    void SetText();
    void UpdateUserModelName(int num, const QString& name);
    void ShowLoad();
    void HideLoad();
    void close();

    // The USB face.
    void setSource(bool modes);
    void listViewDirInit(const QString& path);
    void initRootListView();
    void JumpPreDir();
    static QString prePathStringHandle(const QString& path);
    int findFileRow(const QString& path) const;
    void deleteIndex(const QModelIndex& index);

    // What the page holds, for its tests.
    QStandardItemModel* modeModel() const { return modes; }
    QStandardItemModel* listModel() const;
    QString currentFolder() const;
    QStringList disks() const;
    bool showsModes() const { return sourceModes; }
    int markedMode() const { return marked; }
    LoadSaveSelectView* selector() const { return selectView; }
    bool isLoading() const;

signals:
    void sigSaveUserMode(SendType send, int mode);
    void sigLoadUser(int mode);
    void sigLoadUser(QString path, QString name);
    void sigLoadFxUser(QString path, int channel);
    void sigHide();

public slots:
    void Hotplug(int flag);
    void onLoadItem(int num);
    // Renames user mode `ID` through the keyboard.
    void onListViewLPress(int ID);

    void on_SaveMode_clicked();
    void on_LoadMode_clicked();
    void on_tableView_doubleClicked(const QModelIndex& index);
    void on_pushButton_Source_clicked();
    void on_listView_doubleClicked(const QModelIndex& index);
    void on_checkBox_AutoData_clicked(bool checked);
    void onViewSelct(int num);
    void onViewSelctFx(int num);
    void onDeleteIndex(const QModelIndex& index);
    void onCurrentIndexChange(const QModelIndex& index);
    void allButtonPointSlot(int id);

protected:
    bool event(QEvent* event) override;

private:
    void saveMode();
    void loadMode();
    void exportData();
    void importData();
    // The export flow after the selector's choice, without its end: the
    // caller opens the input again however it ends.
    void exportChosen(int num);
    void setActionCaptions();
    void setSourceIcon();

    Ui::ScenesWindows* ui;
    QStandardItemModel* modes;
    UserModel_ItemDelegate* modeDelegate;
    UsbBrowser* browser;
    QButtonGroup* fxGroup;
    QProgressIndicator* busy;
    LoadSaveSelectView* selectView;
    int marked = -1;
    bool sourceModes = true;
    int effectChoice = 0;
    QString exportName;
    QString pendingFxImport;
    VeilTap tapOutside;
};
