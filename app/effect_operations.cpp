/*
 * Carries out the effect returns' operations: mode changes, saving and loading library entries,
 * and importing an effect export. Each slot that carries an origin first asks leftToSyncMaster,
 * which on a backup console forwards the request as a six-byte effect-data frame and ends the
 * slot, so nothing changes here. Otherwise the change is made through comCon on the return's
 * record, announced, and shown as a timed notice. An import runs onLoadFxUser, which asks and
 * reads the file, and then onFxDataUpdate, which applies the content and announces according to
 * the result.
 */
#include "app/effect_operations.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_codes.h"
#include "core/comcon_fx_modes.h"
#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "storage/comcon_storage.h"
#include "storage/effect_presets.h"

#include <QFileInfo>

namespace {

// These are the ChannelIndex values of the two effect returns. Subtracting kFirstReturn gives 0 or
// 1, the return's slot in the mode table.
constexpr int kFirstReturn = 19;
constexpr int kLastReturn = 20;
// Library entries run 1-40, and only 21-40 are user entries that a save may overwrite.
constexpr int kFirstLibraryEntry = 1;
constexpr int kFirstUserEntry = 21;
constexpr int kLastLibraryEntry = 40;

constexpr int kPresetNoticeMs = 2000;
constexpr int kImportErrorMs = 3000;
constexpr int kImportDoneMs = 1000;

const MainWindowNotices::Texts kEffectDone{"Done!", "完成!", "完成!"};
const MainWindowNotices::Texts kSaveError{"save error!", "保存出错!", "保存出錯!"};
const MainWindowNotices::Texts kLoadError{"Load error!", "加载出错!", "加載出錯!"};
const MainWindowNotices::Texts kDataError{"Data error!", "数据出错!", "數據出錯!"};
const MainWindowNotices::Texts kImportDone{"Done", "完成", "完成"};
const MainWindowNotices::Texts kEffectImportQuestion{"Do you want to import the \"%1\" file data to the Fx%2?",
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
    // Returns a reference into comCon::CurrentMode, so a caller reads the value at the moment of
    // the call. returnIndex must already be 19 or 20.
    return comCon::CurrentMode[comCon::fxModeIndex(returnIndex - kFirstReturn, block)];
}

QByteArray effectRequest(int request, unionCH ch, int what, int value)
{
    QByteArray payload;
    // Builds [control byte of CTL_FX_DATA, request, type, num, what, value], each cut to one char.
    // For example, a mode request for block FX_WAH carries the block and its current mode byte as
    // what and value.
    for (int byte : {comCon::ControlToData(CTL_FX_DATA), request, int(ch.type), int(ch.num), what, value})
        payload.append(char(byte));
    return payload;
}

} // namespace

EffectOperations::EffectOperations(QObject* parent) : WindowOperations(parent) {}

bool EffectOperations::leftToSyncMaster(const SendType& origin, const QByteArray& request)
{
    if (!comCon::isBackups)
        return false;
    // Returns true whenever this console is a backup, even when no master is known or the request
    // came from the master, so the caller never also applies it locally.
    const SendType master = comCon::syncObj();
    if (origin != master && !master.name.isEmpty())
        frames.peerRequest(master, request);
    return true;
}

void EffectOperations::onFxMode(SendType send, TypeNumCH CH, int mode)
{
    const int block = mode;
    const int index = effectReturnIndex(CH);
    // The mode byte is read only for an effect return's own five blocks.
    if (index < 0 || block < FX_WAH || block > FX_MOD)
        return;
    if (leftToSyncMaster(send, effectRequest(FX_REQUEST_MODE, CH, block, modeByte(index, block))))
        return;
    // The block's set is written into the return's own effect record, and announce is given the
    // origin.
    comCon::FxPreData(&comCon::record(index).eff, block, modeByte(index, block));
    announce(send, CTL_FX_MODE, CH, block);
}

