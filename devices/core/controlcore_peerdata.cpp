// Bulk data from the remote controllers: a data query answered with the whole
// state; full-state, EQ, fader, effect and send-table uploads; and the batch
// loads that carry uploads too large for one frame.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/core/core_log.h"
#include "storage/state_saving.h"

#include <array>
#include <utility>

namespace {

// Overlay flags of the main window's busy overlay.
const QString DataLoadFlag = QStringLiteral("DATA_LOAD");
const QString DspLoadFlag = QStringLiteral("DSP_LOAD");
const QString MessageLoadFlag = QStringLiteral("MS_LOAD");
constexpr int DataLoadOverlayMs = 30000;
constexpr int DspLoadOverlayMs = 5000;
constexpr int NoticeMs = 3000;

// First byte of an upload that is no control code: a channel clear, or the
// full state in the layout of the console's own dump.
constexpr unsigned char ChannelClearUpload = 0xFA;
constexpr unsigned char FullStateUpload = 0x00;

// The version bytes a full state must carry to be taken.
const QByteArray AcceptedVersion = QByteArray::fromHex("182001");
// Code of the version record in a dump.
constexpr int VersionRecordCode = 0xFF;

// Batch pieces: count, number, data. The peers' batch protocol puts a header
// of this many bytes before the assembled data; the console never reads it.
constexpr int BatchHeaderBytes = 8;

// DSP code of one send-table entry, and the mark of the DSP packet that
// carries the whole table.
constexpr int DspSendEntryCode = 33;
const QByteArray DspSendTableMark = QByteArray::fromHex("f000");

// Status words the peers get around a full-state upload: 7E "loading",
// 7F "loaded, fetch it".
constexpr unsigned char StatusLoading = 0x7E;
constexpr unsigned char StatusLoaded = 0x7F;

// An effect upload loads both effect returns: two records.
constexpr int EffectUploadRecords = 2;

constexpr int LocalInputs = 16;
// The fader controller's link frame for "every link cleared" names channel 0.
constexpr int AllLinksCleared = 240;

using Captions = std::array<const char*, 3>;
const Captions DoneCaption{"Done!", "完成!", "完成!"};
const Captions LoadErrorCaption{"Load error!", "加载出错!", "加載出錯!"};
const Captions WrongTypeCaption{"The data type does not match!", "数据类型不匹配！", "數據類型不匹配！"};

QString caption(const Captions& texts)
{
    const int language = comCon::SysData.language;
    return QString::fromUtf8(texts.at(language >= 1 && language <= 2 ? language : 0));
}

// The channel named by item bytes from..from+1 (type, number).
unionCH itemChannel(const QByteArray& item, int from)
{
    return unionCH(static_cast<unsigned char>(item.at(from)), static_cast<unsigned char>(item.at(from + 1)));
}

MessageCtl messageOf(int kind, unionCH ch)
{
    MessageCtl msg;
    msg.CTL = static_cast<qint16>(kind);
    msg.CH = ch;
    return msg;
}

// Which end of a send the main window shows as the channel and which as the
// other end when an uploaded send touches the current channel; false when
// the page of the current channel shows no such send.
bool sendEcho(unionCH current, unionCH source, unionCH destination, MessageCtl& echo)
{
    auto order = [&echo](unionCH first, unionCH second) {
        echo.CH = first;
        echo.CH2 = second;
        return true;
    };
    if (source == current) {
        switch (current.type) {
        case CHANNEL_INPUT:
        case CHANNEL_DIGIT:
        case CHANNEL_STEREO:
            return order(source, destination);
        case CHANNEL_FX:
            return destination.type == CHANNEL_AUX ? order(source, destination) : order(destination, source);
        case CHANNEL_AUX:
            return order(destination, source);
        default:
            return false;
        }
    }
    if (destination != current || source.type == CHANNEL_NONE)
        return false;
    switch (source.type) {
    case CHANNEL_INPUT:
    case CHANNEL_DIGIT:
    case CHANNEL_STEREO:
        return order(source, destination);
    case CHANNEL_FX:
        return current.type == CHANNEL_AUX ? order(source, destination) : order(destination, source);
    case CHANNEL_AUX:
        return order(destination, source);
    default:
        return false;
    }
}

} // namespace

void ControlCore::onSendData(SendType peer, QByteArray request)
{
    QByteArray answer = comCon::findPcData(CTL_DATA_UPDATE, MessageCtl(), 0);
    qCDebug(lcControlCore) << "ControlCore::onSendData Data Size:" << answer.size() << request.size();
    SendPack pack;
    pack.wait = true;
    comCon::DataToProtocol(pack, answer);
    writePack(peer, pack);
}

