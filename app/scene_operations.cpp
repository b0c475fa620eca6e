/*
 * Recalls, saves, imports and resets the console's scene state, then pushes the result to the
 * boards, displays and peers. A recall runs onLoadUser or onLoadUser_PC, then onUserDataUpdate,
 * CallUserData and UserDataInit: CallUserData loads comCon's shared state and UserDataInit writes
 * all of it out. An import enters at CallUserData, and a factory reset reloads defaults before the
 * same push. While isBackups marks this console as following a sync master, recall and reset go to
 * the master instead. INITEND is cleared as an operation starts and set again where one is refused
 * or dropped.
 */
#include "app/scene_operations.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_codes.h"
#include "core/comcon_dsp.h"
#include "core/comcon_expansion.h"
#include "core/comcon_frames.h"
#include "core/comcon_reader.h"
#include "core/comcon_state.h"
#include "core/ports.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/surface/comcon_glyphs.h"
#include "core/comcon_led.h"
#include "devices/surface/comcon_screen.h"
#include "devices/ports/multiplex.h"
#include "storage/comcon_storage.h"
#include "storage/dca_automix.h"
#include "storage/factory_reset.h"
#include "storage/scene_export.h"
#include "storage/scene_files.h"
#include "storage/settings_files.h"
#include "storage/state_saving.h"
#include "widgets/loadwindows.h"

#include <initializer_list>
#include <utility>

