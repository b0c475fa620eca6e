// Request frames, replies, acknowledgement keys, parameter records and the
// shared serial counter. Expected bytes are written out by hand.

#include "core/comcon.h"
#include "record_notation.h"

#include <QLoggingCategory>
#include <QSet>
#include <QThread>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// 300 bytes of FF: length 01 2C, sum 300 x 255 = 76500 = 0x12AD4 -> D4.
QByteArray longPayload() { return QByteArray(300, char(0xFF)); }

} // namespace

// Tests the request frames built by sendDspData, sendPcData and DataToProtocol, replies and keys
// from DataToCheckout and checkoutKey, records from DataToPack, and the two serial rules.
class FramesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void serialRules_data();
    void serialRules();
    void serialsAreUniqueAcrossThreads();
    void dspRequest_data();
    void dspRequest();
    void channelSelections();
    void peerRequest_data();
    void peerRequest();
    void protocolIntoPack_data();
    void protocolIntoPack();
    void protocolAppendsToExistingFramesAndKeys();
    void protocolWithGivenSerial();
    void replies_data();
    void replies();
    void records_data();
    void records();
};

void FramesTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

// WriteSerial is a process-wide counter, so every test function and data row starts from 1.
void FramesTest::init() { comCon::WriteSerial = 1; }

// getWriteSerial wraps after 201, and a counter already above 201, such as 248, also gives 1.
// getWriteSerial249 wraps after 249, so 255 gives 1 as well. Both rules store the new value as
// well as returning it.
void FramesTest::serialRules_data()
{
    QTest::addColumn<bool>("longRule");
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("serial");
    QTest::newRow("first serial") << false << 1 << 2;
    QTest::newRow("200 -> 201") << false << 200 << 201;
    QTest::newRow("201 wraps to 1") << false << 201 << 1;
    QTest::newRow("248 after the long rule") << false << 248 << 1;
    QTest::newRow("long rule 200 -> 201") << true << 200 << 201;
    QTest::newRow("long rule 248 -> 249") << true << 248 << 249;
    QTest::newRow("long rule 249 wraps") << true << 249 << 1;
    QTest::newRow("long rule 255 wraps") << true << 255 << 1;
}

void FramesTest::serialRules()
{
    QFETCH(bool, longRule);
    QFETCH(int, counter);
    QFETCH(int, serial);
    comCon::WriteSerial = quint8(counter);
    const unsigned char got = longRule ? comCon::getWriteSerial249() : comCon::getWriteSerial();
    QCOMPARE(int(got), serial);
    QCOMPARE(int(comCon::WriteSerial.load()), serial);
}

void FramesTest::serialsAreUniqueAcrossThreads()
{
    // 4 x 50 serials from counter 1 are exactly 2..201, each once.
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Each thread writes only its own slice of 50 entries, so the vector needs no lock.
    QVector<unsigned char> taken(kThreads * kEach);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&taken, t] {
            for (int i = 0; i < kEach; ++i)
                taken[t * kEach + i] = comCon::getWriteSerial();
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    QSet<int> distinct;
    for (unsigned char serial : taken)
        distinct.insert(serial);
    // 200 distinct values, no 1 and a 201 mean the counter ran 2..201 without wrapping or
    // repeating, which holds only if each increment is atomic.
    QCOMPARE(distinct.size(), kThreads * kEach);
    QVERIFY(!distinct.contains(1));
    QVERIFY(distinct.contains(201));
}

// A DSP frame is ad2156, serial, a two-byte big-endian length, payload, then the payload's sum.
// The length excludes the sum byte. When not waiting, the serial is 00 and the old key stays. Data
// and key are replaced, not appended, and an empty payload leaves both empty. For example,
// f0+f1+f2 = 2D3, which keeps d3.
void FramesTest::dspRequest_data()
{
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("checkout");
    QTest::newRow("waiting") << true << 5 << hex("010203")
                             << hex("ad2156060003010203" "06") << hex("fd32e206");
    QTest::newRow("not waiting keeps the old key") << false << 5 << hex("010203")
                                                   << hex("ad2156000003010203" "06") << hex("aabb");
    QTest::newRow("serial wraps") << true << 201 << hex("01")
                                  << hex("ad215601000101" "01") << hex("fd32e201");
    QTest::newRow("sum keeps the low byte") << true << 9 << hex("f0f1f2")
                                            << hex("ad21560a0003f0f1f2" "d3") << hex("fd32e20a");
    QTest::newRow("empty payload: nothing to send") << true << 5 << QByteArray() << QByteArray() << QByteArray();
    QByteArray longFrame = hex("ad215603012c") + longPayload() + hex("d4");
    QTest::newRow("length above 255") << true << 2 << longPayload() << longFrame << hex("fd32e203");
}

