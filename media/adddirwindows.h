#pragma once

// The scan-folder chooser: a full-screen overlay listing the sub-folders of
// one folder of the USB disk with check boxes, with a button that makes a new
// folder at the disk's top through the keyboard. OK reports the checked
// folders with sigDirListChanged; a tap outside the panel closes it without
// a report. The disk's "Record" folder is chosen from the start.
//
// Nothing in the console opens it yet: a caller makes it, fills it with
// clear() and PathInit(folder) and shows it. While it is open the pages
// ignore the front panel. Paths are file-system paths.

#include "widgets/popupveil.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;

namespace Ui {
class AddDirWindows;
}

class AddDirWindows : public QWidget {
    Q_OBJECT
public:
    explicit AddDirWindows(QWidget* parent = nullptr);
    ~AddDirWindows() override;

    // Opens the chooser on `path`: the same folder again brings back the
    // committed choice; another one lists its sub-folders below the rows
    // already there, with "Record" chosen. Nothing for a missing folder.
    void PathInit(const QString& path);
    // No rows, no folder, "Record" chosen.
    void clear();
    void addPath(const QString& path);
    void setText();

    QStandardItemModel* model() const { return dirModel; }
    QStringList chosen() const { return dirList; }
    // The disk's "Record" folder.
    static QString recordFolder();

signals:
    void sigDirListChanged(QStringList dirs);

public slots:
    void onItemChanged(QStandardItem* item);
    void on_toolButton_OK_clicked();
    void on_toolButton_add_clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::AddDirWindows* ui;
    QString scanPath;
    QStringList checkedDirs;
    QStringList dirList;
    QStandardItemModel* dirModel;
    VeilTap tapOutside;
};
