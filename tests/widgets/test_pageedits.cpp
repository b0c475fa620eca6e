// How a page announces an edit and reaches its channel's record, and the
// table shape of its onHandleUI, on a page reduced to its signal.

#include "touch.h"

#include "log_capture.h"
#include "pageharness.h"
#include "testenvironment.h"

#include "core/comcon_state.h"
#include "core/core_log.h"
#include "core/metatypes.h"
#include "widgets/pageedits.h"
#include "widgets/uiroutes.h"

#include <QScopeGuard>

namespace {

// A QObject carrying just what PageEdit::announce and routeUi use: a current channel, the
// sigDataChange signal and an onHandleUI table. It logs each redraw as a string so the tests can
// compare which handlers ran and in what order.
class EditingPage : public QObject {
    Q_OBJECT
public:
    // The channel the page shows. A default unionCH means no channel is shown, and CurrentChannel
    // routes are compared against this value.
    unionCH CurrentCH;
    QStringList redraws;

    void sendSignal(int ctl, int type, int num, int value)
    {
        // Only the four-number form passes a tag. With debug output enabled, it prefixes the
        // logged line, for example "EditingPage::sendSignal 13 10 0 -1".
        PageEdit::announce(this, PageEdit::message(ctl, type, num, value), {"EditingPage::sendSignal"});
    }
    void sendSignal(int ctl, unionCH ch, unionCH target) { PageEdit::announce(this, PageEdit::message(ctl, ch, target)); }
    void sendSignal(int ctl, unionCH ch, const QList<unionCH>& list)
    {
        PageEdit::announce(this, PageEdit::message(ctl, ch, list));
    }

    void selectChannel(const MessageCtl& msg)
    {
        // The channel is stored before logging, so routes that run later compare against the newly
        // selected channel.
        CurrentCH = msg.CH;
        redraws << QStringLiteral("select");
    }
    void redrawMute(const MessageCtl&)
    {
        // This dereferences the shown channel's record without a check. It depends on the
        // CurrentChannel scope running it only while a channel with a record is shown.
        redraws << QStringLiteral("mute %1").arg(PageEdit::channelRecord(CurrentCH)->mute);
    }
    void redrawGain(const MessageCtl&) { redraws << QStringLiteral("gain"); }

    void onHandleUI(const MessageCtl& msg)
    {
        // A static table of (control, scope, handler). routeUi runs the handler whose control
        // matches. A control with no row, such as CTL_PFL, runs nothing.
        static const UiRoute<EditingPage> routes[] = {
            {CTL_SELECT_CH, UiScope::AnyChannel, &EditingPage::selectChannel},
            {CTL_GAIN, UiScope::AnyChannel, &EditingPage::redrawGain},
            {CTL_MUTE, UiScope::CurrentChannel, &EditingPage::redrawMute},
        };
        routeUi(this, routes, msg, CurrentCH);
    }

signals:
    // announce emits this signal. The tests spy on it to read the built message.
    void sigDataChange(SendType send, MessageCtl ctl);
};

using Channels = QList<unionCH>;

} // namespace

class PageEditsTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the message types so that spied SendType and MessageCtl arguments can be read back
    // with value<>().
    void initTestCase() { registerMessageTypes(); }
    void cleanup();

    void theThreeFormsBuildTheirMessages_data();
    void theThreeFormsBuildTheirMessages();
    void thePlainFormLogsADebugLineWithThePagesTag_data();
    void thePlainFormLogsADebugLineWithThePagesTag();
    void anIdenticalEditWhilePendingEmitsNothingAndTheRecordKeepsIt();
    void recordsAreReachedOnlyForChannelsThatHaveThem_data();
    void recordsAreReachedOnlyForChannelsThatHaveThem();
    void sendLevelsLieInTheSendersRecord_data();
    void sendLevelsLieInTheSendersRecord();
    void routesRunForTheirKindAndScope();
    void noRouteReadsARecordWhileNoChannelIsShown();

private:
    TestEnvironment env;
    EditingPage page;
};