void EffectOperations::onFxUserModeSave(SendType send, TypeNumCH CH, int num)
{
    const int index = effectReturnIndex(CH);
    // Only the user entries take a save; the factory presets stay as shipped,
    // whoever asks.
    if (index < 0 || num < kFirstUserEntry || num > kLastLibraryEntry) {
        qCDebug(lcApp) << "EffectOperations::onFxUserModeSave: refused" << send.name << CH.type << CH.num << num;
        MainWindowNotices::notify(kSaveError, kPresetNoticeMs);
        return;
    }
    if (leftToSyncMaster(send, effectRequest(FX_REQUEST_LIBRARY, CH, LIBRARY_SAVE, num)))
        return;
    // SaveFxUserMode's result is read as a failure flag: true shows the save error.
    const bool failed = comCon::SaveFxUserMode(index, num);
    MainWindowNotices::notify(failed ? kSaveError : kEffectDone, kPresetNoticeMs);
}

void EffectOperations::onFxUserModeLoad(SendType send, TypeNumCH CH, int mode)
{
    const int entry = mode;
    const int index = effectReturnIndex(CH);
    if (index < 0) {
        qCDebug(lcApp) << "EffectOperations::onFxUserModeLoad: refused" << send.name << CH.type << CH.num << entry;
        return;
    }
    // The library dialog asks for entry 0 when nothing is highlighted; no
    // file holds such an entry, so the operator is told the load failed.
    if (entry < kFirstLibraryEntry || entry > kLastLibraryEntry) {
        qCDebug(lcApp) << "EffectOperations::onFxUserModeLoad: no entry" << send.name << CH.type << CH.num << entry;
        MainWindowNotices::notify(kLoadError, kPresetNoticeMs);
        return;
    }
    if (leftToSyncMaster(send, effectRequest(FX_REQUEST_LIBRARY, CH, LIBRARY_LOAD, entry)))
        return;
    // Any nonzero result from openFxUserFile counts as a failed load.
    if (comCon::openFxUserFile(index, entry) != 0) {
        MainWindowNotices::notify(kLoadError, kPresetNoticeMs);
        return;
    }
    announce(CTL_FX_USER_MODE, CH, entry);
    announce(CTL_FX_UPDATE, CH, -1);
    MainWindowNotices::notify(kEffectDone, kPresetNoticeMs);
}

void EffectOperations::onLoadFxUser(QString path, int CH)
{
    // INITEND stays false only while the modal question is open, and is set back before any
    // return.
    comCon::INITEND = false;
    // CH - 18 names return 19 as Fx1 and return 20 as Fx2 in the question.
    const QString question = kEffectImportQuestion.current().arg(QFileInfo(path).fileName(), QString::number(CH - 18));
    const bool yes = MainWindowNotices::ask(question);
    comCon::INITEND = true;
    // The channel range is checked only after the answer, so an out-of-range channel still shows
    // the question.
    if (!yes || CH < kFirstReturn || CH > kLastReturn)
        return;
    QByteArray content = comCon::FileRead(path);
    // Empty content gives the data error for 3 s, and nothing is applied.
    if (content.isEmpty()) {
        MainWindowNotices::notify(kDataError, kImportErrorMs);
        return;
    }
    onFxDataUpdate(content, CH);
}

void EffectOperations::onFxDataUpdate(QByteArray& strd, int CH)
{
    if (CH < kFirstReturn || CH > kLastReturn)
        return;
    const unionCH fxReturn = ChDataToMsgData(CH);
    // NoEffectBlock ends silently and Refused shows the data error. EffectOnly announces the data,
    // while EffectAndEq also announces an update and shows Done for 1 s.
    switch (comCon::applyFxExport(CH, strd)) {
    case comCon::FxExportResult::NoEffectBlock: return;
    case comCon::FxExportResult::Refused: MainWindowNotices::notify(kDataError, kImportErrorMs); return;
    case comCon::FxExportResult::EffectOnly: announce(CTL_FX_DATA, fxReturn, 0); return;
    case comCon::FxExportResult::EffectAndEq:
        announce(CTL_FX_DATA, fxReturn, 0);
        announce(CTL_FX_UPDATE, fxReturn, -1);
        MainWindowNotices::notify(kImportDone, kImportDoneMs);
        return;
    }
}