namespace {

// The same key text as PeerOperations' transfer overlay, so its hide in onWritListener also closes
// the overlay shown here.
const QString kBusyKey = QStringLiteral("DSP_LOAD");
// Hidden by UserDataInit only when there are no glyphs to upload.
const QString kScreenBusyKey = QStringLiteral("SCREEN_STATE");
constexpr int kBusyMs = 10000;

// Gain board frame types.
constexpr int kAllGains = 2;
constexpr int kGainsZero = 4;      // every gain 0, phantom power kept: the recall's quiet start
// Fader board link states.
constexpr int kLinked = 127;
constexpr int kLinksReleased = 240;
// Glyph uploads: the displays want this long after their ready report before
// they are enabled again.
constexpr int kGlyphSettleMs = 1100;
// Pause after the quiet start, before any data changes.
constexpr int kRecallSettleMs = 100;

// Channels whose link byte a recall clears: the local inputs.
constexpr int kLocalInputs = 16;
// Link groups of the local inputs, whose links the fader board shows.
constexpr int kFaderLinkGroups = 16;
// Channels whose side-chain source a user-mode recall resets first.
constexpr int kStripChannels = 82;
constexpr int kMainBus = 33;

// The version record of a binary full-state dump kept as a scene export.
const QByteArray kBinarySceneVersion("\x15\x20\x01", 3);
constexpr int kVersionCode = 0xFF;
constexpr int kBinaryDumpMode = 1;

// The DSP data-update selectors of the push, in order: local channels,
// expansion unit A, expansion unit B, every send level, every mute.
constexpr int kDspUpdates[] = {0, 46, 47, 90, 54};
// Types whose data every display is sent in full; the name list adds DCA and matrix, whose names
// are cleared but whose data is not sent here.
constexpr int kScreenDataTypes[] = {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX,
                                    CHANNEL_AUX, CHANNEL_MAIN, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX,
                                    CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX};
constexpr int kScreenNameTypes[] = {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX,
                                    CHANNEL_AUX, CHANNEL_MAIN, CHANNEL_DCA, CHANNEL_MATRIX,
                                    CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_INPUT,
                                    CHANNEL_SLAVE_B_AUX};
// Passed as the channel number to clear the names of a whole type.
constexpr int kAllOfType = 255;
constexpr int kCustomSlots = 16;
constexpr int kCustomGroup = 12;

// Second byte of a user-mode request.
enum UserModeRequest { USER_MODE_SAVE = 0, USER_MODE_RECALL = 1 };
// The factory-reset request's argument.
constexpr int kFactoryRequest = 250;

const MainWindowNotices::Texts kLoadQuestion{"Do you want to load mode-%1?", "是否要加载模式-%1?", "是否要加載模式-%1?"};
const MainWindowNotices::Texts kImportQuestion{"Do you want to import the \"%1\" file?", "是否导入\"%1\"文件?",
                                  "是否導入\"%1\"文件?"};
const MainWindowNotices::Texts kNoMatch{"The data does not match!", "数据不匹配!", "數據不匹配!"};
const MainWindowNotices::Texts kSaveException{"Save exception!", "保存异常!", "保存異常!"};

// Language 0 gives English, 1 and 2 the same Chinese text, and any other code an empty string, so
// the notice is blank.
QString savedText(int mode)
{
    const QString number = QString::number(mode);
    switch (comCon::SysData.language) {
    case 0: return QStringLiteral("Save User-") + number + QStringLiteral(" Successfully !");
    case 1:
    case 2: return QString::fromUtf8("保存模式-") + number + QString::fromUtf8("成功!");
    default: return QString();
    }
}

// Modes run from 1 to comCon::USER_MODES inclusive; 0 and negatives are refused.
bool isUserMode(int mode) { return mode >= 1 && mode <= comCon::USER_MODES; }

bool isInputType(unsigned char type)
{
    return type == CHANNEL_INPUT || type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_B_INPUT;
}

// Each int keeps only its low eight bits in the char it becomes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// A binary dump is taken only when it holds its version and, after it, at
// least one record of a kind the reader knows: anything else would leave the
// console with its state cleared and nothing loaded.
bool binaryDumpAccepted(QByteArray dump)
{
    QByteArray record;
    // The walk stops at the first record of at least two bytes whose second byte names a known
    // control; a dump of only unknown or one-byte records is refused.
    for (comCon::RecordWalker walker(dump); walker.next(record);) {
        if (record.size() >= 2 && comCon::dataToControl(static_cast<unsigned char>(record.at(1))) >= 0)
            return true;
    }
    return false;
}

// A scene export as the import applies it: a binary full-state dump or a
// text export.
struct SceneExport {
    bool binary = false;
    bool accepted = false;
    QByteArray dump;    // the records after the version, for a binary dump
};

SceneExport readSceneExport(const QString& path)
{
    SceneExport result;
    QByteArray content = comCon::FileRead(path);
    // An empty read comes back neither binary nor accepted.
    if (content.isEmpty())
        return result;
    const QByteArray version = comCon::PackToData(content, kVersionCode);
    // A file counts as binary when the version record found under kVersionCode holds the binary
    // version bytes; any other file is checked as a text export by sceneExportMatches.
    result.binary = version.contains(kBinarySceneVersion);
    if (result.binary) {
        result.accepted = binaryDumpAccepted(content);
        result.dump = content;
    } else {
        result.accepted = comCon::sceneExportMatches(path);
    }
    return result;
}

// A path holding .dr anywhere, not only as its extension, takes the export route.
bool isSceneExportPath(const QString& path) { return path.contains(QLatin1String(".dr")); }

} // namespace

SceneOperations::SceneOperations(LoadWindows* busy, ShownChannel shownChannel, QObject* parent)
    : WindowOperations(parent), m_busy(busy), m_shownChannel(std::move(shownChannel))
{
}

void SceneOperations::announceShown(int ctl, int value)
{
    // Without a shown-channel callback, the announcement names a default channel.
    announce(ctl, m_shownChannel ? m_shownChannel() : unionCH(), value);
}

// Sends to each peer registered at this moment; with none, nothing goes out.
void SceneOperations::notifyPeers(const QByteArray& payload)
{
    const QList<SendType> peers = comCon::connectObjList();
    for (const SendType& peer : peers)
        frames.peerRequest(peer, payload);
}

