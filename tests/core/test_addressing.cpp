// Channel addresses and flat indices, both ways, and the checked lookup used
// for numbers that come from outside.

#include "core/comcon.h"

#include <QTest>

// Qt test object for channel addressing. QTest runs each private slot in turn and feeds every row
// of a `_data` slot into the slot of the same name without that suffix.
class AddressingTest : public QObject {
    Q_OBJECT
private slots:
    void everyRecordIndexMapsBackToItself();
    void pseudoAndUnknownTypes();
    void checkedLookupRefusesNumbersOutsideTheType_data();
    void checkedLookupRefusesNumbersOutsideTheType();
    void hexTextOfStoredNumbers();
    void defaultNames_data();
    void defaultNames();
    void linkGroupOfAPair();
    void pageOfAChannelType();
    void layoutOfEveryType_data();
    void layoutOfEveryType();
};

void AddressingTest::everyRecordIndexMapsBackToItself()
{
    // Flat indices 0 to 105 are the real channels, the last DCA's index being 90 + 16 - 1. Every
    // one must decode to an address that both the plain and the checked lookup turn back into the
    // same index.
    for (int i = 0; i <= 105; ++i) {
        const unionCH ch = ChDataToMsgData(i);
        QCOMPARE(MsgDataToChData(ch), i);
        QCOMPARE(comCon::checkedChannelIndex(ch), i);
    }
    // 33 is the sum of the runs before the main bus: 16 inputs, 1 digital, 2 stereo, 2 effect
    // returns and 12 AUX buses.
    QCOMPARE(ChDataToMsgData(33), unionCH(10, 0));
    // Expansion A AUX starts at 50 with 8 buses, so index 57 is its last one, number 7.
    QCOMPARE(ChDataToMsgData(57), unionCH(161, 7));
}

void AddressingTest::pseudoAndUnknownTypes()
{
    // For the main bus the plain map ignores the number and gives 33 whatever it is. For inputs it
    // adds the number, as the row with 20 shows.
    QCOMPARE(MsgDataToChData(10, 5), 33);
    QCOMPARE(MsgDataToChData(13, 0), -1);
    // The player sits at 216 whatever its number, while the talkback at 219 adds its number: 219 +
    // 2 = 221.
    QCOMPARE(MsgDataToChData(12, 3), 216);
    QCOMPARE(MsgDataToChData(16, 2), 221);
    QCOMPARE(MsgDataToChData(1, 20), 20);   // the plain map does not range-check
    // 106 is one past the last DCA and 216 is the player's index. Neither is a real channel, so
    // both decode to a default-constructed address.
    QCOMPARE(ChDataToMsgData(106), unionCH());
    QCOMPARE(ChDataToMsgData(216), unionCH());
}

void AddressingTest::checkedLookupRefusesNumbersOutsideTheType_data()
{
    // Each row gives a type byte, a channel number and the index the checked lookup must return,
    // -1 when the number falls outside the type.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("index");
    QTest::newRow("input 16") << 1 << 15 << 15;
    QTest::newRow("input 17") << 1 << 16 << -1;
    // The digital input type holds one channel, so only number 0 is accepted.
    QTest::newRow("second digital input") << 2 << 1 << -1;
    QTest::newRow("main right") << 10 << 1 << 33;
    QTest::newRow("main 3") << 10 << 2 << -1;
    QTest::newRow("AUX 13") << 5 << 12 << -1;
    // Expansion B AUX starts at 74, so its eighth bus is 74 + 7 = 81.
    QTest::newRow("expansion B AUX 8") << 163 << 7 << 81;
    QTest::newRow("expansion B AUX 9") << 163 << 8 << -1;
    QTest::newRow("DCA 16") << 11 << 15 << 105;
    // The player and the routing grid have no counted channels, so even number 0 is refused.
    QTest::newRow("player") << 12 << 0 << -1;
    QTest::newRow("routing grid") << 176 << 0 << -1;
    QTest::newRow("none") << 0 << 0 << -1;
}

