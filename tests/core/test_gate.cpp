// The pending-message gates (refuse while pending, accept once removed, safe
// from several threads) and the encoder's target.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "record_notation.h"

#include <QLoggingCategory>
#include <QThread>
#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Receives messages the way the control core does: by a queued call that
// carries the origin and the message by their registered names.
class Receiver : public QObject {
    Q_OBJECT
public:
    // Written only inside onMessageHandle, so these fields hold the last delivered call and are
    // meaningful only after calls has gone from 0 to 1.
    SendType origin;
    MessageCtl msg;
    int calls = 0;
public slots:
    // Looked up by its name string in messagesTravelInQueuedCalls, so renaming this slot makes
    // that invokeMethod call fail to find it.
    void onMessageHandle(SendType from, MessageCtl received)
    {
        origin = from;
        msg = received;
        ++calls;
    }
};

} // namespace

class GateTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void newMessageIsAllZero();
    void keyBytes();
    void refusesWhilePendingAndAcceptsAfterRemoval();
    void whatCountsAsTheSameMessage_data();
    void whatCountsAsTheSameMessage();
    void removalFromEmptyListOnlyLogs();
    void echoGateIsSeparate();
    void concurrentOfferAndRemove();
    void clickTargetKeepsNumbersWhenTypeChanges();
    void sendTypeIdentity();
    void messagesTravelInQueuedCalls();
};

void GateTest::init()
{
    // Runs before every test function and before every data row, so a key left pending by one
    // case, such as msg at the end of removalFromEmptyListOnlyLogs, cannot make SignalSend refuse
    // in the next.
    comCon::resetMessageGates();
}

void GateTest::newMessageIsAllZero()
{
    // A default message has every numeric field at zero and an empty list; the other tests build
    // messages through message() and rely on fields they do not pass staying at these values.
    const MessageCtl msg;
    QCOMPARE(msg.CTL, qint16(0));
    QCOMPARE(msg.CH, unionCH(0, 0));
    QCOMPARE(msg.CH2, unionCH(0, 0));
    QCOMPARE(msg.value, 0);
    QCOMPARE(msg.refer, 0);
    QVERIFY(msg.list.isEmpty());
    QCOMPARE(comCon::messageKey(msg), QByteArray(6, '\0'));
}

void GateTest::keyBytes()
{
    // Worked key: six bytes in order, one from the kind, the two parts of CH (01 04), the two
    // parts of CH2 (05 02) and only the low byte of value (0x34 from 0x1234); refer 77 appears
    // nowhere in it.
    MessageCtl msg = message(CTL_SEND_TO_CH, unionCH(1, 4), 0x1234, unionCH(5, 2));
    msg.refer = 77;
    QCOMPARE(comCon::messageKey(msg), QByteArray::fromHex("5a0104050234"));
    // With -1 both one-byte fields become 0xff and the unset CH2 gives two zero bytes, so negative
    // values are cut to a byte rather than refused.
    QCOMPARE(comCon::messageKey(message(-1, unionCH(), -1)), QByteArray::fromHex("ff00000000ff"));
}

void GateTest::refusesWhilePendingAndAcceptsAfterRemoval()
{
    const MessageCtl mute = message(CTL_MUTE, unionCH(1, 3), 127);
    QVERIFY(comCon::SignalSend(mute));
    // ignoreMessage also fails the test if this exact debug line is not printed, so the refusal is
    // checked through its log as well as through the return value.
    QTest::ignoreMessage(QtDebugMsg, "SignalSend return false");
    QVERIFY(!comCon::SignalSend(mute));
    // Removal goes by key, so after this the same key is free again and the third offer is
    // accepted.
    comCon::removeMsg(mute);
    QVERIFY(comCon::pendingMessages().isEmpty());
    QVERIFY(comCon::SignalSend(mute));
}

