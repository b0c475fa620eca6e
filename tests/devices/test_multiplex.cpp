// The multiplexed serial line: splitting the incoming stream into logical
// ports, wrapping outgoing payloads, and the write-progress marker.

#include "devices/ports/multiplex.h"
#include "log_capture.h"

#include <QRegularExpression>
#include <QTest>

using namespace comCon;

namespace {

// Builds test bytes from hex text such as "c8b4e1 f0 0002 0102". The spaces only group the marker,
// port, length and payload for the reader, and they are stripped before decoding.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One frame as the demultiplexer hands it on: "f1:0a0b".
QString frameText(int port, const QByteArray& payload)
{
    // The port is printed in lower-case hex without padding, so port 0xF1 reads "f1" and an empty
    // payload leaves just "f0:".
    return QString::number(port, 16) + QLatin1Char(':') + QString::fromLatin1(payload.toHex());
}

} // namespace

class MultiplexTest : public QObject {
    Q_OBJECT
private slots:
    void demultiplexes_data();
    void demultiplexes();
    void noiseIsCapped();
    void largestFrameFitsBehindNoise();
    void portBytesOfTheLogicalPorts_data();
    void portBytesOfTheLogicalPorts();
    void outgoingFrame();
    void writeProgressMarker();
};

// Each row feeds its reads in order to one demultiplexer. As the rows show, an incoming frame is
// three marker bytes, a port byte, a big-endian length ("0003" for three bytes) and then that many
// payload bytes.
void MultiplexTest::demultiplexes_data()
{
    QTest::addColumn<QStringList>("reads");     // hex of each read
    QTest::addColumn<QStringList>("frames");    // port:payload of each frame taken
    QTest::addColumn<int>("left");              // bytes left in the buffer

    QTest::newRow("one frame") << QStringList{"c8b4e1 f0 0002 0102"} << QStringList{"f0:0102"} << 0;
    QTest::newRow("split over two reads")
        << QStringList{"c8b4e1 fb 0003 01", "0203"} << QStringList{"fb:010203"} << 0;
    QTest::newRow("split inside the header")
        << QStringList{"c8b4", "e1 fa 00", "01 09"} << QStringList{"fa:09"} << 0;
    QTest::newRow("two frames in one read")
        << QStringList{"c8b4e1 f0 0001 01 c8b4e1 f1 0001 02"} << QStringList{"f0:01", "f1:02"} << 0;
    QTest::newRow("garbage before a header is dropped with the frame")
        << QStringList{"00 11 22 c8b4e1 f1 0001 33"} << QStringList{"f1:33"} << 0;
    QTest::newRow("garbage without a header stays")
        << QStringList{"00 11 22"} << QStringList{} << 3;
    // A frame whose length is zero is only handed on once a byte past its header has arrived, so
    // all six header bytes stay buffered. The next row shows that the extra byte then stays behind
    // as the start of whatever follows.
    QTest::newRow("empty payload waits for one more byte")
        << QStringList{"c8b4e1 f0 0000"} << QStringList{} << 6;
    QTest::newRow("empty payload taken with the next byte")
        << QStringList{"c8b4e1 f0 0000", "c8"} << QStringList{"f0:"} << 1;
    QTest::newRow("unknown port byte is still a frame")
        << QStringList{"c8b4e1 99 0001 aa c8b4e1 f0 0001 bb"} << QStringList{"99:aa", "f0:bb"} << 0;
    // Once the length is read, that many bytes are taken as payload even when they hold the marker
    // bytes, so c8 b4 e1 00 become one payload and not the start of a new frame.
    QTest::newRow("a header inside a payload is payload")
        << QStringList{"c8b4e1 f0 0004 c8b4e1 00"} << QStringList{"f0:c8b4e100"} << 0;
}

void MultiplexTest::demultiplexes()
{
    QFETCH(QStringList, reads);
    QFETCH(QStringList, frames);
    QFETCH(int, left);
    QStringList taken;
    // The callback records each frame as text, so several frames from one read are compared in
    // order as one list.
    MultiplexDemux demux([&](int port, const QByteArray& payload) { taken.append(frameText(port, payload)); });
    // Each entry is one feed call, which lets rows split a frame at any byte, including inside the
    // header.
    for (const QString& read : reads)
        demux.feed(hex(read.toLatin1().constData()));
    QCOMPARE(taken, frames);
    QCOMPARE(demux.buffered(), left);
}