void AddressingTest::checkedLookupRefusesNumbersOutsideTheType()
{
    QFETCH(int, type);
    QFETCH(int, num);
    QFETCH(int, index);
    // This overload takes the type and number separately, while the loop above passes a whole
    // address.
    QCOMPARE(comCon::checkedChannelIndex(type, num), index);
}

void AddressingTest::hexTextOfStoredNumbers()
{
    // Values are padded to at least two lowercase hex digits but never cut, so 300 yields three
    // digits and 256 yields "100".
    QCOMPARE(comCon::ToHex_Char(5), QStringLiteral("05"));
    QCOMPARE(comCon::ToHex_Char(127), QStringLiteral("7f"));
    QCOMPARE(comCon::ToHex_Char(300), QStringLiteral("12c"));
    QCOMPARE(comCon::ToHex_Char(0), QStringLiteral("00"));
    QCOMPARE(comCon::ToHex_Char(255), QStringLiteral("ff"));
    QCOMPARE(comCon::ToHex_Char(256), QStringLiteral("100"));

    // The appenders keep the low byte, and clamp a word to 16 bits.
    QString text = QStringLiteral("<");
    // 0xA0 gives "a0", 0x1FE keeps only "fe" and -1 keeps "ff". For words, 0x12345 clamps to
    // "ffff" and -7 clamps to "0000" rather than wrapping.
    comCon::appendHexByte(text, 0xA0);
    comCon::appendHexByte(text, 0x1FE);
    comCon::appendHexByte(text, -1);
    comCon::appendHexWord(text, 0x1234);
    comCon::appendHexWord(text, 0x12345);
    comCon::appendHexWord(text, -7);
    QCOMPARE(text, QStringLiteral("<a0feff" "1234" "ffff" "0000"));
}

void AddressingTest::defaultNames_data()
{
    // `language` selects the text set: 0 gives the plain names and 1 and 2 give the two Chinese
    // sets, as the last rows show.
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("name");
    QTest::newRow("no channel") << 0 << 0 << 0 << "X";
    QTest::newRow("input 1") << 0 << 1 << 0 << "CH1";
    QTest::newRow("input 16") << 0 << 1 << 15 << "CH16";
    QTest::newRow("digital") << 0 << 2 << 0 << "DIG";
    QTest::newRow("stereo 2") << 0 << 3 << 1 << "ST2";
    // The stereo type holds two channels, so number 2 gets an empty name. Effect returns likewise
    // stop after number 3.
    QTest::newRow("stereo 3 has no name") << 0 << 3 << 2 << "";
    QTest::newRow("effect return 4") << 0 << 4 << 3 << "FX4";
    QTest::newRow("effect return 5 has no name") << 0 << 4 << 4 << "";
    QTest::newRow("AUX 12") << 0 << 5 << 11 << "AUX12";
    QTest::newRow("main ignores the number") << 0 << 10 << 1 << "MAIN";
    QTest::newRow("expansion A input 16") << 0 << 160 << 15 << "EXA-CH16";
    QTest::newRow("expansion A AUX 3") << 0 << 161 << 2 << "EXA-AUX3";
    QTest::newRow("expansion B input 1") << 0 << 162 << 0 << "EXB-CH1";
    QTest::newRow("expansion B AUX 8") << 0 << 163 << 7 << "EXB-AUX8";
    // Matrices, DCAs and the routing grid get the fixed text "Error CH" here rather than an empty
    // name.
    QTest::newRow("matrix") << 0 << 6 << 0 << "Error CH";
    QTest::newRow("DCA") << 0 << 11 << 0 << "Error CH";
    QTest::newRow("routing grid") << 0 << 176 << 0 << "Error CH";
    QTest::newRow("simplified input 3") << 1 << 1 << 2 << QString::fromUtf8("通道3");
    QTest::newRow("traditional expansion B AUX 1") << 2 << 163 << 0 << QString::fromUtf8("EXB-輔助1");
    QTest::newRow("simplified main") << 1 << 10 << 0 << QString::fromUtf8("主通道");
}

