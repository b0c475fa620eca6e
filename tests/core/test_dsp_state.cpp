// The full DSP state of the console's own channels and of the expansion
// units' channels, and the data-update families that carry them. Sizes and
// bytes are worked out by hand from the record layouts.

#include "core/comcon.h"
#include "core/runtime_defaults.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

QByteArray zeros(int count) { return QByteArray(count, 0); }

const QByteArray kMark = QByteArray::fromHex("f0f1f2");

// The record that starts with mark + head, up to the next mark (or the end).
QByteArray recordStarting(const QByteArray& records, const QByteArray& head)
{
    const int at = records.indexOf(kMark + head);
    if (at < 0)
        return QByteArray();
    const int next = records.indexOf(kMark, at + kMark.size());
    return records.mid(at, next < 0 ? -1 : next - at);
}

MessageCtl messageFor(unionCH ch) { return message(CTL_DATA_UPDATE, ch); }

} // namespace

class DspStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fullStateAfterFactoryDefaults();
    void fullStateRecords();
    void fullStateEqShapes();
    void expansionUnitA();
    void expansionUnitB();
    void dataUpdateFamilies();

private:
    TestEnvironment env;
};

void DspStateTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void DspStateTest::init()
{
    env.clearImage();
}

// 47 records, 2,924 bytes (2,926 behind F0 00), sent in one frame of seven
// bytes more: AD 21 56, serial, length 0B 6E, payload, sum.
void DspStateTest::fullStateAfterFactoryDefaults()
{
    comCon::applyRuntimeDefaults();
    const QByteArray state = comCon::DataPackAll();
    QCOMPARE(state.size(), 2924);
    QCOMPARE(state.count(kMark), 47);

    // The player and recorder start routed to main left and right at 0 dB.
    QCOMPARE(recordStarting(state, hex("f1")).toHex(' '),
             (hex("f0f1f2f1 0000") + hex("0a000a01") + zeros(12) + hex("0a000a01") + zeros(12) + hex("bebe")
              + zeros(6) + hex("bebe") + zeros(6))
                 .toHex(' '));
    // The main bus's PFL is on.
    QCOMPARE(recordStarting(state, hex("030a0000")), hex("f0f1f2030a00007f"));

    SendPack pack;
    pack.wait = true;
    comCon::WriteSerial = 1;
    comCon::sendDspData(pack, CTL_DATA_UPDATE, MessageCtl(), comCon::FAMILY_FULL_STATE);
    QCOMPARE(pack.data.size(), 2926 + 7);
    QCOMPARE(pack.data.left(8).toHex(' '), hex("ad2156 02 0b6e f000").toHex(' '));
    QCOMPARE(pack.data.mid(8, 2924), state);
    QCOMPARE(pack.checkout, hex("fd32e2 02"));
}

void DspStateTest::fullStateRecords()
{
    using comCon::record;
    StrGlobal& g = comCon::global();
    for (int i = 0; i < 16; ++i)
        record(i).delayL = quint16(0x100 + i);      // byte 10 is the low byte
    record(21).delayL = 0x1234;
    record(21).delayR = 0x5678;
    g.genType = 3;
    g.genFreq = 20000;
    g.genLevel = 0x9A;
    g.autoMixOn = 127;
    g.autoMixGainX = 0xA0;
    g.autoMixGainY = 0xB0;
    record(82 + 1).matrixSource[3] = 127;           // matrix 2 takes AUX 4
    record(82 + 5).matrixSource[3] = 127;           // so does matrix 6
    record(82 + 7).matrixSource[11] = 127;          // matrix 8 takes AUX 12

    const QByteArray state = comCon::DataPackAll();
    QByteArray inputDelays;
    for (int i = 0; i < 16; ++i)
        inputDelays.append(char(i));
    QVERIFY(state.startsWith(hex("f0f1f207 01000f") + inputDelays + hex("f0f1f207 05000b 12345678")));
    QCOMPARE(recordStarting(state, hex("f5")), hex("f0f1f2f5 03 4e20"));
    QCOMPARE(recordStarting(state, hex("010e0000")), hex("f0f1f2010e00009a"));
    QCOMPARE(recordStarting(state, hex("f6")).toHex(' '), (hex("f0f1f2f6 7f") + zeros(36) + hex("a0b0")).toHex(' '));
    // Each AUX output is fed by the lowest matrix listing it, else by itself.
    QCOMPARE(recordStarting(state, hex("a705000b")).toHex(' '),
             hex("f0f1f2a7 05000b 0500 0501 0502 0601 0504 0505 0506 0507 0508 0509 050a 0607").toHex(' '));
    QVERIFY(state.endsWith(recordStarting(state, hex("a705000b"))));
}