void SceneOperations::notifyLoadBegins()
{
    // After the status code, 0 and 126 are what PeerOperations::onStatus reads as a busy report
    // and shows as its transfer overlay.
    notifyPeers(bytes({comCon::ControlToData(CTL_STATUS), 0, 126}));
}

void SceneOperations::notifyLoadEnds()
{
    // Read by onStatus as a data update with state 0 and 127 after it, which makes the peer fetch
    // the new data.
    notifyPeers(bytes({comCon::ControlToData(CTL_STATUS), comCon::ControlToData(CTL_DATA_UPDATE), 0, 127}));
}

void SceneOperations::releaseFaderLinks()
{
    frames.keyed(CorePort::Faders, [](bool key) { return comCon::FaderCtl(0, kLinksReleased, key); });
}

void SceneOperations::writeAllGains(int type)
{
    frames.keyed(CorePort::Preamps, [type](bool key) { return comCon::ChartoByteArray_Gain(type, -1, key); });
}

bool SceneOperations::leftToSyncMaster(const QByteArray& request)
{
    // False means the caller runs the request here. True means it is handled: sent to the master
    // with the overlay shown or, with no known master, dropped with INITEND set back so nothing
    // stays waiting.
    if (!comCon::isBackups)
        return false;
    if (!syncPartnerKnown()) {
        qCDebug(lcApp) << "SceneOperations: following a sync master that is not known; request dropped";
        comCon::INITEND = true;
        return true;
    }
    comCon::INITEND = false;
    frames.peerRequest(comCon::syncObj(), request);
    m_busy->showLoadind(kBusyKey, kBusyMs, QString(), QString());
    return true;
}

void SceneOperations::UserDataInit()
{
    // Writes the whole state out in a fixed order: LEDs, effects, LED frame, faders, gains, and
    // the DSP updates as one waited pack each. Present expansion units follow, then the displays
    // are disabled, filled, cleared, named, sent glyphs and enabled. Fader links come next and the
    // progress listener last.
    qCDebug(lcApp) << "SceneOperations::UserDataInit";
    comCon::Led_init();
    frames.keyed(CorePort::DspAndEffects, [](bool key) { return comCon::FxToData(2, -1, -1, key); });
    frames.once(CorePort::Leds, comCon::charToByteArray_LED(1));
    frames.keyed(CorePort::Faders, [](bool key) { return comCon::FaderUpdate(key); });
    writeAllGains(kAllGains);

    for (int selector : kDspUpdates) {
        SendPack pack;
        pack.wait = true;
        comCon::sendDspData(pack, CTL_DATA_UPDATE, MessageCtl(), selector);
        frames.pack(CorePort::DspAndEffects, pack);
    }

    // Bit 1 marks unit A and bit 2 unit B: a status of 2 sends only unit B's update, 3 sends both.
    const unsigned char present = comCon::Bit_SoundStatus;
    for (const auto& unit : {std::make_pair(1, CHANNEL_SLAVE_A_INPUT), std::make_pair(2, CHANNEL_SLAVE_B_INPUT)}) {
        if ((present & unit.first) == 0)
            continue;
        SendPack pack;
        pack.wait = true;
        comCon::ExDataHandle(pack, CTL_DATA_UPDATE, unit.second, -1);
        // Both units take their frames on unit A's port; the body names the unit.
        frames.pack(CorePort::ExpansionA, pack);
    }

    frames.smallScreen([](int s, bool key) { return comCon::smallScreenEnable(s, 0, key); });
    frames.smallScreen([](int s, bool key) { return comCon::smallScreenFader(s, 0, key); });
    for (int type : kScreenDataTypes)
        frames.smallScreen([type](int s, bool key) { return comCon::smallScreenDataAll(s, type, key); });
    for (int type : kScreenNameTypes)
        frames.smallScreen([type](int s, bool key) { return comCon::smallScreenNameClear(s, type, kAllOfType, key); });

    // Every name joins allNames, so the glyph upload covers each character in use, but only types
    // the displays show get a name frame.
    QString allNames;
    const QHash<int, QString> names = comCon::channelNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        unsigned char type = 0;
        unsigned char number = 0;
        ChDataToMsgData(it.key(), type, number);
        const QString name = it.value();
        if (comCon::smallScreenisChannel(type))
            frames.smallScreen([type, number, name](int s, bool key) {
                return comCon::smallScreenNameCH_V2(s, type, number, name, key);
            });
        allNames += name;
    }

    // The displays are enabled once their glyphs are stored: behind an
    // upload the enable waits for their ready report.
    const int serial = comCon::getWriteSerial();
    // The enable frame and its checkout use the one serial taken above.
    SendPack enable;
    enable.data = comCon::smallScreenEnable(serial, 1, false);
    enable.checkout = comCon::smallScreenEnable(serial, 1, true);
    enable.wait = true;
    const SendPack glyphs = comCon::smallScreenFontHandle(allNames);
    // No glyph data means no upload: the screen overlay closes, and the enable goes straight out
    // instead of being held for the settle time.
    if (!glyphs.data.isEmpty()) {
        frames.pack(CorePort::SmallScreens, glyphs);
        comCon::holdScreenPacket(enable, kGlyphSettleMs);
    } else {
        m_busy->hideLoadind(kScreenBusyKey);
        frames.pack(CorePort::SmallScreens, enable);
    }
    frames.smallScreen([](int s, bool key) { return comCon::smallScreenEnable(s, 1, key); });

    for (int group = 0; group < kFaderLinkGroups; ++group) {
        const QList<unionCH> members = comCon::linkGroup(group);
        // Only groups of two or more led by an input are shown, by their first member's number.
        if (members.size() < 2 || !isInputType(members.first().type))
            continue;
        qCDebug(lcApp) << "SceneOperations::UserDataInit" << group << members.first().num;
        const int first = members.first().num;
        frames.keyed(CorePort::Faders, [first](bool key) { return comCon::FaderCtl(first, kLinked, key); });
    }

    frames.pack(CorePort::SmallScreens, comCon::ListenerWritProgress());
    announceShown(CTL_ALL_UPDATE, -1);
}