void AddressingTest::defaultNames()
{
    QFETCH(int, language);
    QFETCH(int, type);
    QFETCH(int, num);
    QFETCH(QString, name);
    // `SysData.language` is shared state read by `ChannelName`. It is put back to 0 before the
    // comparison, because a failed QCOMPARE returns at once and would otherwise leave the language
    // set for later rows.
    comCon::SysData.language = language;
    const QString got = comCon::ChannelName(unionCH(quint8(type), quint8(num)));
    comCon::SysData.language = 0;
    QCOMPARE(got, name);
}

void AddressingTest::linkGroupOfAPair()
{
    // Inputs are paired, so input 15 is in group 15 / 2 = 7. Expansion A inputs add 16 (3 / 2 + 16
    // = 17) and expansion B inputs add 24. AUX types give 0, the same value as the first input
    // pair.
    QCOMPARE(comCon::ChToLinkGrup(unionCH(1, 0)), 0);
    QCOMPARE(comCon::ChToLinkGrup(unionCH(1, 15)), 7);
    QCOMPARE(comCon::ChToLinkGrup(unionCH(160, 3)), 17);
    QCOMPARE(comCon::ChToLinkGrup(unionCH(162, 0)), 24);
    QCOMPARE(comCon::ChToLinkGrup(unionCH(162, 15)), 31);
    QCOMPARE(comCon::ChToLinkGrup(unionCH(5, 3)), 0);
    QCOMPARE(comCon::ChToLinkGrup(unionCH(161, 7)), 0);
}

void AddressingTest::pageOfAChannelType()
{
    // Each pair is a channel type and the page number `setNewPage` must store for it.
    const QList<QPair<int, int>> pages = {
        {1, 1}, {160, 1}, {162, 1}, {2, 4}, {3, 11}, {4, 5}, {5, 3}, {161, 3},
        {163, 3}, {6, 70}, {10, 6}, {11, 60}, {18, 50},
    };
    for (const auto& typeAndPage : pages) {
        // Presetting a value no type maps to shows whether the call really wrote the page.
        comCon::newPage = 100;
        comCon::setNewPage(typeAndPage.first);
        QCOMPARE(comCon::newPage, typeAndPage.second);
    }
    // These types have no page of their own, so `newPage` must keep its preset 6.
    for (int type : {0, 12, 13, 16, 17, 176}) {
        comCon::newPage = 6;
        comCon::setNewPage(type);
        QCOMPARE(comCon::newPage, 6);
    }
}

// Each type's place in the flat order, its scene-record keyword and its page,
// as files, peers and the pages rely on them; the addressing functions, the
// record ranges and the page choice must all agree with the row.
void AddressingTest::layoutOfEveryType_data()
{
    using comCon::PageKind;
    // One row per type: the first flat index, the channel count, the record keyword, the page kind
    // and the page number `setNewPage` chooses (-1 for none).
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageNumber");
    // The page kind is stored as an int so the row fits an int column. A null keyword reads back
    // as an empty string.
    const auto row = [](const char* name, int type, int first, int count, const char* run, PageKind page,
                        int pageNumber) {
        QTest::newRow(name) << type << first << count << QString::fromLatin1(run) << int(page) << pageNumber;
    };
    // First indices add up run by run: 16 inputs put the digital input at 16, then 17, 19, 21 and
    // 21 + 12 = 33 for the main bus.
    row("inputs", 1, 0, 16, "INPUT", PageKind::Input, 1);
    row("digital input", 2, 16, 1, "DIGIT", PageKind::Digital, 4);
    row("stereo inputs", 3, 17, 2, "STEREO", PageKind::Stereo, 11);
    row("effect returns", 4, 19, 2, "FX", PageKind::Fx, 5);
    row("AUX buses", 5, 21, 12, "AUX", PageKind::Aux, 3);
    row("main bus", 10, 33, 1, "MAIN", PageKind::Main, 6);
    row("expansion A inputs", 160, 34, 16, "INPUT_SLAVEA", PageKind::Input, 1);
    row("expansion A AUX", 161, 50, 8, "AUX_SLAVEA", PageKind::Aux, 3);
    row("expansion B inputs", 162, 58, 16, "INPUT_SLAVEB", PageKind::Input, 1);
    row("expansion B AUX", 163, 74, 8, "AUX_SLAVEB", PageKind::Aux, 3);
    // Matrices start at 74 + 8 = 82 and DCAs at 82 + 8 = 90, which makes 105 the last real index.
    row("matrices", 6, 82, 8, "MATRIX", PageKind::Matrix, 70);
    row("DCAs", 11, 90, 16, "DCA", PageKind::Dca, 60);
    // The player, user-mode keys, logo page and talkback hold the pseudo indices 216 to 219 but
    // count no channels. The remaining types have no index at all.
    row("player", 12, 216, 0, nullptr, PageKind::Player, -1);
    row("user-mode keys", 17, 217, 0, nullptr, PageKind::None, -1);
    // The logo page owns no channels, yet `setNewPage` still moves to page 50 for it.
    row("logo page", 18, 218, 0, nullptr, PageKind::None, 50);
    row("talkback", 16, 219, 0, nullptr, PageKind::System, -1);
    row("auto-mix", 13, -1, 0, nullptr, PageKind::System, -1);
    row("signal generator", 14, -1, 0, nullptr, PageKind::System, -1);
    row("sound card", 15, -1, 0, nullptr, PageKind::System, -1);
    row("routing grid", 176, -1, 0, nullptr, PageKind::System, -1);
    row("no channel", 0, -1, 0, nullptr, PageKind::None, -1);
    row("unknown type", 200, -1, 0, nullptr, PageKind::None, -1);
}