void FramesTest::dspRequest()
{
    QFETCH(bool, wait);
    QFETCH(int, counter);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, checkout);
    comCon::WriteSerial = quint8(counter);
    SendPack pack;
    pack.wait = wait;
    pack.data = hex("99");
    pack.checkout = hex("aabb");
    comCon::sendDspData(pack, payload);
    QCOMPARE(pack.data, frame);
    QCOMPARE(pack.checkout, checkout);
    QCOMPARE(pack.wait, wait);
}

void FramesTest::channelSelections()
{
    // SpectrumPre is global, so it is saved and put back after the spectrum check. With 0x102 only
    // its low byte 02 ends the body.
    const int spectrumPre = comCon::SpectrumPre;
    comCon::SpectrumPre = 0x102;
    SendPack pack;
    pack.wait = true;
    comCon::setSpectrumCH(pack, unionCH(5, 3));
    // F3 + 05 + 03 + 02 = FD
    QCOMPARE(pack.data, hex("ad2156020004f3050302fd"));
    QCOMPARE(pack.checkout, hex("fd32e202"));
    comCon::SpectrumPre = spectrumPre;

    // Left not waiting, this pack gets serial 00 and its checkout stays empty.
    SendPack plain;
    comCon::setCompLevelCH(plain, unionCH(1, 4));
    // F4 + 01 + 04 = F9
    QCOMPARE(plain.data, hex("ad2156000003f40104f9"));
    QVERIFY(plain.checkout.isEmpty());
}

// sendPcData puts its last argument, 1, in front of the data as the byte 01. The length here also
// counts the sum byte: f2 00 becomes 01 f2 00 f3, with length 0004. A frame is numbered even when
// not waiting, but then the key aabb is kept.
void FramesTest::peerRequest_data()
{
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("checkout");
    QTest::newRow("data request") << true << 1 << hex("f200")
                                  << hex("ad2156020004" "01f200f3") << hex("fd32e202");
    QTest::newRow("heartbeat") << true << 6 << hex("fa")
                               << hex("ad2156070003" "01fafb") << hex("fd32e207");
    QTest::newRow("not waiting is still numbered") << false << 6 << hex("fa")
                                                   << hex("ad2156070003" "01fafb") << hex("aabb");
    QTest::newRow("empty data") << true << 201 << QByteArray()
                                << hex("ad2156010002" "0101") << hex("fd32e201");
    // 01 + 300 x FF: sum 0x12AD5 -> D5, length 302 = 01 2E
    QByteArray longFrame = hex("ad215603012e01") + longPayload() + hex("d5");
    QTest::newRow("length above 255") << true << 2 << longPayload() << longFrame << hex("fd32e203");
}

void FramesTest::peerRequest()
{
    QFETCH(bool, wait);
    QFETCH(int, counter);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, checkout);
    comCon::WriteSerial = quint8(counter);
    SendPack pack;
    pack.wait = wait;
    pack.checkout = hex("aabb");
    comCon::sendPcData(pack, data, 1);
    QCOMPARE(pack.data, frame);
    QCOMPARE(pack.checkout, checkout);
}

// DataToProtocol follows the 249 rule. When not waiting it uses serial 0, leaves the counter and
// key alone, and an empty payload builds nothing. As with sendPcData, the length counts the sum
// byte: 01 f2 f3 gives length 0003.
void FramesTest::protocolIntoPack_data()
{
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("checkout");
    QTest::addColumn<int>("counterAfter");
    QTest::newRow("248 -> 249") << true << 248 << hex("01f2") << hex("ad2156f90003" "01f2f3")
                                << hex("fd32e2f9") << 249;
    QTest::newRow("249 wraps") << true << 249 << hex("01f2") << hex("ad2156010003" "01f2f3")
                               << hex("fd32e201") << 1;
    QTest::newRow("not waiting: serial 0") << false << 17 << hex("01f2") << hex("ad2156000003" "01f2f3")
                                           << QByteArray() << 17;
    QTest::newRow("empty payload untouched") << true << 17 << QByteArray() << QByteArray()
                                             << QByteArray() << 17;
}

void FramesTest::protocolIntoPack()
{
    QFETCH(bool, wait);
    QFETCH(int, counter);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, checkout);
    QFETCH(int, counterAfter);
    comCon::WriteSerial = quint8(counter);
    SendPack pack;
    pack.wait = wait;
    const QByteArray original = payload;
    comCon::DataToProtocol(pack, payload);
    QCOMPARE(pack.data, frame);
    QCOMPARE(pack.checkout, checkout);
    QCOMPARE(int(comCon::WriteSerial.load()), counterAfter);
    // The caller's payload gains the sum byte.
    QCOMPARE(payload, original.isEmpty() ? original : original + frame.right(1));
}