bool SceneOperations::CallUserData(QString path)
{
    // Gains are zeroed before anything changes. It returns false only when an export is refused;
    // the gains are then written back in full, the overlay is closed and INITEND is set, so the
    // console carries on with the state it had.
    qCInfo(lcApp) << "SceneOperations::CallUserData" << path;
    writeAllGains(kGainsZero);
    comCon::sleep(kRecallSettleMs);

    if (isSceneExportPath(path)) {
        // Read and checked again: the disk may have changed since the
        // question was answered.
        const SceneExport scene = readSceneExport(path);
        // A binary dump needs only its check; a text export must also be applied by
        // localDataHandleUdisk without a negative result.
        const bool applied = scene.accepted && (scene.binary || comCon::localDataHandleUdisk(path) >= 0);
        if (!applied) {
            writeAllGains(kAllGains);
            m_busy->hideLoadind(kBusyKey);
            MainWindowNotices::notify(kNoMatch);
            comCon::INITEND = true;
            return false;
        }
        if (scene.binary) {
            notifyLoadBegins();
            comCon::GEQ_Flag = 0;
            // comCon::LoadMode comes back as it was before the dump, whatever AllDataUpdate does
            // to it.
            const int loadMode = comCon::LoadMode;
            comCon::AllDataUpdate(scene.dump, kBinaryDumpMode);
            comCon::LoadMode = loadMode;
        }
    } else {
        // The mode route clears names and presets side chains, then each DataInit step reads the
        // mode in comCon::LoadMode; DataInit_User takes the path.
        notifyLoadBegins();
        comCon::clearChannelNames();
        // A compressor whose stored data names no side-chain source keys
        // from its own signal.
        comCon::presetSideChains(0, kStripChannels - 1);
        const int mode = comCon::LoadMode;
        comCon::CopyDefault(mode);
        comCon::DataInit_Color(mode);
        comCon::DataInit_ChName(mode);
        comCon::DataInit_ModeEq(mode);
        comCon::DataInit_Link(mode);
        comCon::DataInit_DCA(mode);
        comCon::DataInit_User(path);
        comCon::readExADataInit(mode);
        comCon::readExBDataInit(mode);
    }
    notifyLoadEnds();
    UserDataInit();
    return true;
}