void AddressingTest::layoutOfEveryType()
{
    QFETCH(int, type);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, run);
    QFETCH(int, page);
    QFETCH(int, pageNumber);
    // Narrowing to the type byte keeps 200 as an in-range byte value for the lookups below.
    const auto t = static_cast<unsigned char>(type);
    const comCon::ChannelLayoutRow row = comCon::layoutOf(t);

    QCOMPARE(MsgDataToChData(t, 0), first);
    QCOMPARE(comCon::channelCount(t), count);
    QCOMPARE(QString::fromLatin1(row.recordRun), run);
    QCOMPARE(int(comCon::pageKindOf(t)), page);
    comCon::newPage = 100;
    comCon::setNewPage(type);
    // A page number of -1 means the call must leave the preset 100 in place.
    QCOMPARE(int(comCon::newPage), pageNumber < 0 ? 100 : pageNumber);

    // A type with no channels refuses every number. Even its own pseudo index, such as 216 for the
    // player, does not count as one of its indices.
    if (count == 0) {
        QCOMPARE(comCon::checkedChannelIndex(t, 0), -1);
        QCOMPARE(comCon::firstChannelIndex(t), -1);
        QVERIFY(!comCon::isIndexOf(first, t));
        return;
    }
    // The last number is the count less one, so for the DCAs it is 15 and the checked index is 90
    // + 15 = 105.
    const auto last = static_cast<unsigned char>(count - 1);
    QCOMPARE(comCon::firstChannelIndex(t), first);
    QCOMPARE(comCon::lastChannelIndex(t), first + count - 1);
    QCOMPARE(comCon::checkedChannelIndex(t, last), first + count - 1);
    QCOMPARE(ChDataToMsgData(first), unionCH(t, 0));
    QCOMPARE(ChDataToMsgData(first + count - 1), unionCH(t, last));
    QVERIFY(comCon::isIndexOf(first + count - 1, t));
    // The indices just before and just after the run must fall outside it, which pins both ends.
    QVERIFY(!comCon::isIndexOf(first - 1, t));
    QVERIFY(!comCon::isIndexOf(first + count, t));
    // `whole` gives the full span of a type: it starts at number 0 and covers every channel the
    // type counts.
    const comCon::ChannelRange range = comCon::ChannelRange::whole(t);
    QCOMPARE(int(range.first), 0);
    QCOMPARE(range.count(), count);
}

QTEST_MAIN(AddressingTest)
#include "test_addressing.moc"
