/*
 * Runs the scenes page's user-mode side: tiles for the user modes, each an item with number, name
 * and lamp roles for the item delegate, plus the form's captions, rename and the save and recall
 * buttons. The page only asks and then emits; saving and recalling are done by whoever takes
 * sigSaveUserMode and sigLoadUser. Tile n sits at row n-1 because CreateTableData appends them in
 * order, and `marked` holds the lit tile's number or -1. Save and Load go to the tile flows or to
 * USB export and import, depending on sourceModes, and do nothing until comCon::INITEND is set.
 */
#include "media/sceneswindows.h"

#include "ui_sceneswindows.h"

#include "core/comcon_codes.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/ports.h"
#include "media/media_texts.h"
#include "media/usbbrowser.h"
#include "media/media_log.h"
#include "storage/comcon_storage.h"
#include "storage/system_files.h"
#include "widgets/loadsaveselectview.h"
#include "widgets/messagebox.h"
#include "widgets/pagecaptions.h"
#include "widgets/qprogressindicator.h"
#include "widgets/usermodel_itemdelegate.h"
#include "widgets/virtualkeyboardqml.h"

#include <QButtonGroup>
#include <QStandardItemModel>

namespace {

// Roles of a tile.
constexpr int kNumberRole = Qt::UserRole;
// Read as the rename keyboard's initial text and shown by the delegate.
constexpr int kNameRole = Qt::UserRole + 1;
// itemBackground keeps this true on at most one tile.
constexpr int kLampRole = Qt::UserRole + 2;

const LanguageText kTitle{"  Scene setting", "  场景设置", "  場景設置"};
// Filled with comCon::LoadMode by onLoadItem.
const LanguageText kNumberedTitle{"  Scene setting [%1]", "  场景设置 [%1]", "  場景設置 [%1]"};
const LanguageText kSaveQuestion{"Do you want to save to Mode-%1?", "是否要保存到模式-%1？", "是否要保存到模式-%1？"};
const LanguageText kNothingChosen{"Please select the loading source !", "请选择加载源 !", "請選擇加載源 !"};
const LanguageText kRenameTitle{" Change mode name", " 更改模式名字", " 更改模式名稱"};
const LanguageText kRenameFailed{"Rename failed !", "重命名失败 !", "重命名失敗 !"};

} // namespace

ScenesWindows::ScenesWindows(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::ScenesWindows),
      modes(new QStandardItemModel(this)),
      modeDelegate(new UserModel_ItemDelegate(this)),
      fxGroup(new QButtonGroup(this))
{
    // setupUi must run first, since everything below uses ui's widgets.
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(true);

    ui->tableView->setModel(modes);
    ui->tableView->setItemDelegate(modeDelegate);
    ui->tableView->setSpacing(11);
    ui->tableView->setViewMode(QListView::IconMode);
    ui->tableView->setFlow(QListView::LeftToRight);
    ui->tableView->setResizeMode(QListView::Adjust);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setMovement(QListView::Static);
    ui->tableView->setDragEnabled(false);
    // With editing off, a double click reaches on_tableView_doubleClicked, which renames through
    // the keyboard.
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Matches sourceModes starting true.
    ui->stackedWidget->setCurrentWidget(ui->page_table);

    // The effect boxes are never shown; they only keep the effect choice.
    const QList<QAbstractButton*> boxes{ui->checkBox_FX1, ui->checkBox_FX2, ui->checkBox_FX3, ui->checkBox_FX4};
    // Ids 0 to 3 become effectChoice through allButtonPointSlot.
    for (int id = 0; id < boxes.size(); ++id)
        fxGroup->addButton(boxes.at(id), id);
    // Matches effectChoice starting at 0.
    ui->checkBox_FX1->setChecked(true);
    connect(fxGroup, &QButtonGroup::idClicked, this, &ScenesWindows::allButtonPointSlot);
    ui->widget_FX->hide();
    ui->checkBox_AutoData->hide();

    // The disk list shows folders and only files ending in .dr or .fx; its delete and up requests
    // come back to this page.
    browser = new UsbBrowser(ui->listView, ui->label_CurrentPath, ui->widget_Path_Info,
                             {QStringLiteral("*.dr"), QStringLiteral("*.fx")},
                             QStringLiteral(":/new/prefix1/image/IFile.png"), this);
    connect(browser, &UsbBrowser::deleteRequested, this, &ScenesWindows::onDeleteIndex);
    connect(browser, &UsbBrowser::upRequested, this, &ScenesWindows::JumpPreDir);
    connect(ui->listView, &DListView::sigCurrentIndexChange, this, &ScenesWindows::onCurrentIndexChange);

    busy = new QProgressIndicator(this);
    // Placed from the form's size right after setupUi: a page 800 by 480 puts its corner at (300,
    // 90).
    busy->setGeometry(width() / 2 - 100, height() / 2 - 150, 100, 100);
    busy->setColor(QColor(0, 85, 255));
    busy->hide();

    selectView = new LoadSaveSelectView(this);
    // The selector covers the whole page as sized at construction.
    selectView->setGeometry(rect());
    selectView->hide();
    connect(selectView, &LoadSaveSelectView::sigViewSelct, this, &ScenesWindows::onViewSelct);
    connect(selectView, &LoadSaveSelectView::sigViewSelctFx, this, &ScenesWindows::onViewSelctFx);

    SetText();
    setSourceIcon();
}