void ControlCore::onDataUpdata(SendType peer, QByteArray data)
{
    using namespace comCon;
    qCDebug(lcControlCore) << "================ControlCore::onDataUpdata" << peer.name << peer.ip << peer.port
                       << data.size() << data.left(100).toHex(' ');
    if (data.size() < 2)
        return;
    const unsigned char lead = static_cast<unsigned char>(data.at(0));
    data.remove(0, 1);

    switch (dataToControl(lead)) {
    case CTL_EQ:
        for (const QByteArray& item : DataPackHandle(data, 0)) {
            if (item.size() == 4)
                messageHandle(peer, messageOf(CTL_FX_UPDATE, itemChannel(item, 1)));
        }
        return;
    case CTL_FADER:
        applyFaderUpload(peer, DataPackHandle(data, 0));
        return;
    case CTL_SEND_TO_CH:
        applySendTable(peer, data);
        return;
    case CTL_FX_DATA: {
        const QList<QByteArray> items = DataPackHandle(data, 0);
        qCDebug(lcControlCore) << "===========CTL_FX_DATA=============" << items.size();
        for (const QByteArray& item : items) {
            if (item.size() == 4)
                messageHandle(peer, messageOf(static_cast<unsigned char>(item.at(0)), itemChannel(item, 1)));
        }
        emit sigPromptbox(caption(items.size() == EffectUploadRecords ? DoneCaption : LoadErrorCaption), NoticeMs);
        return;
    }
    default:
        break;
    }

    if (lead == ChannelClearUpload) {
        // The cleared channel, then its records.
        if (data.size() < 2)
            return;
        const unionCH channel = itemChannel(data, 0);
        if (checkedChannelIndex(channel) < 0) {
            qCDebug(lcControlCore) << "ControlCore::onDataUpdata: clear of a channel without a record dropped"
                               << channel.type << channel.num;
            return;
        }
        DataPackHandle(data, 0);
        messageHandle(peer, messageOf(CTL_CLEAR_CH, channel));
    } else if (lead == FullStateUpload) {
        applyFullState(peer, data);
    }
}

void ControlCore::applyFaderUpload(const SendType& peer, const QList<QByteArray>& items)
{
    MessageCtl msg;
    for (const QByteArray& item : items) {
        if (item.size() == 4)
            msg.list.append(itemChannel(item, 1));
    }
    if (items.isEmpty() || items.constFirst().size() < 3) {
        qCDebug(lcControlCore) << "ControlCore::onDataUpdata: fader upload without a fader record";
        return;
    }
    msg.CTL = static_cast<unsigned char>(items.constFirst().at(0));
    msg.CH = itemChannel(items.constFirst(), 1);
    faderHandle(peer, msg);
    writeChecked(CorePort::Faders, comCon::FaderUpdate(false), comCon::FaderUpdate(true));
}

void ControlCore::applySendTable(const SendType& peer, const QByteArray& table)
{
    using namespace comCon;
    // The other peers get the table as it came; the reader consumes its copy.
    QByteArray records = table;
    const QList<QByteArray> items = DataPackHandle(records, 0);

    const unionCH current = getCurrentCH();
    QByteArray dspTable = DspSendTableMark;
    for (const QByteArray& item : items) {
        if (item.size() != 6)
            continue;
        const unionCH source = itemChannel(item, 1);
        const unionCH destination = itemChannel(item, 4);
        const int sourceIndex = checkedChannelIndex(source);
        if (sourceIndex < 0)
            continue;
        QByteArray body = item.mid(1, 5);
        if (destination.type == CHANNEL_AUX || destination.type == CHANNEL_FX) {
            if (checkedChannelIndex(destination) < 0)
                continue;
            body.append(static_cast<char>(recordBytes(sourceIndex)[sendLevelOffset(destination)]));
        }
        dspTable += DataToPack(DspSendEntryCode, body);

        MessageCtl echo = messageOf(static_cast<unsigned char>(item.at(0)), unionCH());
        if (sendEcho(current, source, destination, echo))
            sendSignal(peer, echo);
    }

    SendPack dsp;
    dsp.wait = true;
    sendDspData(dsp, dspTable);
    writePack(CorePort::DspAndEffects, dsp);
    onFaderScreenUpdate();
    writeChecked(CorePort::Faders, FaderUpdate(false), FaderUpdate(true));
    m_pendingSave |= SAVE_LOCAL_MODE;
    restartSaveTimer();

    SendPack copy;
    copy.wait = true;
    sendPcData(copy, table, TOWARD_PEER);
    for (const SendType& other : connectObjList()) {
        if (other != peer)
            writePack(other, copy);
    }
}