void SceneOperations::onUserDataUpdate(int mode)
{
    if (!isUserMode(mode)) {
        qCWarning(lcApp) << "SceneOperations::onUserDataUpdate: no user mode" << mode;
        comCon::INITEND = true;
        return;
    }
    // Fader links are released only while linkReload is 0; the link bytes of the 16 local inputs
    // and the groups are cleared either way.
    if (comCon::global().linkReload == 0)
        releaseFaderLinks();
    for (int channel = 0; channel < kLocalInputs; ++channel)
        comCon::record(channel).linkGroup = 0;
    comCon::clearLinkGroups();

    // The mode is set before sigLoadUser is emitted and Save_Other runs.
    comCon::LoadMode = mode;
    emit sigLoadUser(mode);
    comCon::Save_Other();
    m_busy->showLoadind(kBusyKey, kBusyMs, QString(), QString());
    DataHandle::defaultData();
    // An empty folder gives CallUserData an empty path, which holds no .dr and so takes the mode
    // route.
    const QString folder = comCon::GetUsePath(mode);
    // Without its folder the mode has nothing to load; the defaults are
    // pushed all the same.
    CallUserData(folder.isEmpty() ? QString() : folder + QStringLiteral("NULL.txt"));
}

void SceneOperations::onLoadUser(int mode)
{
    if (!isUserMode(mode)) {
        qCWarning(lcApp) << "SceneOperations::onLoadUser: no user mode" << mode;
        return;
    }
    // INITEND is cleared before the question and set again if the question is declined.
    comCon::INITEND = false;
    if (!MainWindowNotices::ask(kLoadQuestion.current().arg(mode))) {
        comCon::INITEND = true;
        return;
    }
    if (!leftToSyncMaster(bytes({comCon::ControlToData(CTL_USER_MODE), USER_MODE_RECALL, mode})))
        onUserDataUpdate(mode);
}

void SceneOperations::onLoadUser_PC(int mode)
{
    if (!isUserMode(mode)) {
        qCWarning(lcApp) << "SceneOperations::onLoadUser_PC: no user mode" << mode;
        return;
    }
    // Same as the asking recall, without the question.
    comCon::INITEND = false;
    if (!leftToSyncMaster(bytes({comCon::ControlToData(CTL_USER_MODE), USER_MODE_RECALL, mode})))
        onUserDataUpdate(mode);
}

void SceneOperations::onLoadUser(QString path, QString name)
{
    comCon::INITEND = false;
    if (!MainWindowNotices::ask(kImportQuestion.current().arg(name))) {
        comCon::INITEND = true;
        return;
    }
    // A file the import would refuse is refused before the gains, the links
    // or the image change.
    if (isSceneExportPath(path) && !readSceneExport(path).accepted) {
        qCWarning(lcApp) << "SceneOperations::onLoadUser: import refused" << path;
        MainWindowNotices::notify(kNoMatch);
        comCon::INITEND = true;
        return;
    }

    if (comCon::global().linkReload == 0)
        releaseFaderLinks();
    // The 16 local inputs' link bytes are kept and cleared; a refused file gets them back,
    // announced as before.
    unsigned char linkBytes[kLocalInputs];
    for (int channel = 0; channel < kLocalInputs; ++channel) {
        linkBytes[channel] = comCon::record(channel).linkGroup;
        comCon::record(channel).linkGroup = 0;
    }
    announceShown(CTL_LINK, 100);
    m_busy->showLoadind(kBusyKey, kBusyMs, QString(), QString());
    if (CallUserData(path))
        return;
    // Refused after all: the links are the ones the console had.
    for (int channel = 0; channel < kLocalInputs; ++channel)
        comCon::record(channel).linkGroup = linkBytes[channel];
    announceShown(CTL_LINK, 100);
}

