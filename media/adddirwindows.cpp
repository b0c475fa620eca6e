/*
 * Backs the scan-folder chooser with three pieces of state: a checkable list model, a working set
 * of checked paths, and a committed set. The working set is checkedDirs, kept in step with the
 * check boxes through itemChanged; the committed set is dirList, which only OK overwrites and
 * reports. PathInit on the folder already scanned resets the boxes from dirList, so ticks made
 * before a veil tap are dropped; a different folder restarts the choice from recordFolder(). The
 * Add button asks the soft keyboard for a name, makes that folder at the USB top and ticks it at
 * once. comCon::INITEND is lowered on open and raised again on OK or on a veil tap.
 */
#include "media/adddirwindows.h"

#include "ui_adddirwindows.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/platform.h"
#include "media/media_texts.h"
#include "media/usbbrowser.h"
#include "media/media_log.h"
#include "storage/comcon_storage.h"
#include "storage/scene_export.h"
#include "widgets/listviewcheckeddelegate.h"
#include "widgets/pagecaptions.h"
#include "widgets/virtualkeyboardqml.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>

namespace {

// How long, in milliseconds, the "already exists" prompt stays while the keyboard waits to reopen.
constexpr int kTakenMs = 2000;

const LanguageText kKeyboardTitle{" New folder", " 新建文件夹", " 新建文件夾"};
const LanguageText kTaken{"Folder already exists !", "文件夹已存在  !", "文件夾已存在  !"};
const LanguageText kNotCreated{"Creation failed !", "创建失败 !", "創建失敗 !"};

// The check state is set before the item joins a model, so building a row never reaches
// onItemChanged.
QStandardItem* folderRow(const QString& path, bool checked)
{
    auto* item = new QStandardItem(path);
    item->setData(checked, Qt::CheckStateRole);
    return item;
}

} // namespace

AddDirWindows::AddDirWindows(QWidget* parent)
    : QWidget(parent), ui(new Ui::AddDirWindows), dirModel(new QStandardItemModel(this))
{
    ui->setupUi(this);
    ui->listView->setModel(dirModel);
    ui->listView->setItemDelegate(new ListViewCheckedDelegate(this));
    // Editing stays off because a row's text is the path that checkedDirs and dirList are matched
    // against.
    ui->listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(dirModel, &QStandardItemModel::itemChanged, this, &AddDirWindows::onItemChanged);
}

AddDirWindows::~AddDirWindows()
{
    delete ui;
}

QString AddDirWindows::recordFolder()
{
    return Platform::path(QStringLiteral("/udisk/Record"));
}

// Emptying scanPath makes the next PathInit rebuild even when it is given the same folder again.
void AddDirWindows::clear()
{
    scanPath.clear();
    dirModel->clear();
    dirList = QStringList{recordFolder()};
}

// Adds only to the committed list and makes no row; a later PathInit on a new folder replaces
// dirList.
void AddDirWindows::addPath(const QString& path)
{
    if (!dirList.contains(path))
        dirList << path;
}

void AddDirWindows::setText()
{
    const QVector<PageCaption> captions{
        {ui->toolButton_OK, QStringLiteral("OK"), QStringLiteral("确认"), QStringLiteral("確認")},
        {ui->toolButton_add, QStringLiteral("Add Folder"), QStringLiteral("添加文件夹"), QStringLiteral("添加文件夾")},
        {ui->label_Description, QStringLiteral("The folder you checked will be scanned"),
         QStringLiteral("将扫描您勾选的文件夹"), QStringLiteral("將掃描您勾選的文件夾")},
    };
    PageCaptions::write(captions, comCon::SysData.language);
}

void AddDirWindows::PathInit(const QString& path)
{
    // A missing folder leaves everything as it was, INITEND included.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    comCon::INITEND = false;
    setText();
    if (path == scanPath) {
        // The committed choice comes back into the boxes.
        checkedDirs = dirList;
        // Each setData fires itemChanged, so onItemChanged adds or removes each row's path;
        // checkedDirs ends equal to dirList.
        for (int row = 0; row < dirModel->rowCount(); ++row) {
            QStandardItem* item = dirModel->item(row);
            item->setData(checkedDirs.contains(item->text()), Qt::CheckStateRole);
        }
        ui->listView->scrollToTop();
        return;
    }
    dirList = QStringList{recordFolder()};
    checkedDirs = dirList;
    scanPath = path;
    // A link is no folder of the disk: it may lead onto the console's own storage.
    const QFileInfoList folders = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                           QDir::Name | QDir::IgnoreCase);
    // Rows are appended after any already in the model, and a row starts ticked only when its
    // absolute path is in dirList, which here holds just recordFolder().
    for (const QFileInfo& folder : folders) {
        const QString absolute = folder.absoluteFilePath();
        dirModel->appendRow(folderRow(absolute, dirList.contains(absolute)));
    }
}

// Paths are keyed by the row's text; ticking twice adds no duplicate, and unticking a path that is
// not held does nothing.
void AddDirWindows::onItemChanged(QStandardItem* item)
{
    const QString path = item->text();
    if (item->data(Qt::CheckStateRole).toBool()) {
        if (!checkedDirs.contains(path))
            checkedDirs << path;
    } else {
        checkedDirs.removeOne(path);
    }
}

void AddDirWindows::on_toolButton_OK_clicked()
{
    hide();
    // Only here does the working choice become the committed one, so closing by a veil tap loses
    // it.
    dirList = checkedDirs;
    emit sigDirListChanged(dirList);
    comCon::INITEND = true;
}

void AddDirWindows::on_toolButton_add_clicked()
{
    // The keyboard marks a confirmed entry with this prefix; a reply without it counts as a
    // cancel.
    const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
    const QString top = UsbBrowser::top();
    QString initial;
    for (;;) {
        const QString typed = VirtualKeyboardQml::SoftKeyboard(kKeyboardTitle.current(), initial, false, 0);
        if (typed == initial || !typed.startsWith(marker))
            return;
        const QString name = typed.mid(marker.size());
        // Only a folder directly at the disk's top: a name that would lead
        // elsewhere is refused. An empty one names the top itself, which is
        // there.
        const QString path = name.isEmpty() ? top : comCon::exportFilePath(top, name, QString());
        if (path.isEmpty()) {
            qCWarning(lcMedia) << "AddDirWindows: folder name refused" << name;
            MediaTexts::notify(kNotCreated);
            return;
        }
        const QFileInfo existing(path);
        // A dangling link counts as taken as well; the keyboard reopens with the same name so it
        // can be edited.
        if (existing.exists() || existing.isSymLink()) {
            MediaTexts::notify(kTaken, kTakenMs, true);
            initial = name;
            continue;
        }
        if (!QDir().mkdir(path)) {
            qCWarning(lcMedia) << "AddDirWindows: cannot make" << path;
            MediaTexts::notify(kNotCreated);
            return;
        }
        comCon::syncFileSystems();
        // appendRow does not emit itemChanged, so the new path is added to checkedDirs by hand
        // below.
        dirModel->appendRow(folderRow(path, true));
        ui->listView->setCurrentRow(dirModel->rowCount() - 1);
        if (!checkedDirs.contains(path))
            checkedDirs << path;
        return;
    }
}

// Non-mouse events go to QWidget. Mouse gestures are always consumed, so touches never reach
// widgets behind the overlay.
bool AddDirWindows::event(QEvent* event)
{
    if (!VeilTap::isMouseGesture(event))
        return QWidget::event(event);
    if (tapOutside.isTapOnVeil(this, event)) {
        comCon::INITEND = true;
        hide();
    }
    return true;
}

void AddDirWindows::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