void ControlCore::applyFullState(const SendType& peer, QByteArray dump)
{
    using namespace comCon;
    // The version record's payload as text: up to its first zero byte.
    const QByteArray versionRecord = PackToData(dump, VersionRecordCode);
    const int end = versionRecord.indexOf('\0');
    const QByteArray version = end < 0 ? versionRecord : versionRecord.left(end);
    if (!version.contains(AcceptedVersion)) {
        qCInfo(lcControlCore) << "ControlCore::onDataUpdata: full state of a foreign type refused from" << peer.name
                          << peer.ip << version.toHex(' ');
        removeConnectObj(peer);
        emit sigPromptbox(caption(WrongTypeCaption), NoticeMs);
        return;
    }

    // Input stays closed until the small displays report ready or the
    // overlay below times out; both reopen it.
    setDataSource(peer);
    INITEND = false;
    emit sigLoadind(DspLoadFlag, DspLoadOverlayMs, QString(), QString());
    if (global().linkReload == 0)
        writeChecked(CorePort::Faders, FaderCtl(0, AllLinksCleared, false), FaderCtl(0, AllLinksCleared, true));

    const QList<SendType> peers = connectObjList();
    SendPack loading;
    loading.wait = true;
    if (!peers.isEmpty())
        sendPcData(loading, bytes({ControlToData(CTL_STATUS), 0x00, StatusLoading}), TOWARD_PEER);
    for (const SendType& other : peers)
        writePack(other, loading);

    {
        // A save running meanwhile stores the tables before the upload or
        // after it, never half of each.
        StoredTablesWriteLock tables;
        for (int input = 0; input < LocalInputs; ++input)
            record(input).linkGroup = 0;
        clearLinkGroups();
        AllDataUpdate(dump, 2);
    }

    SendPack loaded;
    loaded.wait = true;
    if (!peers.isEmpty())
        sendPcData(loaded, bytes({ControlToData(CTL_STATUS), ControlToData(CTL_DATA_UPDATE), 0x00, StatusLoaded}),
                   TOWARD_PEER);
    for (const SendType& other : peers) {
        if (other != peer)
            writePack(other, loaded);
    }
    emit sigAllUpdate();
}

void ControlCore::onBatchDataHandle(SendType peer, QByteArray piece)
{
    if (piece.size() < 2) {
        qCDebug(lcControlCore) << "ControlCore::onBatchDataHandle: piece of" << piece.size() << "bytes dropped";
        return;
    }
    const int count = static_cast<unsigned char>(piece.at(0));
    const int number = static_cast<unsigned char>(piece.at(1));
    const QByteArray data = piece.mid(2);
    if (number < 1 || number > count) {
        qCDebug(lcControlCore) << "ControlCore::onBatchDataHandle: piece" << number << "of" << count << "dropped";
        return;
    }

    if (number == 1) {
        // A first piece starts a new transfer, whatever was left unfinished.
        if (data.size() > BatchBufferLimit) {
            dropBatch(peer, QStringLiteral("more than %1 bytes").arg(BatchBufferLimit));
            return;
        }
        m_batch = data;
        m_nextBatchPiece = 2;
        if (count > 1) {
            emit sigLoadind(DataLoadFlag, DataLoadOverlayMs, QString(), QString());
            emit sigHideLoadind(MessageLoadFlag);
            return;
        }
    } else if (number != m_nextBatchPiece) {
        // Out of order: a resent piece already taken, or one after a lost
        // piece. The transfer cannot complete; its last piece ends it.
        if (number == count)
            dropBatch(peer, QStringLiteral("last piece %1 arrived after piece %2").arg(number).arg(m_nextBatchPiece - 1));
        else
            qCDebug(lcControlCore) << "ControlCore::onBatchDataHandle: piece" << number << "of" << count
                               << "out of order, dropped";
        return;
    } else {
        if (m_batch.size() + data.size() > BatchBufferLimit) {
            dropBatch(peer, QStringLiteral("more than %1 bytes").arg(BatchBufferLimit));
            return;
        }
        m_batch += data;
        ++m_nextBatchPiece;
        if (number < count)
            return;
    }

    // The last piece: the transfer is whole.
    QByteArray assembled = std::exchange(m_batch, QByteArray());
    m_nextBatchPiece = 0;
    assembled.remove(0, BatchHeaderBytes);
    emit sigHideLoadind(DataLoadFlag);
    onDataUpdata(peer, assembled);
}

void ControlCore::dropBatch(const SendType& peer, const QString& why)
{
    qCWarning(lcControlCore).noquote() << "ControlCore::onBatchDataHandle: batch load from" << peer.name << peer.ip
                                   << "dropped:" << why;
    m_batch.clear();
    m_nextBatchPiece = 0;
    emit sigHideLoadind(DataLoadFlag);
}