void GateTest::whatCountsAsTheSameMessage_data()
{
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("refer");
    QTest::addColumn<int>("listLength");
    QTest::addColumn<int>("ch2Number");
    QTest::addColumn<bool>("same");
    // Compared with CTL_FADER on (1, 0) -> (0, 0), value 100, refer 0, no list.
    QTest::newRow("other refer") << int(CTL_FADER) << 100 << 5 << 0 << 0 << true;
    QTest::newRow("other list") << int(CTL_FADER) << 100 << 0 << 3 << 0 << true;
    // Only the low byte of value enters the key: 356 is 0x164 and 100 is 0x64, both ending in
    // 0x64, so this offer counts as the same message and is refused.
    QTest::newRow("value + 256") << int(CTL_FADER) << 356 << 0 << 0 << 0 << true;
    // The kind also gives only its low byte, so adding 256 leaves the key unchanged.
    QTest::newRow("kind + 256") << int(CTL_FADER) + 256 << 100 << 0 << 0 << 0 << true;
    // 101 changes the low byte of value, so the key differs and the offer is accepted alongside
    // the pending one.
    QTest::newRow("other value low byte") << int(CTL_FADER) << 101 << 0 << 0 << 0 << false;
    QTest::newRow("other kind") << int(CTL_MUTE) << 100 << 0 << 0 << 0 << false;
    // CH2 goes from (0, 0) to (0, 1), which changes one of its two key bytes.
    QTest::newRow("other second channel") << int(CTL_FADER) << 100 << 0 << 0 << 1 << false;
}

void GateTest::whatCountsAsTheSameMessage()
{
    QFETCH(int, ctl);
    QFETCH(int, value);
    QFETCH(int, refer);
    QFETCH(int, listLength);
    QFETCH(int, ch2Number);
    QFETCH(bool, same);

    // The gates are empty after init, so this reference offer is always accepted and stays pending
    // while the row's message is offered.
    QVERIFY(comCon::SignalSend(message(CTL_FADER, unionCH(1, 0), 100)));
    MessageCtl other = message(ctl, unionCH(1, 0), value, unionCH(0, quint8(ch2Number)));
    other.refer = refer;
    for (int i = 0; i < listLength; ++i)
        other.list.append(unionCH(1, quint8(i)));
    // A refused offer prints the debug line, so it is expected only for rows where the two keys
    // match.
    if (same)
        QTest::ignoreMessage(QtDebugMsg, "SignalSend return false");
    QCOMPARE(comCon::SignalSend(other), !same);
}

void GateTest::removalFromEmptyListOnlyLogs()
{
    const MessageCtl msg = message(CTL_PFL, unionCH(5, 0), 127);
    // Removing from an empty list is not an error: each gate only logs its own line and returns.
    QTest::ignoreMessage(QtDebugMsg, "comCon::removeMsg MsgList.size() <= 0");
    comCon::removeMsg(msg);
    QTest::ignoreMessage(QtDebugMsg, "comCon::removeMsgUI MsgListUI.size() <= 0");
    comCon::removeMsgUI(msg);
    QVERIFY(comCon::pendingMessages().isEmpty());

    // Removing a key that is not pending leaves the others alone.
    QVERIFY(comCon::SignalSend(msg));
    // Differs from msg only in the second part of CH, so its key does not match and the pending
    // msg stays.
    comCon::removeMsg(message(CTL_PFL, unionCH(5, 1), 127));
    QCOMPARE(comCon::pendingMessages().size(), 1);
}

void GateTest::echoGateIsSeparate()
{
    const MessageCtl msg = message(CTL_GAIN, unionCH(1, 7), 30);
    QVERIFY(comCon::SignalSend(msg));
    // The UI gate keeps a separate list: the same key pending in the main gate does not block
    // SignalSendUI.
    QVERIFY(comCon::SignalSendUI(msg));
    QTest::ignoreMessage(QtDebugMsg, "SignalSendUI return false");
    QVERIFY(!comCon::SignalSendUI(msg));
    comCon::removeMsgUI(msg);
    QVERIFY(comCon::SignalSendUI(msg));
    // clearMsgUI empties only the UI list; the main gate still holds msg from the first
    // SignalSend.
    comCon::clearMsgUI();
    QVERIFY(comCon::pendingMessagesUI().isEmpty());
    QCOMPARE(comCon::pendingMessages().size(), 1);
}

