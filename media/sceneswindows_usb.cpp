// The scenes page's USB face: the source switch, the disk's folders with the
// scene and effect exports in them, export of the whole state or of one
// effect unit into a file named on the keyboard, import and delete.
//
// The target selector closes the front panel's input when it opens; from a
// choice on, every way out of a flow opens it again (an import hands that to
// the main window, whose question ends the flow).

#include "media/sceneswindows.h"

#include "ui_sceneswindows.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "media/media_texts.h"
#include "media/usbbrowser.h"
#include "media/media_log.h"
#include "storage/comcon_storage.h"
#include "storage/effect_presets.h"
#include "storage/scene_export.h"
#include "storage/usb_disk.h"
#include "widgets/loadsaveselectview.h"
#include "widgets/messagebox.h"
#include "widgets/virtualkeyboardqml.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace {

constexpr int kFirstEffectReturn = 19;
constexpr int kEffectUnits = 2;

const LanguageText kAll{"All", "总数据", "總數據"};
const LanguageText kFx1{"Fx1", "效果1", "效果1"};
const LanguageText kFx2{"Fx2", "效果2", "效果2"};
const LanguageText kFileNameTitle{"Please enter the file name", "请输入文件名", "請輸入文件名"};
const LanguageText kReplaceQuestion{"\"%1\" file already exists, do you want to replace it?", "\"%1\"文件已存在，是否要替换掉",
                                 "\"%1\"文件已存在, 是否要替換掉"};
const LanguageText kDataQuestion{"Do you want to export the data to a %1 file?", "是否要将数据导出到\"%1\"文件？",
                              "是否要將數據導出到\"%1\"文件？"};
const LanguageText kEffectQuestion{"Do you want to export the FX%1 to %2 file?", "是否要将效果通道%1导出到\"%2\"文件？",
                                "是否要將效果通道%1導出到\"%2\"文件？"};
const LanguageText kExportFailed{"Export exception !", "导出异常 !", "導出異常 !"};
const LanguageText kExported{"Export successfully !", "导出成功 !", "導出成功 !"};
const LanguageText kUsbNothingChosen{"Please select the loading source !", "请选择加载源 !", "請選擇加載源 !"};
const LanguageText kUsbDeleteQuestion{"Really want to delete <%1> ?", "确实要删除 <%1> ?", "確認要刪除 <%1> ?"};

const char* const kSourceIcons[2][2] = {
    // the USB face, the user modes; each without and with a disk
    {":/new/prefix1/image/Udisk.png", ":/new/prefix1/image/Udisk_ON.png"},
    {":/new/prefix1/image/Disk.png", ":/new/prefix1/image/Disk_ON.png"},
};

bool ask(const QString& question)
{
    return MessageBox::message(comCon::BaseWindows, question, comCon::SysData.language);
}

// The list may still show a disk that has gone: the mount table tells.
bool diskMounted()
{
    if (!comCon::usbDiskMounts().isEmpty())
        return true;
    MediaTexts::notify(MediaTexts::kInsertDisk);
    return false;
}

} // namespace

QStandardItemModel* ScenesWindows::listModel() const
{
    return browser->model();
}

QString ScenesWindows::currentFolder() const
{
    return browser->currentPath();
}

QStringList ScenesWindows::disks() const
{
    return browser->mounts();
}

void ScenesWindows::setSourceIcon()
{
    const bool mounted = comCon::UDiskMount == 1;
    ui->pushButton_Source->setIcon(QIcon(QString::fromLatin1(kSourceIcons[sourceModes ? 1 : 0][mounted ? 1 : 0])));
}

void ScenesWindows::setSource(bool modesShown)
{
    sourceModes = modesShown;
    setSourceIcon();
    ui->stackedWidget->setCurrentWidget(sourceModes ? ui->page_table : ui->page_tree);
    ui->widget_FX->hide();
    setActionCaptions();
}

void ScenesWindows::on_pushButton_Source_clicked()
{
    if (sourceModes && comCon::UDiskMount < 0) {
        MediaTexts::notify(MediaTexts::kInsertDisk);
        return;
    }
    // The disk shows the list as it was last built.
    setSource(!sourceModes);
}

void ScenesWindows::Hotplug(int flag)
{
    if (flag == 3) {
        ShowLoad();
        if (!browser->readMounts()) {
            HideLoad();
            return;
        }
        browser->showTop();
        HideLoad();
        setSource(true);
        return;
    }
    if (flag == -1 && !sourceModes)
        sourceModes = true;
    setSource(sourceModes);
}

void ScenesWindows::listViewDirInit(const QString& path)
{
    browser->listFolder(path);
}

void ScenesWindows::initRootListView()
{
    browser->listMounts();
}

QString ScenesWindows::prePathStringHandle(const QString& path)
{
    return UsbBrowser::parentOf(path);
}

int ScenesWindows::findFileRow(const QString& path) const
{
    return browser->findFileRow(path);
}