// Unlike sendDspData, DataToProtocol appends. The two frames (serials 0b, 0c) and their two keys
// end up back to back.
void FramesTest::protocolAppendsToExistingFramesAndKeys()
{
    comCon::WriteSerial = 10;
    SendPack pack;
    pack.wait = true;
    QByteArray first = hex("01fa");
    QByteArray second = hex("01");
    comCon::DataToProtocol(pack, first);
    comCon::DataToProtocol(pack, second);
    QCOMPARE(pack.data, hex("ad21560b000301fafb" "ad21560c00020101"));
    QCOMPARE(pack.checkout, hex("fd32e20b" "fd32e20c"));
}

// With an explicit serial the frame is appended to out after the existing 55, and WriteSerial is
// not touched.
void FramesTest::protocolWithGivenSerial()
{
    QByteArray out = hex("55");
    QByteArray payload = hex("01e1020108");
    comCon::DataToProtocol(out, 0x33, payload);
    // 01 + E1 + 02 + 01 + 08 = 0xED
    QCOMPARE(out, hex("55" "ad2156330006" "01e1020108ed"));
    QCOMPARE(payload, hex("01e1020108ed"));
    QCOMPARE(int(comCon::WriteSerial.load()), 1);

    QByteArray empty;
    comCon::DataToProtocol(out, 0x34, empty);
    // 13 = 1 leading byte + 6 header bytes + 6 payload-with-sum bytes, so the empty payload
    // appended nothing.
    QCOMPARE(out.size(), 13);
    QVERIFY(empty.isEmpty());
}

// A reply is fd32e2, serial, a two-byte length, payload, then sum. The length counts the sum byte,
// so 0102 gets 0003 and 300 bytes get 012d (301). An empty payload gives length 0000 and no sum,
// and serial 0 gives no reply.
void FramesTest::replies_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no payload") << 5 << QByteArray() << hex("fd32e2050000");
    QTest::newRow("serial 0 gets no reply") << 0 << hex("0102") << QByteArray();
    QTest::newRow("with payload") << 7 << hex("0102") << hex("fd32e2070003010203");
    QByteArray longReply = hex("fd32e2c8012d") + longPayload() + hex("d4");
    QTest::newRow("length above 255") << 200 << longPayload() << longReply;
}

void FramesTest::replies()
{
    QFETCH(int, serial);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, reply);
    QCOMPARE(comCon::DataToCheckout(quint8(serial), payload), reply);
    // checkoutKey is checked for every row, serial 0 included, even where no reply is built.
    QCOMPARE(comCon::checkoutKey(quint8(serial)), hex("fd32e2") + char(serial));
}

// Record layout is f0f1f2, an optional sub byte, the code, and in the six-argument form the three
// range values, then the body. The six-argument order is range values, sub (-1 for none), then
// code. Each value contributes only its low byte, so 0x136 gives 36.
void FramesTest::records_data()
{
    QTest::addColumn<int>("form");   // 2, 3 or 6 arguments before the body
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("code only") << 2 << QList<int>{54} << hex("aa") << hex("f0f1f236aa");
    QTest::newRow("no sub byte") << 3 << QList<int>{54, -1} << hex("aa") << hex("f0f1f236aa");
    QTest::newRow("sub byte") << 3 << QList<int>{54, 1} << hex("aa") << hex("f0f1f20136aa");
    QTest::newRow("empty body") << 3 << QList<int>{0xF2, 1} << QByteArray() << hex("f0f1f201f2");
    QTest::newRow("range") << 6 << QList<int>{1, 0, 15, -1, 1} << hex("be")
                           << hex("f0f1f201" "01000f" "be");
    QTest::newRow("range with sub") << 6 << QList<int>{5, 2, 2, 1, 2} << hex("7f")
                                    << hex("f0f1f20102" "050202" "7f");
    QTest::newRow("low bytes only") << 6 << QList<int>{0x1A0, 0x101, 0x20F, 0x301, 0x136} << QByteArray()
                                    << hex("f0f1f20136" "a0010f");
}

void FramesTest::records()
{
    QFETCH(int, form);
    QFETCH(QList<int>, args);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, record);
    QByteArray result;
    if (form == 2)
        result = comCon::DataToPack(args[0], body);
    else if (form == 3)
        result = comCon::DataToPack(args[0], args[1], body);
    else
        result = comCon::DataToPack(args[0], args[1], args[2], args[3], args[4], body);
    QCOMPARE(result, record);
    // DataToPack takes the body by reference and leaves it empty in every form.
    QVERIFY(body.isEmpty());
}

QTEST_MAIN(FramesTest)
#include "test_frames.moc"