void GateTest::concurrentOfferAndRemove()
{
    // Every thread offers one shared message and one of its own and removes
    // each after acceptance. The shared one must never be held twice at once.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
    // All six threads offer this one key, so if the gate checks and inserts as one step, only one
    // thread at a time can be between acceptance and removal.
    const MessageCtl shared = message(CTL_FADER, unionCH(1, 0), 190);
    std::atomic<int> holders{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> sharedAccepted{0};
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;

    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            const MessageCtl own = message(CTL_MUTE, unionCH(1, quint8(t)), 127);
            for (int round = 0; round < kRounds; ++round) {
                if (comCon::SignalSend(shared)) {
                    // holders counts threads inside the accepted section; a non-zero previous
                    // value means a second thread was accepted for the same key before the first
                    // removed it.
                    if (holders.fetch_add(1) != 0)
                        overlaps.fetch_add(1);
                    sharedAccepted.fetch_add(1);
                    // The count drops before removeMsg, so another thread can be accepted only
                    // after this one has left the counted section.
                    holders.fetch_sub(1);
                    comCon::removeMsg(shared);
                }
                // Each thread's own key differs in the second part of CH, so these offers never
                // collide and only add traffic on the UI gate at the same time.
                if (comCon::SignalSendUI(own))
                    comCon::removeMsgUI(own);
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    // Restores the default logging rules for the tests that follow.
    QLoggingCategory::setFilterRules(QString());

    QCOMPARE(overlaps.load(), 0);
    // At least one acceptance shows the shared key was really contended rather than always
    // refused.
    QVERIFY(sharedAccepted.load() > 0);
    // Every accepted key was removed right after acceptance, so both lists must end empty.
    QVERIFY(comCon::pendingMessages().isEmpty());
    QVERIFY(comCon::pendingMessagesUI().isEmpty());
}

void GateTest::clickTargetKeepsNumbersWhenTypeChanges()
{
    comCon::setClickCH(unionCH(1, 4), unionCH(5, 2));
    comCon::setClickParam(3, 7);
    comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, 3);
    QCOMPARE(target.ClickControl, 7);
    // With first type 1 and second type 5, both stored channels come back with type 0 and their
    // numbers (4 and 2) kept.
    QCOMPARE(target.ClickCH[0], unionCH(0, 4));
    QCOMPARE(target.ClickCH[1], unionCH(0, 2));

    comCon::setClickCH(unionCH(1, 4), unionCH(4, 1));
    target = comCon::clickTarget();
    // The same first channel now keeps its type 1, so whether types are cleared depends on the
    // pair, not on the first channel alone.
    QCOMPARE(target.ClickCH[0], unionCH(1, 4));
    QCOMPARE(target.ClickCH[1], unionCH(4, 1));

    // -1 is stored and returned as given.
    comCon::setClickParam(-1, -1);
    QCOMPARE(comCon::clickTarget().ClickType, -1);
}

void GateTest::sendTypeIdentity()
{
    const SendType a(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.2"), QStringLiteral("36895"));
    const SendType b(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.2"), QStringLiteral("36896"));
    // The two values differ only in the last string, which is enough to make them unequal.
    QVERIFY(a != b);
    QVERIFY(a == SendType(a));
    // The test pins exact hashes with seed 99: 1 for this value and 0 for a default SendType, so
    // any change to qHash(SendType) must update both.
    QCOMPARE(qHash(a, 99), 1u);
    QCOMPARE(qHash(SendType(), 99), 0u);
}

void GateTest::messagesTravelInQueuedCalls()
{
    // Queued calls and Q_ARG need these types registered by name; the loop checks that each
    // spelling, including the pointer, reference and list forms, resolves to a known type.
    registerMessageTypes();
    for (const char* name : {"SendPack", "SendType", "WriteInfo", "MessageCtl", "TypeNumCH", "QList<int>",
                             "QList<int>&", "quint8*", "QList<TypeNumCH>", "FILE*"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);

    Receiver receiver;
    MessageCtl msg = message(CTL_COPY, unionCH(1, 2), 0);
    msg.list = {unionCH(1, 3), unionCH(160, 0)};
    QThread sender;
    QObject context;
    // context lives in the sender thread, so the lambda below runs there and the onMessageHandle
    // call it posts crosses threads.
    context.moveToThread(&sender);
    sender.start();
    QMetaObject::invokeMethod(&context, [&receiver, msg] {
        // A queued call copies both arguments through their registered types and runs the slot in
        // the receiver's thread, here the main thread.
        QMetaObject::invokeMethod(&receiver, "onMessageHandle", Qt::QueuedConnection,
                                  Q_ARG(SendType, SendType(QStringLiteral("SEND_UI"))), Q_ARG(MessageCtl, msg));
    });
    // Spins the main event loop until the queued call arrives or 30 s pass.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.calls, 1, 30000);
    // The sender thread is stopped and joined before the fields are read.
    sender.quit();
    QVERIFY(sender.wait(10000));
    QCOMPARE(receiver.origin.name, QStringLiteral("SEND_UI"));
    QCOMPARE(receiver.msg.CTL, qint16(CTL_COPY));
    // Compared whole, so both list entries must arrive and in the same order.
    QCOMPARE(receiver.msg.list, msg.list);
}

QTEST_MAIN(GateTest)
#include "test_gate.moc"
