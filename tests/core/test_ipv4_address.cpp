// The one reader of typed and received IPv4 addresses: the strict dotted form
// only, every other text refused.

#include "core/ipv4_address.h"

#include <QTest>

class Ipv4AddressTest : public QObject {
    Q_OBJECT
private slots:
    void strictDottedAddresses_data();
    void strictDottedAddresses();
};

void Ipv4AddressTest::strictDottedAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<quint32>("address");

    // The first field becomes the top byte of the result, as the expected 0xC0A8010A shows.
    QTest::newRow("a console's address") << "192.168.1.10" << true << 0xC0A8010Au;
    // One address covers a one-digit, a two-digit and a three-digit field and the upper limit 255.
    QTest::newRow("every field at its edges") << "0.9.99.255" << true << 0x000963FFu;
    QTest::newRow("all zeros") << "0.0.0.0" << true << 0u;
    QTest::newRow("all ones") << "255.255.255.255" << true << 0xFFFFFFFFu;

    QTest::newRow("a field of 256") << "256.1.1.1" << false << 0u;
    // A field of more than one digit may not start with 0, even when its value is in range; "00"
    // is refused the same way.
    QTest::newRow("a leading zero") << "01.2.3.4" << false << 0u;
    QTest::newRow("a zero-padded zero") << "1.2.3.00" << false << 0u;
    QTest::newRow("three fields") << "1.2.3" << false << 0u;
    QTest::newRow("five fields") << "1.2.3.4.5" << false << 0u;
    QTest::newRow("an empty field") << "1..3.4" << false << 0u;
    QTest::newRow("a trailing dot") << "1.2.3.4." << false << 0u;
    // Any text after the fourth field is refused rather than ignored, whatever character follows.
    QTest::newRow("a command behind it") << "1.2.3.4;reboot" << false << 0u;
    QTest::newRow("a line break behind it") << "1.2.3.4\nGateway=6.6.6.6" << false << 0u;
    QTest::newRow("blanks around it") << " 1.2.3.4" << false << 0u;
    QTest::newRow("a sign") << "+1.2.3.4" << false << 0u;
    QTest::newRow("four digits") << "1.2.3.1000" << false << 0u;
    QTest::newRow("a hexadecimal field") << "0x1.2.3.4" << false << 0u;
    // Only ASCII digits count; a digit from another script is refused.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("١.2.3.4") << false << 0u;
    QTest::newRow("a host name") << "localhost" << false << 0u;
    QTest::newRow("nothing") << "" << false << 0u;
}

void Ipv4AddressTest::strictDottedAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(quint32, address);

    // An empty optional means refused, so the address column is checked only for rows that are
    // taken.
    const std::optional<quint32> parsed = comCon::parseIpv4(text);
    QCOMPARE(parsed.has_value(), taken);
    if (taken)
        QCOMPARE(*parsed, address);
}

QTEST_APPLESS_MAIN(Ipv4AddressTest)
#include "test_ipv4_address.moc"
