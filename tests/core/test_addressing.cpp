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
}

QTEST_MAIN(AddressingTest)
#include "test_addressing.moc"