// The one page is shared across test functions, so each test starts with no channel shown and an
// empty redraw log.
void PageEditsTest::cleanup()
{
    page.CurrentCH = unionCH();
    page.redraws.clear();
}

void PageEditsTest::theThreeFormsBuildTheirMessages_data()
{
    // form selects the overload: 0 for four numbers, 1 for channel and destination, 2 for channel
    // and list.
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<int>("value");
    QTest::addColumn<unionCH>("ch2");
    QTest::addColumn<Channels>("list");
    QTest::newRow("four numbers, bytes taken as bytes")
        << 0 << int(CTL_MUTE) << unionCH(1, 4) << -1 << unionCH() << Channels();
    QTest::newRow("channel and destination") << 1 << int(CTL_SEND_TO_CH) << unionCH(1, 4) << 0 << unionCH(5, 2)
                                             << Channels();
    QTest::newRow("channel and list") << 2 << int(CTL_COPY) << unionCH(160, 3) << 0 << unionCH()
                                      << Channels{unionCH(160, 1), unionCH(160, 9)};
}

void PageEditsTest::theThreeFormsBuildTheirMessages()
{
    QFETCH(int, form);
    QFETCH(int, ctl);
    QFETCH(unionCH, ch);
    QFETCH(int, value);
    QFETCH(unionCH, ch2);
    QFETCH(Channels, list);

    page::FakeEcho echo(&page);
    QSignalSpy emitted(&page, &EditingPage::sigDataChange);
    switch (form) {
    // The type is kept as a byte only, so ch.type + 256 (257 for CHANNEL_INPUT's row) arrives as
    // type 1.
    case 0: page.sendSignal(ctl, ch.type + 256, ch.num, value); break;   // 257 arrives as type 1
    case 1: page.sendSignal(ctl, ch, ch2); break;
    default: page.sendSignal(ctl, ch, list); break;
    }
    QCOMPARE(emitted.count(), 1);
    // Every form announces SEND_UI with two empty strings.
    QCOMPARE(emitted.at(0).at(0).value<SendType>(), SendType(QStringLiteral("SEND_UI"), QString(), QString()));
    const MessageCtl msg = emitted.at(0).at(1).value<MessageCtl>();
    QCOMPARE(int(msg.CTL), ctl);
    QCOMPARE(msg.CH, ch);
    QCOMPARE(msg.value, value);
    // None of the three forms sets refer, so it stays 0.
    QCOMPARE(msg.refer, 0);
    QCOMPARE(msg.CH2, ch2);
    QCOMPARE(msg.list, list);
}

void PageEditsTest::thePlainFormLogsADebugLineWithThePagesTag_data()
{
    QTest::addColumn<bool>("debugAskedFor");
    QTest::newRow("a run's rules") << false;
    QTest::newRow("debug lines asked for") << true;
}

void PageEditsTest::thePlainFormLogsADebugLineWithThePagesTag()
{
    QFETCH(bool, debugAskedFor);
    // The program's rules, and the widget kit's debug lines added as
    // QT_LOGGING_RULES adds them.
    useProgramLogRules();
    LogCapture log(debugAskedFor ? QStringLiteral("*.debug=false\nvevoro.widgets.debug=true") : QString());
    // Restores the default filter rules even if a comparison fails, so later tests log under their
    // own rules.
    const auto rulesBack = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    page::FakeEcho echo(&page);
    page.sendSignal(CTL_SELECT_CH, CHANNEL_MAIN, 0, -1);
    // With debug enabled, the line holds the tag, then ctl, type, num and value. Nothing is logged
    // at info level in either case.
    QCOMPARE(log.lines(QtDebugMsg), debugAskedFor ? QStringList{"EditingPage::sendSignal 13 10 0 -1"} : QStringList());
    QCOMPARE(log.lines(QtInfoMsg), QStringList());
}