ScenesWindows::~ScenesWindows()
{
    // Only ui is deleted here; the model, delegate, group, browser, indicator and selector have
    // this page as parent.
    delete ui;
}

void ScenesWindows::CreateTableData()
{
    // Creates the tiles in order on the first call; later calls only rename them, so the lamp
    // stays.
    for (int n = 1; n <= comCon::USER_MODES; ++n)
        UpdateUserModelName(n, comCon::sceneName(n));
}

void ScenesWindows::UpdateUserModelName(int num, const QString& name)
{
    // An existing tile gets only its new name.
    if (QStandardItem* item = modes->item(num - 1)) {
        item->setData(name, kNameRole);
        return;
    }
    auto* item = new QStandardItem;
    item->setData(false, kLampRole);
    item->setData(num, kNumberRole);
    item->setData(name, kNameRole);
    // appendRow puts the tile at the current row count, which equals num-1 only when every lower
    // tile exists.
    modes->appendRow(item);
}

void ScenesWindows::init()
{
    show_LOADSAVE();
}

void ScenesWindows::show_LOADSAVE()
{
    SetText();
    // A save or a recall always needs a fresh tap on a tile.
    ui->tableView->clearSelection();
    // With no current index, saveMode does nothing and loadMode asks for a choice until a tile is
    // tapped.
    ui->tableView->setCurrentIndex(QModelIndex());
    onLoadItem(comCon::LoadMode);
    // Keeps the current face but refreshes its icon, page and captions.
    setSource(sourceModes);
}

void ScenesWindows::onHandleUI(int CTL, int, int)
{
    if (CTL == CTL_SELECT_CH || CTL == CTL_ALL_UPDATE)
        show_LOADSAVE();
}

void ScenesWindows::onLoadItem(int num)
{
    // The title always shows comCon::LoadMode, whatever num is.
    itemBackground(marked, num);
    const QString title = kNumberedTitle.current();
    if (!title.isNull())
        ui->label_title->setText(title.arg(comCon::LoadMode));
}

void ScenesWindows::itemBackground(int oldnum, int newnum)
{
    // Numbers below 1 clear no lamp.
    if (QStandardItem* old = oldnum >= 1 ? modes->item(oldnum - 1) : nullptr)
        old->setData(false, kLampRole);
    // With -1, the old lamp goes out but marked keeps its value.
    if (newnum == -1)
        return;
    // A number above comCon::USER_MODES, or one whose tile is missing, lights nothing.
    QStandardItem* lit = newnum >= 1 && newnum <= comCon::USER_MODES ? modes->item(newnum - 1) : nullptr;
    if (!lit) {
        // No tile has that number: none carries the lamp.
        marked = -1;
        return;
    }
    lit->setData(true, kLampRole);
    marked = newnum;
}

void ScenesWindows::SetText()
{
    const int language = comCon::SysData.language;
    const QVector<PageCaption> captions{
        {ui->label_title, QString::fromUtf8(kTitle.english), QString::fromUtf8(kTitle.simplified),
         QString::fromUtf8(kTitle.traditional)},
        {ui->checkBox_FX1, QStringLiteral("FX1"), QStringLiteral("效果1"), QStringLiteral("效果1")},
        {ui->checkBox_FX2, QStringLiteral("FX2"), QStringLiteral("效果2"), QStringLiteral("效果2")},
        {ui->checkBox_FX3, QStringLiteral("FX3"), QStringLiteral("效果3"), QStringLiteral("效果3")},
        {ui->checkBox_FX4, QStringLiteral("FX4"), QStringLiteral("效果4"), QStringLiteral("效果4")},
    };
    PageCaptions::write(captions, language);
    // Runs last so the buttons get the face-dependent captions.
    setActionCaptions();
}

