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
    // The partitions themselves are shown: nothing may be made here.
    bool disksListed() const { return m_mounts.size() > 1 && m_currentPath == top(); }

    // Reads the mount points anew; false when the disk has none.
    bool readMounts();
    // The disk's top: one partition's folder, or "/udisk" for several.
    QString topFolder() const;
    // Shows the disk's top: one partition's folder, or the partitions.
    void showTop();
    // Only names the current folder; the list stays as it is.
    void setCurrentPath(const QString& path) { m_currentPath = path; }
    // Makes `path` the current folder and shows it: the partitions for
    // "/udisk" on a disk of several, else the folder's rows.
    void showFolder(const QString& path);
    // The folder going up from the current one leads to; empty when there is
    // none (no disk, already at the disk's top, or the partitions shown).
    QString upTarget() const;
    // Empties the list, the current folder and the path bar; the mount points
    // stay.
    void clear();

    // Lists `path`: its folders, then its files matching the patterns, each
    // group by name ignoring case, without hidden entries; an entry gone
    // while the folder is read is left out. The path bar shows `path`; a
    // folder that does not exist leaves the list empty and the path bar as
    // it was. Returns the number of folder rows.
    int listFolder(const QString& path);
    // One folder row per mount point.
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
    bool m_pathBarPressed = false;
};