void PageEditsTest::anIdenticalEditWhilePendingEmitsNothingAndTheRecordKeepsIt()
{
    // Held delivery keeps the echo back until deliver() is called, so the first edit stays
    // pending.
    page::FakeEcho echo(&page, page::FakeEcho::Delivery::Held);
    const unionCH ch(CHANNEL_INPUT, 2);
    page.CurrentCH = ch;

    env.setRecordByte(ch, 1, 127);
    page.sendSignal(CTL_MUTE, ch.type, ch.num, -1);
    // Byte 1 of the record is the one redrawMute reads as mute.
    env.setRecordByte(ch, 1, 0);
    page.sendSignal(CTL_MUTE, ch.type, ch.num, -1);   // the same key: refused
    QCOMPARE(echo.sent.size(), 1);
    // The refused edit emitted nothing and did not touch the record: the 0 written between the
    // sends is still there.
    QCOMPARE(env.recordByte(ch, 1), 0);

    // The first echo is now handled. The mute redraw reads the record's current 0, and the same
    // key can be sent again.
    echo.deliver();   // the control core took the first: the gate opens again
    QCOMPARE(page.redraws, QStringList{QStringLiteral("mute 0")});
    page.sendSignal(CTL_MUTE, ch.type, ch.num, -1);
    QCOMPARE(echo.sent.size(), 2);
}

void PageEditsTest::recordsAreReachedOnlyForChannelsThatHaveThem_data()
{
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<int>("index");
    // index is the position in comCon's record array, or -1 for no record. For example, EXB-AUX8
    // is 81, and main right shares record 33 with main.
    QTest::newRow("no channel shown yet") << unionCH() << -1;
    QTest::newRow("CH16") << unionCH(CHANNEL_INPUT, 15) << 15;
    QTest::newRow("CH17 does not exist") << unionCH(CHANNEL_INPUT, 16) << -1;
    QTest::newRow("EXB-AUX8") << unionCH(CHANNEL_SLAVE_B_AUX, 7) << 81;
    QTest::newRow("EXB-AUX9 does not exist") << unionCH(CHANNEL_SLAVE_B_AUX, 8) << -1;
    QTest::newRow("main right shares the main record") << unionCH(CHANNEL_MAIN, 1) << 33;
    QTest::newRow("player has no record") << unionCH(CHANNEL_PLAYER, 0) << -1;
}

void PageEditsTest::recordsAreReachedOnlyForChannelsThatHaveThem()
{
    QFETCH(unionCH, ch);
    QFETCH(int, index);
    StrCH* record = PageEdit::channelRecord(ch);
    if (index < 0) {
        QVERIFY(!record);
        QVERIFY(!PageEdit::channelRecordBytes(ch));
    } else {
        // Both lookups agree: both are null, or both point at the same record.
        QCOMPARE(record, &comCon::record(index));
        QCOMPARE(PageEdit::channelRecordBytes(ch), comCon::recordBytes(index));
    }
}

void PageEditsTest::sendLevelsLieInTheSendersRecord_data()
{
    QTest::addColumn<unionCH>("from");
    QTest::addColumn<unionCH>("to");
    QTest::addColumn<int>("index");    // of the record holding the level, -1 none
    QTest::addColumn<int>("offset");
    // offset is a byte position in the sender's record. AUX n lies at 47+n, matrix n at 73+n,
    // EXA-AUX n at 98+n and EXB-AUX n at 114+n. For example, AUX3 to matrix 8 gives record 23,
    // byte 73+7.
    QTest::newRow("CH5 into AUX12") << unionCH(CHANNEL_INPUT, 4) << unionCH(CHANNEL_AUX, 11) << 4 << 47 + 11;
    QTest::newRow("CH5 into EXB-AUX3") << unionCH(CHANNEL_INPUT, 4) << unionCH(CHANNEL_SLAVE_B_AUX, 2) << 4 << 114 + 2;
    QTest::newRow("EXA-CH2 into AUX7") << unionCH(CHANNEL_SLAVE_A_INPUT, 1) << unionCH(CHANNEL_AUX, 6) << 35 << 47 + 6;
    QTest::newRow("FX2 into EXA-AUX8") << unionCH(CHANNEL_FX, 1) << unionCH(CHANNEL_SLAVE_A_AUX, 7) << 20 << 98 + 7;
    QTest::newRow("AUX3 to matrix 8") << unionCH(CHANNEL_AUX, 2) << unionCH(CHANNEL_MATRIX, 7) << 23 << 73 + 7;
    QTest::newRow("EXA-AUX9 lies beyond its family") << unionCH(CHANNEL_INPUT, 0) << unionCH(CHANNEL_SLAVE_A_AUX, 8)
                                                     << -1 << 0;
    QTest::newRow("AUX13 does not exist") << unionCH(CHANNEL_INPUT, 0) << unionCH(CHANNEL_AUX, 12) << -1 << 0;
    QTest::newRow("matrix 9 does not exist") << unionCH(CHANNEL_AUX, 0) << unionCH(CHANNEL_MATRIX, 8) << -1 << 0;
    QTest::newRow("a bus sends into no AUX bus") << unionCH(CHANNEL_AUX, 0) << unionCH(CHANNEL_AUX, 1) << -1 << 0;
    QTest::newRow("no sender") << unionCH(CHANNEL_INPUT, 16) << unionCH(CHANNEL_AUX, 0) << -1 << 0;
    QTest::newRow("main is no send target here") << unionCH(CHANNEL_INPUT, 0) << unionCH(CHANNEL_MAIN, 0) << -1 << 0;
}

