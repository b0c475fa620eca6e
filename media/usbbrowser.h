#pragma once

// The USB disk as a page's list: the folders and the files of one folder, or
// the disk's partitions, in a DListView drawn by ListDelegate, with the path
// bar above it. The player page lists audio files with it and the scenes page
// scene and effect exports.
//
// Paths are file-system paths: the mount points comCon::usbDiskMounts reports
// and the disk's top "/udisk", mapped with Platform::path; the path bar names them
// as the console does ("/udisk/..."). Going up leads to the parent folder until
// the top of the mount point the folder lies on, wherever the mount table put
// it ("/udisk2" too), and never leaves the disk: from a partition's top a disk
// of one partition stays, a disk of several shows its partitions at "/udisk".
// Whether the partitions or a folder are shown is kept from the listing, never
// read from the path: with partitions at "/udisk" and "/udisk2" the folder
// "/udisk" is one partition's top and holds its files.
// Symbolic links are not listed, and a file is deleted only where it really
// lies on the disk (comCon::onUsbDisk).

#include "media/media_texts.h"
#include "widgets/strlistfileinfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

class DListView;
class QLabel;
class QModelIndex;
class QStandardItemModel;

class UsbBrowser : public QObject {
    Q_OBJECT
public:
    enum Kind : quint8 { Folder = 0, File = 1 };

    // What the list can show: a folder, or the partitions themselves (their
    // path "/udisk", as the path bar names them). A null place is none.
    struct Place {
        QString path;
        bool disks = false;
        bool isNull() const { return path.isEmpty(); }
    };

    // Takes over `list` (model, delegate, scroll bar) and watches `pathBar`
    // for a tap; `fileIcon` is drawn on file rows, `patterns` (matched
    // ignoring case) choose the files listed.
    UsbBrowser(DListView* list, QLabel* pathLabel, QWidget* pathBar, QStringList patterns, QString fileIcon,
               QObject* parent);

    QStandardItemModel* model() const { return m_model; }
    QString currentPath() const { return m_currentPath; }
    QStringList mounts() const { return m_mounts; }
    // "/udisk" below the platform root.
    static QString top();
    // Shows `path` in the path bar by the console's name for it.
    void showPath(const QString& path);
    // The partitions themselves are listed: nothing may be made here.
    bool disksListed() const { return m_disksListed; }
    // The rows of folder `path` are listed.
    bool showsFolder(const QString& path) const { return !m_disksListed && m_currentPath == path; }

    // Reads the mount points anew; false when the disk has none.
    bool readMounts();
    // The disk's top: one partition's folder, or the partitions for several;
    // none without a partition.
    Place topPlace() const;
    // Shows the disk's top.
    void showTop();
    // Makes `place` the current one and shows it; the path bar names it.
    void show(const Place& place);
    void showFolder(const QString& path) { show(Place{path, false}); }
    // Where going up from what is shown leads: the parent folder; from a
    // partition's top the partitions, when the disk has several; none at the
    // top of a disk of one partition, while the partitions are shown, or off
    // every partition.
    Place upTarget() const;
    // Empties the list, the current folder and the path bar; the mount points
    // stay.
    void clear();

    // Lists `path` and makes it the current folder: its folders, then its
    // files matching the patterns, each group by name ignoring case, without
    // hidden entries; an entry gone while the folder is read is left out.
    // The path bar shows `path`; a folder that does not exist leaves the list
    // empty and the path bar as it was. Returns the number of folder rows.
    int listFolder(const QString& path);
    // One folder row per mount point; the current path is "/udisk", shown in
    // the path bar.
    void listMounts();

    strListFileInfo row(int row) const;
    void setRow(int row, const strListFileInfo& info);
    void appendRow(const strListFileInfo& info);
    strListFileInfo fileRow(const QString& path, const QString& name) const;
    // The first row whose path is `path`; -1 when none.
    int findFileRow(const QString& path) const;
    static QString parentOf(const QString& path);

    // Asks `question` (with %1 the file's name) and removes the file of a
    // file row, then its row; a failed or refused removal (the file is not
    // really on the disk) keeps the row and says so.
    // The row the file had, -1 when nothing was removed; `removed` gets its
    // record.
    int deleteFile(const QModelIndex& index, const LanguageText& question, strListFileInfo* removed = nullptr);

signals:
    // A press then a release on the path bar.
    void upRequested();
    // The delete mark of a row was tapped.
    void deleteRequested(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    strListFileInfo makeRow(Kind kind, const QString& path, const QString& name) const;

    DListView* m_list;
    QLabel* m_pathLabel;
    QWidget* m_pathBar;
    QStandardItemModel* m_model;
    QStringList m_patterns;
    QString m_fileIcon;
    QString m_currentPath;
    QStringList m_mounts;
    // Set by listMounts, cleared by listFolder and clear().
    bool m_disksListed = false;
    bool m_pathBarPressed = false;
};