void ScenesWindows::JumpPreDir()
{
    ShowLoad();
    const UsbBrowser::Place target = browser->upTarget();
    if (!target.isNull())
        browser->show(target);
    HideLoad();
}

void ScenesWindows::on_listView_doubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const strListFileInfo info = browser->row(index.row());
    if (info.kind != UsbBrowser::Folder)
        return;
    ShowLoad();
    browser->showFolder(info.path);
    HideLoad();
}

void ScenesWindows::exportData()
{
    if (browser->mounts().isEmpty() || !QFileInfo(browser->currentPath()).isDir() || browser->disksListed())
        return;
    if (!diskMounted())
        return;
    selectView->initShow(kAll.current(), kFx1.current(), kFx2.current());
}

void ScenesWindows::onViewSelct(int num)
{
    exportChosen(num);
    comCon::INITEND = true;
}

void ScenesWindows::exportChosen(int num)
{
    // A disk event may have listed the partitions while the selector was up.
    const QString folder = browser->currentPath();
    if (browser->disksListed() || !QFileInfo(folder).isDir())
        return;
    // 0 the whole state, 1 and 2 an effect unit.
    if (num < 0 || num > kEffectUnits)
        return;
    const bool scene = num == 0;
    const int unit = num - 1;

    const QString typed = VirtualKeyboardQml::SoftKeyboard(kFileNameTitle.current(), QString(), false, 0);
    const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
    if (!typed.startsWith(marker))
        return;
    exportName = typed.mid(marker.size());
    if (exportName.isEmpty())
        return;
    const QString extension = QLatin1String(scene ? ".dr" : ".fx");
    // Only a file in the shown folder: a name that would leave it is refused.
    const QString target = comCon::exportFilePath(folder, exportName, extension);
    if (target.isEmpty()) {
        qCWarning(lcMedia) << "ScenesWindows: export name refused" << exportName;
        MediaTexts::notify(kExportFailed);
        return;
    }
    const QFileInfo existing(target);
    const bool existed = existing.exists() || existing.isSymLink();
    if (existed && !ask(kReplaceQuestion.current().arg(exportName)))
        return;
    const QString question = scene ? kDataQuestion.current().arg(exportName)
                                   : kEffectQuestion.current().arg(QString::number(unit + 1), exportName);
    if (!ask(question))
        return;

    // The disk may have gone while the operator typed and answered; the
    // writer refuses a target that is not really on it.
    if (!diskMounted())
        return;
    const bool failed = scene ? comCon::ExportFileWrite(target, comCon::SaveUserModeDataUdisk())
                              : comCon::ExportFileWrite(target, comCon::Save_FxData(kFirstEffectReturn + unit));
    if (failed) {
        qCWarning(lcMedia) << "ScenesWindows: export failed" << target;
        MediaTexts::notify(kExportFailed);
        return;
    }
    MediaTexts::notify(kExported);
    // The file's row belongs only to its own folder's list, which a disk
    // event may have replaced while the questions were up.
    if (!browser->showsFolder(folder))
        return;
    int row = browser->findFileRow(target);
    if (row < 0) {
        browser->appendRow(browser->fileRow(target, exportName + extension));
        row = browser->model()->rowCount() - 1;
    }
    ui->listView->setCurrentRow(row);
}

void ScenesWindows::importData()
{
    const QModelIndex current = ui->listView->currentIndex();
    const strListFileInfo info = current.isValid() ? browser->row(current.row()) : strListFileInfo();
    // A file that is not really on the disk (a folder on the way became a
    // link) is no source either.
    if (!current.isValid() || info.kind != UsbBrowser::File || !comCon::onUsbDisk(info.path)) {
        MediaTexts::notify(kUsbNothingChosen);
        return;
    }
    // The file's own suffix tells an effect export from a scene export,
    // whatever its folders are called.
    if (QFileInfo(info.path).suffix().compare(QLatin1String("fx"), Qt::CaseInsensitive) == 0) {
        pendingFxImport = info.path;
        selectView->initFxShow(kFx1.current(), kFx2.current());
        return;
    }
    emit sigLoadUser(info.path, info.name);
}

void ScenesWindows::onViewSelctFx(int num)
{
    if (num < 0 || num >= kEffectUnits || !QFileInfo(pendingFxImport).isFile() || !comCon::onUsbDisk(pendingFxImport)) {
        qCDebug(lcMedia) << "ScenesWindows: effect import dropped" << pendingFxImport << num;
        comCon::INITEND = true;
        return;
    }
    // The main window's question ends the flow and opens the input again.
    emit sigLoadFxUser(pendingFxImport, kFirstEffectReturn + num);
}

void ScenesWindows::onDeleteIndex(const QModelIndex& index)
{
    deleteIndex(index);
}

void ScenesWindows::deleteIndex(const QModelIndex& index)
{
    browser->deleteFile(index, kUsbDeleteQuestion);
}