void PageEditsTest::sendLevelsLieInTheSendersRecord()
{
    QFETCH(unionCH, from);
    QFETCH(unionCH, to);
    QFETCH(int, index);
    QFETCH(int, offset);
    // Null when the sender has no record, the target is outside its family's range, or the pair
    // has no send level.
    unsigned char* level = PageEdit::sendLevelByte(from, to);
    if (index < 0)
        QVERIFY(!level);
    else
        QCOMPARE(level, comCon::recordBytes(index) + offset);
}

void PageEditsTest::routesRunForTheirKindAndScope()
{
    const unionCH shown(CHANNEL_INPUT, 0);
    const unionCH other(CHANNEL_INPUT, 1);
    env.setRecordByte(shown, 1, 127);
    page.onHandleUI(PageEdit::message(CTL_SELECT_CH, shown.type, shown.num, -1));
    page.onHandleUI(PageEdit::message(CTL_MUTE, other.type, other.num, -1));   // not the channel shown
    page.onHandleUI(PageEdit::message(CTL_GAIN, other.type, other.num, -1));   // any channel
    page.onHandleUI(PageEdit::message(CTL_MUTE, shown.type, shown.num, -1));
    page.onHandleUI(PageEdit::message(CTL_PFL, shown.type, shown.num, -1));    // no row
    // The CurrentChannel mute for the other channel is skipped, the AnyChannel gain runs, and the
    // mute for the shown channel reads 127. CTL_PFL has no row, so it adds nothing.
    QCOMPARE(page.redraws, QStringList({QStringLiteral("select"), QStringLiteral("gain"), QStringLiteral("mute 127")}));
}

void PageEditsTest::noRouteReadsARecordWhileNoChannelIsShown()
{
    // Skipping the select messages keeps CurrentCH empty, so no echo may reach a handler that
    // reads a record.
    for (const MessageCtl& msg : page::hostileEchoes(unionCH(CHANNEL_INPUT, 3))) {
        if (msg.CTL != CTL_SELECT_CH)
            page.onHandleUI(msg);
    }
    QVERIFY(!page.redraws.contains(QStringLiteral("select")));
    QVERIFY(page.redraws.filter(QStringLiteral("mute")).isEmpty());
    // Every hostile echo goes through a page showing a channel, too.
    page.onHandleUI(PageEdit::message(CTL_SELECT_CH, CHANNEL_INPUT, 3, -1));
    for (const MessageCtl& msg : page::hostileEchoes(unionCH(CHANNEL_INPUT, 3)))
        page.onHandleUI(msg);
    QVERIFY(!page.redraws.filter(QStringLiteral("mute")).isEmpty());
}

QTEST_MAIN(PageEditsTest)
#include "test_pageedits.moc"