void SceneOperations::onUserModeSave(SendType send, int num)
{
    if (!isUserMode(num)) {
        qCWarning(lcApp) << "SceneOperations::onUserModeSave: no user mode" << num;
        return;
    }
    qCInfo(lcApp) << "SceneOperations::onUserModeSave" << num;
    if (!comCon::saveUserMode(num)) {
        MainWindowNotices::notify(kSaveException);
        return;
    }
    const SendType partner = comCon::syncObj();
    // The partner is told of the save unless the request came from it, so a save never travels
    // back to its sender.
    if (syncPartnerKnown() && send != partner)
        frames.peerRequest(partner, bytes({comCon::ControlToData(CTL_USER_MODE), USER_MODE_SAVE, num}));
    MainWindowNotices::notify(savedText(num), MainWindowNotices::kNoticeMs);
}

void SceneOperations::onRestoreFactory(int flag)
{
    // Handed to the sync master while following one; otherwise the reset runs here.
    if (leftToSyncMaster(bytes({comCon::ControlToData(CTL_FACTORY), kFactoryRequest})))
        return;
    comCon::INITEND = false;
    m_busy->showLoadind(kBusyKey, kBusyMs, QString(), QString());
    notifyLoadBegins();
    releaseFaderLinks();

    // Each input-led group of two or more has its first member's link byte cleared; a member whose
    // checkedChannelIndex is negative is skipped.
    for (int group = 0; group < comCon::LINK_GROUPS; ++group) {
        const QList<unionCH> members = comCon::linkGroup(group);
        if (members.size() < 2 || !isInputType(members.first().type))
            continue;
        const int first = comCon::checkedChannelIndex(members.first());
        if (first >= 0)
            comCon::record(first).linkGroup = 0;
    }
    comCon::clearLinkGroups();
    DataHandle::defaultData();

    comCon::removeFactoryResetFiles(flag);
    // Erasing everything also sets the foot switch mode.
    if (flag == comCon::RESET_ERASE_ALL)
        comCon::FootSW_Mode = 3;

    comCon::readFileDataInit();
    comCon::Save_Other();
    comCon::readDataInit();
    comCon::readExADataInit(0);
    comCon::readExBDataInit(0);
    notifyLoadEnds();

    // Pfl is cleared on channels 0 to 32 and set to 127 on channel 33 alone.
    for (int channel = 0; channel < kMainBus; ++channel)
        comCon::record(channel).pfl = 0;
    comCon::record(kMainBus).pfl = 127;

    emit sigFactoryStateRead();

    frames.smallScreen([](int s, bool key) { return comCon::smallScreenEnable(s, 0, key); });
    frames.smallScreen([](int s, bool key) { return comCon::smallScreenLanguage(s, key); });
    frames.smallScreen([](int s, bool key) { return comCon::smallScreenLayer(s, key); });
    qCDebug(lcApp) << "SceneOperations::onRestoreFactory:";
    // Each of the 16 custom slots gets its channel, or is cleared when the slot's type is 0.
    for (int slot = 0; slot < kCustomSlots; ++slot) {
        const unionCH ch = comCon::CustomLayerCH[slot];
        if (ch.type != 0)
            frames.smallScreen([slot, ch](int s, bool key) {
                return comCon::smallScreenCustomCH(s, slot, kCustomGroup, ch.type, ch.num, key);
            });
        else
            frames.smallScreen(
                [slot](int s, bool key) { return comCon::smallScreenClear(s, slot, kCustomGroup, key); });
    }

    notifyLoadEnds();
    UserDataInit();
}
