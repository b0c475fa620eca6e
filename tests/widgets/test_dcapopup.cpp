// The DCA key's popup over a host standing in for the main window: DCA 1-8
// membership written into the channel record and announced in order, DCA
// 9-16 untouched, the title per channel and language, and closing by a tap
// on the dimmed area only.

#include "touch.h"

#include "testenvironment.h"

#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "widgets/button_styles.h"
#include "widgets/messageboxdca.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Input channel index 2, which the titles show as CH3.
constexpr unionCH kCH3(CHANNEL_INPUT, 2);

// A pointer into the shared channel record's dca bytes; tests write indices up to 11 and read the
// first 8, and the popup sees the same memory.
unsigned char* dcaBytes(unionCH ch)
{
    return comCon::record(MsgDataToChData(ch)).dca;
}

// Clears held messages, so one that was let through in an earlier test cannot block this test's
// announcements.
void forgetPendingMessages()
{
    comCon::resetMessageGates();
}

// Press and release at the same point, with no movement between them, which is what the popup
// counts as a plain tap.
void tap(QWidget* widget, QPoint pos)
{
    touch::press(widget, pos);
    touch::release(widget, pos);
}

void tapCentre(QWidget* widget)
{
    tap(widget, widget->rect().center());
}

} // namespace

class DcaPopupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void aPressMovesTheChannelBetweenGroups_data();
    void aPressMovesTheChannelBetweenGroups();
    void groupsNineToSixteenAreKept();
    void aRefusedMessageKeepsTheRecordChange();
    void buttonsShowTheMembership();
    void theTitleNamesTheChannel_data();
    void theTitleNamesTheChannel();
    void onlyAPlainTapOnTheDimmedAreaCloses_data();
    void onlyAPlainTapOnTheDimmedAreaCloses();

private:
    QPoint insidePanel(QPoint panelPos);

    TestEnvironment env;
    QWidget host;
    // Created once in initTestCase and reused; init shows it again because the closing test hides
    // it.
    MessageboxDca* popup = nullptr;
};

void DcaPopupTest::initTestCase()
{
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    popup = new MessageboxDca(&host);
    popup->show();
}

void DcaPopupTest::init()
{
    // Every test starts at language 0 with no key filter and no held message, and the expected
    // bytes below assume all DCA bytes are zero again.
    env.clearImage();
    forgetPendingMessages();
    comCon::clearKeyFilter();
    comCon::SysData.language = 0;
    popup->show();
}

QPoint DcaPopupTest::insidePanel(QPoint panelPos)
{
    // Maps a point inside the child named "widget" to popup coordinates, so a tap can land inside
    // the panel instead of on the dimmed area.
    return popup->findChild<QWidget*>(QStringLiteral("widget"))->mapTo(popup, panelPos);
}

void DcaPopupTest::aPressMovesTheChannelBetweenGroups_data()
{
    QTest::addColumn<int>("memberOf");       // DCA id 0-7, -1 for none
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QList<int>>("announced");
    QTest::addColumn<QByteArray>("dcaOneToEight");
    QTest::newRow("own group: leaves it") << 2 << 2 << QList<int>{2} << QByteArray(8, 0);
    // Member of index 2 pressing 4: byte 2 is cleared, byte 4 becomes 0x7F (127), and the old
    // group is announced before the new one.
    QTest::newRow("another group: old one first")
        << 2 << 4 << QList<int>{2, 4} << QByteArray::fromHex("000000007F000000");
    QTest::newRow("no group: joins") << -1 << 0 << QList<int>{0} << QByteArray::fromHex("7F00000000000000");
}

void DcaPopupTest::aPressMovesTheChannelBetweenGroups()
{
    QFETCH(int, memberOf);
    QFETCH(int, pressed);
    // 127 marks membership, the same value the popup writes on a join.
    if (memberOf >= 0)
        dcaBytes(kCH3)[memberOf] = 127;
    popup->DcaInit(kCH3);
    // The spy starts after DcaInit, so only the messages sent by the tap are counted.
    QSignalSpy announced(popup, &MessageboxDca::sigDataChange);

    tapCentre(popup->findButton(pressed));

    QTEST(QByteArray(reinterpret_cast<const char*>(dcaBytes(kCH3)), 8), "dcaOneToEight");
    QList<int> groups;
    // All announcements match on every field but CH2.num, which names the DCA group.
    for (const QList<QVariant>& signal : qAsConst(announced)) {
        const auto send = signal.at(0).value<SendType>();
        const auto msg = signal.at(1).value<MessageCtl>();
        QCOMPARE(send, SendType(QStringLiteral("SEND_UI")));
        QCOMPARE(msg.CTL, qint16(CTL_DCA_ASSIGN));
        QCOMPARE(msg.CH, kCH3);
        QCOMPARE(msg.CH2.type, (unsigned char)CHANNEL_DCA);
        QCOMPARE(msg.value, 0);
        QCOMPARE(msg.refer, 0);
        QVERIFY(msg.list.isEmpty());
        groups.append(msg.CH2.num);
    }
    QTEST(groups, "announced");
    // The popup stays open after a button press.
    QVERIFY(popup->isVisible());
}

