// Channel addresses and flat indices, both ways, and the checked lookup used
// for numbers that come from outside.

#include "core/comcon.h"

#include <QtTest>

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
};

void AddressingTest::everyRecordIndexMapsBackToItself()
{
    for (int i = 0; i <= 105; ++i) {
        const unionCH ch = ChDataToMsgData(i);
        QCOMPARE(MsgDataToChData(ch), i);
        QCOMPARE(comCon::checkedChannelIndex(ch), i);
    }
    QCOMPARE(ChDataToMsgData(33), unionCH(10, 0));
    QCOMPARE(ChDataToMsgData(57), unionCH(161, 7));
}

void AddressingTest::pseudoAndUnknownTypes()
{
    QCOMPARE(MsgDataToChData(10, 5), 33);
    QCOMPARE(MsgDataToChData(13, 0), -1);
    QCOMPARE(MsgDataToChData(12, 3), 216);
    QCOMPARE(MsgDataToChData(16, 2), 221);
    QCOMPARE(MsgDataToChData(1, 20), 20);   // the plain map does not range-check
    QCOMPARE(ChDataToMsgData(106), unionCH());
    QCOMPARE(ChDataToMsgData(216), unionCH());
}

void AddressingTest::checkedLookupRefusesNumbersOutsideTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("index");
    QTest::newRow("input 16") << 1 << 15 << 15;
    QTest::newRow("input 17") << 1 << 16 << -1;
    QTest::newRow("second digital input") << 2 << 1 << -1;
    QTest::newRow("main right") << 10 << 1 << 33;
    QTest::newRow("main 3") << 10 << 2 << -1;
    QTest::newRow("AUX 13") << 5 << 12 << -1;
    QTest::newRow("expansion B AUX 8") << 163 << 7 << 81;
    QTest::newRow("expansion B AUX 9") << 163 << 8 << -1;
    QTest::newRow("DCA 16") << 11 << 15 << 105;
    QTest::newRow("player") << 12 << 0 << -1;
    QTest::newRow("routing grid") << 176 << 0 << -1;
    QTest::newRow("none") << 0 << 0 << -1;
}

void AddressingTest::checkedLookupRefusesNumbersOutsideTheType()
{
    QFETCH(int, type);
    QFETCH(int, num);
    QFETCH(int, index);
    QCOMPARE(comCon::checkedChannelIndex(type, num), index);
}

void AddressingTest::hexTextOfStoredNumbers()
{
    QCOMPARE(comCon::ToHex_Char(5), QStringLiteral("05"));
    QCOMPARE(comCon::ToHex_Char(127), QStringLiteral("7f"));
    QCOMPARE(comCon::ToHex_Char(300), QStringLiteral("12c"));
    QCOMPARE(comCon::ToHex_Char(0), QStringLiteral("00"));
    QCOMPARE(comCon::ToHex_Char(255), QStringLiteral("ff"));
    QCOMPARE(comCon::ToHex_Char(256), QStringLiteral("100"));

    // The appenders keep the low byte, and clamp a word to 16 bits.
    QString text = QStringLiteral("<");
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
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("name");
    QTest::newRow("no channel") << 0 << 0 << 0 << "X";
    QTest::newRow("input 1") << 0 << 1 << 0 << "CH1";
    QTest::newRow("input 16") << 0 << 1 << 15 << "CH16";
    QTest::newRow("digital") << 0 << 2 << 0 << "DIG";
    QTest::newRow("stereo 2") << 0 << 3 << 1 << "ST2";
    QTest::newRow("stereo 3 has no name") << 0 << 3 << 2 << "";
    QTest::newRow("effect return 4") << 0 << 4 << 3 << "FX4";
    QTest::newRow("effect return 5 has no name") << 0 << 4 << 4 << "";
    QTest::newRow("AUX 12") << 0 << 5 << 11 << "AUX12";
    QTest::newRow("main ignores the number") << 0 << 10 << 1 << "MAIN";
    QTest::newRow("expansion A input 16") << 0 << 160 << 15 << "EXA-CH16";
    QTest::newRow("expansion A AUX 3") << 0 << 161 << 2 << "EXA-AUX3";
    QTest::newRow("expansion B input 1") << 0 << 162 << 0 << "EXB-CH1";
    QTest::newRow("expansion B AUX 8") << 0 << 163 << 7 << "EXB-AUX8";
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
    comCon::SysData.language = language;
    const QString got = comCon::ChannelName(unionCH(quint8(type), quint8(num)));
    comCon::SysData.language = 0;
    QCOMPARE(got, name);
}

void AddressingTest::linkGroupOfAPair()
{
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
    const QList<QPair<int, int>> pages = {
        {1, 1}, {160, 1}, {162, 1}, {2, 4}, {3, 11}, {4, 5}, {5, 3}, {161, 3},
        {163, 3}, {6, 70}, {10, 6}, {11, 60}, {18, 50},
    };
    for (const auto& typeAndPage : pages) {
        comCon::newPage = 100;
        comCon::setNewPage(typeAndPage.first);
        QCOMPARE(comCon::newPage, typeAndPage.second);
    }
    for (int type : {0, 12, 13, 16, 17, 176}) {
        comCon::newPage = 6;
        comCon::setNewPage(type);
        QCOMPARE(comCon::newPage, 6);
    }
}

QTEST_MAIN(AddressingTest)
#include "test_addressing.moc"
