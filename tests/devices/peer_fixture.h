#pragma once

// A message hub fed peer chunks directly, with everything it emits recorded
// as one list of short texts, in order:
//
//   CTL@type.num=value        a control message (record_notation.h)
//   copy@t.n:t.n,t.n          sigCopy           fxSave@t.n=preset   sigFxUserModeSave
//   fxLoad@t.n=preset         sigFxUserModeLoad fxMode@t.n=kind     sigLoadFxMode
//   sceneSave=m sceneLoad=m   sigModeDataSave, sigLoadUser_PC       factory=k
//   connect:hex status:hex batch:hex dataUpdate:hex sendData:hex    the hand-ons
//   check:hex                 sigCheck          write:hex           sigWrite (either overload)
//
// Every control message's gate key is released as it is recorded, as the
// control core would, so equal requests in a row are each announced.

#include "record_notation.h"

#include "core/comcon.h"
#include "core/metatypes.h"
#include "devices/hub/cmsghandle.h"

#include <QStringList>

class PeerHub {
public:
    PeerHub()
    {
        registerMessageTypes();
        auto hex = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); };
        QObject::connect(&hub, &CMsgHandle::sigDataChange, [this](const SendType&, const MessageCtl& msg) {
            events << describe(msg);
            comCon::removeMsg(msg);
        });
        QObject::connect(&hub, &CMsgHandle::sigCopy, [=](const SendType&, unionCH source, const QList<unionCH>& targets) {
            QStringList list;
            for (const unionCH& t : targets)
                list << describe(t);
            events << QStringLiteral("copy@%1:%2").arg(describe(source), list.join(QLatin1Char(',')));
        });
        QObject::connect(&hub, &CMsgHandle::sigFxUserModeSave, [=](const SendType&, unionCH r, int preset) {
            events << QStringLiteral("fxSave@%1=%2").arg(describe(r)).arg(preset);
        });
        QObject::connect(&hub, &CMsgHandle::sigFxUserModeLoad, [=](const SendType&, unionCH r, int preset) {
            events << QStringLiteral("fxLoad@%1=%2").arg(describe(r)).arg(preset);
        });
        QObject::connect(&hub, &CMsgHandle::sigLoadFxMode, [=](const SendType&, unionCH r, int kind) {
            events << QStringLiteral("fxMode@%1=%2").arg(describe(r)).arg(kind);
        });
        QObject::connect(&hub, &CMsgHandle::sigModeDataSave,
                         [=](const SendType&, int m) { events << QStringLiteral("sceneSave=%1").arg(m); });
        QObject::connect(&hub, &CMsgHandle::sigLoadUser_PC, [=](int m) { events << QStringLiteral("sceneLoad=%1").arg(m); });
        QObject::connect(&hub, &CMsgHandle::sigRestoreFactory, [=](int k) { events << QStringLiteral("factory=%1").arg(k); });
        QObject::connect(&hub, &CMsgHandle::sigConnectHandleUI,
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("connect:") + hex(d); });
        QObject::connect(&hub, &CMsgHandle::sigStatus,
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("status:") + hex(d); });
        QObject::connect(&hub, &CMsgHandle::sigBatchDataHandle,
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("batch:") + hex(d); });
        QObject::connect(&hub, &CMsgHandle::sigDataUpdate,
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("dataUpdate:") + hex(d); });
        QObject::connect(&hub, &CMsgHandle::sigSendData,
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("sendData:") + hex(d); });
        QObject::connect(&hub, &CMsgHandle::sigCheck,
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("check:") + hex(d); });
        QObject::connect(&hub, qOverload<SendType, SendPack>(&CMsgHandle::sigWrite), [=](const SendType&, const SendPack& p) {
            events << QStringLiteral("write:") + hex(p.data);
            writtenPacks << p;
        });
        QObject::connect(&hub, qOverload<SendType, QByteArray>(&CMsgHandle::sigWrite),
                         [=](const SendType&, const QByteArray& d) { events << QStringLiteral("write:") + hex(d); });
    }

    // A request frame: lead byte 00, the peer code of kind, the body.
    static QByteArray request(int kind, const QByteArray& body, int serial = 0)
    {
        QByteArray payload;
        payload.append(char(0)).append(char(comCon::ControlToData(kind))).append(body);
        QByteArray frame;
        comCon::DataToProtocol(frame, static_cast<unsigned char>(serial), payload);
        return frame;
    }

    void feed(const SendType& peer, const QByteArray& chunk) { hub.AllDataAnalysis(peer, chunk, QTime()); }

    // The events so far, forgotten.
    QStringList take()
    {
        QStringList out;
        out.swap(events);
        writtenPacks.clear();
        return out;
    }

    ReadQueue queue;
    CMsgHandle hub{queue};
    QStringList events;
    QList<SendPack> writtenPacks;
};