void DcaPopupTest::groupsNineToSixteenAreKept()
{
    dcaBytes(kCH3)[2] = 127;
    dcaBytes(kCH3)[11] = 127;   // DCA 12
    popup->DcaInit(kCH3);
    QSignalSpy announced(popup, &MessageboxDca::sigDataChange);

    // Moving from index 2 to index 4 clears only byte 2; byte 11 keeps its 127, and two messages
    // go out.
    tapCentre(popup->findButton(4));

    QCOMPARE(dcaBytes(kCH3)[11], (unsigned char)127);
    QCOMPARE(dcaBytes(kCH3)[4], (unsigned char)127);
    QCOMPARE(announced.count(), 2);
    // Only indices 0 to 7 have buttons.
    QVERIFY(!popup->findButton(8));
    QVERIFY(!popup->findButton(-1));
}

void DcaPopupTest::aRefusedMessageKeepsTheRecordChange()
{
    popup->DcaInit(kCH3);
    MessageCtl pending;
    pending.CTL = CTL_DCA_ASSIGN;
    pending.CH = kCH3;
    pending.CH2 = unionCH(CHANNEL_DCA, 6);
    // An identical assign for index 6 is sent first, so when the tap's own message is refused by
    // the gate, the record is still changed but nothing is announced.
    QVERIFY(comCon::SignalSend(pending));
    QSignalSpy announced(popup, &MessageboxDca::sigDataChange);

    tapCentre(popup->findButton(6));

    QCOMPARE(dcaBytes(kCH3)[6], (unsigned char)127);
    QCOMPARE(announced.count(), 0);
}

void DcaPopupTest::buttonsShowTheMembership()
{
    dcaBytes(kCH3)[5] = 127;
    popup->DcaInit(kCH3);
    // All eight buttons are checked: only index 5 shows StyleOn.
    for (int dca = 0; dca < 8; ++dca) {
        const char* look = dca == 5 ? comCon::StyleOn : comCon::StyleOff;
        QCOMPARE(popup->findButton(dca)->styleSheet(), QLatin1String(look));
    }
    // A tap that leaves the group restyles the button at once.
    tapCentre(popup->findButton(5));
    QCOMPARE(popup->findButton(5)->styleSheet(), QLatin1String(comCon::StyleOff));
}

void DcaPopupTest::theTitleNamesTheChannel_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("title");
    QTest::newRow("input, English") << 0 << kCH3 << "CH3 to DCA";
    QTest::newRow("input, simplified") << 1 << kCH3 << "通道3到DCA";
    QTest::newRow("AUX, traditional") << 2 << unionCH(CHANNEL_AUX, 0) << "輔助1到DCA";
    QTest::newRow("main bus") << 0 << unionCH(CHANNEL_MAIN, 0) << "MAIN to DCA";
    QTest::newRow("digital input") << 0 << unionCH(CHANNEL_DIGIT, 0) << "DIG to DCA";
    QTest::newRow("effect return") << 0 << unionCH(CHANNEL_FX, 1) << "FX2 to DCA";
    // An expansion input gets an empty name in front of the fixed words.
    QTest::newRow("expansion input") << 0 << unionCH(CHANNEL_SLAVE_A_INPUT, 4) << " to DCA";
    QTest::newRow("unknown language keeps the title") << 9 << unionCH(CHANNEL_MAIN, 0) << "earlier title";
}

void DcaPopupTest::theTitleNamesTheChannel()
{
    QFETCH(int, language);
    QFETCH(unionCH, channel);
    auto* title = popup->findChild<QLabel*>(QStringLiteral("label_titl"));
    // A known text is set beforehand, so a language with no title of its own shows up as this text
    // left in place.
    title->setText(QStringLiteral("earlier title"));
    comCon::SysData.language = language;
    popup->DcaInit(channel);
    QTEST(title->text(), "title");
}

void DcaPopupTest::onlyAPlainTapOnTheDimmedAreaCloses_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap on the dimmed area") << "veil tap" << true;
    QTest::newRow("drag ending on the dimmed area") << "veil drag" << false;
    QTest::newRow("tap inside the panel") << "panel tap" << false;
}

void DcaPopupTest::onlyAPlainTapOnTheDimmedAreaCloses()
{
    QFETCH(QString, gesture);
    // The key filter is set while the popup is open; a closing tap must empty it and send
    // sigLedHandle once with 18 and 0.
    comCon::setKeyFilter({14});
    popup->DcaInit(kCH3);
    QSignalSpy lamp(popup, &MessageboxDca::sigLedHandle);

    if (gesture == QLatin1String("veil tap")) {
        tap(popup, QPoint(100, 100));
    } else if (gesture == QLatin1String("veil drag")) {
        touch::press(popup, QPoint(100, 100));
        // The touch moves by (60, 40) before the release, so this is not a plain tap even though
        // it ends on the dimmed area.
        touch::drag(popup, QPoint(100, 100), QPoint(160, 140));
        touch::release(popup, QPoint(160, 140));
    } else {
        tap(popup, insidePanel(QPoint(30, 60)));   // between the title and the buttons
    }

    QFETCH(bool, closes);
    QCOMPARE(popup->isVisible(), !closes);
    QCOMPARE(comCon::keyFilter().isEmpty(), closes);
    if (closes) {
        QCOMPARE(lamp.count(), 1);
        QCOMPARE(lamp.first(), (QList<QVariant>{18, 0}));
    } else {
        QCOMPARE(lamp.count(), 0);
    }
}

QTEST_MAIN(DcaPopupTest)
#include "test_dcapopup.moc"
