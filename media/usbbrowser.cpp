#include "media/usbbrowser.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/platform.h"
#include "media/media_log.h"
#include "storage/comcon_storage.h"
#include "storage/usb_disk.h"
#include "widgets/dlistview.h"
#include "widgets/listdelegate.h"
#include "widgets/messagebox.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

namespace {

const char* const kFolderIcon = ":/new/prefix1/image/IDir.png";

const LanguageText kDeleteFailed{"Delete failed !", "删除失败 !", "刪除失敗 !"};

// Names compared in lower case, character by character, not by locale.
bool byLowerName(const QFileInfo& a, const QFileInfo& b)
{
    return a.fileName().toLower() < b.fileName().toLower();
}

// Folders and files of `path`, without hidden entries, sorted by name. No
// symbolic link is listed: the disk comes from anywhere, and a link on it may
// lead off it (a folder "Data" pointing at the console's own storage).
QFileInfoList entriesOf(const QString& path, const QStringList& patterns)
{
    QDir dir(path);
    dir.setFilter(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    if (!patterns.isEmpty())
        dir.setNameFilters(patterns);
    QFileInfoList entries = dir.entryInfoList();
    std::stable_sort(entries.begin(), entries.end(), byLowerName);
    return entries;
}

} // namespace

UsbBrowser::UsbBrowser(DListView* list, QLabel* pathLabel, QWidget* pathBar, QStringList patterns, QString fileIcon,
                       QObject* parent)
    : QObject(parent),
      m_list(list),
      m_pathLabel(pathLabel),
      m_pathBar(pathBar),
      m_model(new QStandardItemModel(this)),
      m_patterns(std::move(patterns)),
      m_fileIcon(std::move(fileIcon))
{
    auto* delegate = new ListDelegate(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    m_list->setItemDelegate(delegate);
    m_list->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical {background:rgb(52, 53, 47);width: 50px;}QScrollBar::sub-page:vertical,"
                       "QScrollBar::add-page:vertical{background-color:rgb(45,45,45);}"));
    connect(delegate, &ListDelegate::sigRightclicked, this, &UsbBrowser::deleteRequested);
    m_pathBar->installEventFilter(this);
}

QString UsbBrowser::top()
{
    return comCon::usbDiskFolder();
}

void UsbBrowser::showPath(const QString& path)
{
    m_pathLabel->setText(Platform::consolePath(path));
}

bool UsbBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pathBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pathBarPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_pathBarPressed) {
            m_pathBarPressed = false;
            emit upRequested();
        }
    }
    return false;
}

bool UsbBrowser::readMounts()
{
    m_mounts = comCon::usbDiskMounts();
    return !m_mounts.isEmpty();
}

UsbBrowser::Place UsbBrowser::topPlace() const
{
    // The top of a disk of one partition is its mount point, as going up
    // finds it: what is shown is where a new file goes.
    if (m_mounts.isEmpty())
        return Place();
    return m_mounts.size() == 1 ? Place{m_mounts.first(), false} : Place{top(), true};
}

void UsbBrowser::showTop()
{
    const Place place = topPlace();
    if (!place.isNull())
        show(place);
}

void UsbBrowser::show(const Place& place)
{
    if (place.disks)
        listMounts();
    else
        listFolder(place.path);
    // A folder that does not exist is named all the same.
    showPath(m_currentPath);
}

UsbBrowser::Place UsbBrowser::upTarget() const
{
    if (m_disksListed)
        return Place();
    // The disk the current folder lies on, wherever the mount table put it
    // ("/udisk2" too): the innermost mount point it is or lies below.
    QString disk;
    for (const QString& mount : m_mounts) {
        const bool onIt = m_currentPath == mount || m_currentPath.startsWith(mount + QLatin1Char('/'));
        if (onIt && mount.size() > disk.size())
            disk = mount;
    }
    if (disk.isEmpty())
        return Place();
    if (m_currentPath != disk)
        return Place{parentOf(m_currentPath), false};
    // Never above the disk's top: its partitions, when it has several.
    return m_mounts.size() > 1 ? Place{top(), true} : Place();
}

void UsbBrowser::clear()
{
    m_model->clear();
    m_disksListed = false;
    m_currentPath.clear();
    showPath(m_currentPath);
}

QString UsbBrowser::parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash);
}

strListFileInfo UsbBrowser::makeRow(Kind kind, const QString& path, const QString& name) const
{
    strListFileInfo info;
    info.kind = kind;
    info.path = path;
    info.name = name;
    info.icons[kind] = kind == Folder ? QString::fromLatin1(kFolderIcon) : m_fileIcon;
    return info;
}

strListFileInfo UsbBrowser::fileRow(const QString& path, const QString& name) const
{
    return makeRow(File, path, name);
}

int UsbBrowser::listFolder(const QString& path)
{
    m_model->clear();
    m_disksListed = false;
    m_currentPath = path;
    if (!QFileInfo(path).isDir())
        return 0;
    showPath(path);

    // An entry that vanishes while the folder is read is left out.
    for (const QFileInfo& entry : entriesOf(path, {})) {
        if (entry.isDir())
            appendRow(makeRow(Folder, entry.absoluteFilePath(), entry.fileName()));
    }
    const int folders = m_model->rowCount();
    for (const QFileInfo& entry : entriesOf(path, m_patterns)) {
        if (entry.isFile())
            appendRow(makeRow(File, entry.absoluteFilePath(), entry.fileName()));
    }
    return folders;
}

void UsbBrowser::listMounts()
{
    m_model->clear();
    m_disksListed = true;
    m_currentPath = top();
    for (const QString& mount : qAsConst(m_mounts))
        appendRow(makeRow(Folder, mount, mount.split(QLatin1Char('/')).last()));
    showPath(m_currentPath);
}

strListFileInfo UsbBrowser::row(int row) const
{
    return strListFileInfo(m_model->index(row, 0).data(Qt::UserRole));
}

void UsbBrowser::setRow(int row, const strListFileInfo& info)
{
    if (QStandardItem* item = m_model->item(row))
        item->setData(QVariant::fromValue(info), Qt::UserRole);
}

void UsbBrowser::appendRow(const strListFileInfo& info)
{
    strListFileInfo::metaTypeId();
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(info), Qt::UserRole);
    m_model->appendRow(item);
}

int UsbBrowser::findFileRow(const QString& path) const
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (row(r).path == path)
            return r;
    }
    return -1;
}

int UsbBrowser::deleteFile(const QModelIndex& index, const LanguageText& question, strListFileInfo* removed)
{
    if (!index.isValid())
        return -1;
    const QPersistentModelIndex target(index);
    const strListFileInfo info = row(index.row());
    if (info.kind != File)
        return -1;
    QString text = question.current();
    if (!text.isNull())
        text = text.arg(info.name);
    if (!MessageBox::message(comCon::BaseWindows, text, comCon::SysData.language))
        return -1;
    // The list may have changed while the question was up.
    if (!target.isValid() || row(target.row()).path != info.path)
        return -1;
    // Never a file off the disk, whatever the folder on the way became.
    if (!comCon::onUsbDisk(info.path) || !QFile::remove(info.path)) {
        qCWarning(lcMedia) << "UsbBrowser: cannot delete" << info.path;
        MediaTexts::notify(kDeleteFailed);
        return -1;
    }
    comCon::syncFileSystems();
    const int removedRow = target.row();
    m_model->removeRow(removedRow);
    if (removed)
        *removed = info;
    return removedRow;
}