// Input EQs carry their stored band shapes; AUX and main EQs always 0.
void DspStateTest::fullStateEqShapes()
{
    using comCon::record;
    record(0).eq.shape[3] = 2;
    record(21).eq.shape[3] = 2;
    record(33).eq.shape[30] = 1;
    const QByteArray state = comCon::DataPackAll();

    const QByteArray inputs = recordStarting(state, hex("0401000f05"));
    QCOMPARE(inputs.size(), 8 + 16 * (7 + 5 * 5));
    QCOMPARE(int(inputs.at(8 + 7 + 3 * 5)), 2);

    const QByteArray aux = recordStarting(state, hex("0405000b0f"));
    QCOMPARE(aux.size(), 8 + 12 * (7 + 15 * 5));
    QCOMPARE(int(aux.at(8 + 7 + 3 * 5)), 0);

    const QByteArray main = recordStarting(state, hex("040a00001f"));
    QCOMPARE(main.size(), 8 + 7 + 31 * 5);
    QCOMPARE(int(main.at(8 + 7 + 30 * 5)), 0);
}

void DspStateTest::expansionUnitA()
{
    using comCon::record;
    QByteArray delays;
    for (int i = 0; i < 16; ++i) {
        record(34 + i).delayL = quint16(0x40 + i);
        delays.append(char(0x40 + i));
    }
    record(50).eq.freq[0] = 20000;
    record(50).eq.shape[0] = 2;

    // 15 records: 23 + 23 + 39 + 23 + 15 + 520 + 664 + 151 + 79 + 87 + 23 + 15 + 23 + 23 + 15 bytes.
    const QByteArray dsp = comCon::DataPackAllExA(-1);
    QCOMPARE(dsp.size(), 1723);
    QCOMPARE(dsp.count(kMark), 15);
    QVERIFY(dsp.startsWith(hex("f0f1f207 a0000f") + delays));

    // Eight buses of a 7-byte head and 15 bands, each band with shape 00.
    const QByteArray auxEq = recordStarting(dsp, hex("04a100070f"));
    QCOMPARE(auxEq.size(), 8 + 8 * (7 + 15 * 5));
    for (int bus = 0; bus < 8; ++bus) {
        for (int band = 0; band < 15; ++band)
            QCOMPARE(int(auxEq.at(8 + bus * 82 + 7 + band * 5)), 0);
    }
    QCOMPARE(auxEq.mid(8 + 7 + 3, 2), hex("4e20"));

    const QByteArray peer = comCon::DataPackAllExA(1);
    QCOMPARE(peer.size(), 1723 + 15);
    QCOMPARE(peer.count(kMark + hex("01")), 15);
}

void DspStateTest::expansionUnitB()
{
    QByteArray gains;
    for (int i = 0; i < 16; ++i) {
        comCon::record(58 + i).gain = quint8(0x30 + i);
        gains.append(char(0x30 + i));
    }
    const QByteArray records = comCon::DataPackAllExB(-1);
    QCOMPARE(records.size(), 1723);
    QCOMPARE(records.mid(23, 7 + 16).toHex(' '), (hex("f0f1f209 a2000f") + gains).toHex(' '));
    QVERIFY(recordStarting(records, hex("05a30007")).size() == 7 + 8 * 9);
}

void DspStateTest::dataUpdateFamilies()
{
    using comCon::findDspData;
    QCOMPARE(findDspData(CTL_DATA_UPDATE, MessageCtl(), comCon::FAMILY_EXPANSION_A),
             hex("f000") + comCon::DataPackAllExA(-1));
    QCOMPARE(findDspData(CTL_DATA_UPDATE, MessageCtl(), comCon::FAMILY_EXPANSION_B),
             hex("f000") + comCon::DataPackAllExB(-1));
    QCOMPARE(findDspData(CTL_DATA_UPDATE, messageFor(unionCH(5, 2)), CTL_TO_AUX_VOL),
             hex("f021") + comCon::ToDataPackToAux(unionCH(5, 2), -1));
    QCOMPARE(findDspData(CTL_DATA_UPDATE, messageFor(unionCH(10, 0)), CTL_TO_AUX_VOL), hex("f021"));
}

QTEST_MAIN(DspStateTest)
#include "test_dsp_state.moc"
