// The effect returns' operations: mode changes, the effect library's user
// entries and the import of an effect export from the USB disk. While this
// console follows a sync master, the operations that carry an origin are the
// master's to carry out: they go to it as requests and change nothing here.

#include "app/mainwindow.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "app/mainwindow_requests.h"
#include "core/comcon_codes.h"
#include "core/comcon_fx_modes.h"
#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "storage/comcon_storage.h"
#include "storage/effect_presets.h"

#include <QFileInfo>

namespace {

constexpr int kFirstReturn = 19;
constexpr int kLastReturn = 20;
constexpr int kFirstLibraryEntry = 1;
constexpr int kFirstUserEntry = 21;
constexpr int kLastLibraryEntry = 40;
constexpr int kModesPerReturn = 5;

constexpr int kPresetNoticeMs = 2000;
constexpr int kImportErrorMs = 3000;
constexpr int kImportDoneMs = 1000;

const MainWindowNotices::Texts kDone{"Done!", "完成!", "完成!"};
const MainWindowNotices::Texts kSaveError{"save error!", "保存出错!", "保存出錯!"};
const MainWindowNotices::Texts kLoadError{"Load error!", "加载出错!", "加載出錯!"};
const MainWindowNotices::Texts kDataError{"Data error!", "数据出错!", "數據出錯!"};
const MainWindowNotices::Texts kImportDone{"Done", "完成", "完成"};
const MainWindowNotices::Texts kImportQuestion{"Do you want to import the \"%1\" file data to the Fx%2?",
                                  "是否导入\"%1\"文件数据到效果%2?", "是否導入\"%1\"文件數據到效果%2?"};

// Second byte of a forwarded effect request: a library entry or a mode.
enum FxRequest { FX_REQUEST_LIBRARY = 1, FX_REQUEST_MODE = 2 };
// Third byte of a library request.
enum LibraryAction { LIBRARY_SAVE = 0, LIBRARY_LOAD = 1 };

// The ChannelIndex of an effect return, or -1 for any other channel.
int effectReturnIndex(unionCH ch)
{
    const int index = comCon::checkedChannelIndex(ch);
    return index >= kFirstReturn && index <= kLastReturn ? index : -1;
}

unsigned char& modeByte(int returnIndex, int block)
{
    return comCon::CurrentMode[(returnIndex - kFirstReturn) * kModesPerReturn + block];
}

QByteArray effectRequest(int request, unionCH ch, int what, int value)
{
    QByteArray payload;
    for (int byte : {comCon::ControlToData(CTL_FX_DATA), request, int(ch.type), int(ch.num), what, value})
        payload.append(char(byte));
    return payload;
}

} // namespace

// True when the request is the sync master's to carry out: sent there when a
// master is known and the request did not come from it, dropped otherwise.
static bool leftToSyncMaster(MainWindow& window, const SendType& origin, const QByteArray& request)
{
    if (!comCon::isBackups)
        return false;
    const SendType master = comCon::syncObj();
    if (origin != master && !master.name.isEmpty())
        emit window.sigWrite(master, syncPartnerRequest(request));
    return true;
}

void MainWindow::onFxMode(SendType send, TypeNumCH CH, int mode)
{
    const int block = mode;
    const int index = effectReturnIndex(CH);
    // The mode byte is read only for an effect return's own five blocks.
    if (index < 0 || block < FX_WAH || block > FX_MOD)
        return;
    if (leftToSyncMaster(*this, send, effectRequest(FX_REQUEST_MODE, CH, block, modeByte(index, block))))
        return;
    comCon::FxPreData(&comCon::record(index).eff, block, modeByte(index, block));
    sendSignal_sendType(send, CTL_FX_MODE, CH.type, CH.num, block);
}

void MainWindow::onFxUserModeSave(SendType send, TypeNumCH CH, int num)
{
    const int index = effectReturnIndex(CH);
    // Only the user entries take a save; the factory presets stay as shipped,
    // whoever asks.
    if (index < 0 || num < kFirstUserEntry || num > kLastLibraryEntry) {
        qCDebug(lcApp) << "MainWindow::onFxUserModeSave: refused" << send.name << CH.type << CH.num << num;
        MainWindowNotices::notify(kSaveError, kPresetNoticeMs);
        return;
    }
    if (leftToSyncMaster(*this, send, effectRequest(FX_REQUEST_LIBRARY, CH, LIBRARY_SAVE, num)))
        return;
    const bool failed = comCon::SaveFxUserMode(index, num);
    MainWindowNotices::notify(failed ? kSaveError : kDone, kPresetNoticeMs);
}

void MainWindow::onFxUserModeLoad(SendType send, TypeNumCH CH, int mode)
{
    const int entry = mode;
    const int index = effectReturnIndex(CH);
    if (index < 0 || entry < kFirstLibraryEntry || entry > kLastLibraryEntry) {
        qCDebug(lcApp) << "MainWindow::onFxUserModeLoad: refused" << send.name << CH.type << CH.num << entry;
        return;
    }
    if (leftToSyncMaster(*this, send, effectRequest(FX_REQUEST_LIBRARY, CH, LIBRARY_LOAD, entry)))
        return;
    if (comCon::openFxUserFile(index, entry) != 0) {
        MainWindowNotices::notify(kLoadError, kPresetNoticeMs);
        return;
    }
    sendSignal(CTL_FX_USER_MODE, CH.type, CH.num, entry);
    sendSignal(CTL_FX_UPDATE, CH.type, CH.num, -1);
    MainWindowNotices::notify(kDone, kPresetNoticeMs);
}

void MainWindow::onLoadFxUser(QString path, int CH)
{
    comCon::INITEND = false;
    const QString question = kImportQuestion.current().arg(QFileInfo(path).fileName(), QString::number(CH - 18));
    const bool yes = MainWindowNotices::ask(question);
    comCon::INITEND = true;
    if (!yes || CH < kFirstReturn || CH > kLastReturn)
        return;
    QByteArray content = comCon::FileRead(path);
    if (content.isEmpty()) {
        MainWindowNotices::notify(kDataError, kImportErrorMs);
        return;
    }
    onFxDataUpdate(content, CH);
}

void MainWindow::onFxDataUpdate(QByteArray& strd, int CH)
{
    if (CH < kFirstReturn || CH > kLastReturn)
        return;
    const unionCH fxReturn = ChDataToMsgData(CH);
    switch (comCon::applyFxExport(CH, strd)) {
    case comCon::FxExportResult::NoEffectBlock: return;
    case comCon::FxExportResult::Refused: MainWindowNotices::notify(kDataError, kImportErrorMs); return;
    case comCon::FxExportResult::EffectOnly: sendSignal(CTL_FX_DATA, fxReturn.type, fxReturn.num, 0); return;
    case comCon::FxExportResult::EffectAndEq:
        sendSignal(CTL_FX_DATA, fxReturn.type, fxReturn.num, 0);
        sendSignal(CTL_FX_UPDATE, fxReturn.type, fxReturn.num, -1);
        MainWindowNotices::notify(kImportDone, kImportDoneMs);
        return;
    }
}