void MultiplexTest::noiseIsCapped()
{
    QStringList taken;
    MultiplexDemux demux([&](int port, const QByteArray& payload) { taken.append(frameText(port, payload)); });
    LogCapture log;
    // Read after read of noise: the cap drops it, and says so once.
    for (int read = 0; read < 3; ++read)
        demux.feed(QByteArray(MultiplexDemux::BufferCap + 100, '\x55'));
    // Three reads of BufferCap + 100 noise bytes leave exactly BufferCap bytes buffered, however
    // much noise arrives. The buffer-full warning is logged once across all three reads, not once
    // per read.
    QCOMPARE(demux.buffered(), MultiplexDemux::BufferCap);
    QCOMPARE(LogCapture::count(QStringLiteral("multiplex buffer full")), 1);
    // A frame after the noise still arrives, and says how much went.
    demux.feed(hex("c8b4e1 fb 0001 7f"));
    QCOMPARE(taken, QStringList{"fb:7f"});
    QCOMPARE(demux.buffered(), 0);
    // The count is the 100 bytes over the cap from the first read plus every byte of the second
    // and third reads. With a cap of 1000 that is 100 + 2 × 1100 = 2300. The noise still buffered
    // when the frame arrives is not part of this count.
    const int dropped = 100 + 2 * (MultiplexDemux::BufferCap + 100);
    QCOMPARE(LogCapture::count(QStringLiteral("frames again after %1 bytes").arg(dropped)), 1);
}

void MultiplexTest::largestFrameFitsBehindNoise()
{
    // 0xFFFF is the largest length two length bytes can carry, so this is the longest possible
    // payload, 65535 bytes.
    QByteArray payload(0xFFFF, '\x01');
    QByteArray taken;
    MultiplexDemux demux([&](int, const QByteArray& p) { taken = p; });
    // The first feed holds BufferCap noise bytes, the 7-byte header and 1000 payload bytes, which
    // is more than the cap, so the buffer-full warning is expected. ignoreMessage also makes the
    // test fail if that warning is never logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("multiplex buffer full"));
    demux.feed(QByteArray(MultiplexDemux::BufferCap, '\x00') + hex("c8b4e1 f0 ffff") + payload.left(1000));
    demux.feed(payload.mid(1000));
    // The whole payload can only arrive if the cap dropped noise from ahead of the header, and not
    // the header or the first payload bytes.
    QCOMPARE(taken.size(), payload.size());
}

void MultiplexTest::portBytesOfTheLogicalPorts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    // 240, 241, 250 and 251 are 0xF0, 0xF1, 0xFA and 0xFB, the port bytes that appear in the
    // demultiplexer rows.
    QTest::newRow("PC") << "PC_FD" << 240;
    QTest::newRow("central control") << "CEN_CTL_FD" << 241;
    QTest::newRow("expansion B") << "SLAVE_B" << 250;
    QTest::newRow("expansion A") << "SLAVE_A" << 251;
    // Names that are not multiplexed map to 0.
    QTest::newRow("fader line is not multiplexed") << "FADER_FD" << 0;
    QTest::newRow("network") << "NET_UDP_FD" << 0;
}

void MultiplexTest::portBytesOfTheLogicalPorts()
{
    QFETCH(QString, name);
    QFETCH(int, port);
    QCOMPARE(StringToIntProt(name), port);
    // The reverse mapping is checked against the name only for a nonzero port. Port 0 must give an
    // empty name, because two different names share it.
    QCOMPARE(IntProtToString(port), port ? name : QString());
}

void MultiplexTest::outgoingFrame()
{
    // Outgoing frames start with three marker bytes of their own, different from the incoming c8
    // b4 e1. Then come the port, the big-endian length and the payload unchanged.
    QCOMPARE(toPeripheralData(0xF1, hex("a301 7f")), hex("e1b2a8 f1 0003 a3017f"));
    QCOMPARE(toPeripheralData(0xF0, QByteArray()), hex("e1b2a8 f0 0000"));
    const QByteArray payload(300, '\x33');
    const QByteArray frame = toPeripheralData(0xFB, payload);
    // 300 payload bytes give the length bytes 01 2c, since 0x012c is 300, which shows the high
    // length byte is written first.
    QCOMPARE(frame.left(6), hex("e1b2a8 fb 012c"));
    QCOMPARE(frame.mid(6), payload);
}

void MultiplexTest::writeProgressMarker()
{
    // The marker pack carries the same six bytes as its data and its checkout, waits for an
    // answer, and has no list entries.
    const SendPack pack = ListenerWritProgress();
    QCOMPARE(pack.data, hex("f50711e23457"));
    QCOMPARE(pack.checkout, pack.data);
    QVERIFY(pack.wait);
    QVERIFY(pack.list.isEmpty());
    QVERIFY(isWriteProgressMarker(pack.data));
    // Only the length and bytes 0, 2 and 5 are compared, so bytes 1, 3 and 4 may hold anything. A
    // seventh byte or a different last byte is rejected.
    QVERIFY(isWriteProgressMarker(hex("f5 00 11 00 00 57")));   // only bytes 0, 2 and 5 count
    QVERIFY(!isWriteProgressMarker(hex("f50711e23457 00")));
    QVERIFY(!isWriteProgressMarker(hex("f50711e23456")));
}

QTEST_GUILESS_MAIN(MultiplexTest)
#include "test_multiplex.moc"