void ScenesWindows::setActionCaptions()
{
    // The captions follow the shown page, which setSource switches together with sourceModes.
    const bool usb = ui->stackedWidget->currentWidget() == ui->page_tree;
    const QVector<PageCaption> captions{
        usb ? PageCaption{ui->SaveMode, QStringLiteral("ExportData"), QStringLiteral("导出数据"),
                          QStringLiteral("導出數據")}
            : PageCaption{ui->SaveMode, QStringLiteral("SaveMode"), QStringLiteral("保存模式"),
                          QStringLiteral("保存模式")},
        usb ? PageCaption{ui->LoadMode, QStringLiteral("ImportData"), QStringLiteral("导入数据"),
                          QStringLiteral("導入數據")}
            : PageCaption{ui->LoadMode, QStringLiteral("LoadMode"), QStringLiteral("加载模式"),
                          QStringLiteral("加載模式")},
    };
    PageCaptions::write(captions, comCon::SysData.language);
}

void ScenesWindows::on_SaveMode_clicked()
{
    // Until comCon::INITEND is set, both buttons do nothing.
    if (!comCon::INITEND)
        return;
    if (sourceModes)
        saveMode();
    else
        exportData();
}

void ScenesWindows::on_LoadMode_clicked()
{
    if (!comCon::INITEND)
        return;
    if (sourceModes)
        loadMode();
    else
        importData();
}

void ScenesWindows::saveMode()
{
    const QModelIndex current = ui->tableView->currentIndex();
    // Without a chosen tile, a save is silently dropped, while a recall shows a notice.
    if (!current.isValid())
        return;
    const int mode = current.data(kNumberRole).toInt();
    qCDebug(lcMedia) << "ScenesWindows: save to" << mode;
    // The save is emitted only when the question is answered yes.
    if (MessageBox::message(comCon::BaseWindows, kSaveQuestion.current().arg(mode), comCon::SysData.language))
        emit sigSaveUserMode(SendType(CorePort::FromTouch), mode);
}

void ScenesWindows::loadMode()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        MediaTexts::notify(kNothingChosen);
        return;
    }
    qCDebug(lcMedia) << "ScenesWindows: recall" << current.data(kNumberRole).toInt();
    emit sigLoadUser(current.data(kNumberRole).toInt());
}

void ScenesWindows::on_tableView_doubleClicked(const QModelIndex& index)
{
    if (index.isValid())
        onListViewLPress(index.data(kNumberRole).toInt());
}

void ScenesWindows::onListViewLPress(int ID)
{
    // ID is 1-based, so tile ID sits at row ID-1; 0 and missing rows are ignored.
    QStandardItem* item = ID >= 1 ? modes->item(ID - 1) : nullptr;
    if (!item)
        return;
    const QString shown = item->data(kNameRole).toString();
    // A confirmed entry comes back prefixed with kOkMarker; the rest is the typed name.
    const QString result = VirtualKeyboardQml::SoftKeyboard(kRenameTitle.current(), shown, false, 0);
    const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
    // A cancelled entry gives back the initial text, which a stored name
    // could make look like a confirmed one.
    if (result == shown || !result.startsWith(marker))
        return;
    // The name that comes back after a restart is the name shown now.
    const QString name = comCon::boundedSceneName(result.mid(marker.size()));
    // A true result from FileWrite is treated as failure, as is a mode without a folder. In both
    // cases the shown and stored names stay as they were.
    const QString folder = comCon::GetUsePath(ID);
    if (folder.isEmpty() || comCon::FileWrite(folder + comCon::SCENE_NAME_FILE, name)) {
        qCWarning(lcMedia) << "ScenesWindows: cannot store the name of mode" << ID;
        MediaTexts::notify(kRenameFailed);
        return;
    }
    // Memory and the tile change only after the file is written.
    comCon::setSceneName(ID, name);
    item->setData(name, kNameRole);
}

void ScenesWindows::allButtonPointSlot(int id)
{
    effectChoice = id;
    // An id without a button still sets effectChoice but checks no box.
    if (QAbstractButton* box = fxGroup->button(id))
        box->setChecked(true);
}

void ScenesWindows::on_checkBox_AutoData_clicked(bool)
{
}

void ScenesWindows::onCurrentIndexChange(const QModelIndex&)
{
}

void ScenesWindows::ShowLoad()
{
    // Guarded so repeated calls neither restack nor restart the spinner.
    if (busy->isAnimated())
        return;
    busy->raise();
    busy->show();
    busy->startAnimation();
}

void ScenesWindows::HideLoad()
{
    // Stops only a running indicator, so unmatched calls do nothing.
    if (!busy->isAnimated())
        return;
    busy->hide();
    busy->stopAnimation();
}

bool ScenesWindows::isLoading() const
{
    return busy->isAnimated();
}

void ScenesWindows::close()
{
    // Hides the page without a close event; listeners of sigHide learn of it.
    hide();
    emit sigHide();
}

bool ScenesWindows::event(QEvent* event)
{
    // A tap where the page has no child widget closes it; the form covers
    // the whole page, so that is rare. A drag is taken here.
    if (tapOutside.isTapOnVeil(this, event)) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseMove)
        return true;
    return QWidget::event(event);
}
