// The record bytes a control kind reads: the DSP and the peer records of a
// change carry exactly the bytes of the channel's record that the layout
// names for it, and nothing for a channel or an element that has none.

#include "core/comcon.h"
#include "core/control_fields.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

#include <cstring>


// Tests that each control kind's record field is found at the byte the layout names. `env` holds
// the channel records the builders read.
class ControlFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // The image is cleared before every row, so a marker written for one row cannot satisfy the
    // next.
    void init() { env.clearImage(); }
    void dspAndPeersReadTheLaidOutBytes_data();
    void dspAndPeersReadTheLaidOutBytes();
    void noFieldNoRecord_data();
    void noFieldNoRecord();
    void elementsOfAField();
    void decodersFindTheFieldsTheyWrite_data();
    void decodersFindTheFieldsTheyWrite();
    void eachBusFamilyKeepsOneSendLevel_data();
    void eachBusFamilyKeepsOneSendLevel();
    void effectBlocksAsLaidOut();

private:
    TestEnvironment env;
};

void ControlFieldsTest::initTestCase()
{
    // The core debug category is switched off to keep test output short.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void ControlFieldsTest::dspAndPeersReadTheLaidOutBytes_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<int>("offset");   // record byte, as the record layout states it
    QTest::addColumn<int>("width");

    // The channels cover several types, so the rows show that one field offset holds across types
    // that have the field.
    const unionCH input(1, 3), stereo(3, 1), aux(5, 2), dca(11, 4), main(10, 0), exaInput(160, 2);
    // Most fields are one byte wide, so the width defaults to 1.
    auto row = [](const char* name, const MessageCtl& msg, int offset, int width = 1) {
        QTest::newRow(name) << msg << offset << width;
    };
    row("fader of an input", message(CTL_FADER, input), 0);
    row("fader of a DCA", message(CTL_FADER, dca), 0);
    row("mute of a DCA", message(CTL_MUTE, dca), 1);
    row("PFL", message(CTL_PFL, aux), 2);
    row("preamp gain of a stereo input", message(CTL_GAIN, stereo), 3);
    row("feedback suppression", message(CTL_MF, exaInput), 5);
    row("phase", message(CTL_PHASE, main), 7);
    // The gate threshold is at byte 14, so gate parameter 2 lands at 14 + 2 = 16.
    row("gate hold", message(CTL_GATE, input, 2), 16);
    row("gate switch", message(CTL_GATE_SW, input), 18);
    // Compressor make-up gain, parameter 5, is at 24, so the knee, parameter 6, is at 25.
    row("compressor knee", message(CTL_COMP, stereo, 6), 25);
    row("compressor switch", message(CTL_COMP_SW, input), 23);
    // Effect send 1 is at 31, so effect return 2 reads byte 32.
    row("effect send 2", message(CTL_TO_FX_VOL, input, 0, unionCH(4, 1)), 32);
    // AUX sends start at 47, and send 12 is 47 + 11 = 58.
    row("AUX send 12", message(CTL_TO_AUX_VOL, input, 0, unionCH(5, 11)), 58);
    // Expansion A AUX send levels start at 98, so bus 3 is at 100.
    row("expansion A AUX send 3", message(CTL_TO_AUX_VOL, exaInput, 0, unionCH(161, 2)), 100);
    // Expansion B send points start at 122, so bus 8's point is at 122 + 7 = 129.
    row("expansion B AUX point 8", message(CTL_SEND_SW, input, 0, unionCH(163, 7)), 129);
    row("pan", message(CTL_PAN, input, 0, main), 81);
    row("EQ switch", message(CTL_EQ_SW, aux), 145);
    row("high-pass type", message(CTL_EQ_H_TYPE, input), 136);
    row("low-pass type", message(CTL_EQ_L_TYPE, input), 144);
    // The input source is the one two-byte field in these rows.
    row("input source", message(CTL_INPUT_SOURCE, input), 430, 2);
}

void ControlFieldsTest::dspAndPeersReadTheLaidOutBytes()
{
    QFETCH(MessageCtl, msg);
    QFETCH(int, offset);
    QFETCH(int, width);
    // A marker can only be placed when the address has a real record.
    const int index = comCon::checkedChannelIndex(msg.CH);
    QVERIFY(index >= 0);
    // The marker is the first `width` bytes of a fixed two-byte pattern.
    const QByteArray marker = QByteArray("\x5a\x3c", width);
    // The marker is written straight into the channel's record at the laid-out offset, where a
    // correct builder must pick it up.
    std::memcpy(comCon::recordBytes(index) + offset, marker.constData(), size_t(width));

    const comCon::FieldSpan span = comCon::controlFieldSpan(msg.CTL, msg);
    QCOMPARE(span.offset, offset);
    QCOMPARE(span.width, width);
    const QByteArray dsp = comCon::findDspData(msg.CTL, msg, -1);
    const QByteArray peer = comCon::findPcData(msg.CTL, msg, -1);
    // Both built records must end with the field's bytes. On failure the record is printed in hex.
    QVERIFY2(dsp.endsWith(marker), dsp.toHex(' ').constData());
    QVERIFY2(peer.endsWith(marker), peer.toHex(' ').constData());
}

void ControlFieldsTest::noFieldNoRecord_data()
{
    QTest::addColumn<MessageCtl>("msg");
    // DCAs have no PFL field.
    QTest::newRow("PFL of a DCA") << message(CTL_PFL, unionCH(11, 0));
    QTest::newRow("feedback suppression of a stereo input") << message(CTL_MF, unionCH(3, 0));
    // The gate block has parameters 0 to 3, so 4 falls outside it.
    QTest::newRow("gate parameter 4 (the switch has its own kind)") << message(CTL_GATE, unionCH(1, 0), 4);
    // The compressor has parameters 0 to 6.
    QTest::newRow("compressor parameter 7") << message(CTL_COMP, unionCH(1, 0), 7);
    QTest::newRow("negative gate parameter") << message(CTL_GATE, unionCH(1, 0), -1);
    // Only two effect returns exist, numbers 0 and 1.
    QTest::newRow("effect send to a third return") << message(CTL_TO_FX_VOL, unionCH(1, 0), 0, unionCH(4, 2));
    // An effect send must name an effect return, not an AUX bus.
    QTest::newRow("effect send naming an AUX bus") << message(CTL_TO_FX_VOL, unionCH(1, 0), 0, unionCH(5, 1));
    QTest::newRow("input source of a stereo input") << message(CTL_INPUT_SOURCE, unionCH(3, 0));
}

void ControlFieldsTest::noFieldNoRecord()
{
    QFETCH(MessageCtl, msg);
    // Without a field span, both the DSP and peer builders must return an empty record.
    QVERIFY(!comCon::controlFieldSpan(msg.CTL, msg).valid());
    QVERIFY(comCon::findDspData(msg.CTL, msg, -1).isEmpty());
    QVERIFY(comCon::findPcData(msg.CTL, msg, -1).isEmpty());
}

void ControlFieldsTest::elementsOfAField()
{
    using namespace comCon;
    // A band picks its element of each EQ field; a 32-bit frequency is four
    // bytes per band.
    const MessageCtl band7 = message(CTL_EQ, unionCH(10, 0), 7);
    // A band adds its number to the field start, so EQ gain for band 7 is at 153.
    QCOMPARE(fieldElement(*controlField(CTL_EQ_GAIN), band7).offset, 146 + 7);
    QCOMPARE(fieldElement(*controlField(CTL_EQ_Q), band7).offset, 177 + 7);
    // Frequencies take four bytes per band, so band 7 starts at 208 + 28 = 236.
    QCOMPARE(fieldElement(*controlField(CTL_EQ_FREQ), band7).offset, 208 + 4 * 7);
    QCOMPARE(fieldElement(*controlField(CTL_EQ_FREQ), band7).width, 4);
    // Gain elements run from band 0 to band 30, so band 31 has no element.
    QVERIFY(!fieldElement(*controlField(CTL_EQ_GAIN), message(CTL_EQ, unionCH(10, 0), 31)).valid());

    // The AUX send offsets the other builders use come from the same fields.
    QCOMPARE(auxSendOffset(unionCH(5, 4), false), 51);
    QCOMPARE(auxSendOffset(unionCH(161, 4), true), 110);
    QCOMPARE(auxSendOffset(unionCH(4, 0), false), -1);
    // A whole dynamics block: four gate and seven compressor parameters.
    QCOMPARE(controlField(CTL_GATE)->size(), 4);
    QCOMPARE(controlField(CTL_COMP)->size(), 7);
}

void ControlFieldsTest::decodersFindTheFieldsTheyWrite_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("busType");
    QTest::addColumn<int>("offset");   // record byte, as the record layout states it; -1 none
    QTest::addColumn<int>("width");

    // The width defaults to 1 and is only checked when the offset is not -1.
    auto row = [](const char* name, int kind, int element, int busType, int offset, int width = 1) {
        QTest::newRow(name) << kind << element << busType << offset << width;
    };
    row("fader", CTL_FADER, 0, CHANNEL_NONE, 0);
    row("preamp gain", CTL_GAIN, 0, CHANNEL_NONE, 3);
    row("phantom power", CTL_48V, 0, CHANNEL_NONE, 6);
    row("balance", CTL_BALANCE, 0, CHANNEL_NONE, 9);
    // Delay has two two-byte elements, left at 10 and right at 12, and no third.
    row("delay left", CTL_DELAY, 0, CHANNEL_NONE, 10, 2);
    row("delay right", CTL_DELAY, 1, CHANNEL_NONE, 12, 2);
    row("no third delay", CTL_DELAY, 2, CHANNEL_NONE, -1);
    row("gate threshold", CTL_GATE, 0, CHANNEL_NONE, 14);
    row("compressor make-up gain", CTL_COMP, 5, CHANNEL_NONE, 24);
    // The high-pass and low-pass frequencies are four bytes each, at 132 and 140.
    row("high-pass frequency", CTL_EQ_H_FREQ, 0, CHANNEL_NONE, 132, 4);
    row("low-pass frequency", CTL_EQ_L_FREQ, 0, CHANNEL_NONE, 140, 4);
    row("EQ gain of band 31", CTL_EQ_GAIN, 30, CHANNEL_NONE, 146 + 30);
    row("EQ Q of band 1", CTL_EQ_Q, 0, CHANNEL_NONE, 177);
    row("EQ frequency of band 2", CTL_EQ_FREQ, 1, CHANNEL_NONE, 212, 4);
    row("effect send 1", CTL_TO_FX_VOL, 0, CHANNEL_FX, 31);
    row("AUX send 1", CTL_TO_AUX_VOL, 0, CHANNEL_AUX, 47);
    // Expansion B AUX send levels start at 114, so bus 8 is at 121. Expansion AUX families hold
    // only eight buses, so element 8 is missing.
    row("expansion B AUX send 8", CTL_TO_AUX_VOL, 7, CHANNEL_SLAVE_B_AUX, 121);
    row("no expansion AUX send 9", CTL_TO_AUX_VOL, 8, CHANNEL_SLAVE_A_AUX, -1);
    // The bus type must match the family the kind addresses, so an AUX level with a matrix type
    // has no field.
    row("an AUX level names no matrix", CTL_TO_AUX_VOL, 0, CHANNEL_MATRIX, -1);
    // Matrix sends start at 73, so send 8 is at 80 and there is no send 9.
    row("matrix send 8", CTL_SEND_TO_CH, 7, CHANNEL_MATRIX, 80);
    row("no matrix send 9", CTL_SEND_TO_CH, 8, CHANNEL_MATRIX, -1);
    // A single two-byte element at 71 covers both the left and right sends to main.
    row("to main: left and right", CTL_TO_MAIN, 0, CHANNEL_MAIN, 71, 2);
    // DCA membership starts at 82, so DCA 16 is at 97.
    row("DCA 16 membership", CTL_DCA_ASSIGN, 15, CHANNEL_DCA, 97);
    // AUX send points start at 59, so point 12 is at 59 + 11 = 70.
    row("AUX send point 12", CTL_SEND_SW, 11, CHANNEL_AUX, 70);
    row("expansion A send point 1", CTL_SEND_SW, 0, CHANNEL_SLAVE_A_AUX, 106);
    row("no send point into a matrix", CTL_SEND_SW, 0, CHANNEL_MATRIX, -1);
}

void ControlFieldsTest::decodersFindTheFieldsTheyWrite()
{
    QFETCH(int, kind);
    QFETCH(int, element);
    QFETCH(int, busType);
    QFETCH(int, offset);
    QFETCH(int, width);
    // The bus type chooses which send family's field the element is taken from.
    const comCon::FieldSpan span = comCon::controlFieldAt(kind, element, static_cast<unsigned char>(busType));
    QCOMPARE(span.offset, offset);
    // The width of a missing field is left unchecked.
    if (offset >= 0)
        QCOMPARE(span.width, width);
}

void ControlFieldsTest::eachBusFamilyKeepsOneSendLevel_data()
{
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<int>("level");    // record byte of the send level, -1 none
    QTest::addColumn<int>("point");    // record byte of the pre/post point, -1 none

    // Level 32 matches effect send 2 above. Effect returns have no pre/post point.
    QTest::newRow("effect return 2") << unionCH(CHANNEL_FX, 1) << 32 << -1;
    QTest::newRow("AUX 3") << unionCH(CHANNEL_AUX, 2) << 49 << 61;
    // Matrix levels start at 73 and DCA membership at 82, so matrix 2 reads 74 and DCA 3 reads 84.
    QTest::newRow("matrix 2") << unionCH(CHANNEL_MATRIX, 1) << 74 << -1;
    QTest::newRow("main bus") << unionCH(CHANNEL_MAIN, 0) << 71 << -1;
    QTest::newRow("DCA 3") << unionCH(CHANNEL_DCA, 2) << 84 << -1;
    QTest::newRow("expansion A AUX 2") << unionCH(CHANNEL_SLAVE_A_AUX, 1) << 99 << 107;
    QTest::newRow("expansion B AUX 2") << unionCH(CHANNEL_SLAVE_B_AUX, 1) << 115 << 123;
    // Inputs are not a bus family, so they have neither a level nor a point.
    QTest::newRow("an input is no bus") << unionCH(CHANNEL_INPUT, 1) << -1 << -1;
}

void ControlFieldsTest::eachBusFamilyKeepsOneSendLevel()
{
    using namespace comCon;
    QFETCH(unionCH, bus);
    QFETCH(int, level);
    QFETCH(int, point);
    // The offset every builder and decoder reads is the family's field.
    QCOMPARE(sendLevelOffset(bus), level);
    // The family's level field exists exactly when a level offset is expected.
    QCOMPARE(sendLevelField(bus.type) != nullptr, level >= 0);
    const ControlField* points = sendPointField(bus.type);
    // The point is the element of the family's point field picked by the bus number.
    QCOMPARE(points ? fieldElement(*points, bus.num).offset : -1, point);
    if (points)
        QCOMPARE(auxSendOffset(bus, true), point);
}

void ControlFieldsTest::effectBlocksAsLaidOut()
{
    using namespace comCon;
    // WAH, DIS, PIT, REV and MOD: first byte (the switch) and length.
    const QVector<QPair<int, int>> laidOut{{369, 5}, {374, 9}, {383, 6}, {389, 12}, {401, 9}};
    // The blocks lie back to back: 369 + 5 = 374, 374 + 9 = 383, and so on up to 401 + 9 = 410.
    for (int block = 0; block < EFFECT_BLOCK_COUNT; ++block) {
        QCOMPARE(effectBlock(block).offset, laidOut.at(block).first);
        QCOMPARE(effectBlock(block).width, laidOut.at(block).second);
    }
    // Block numbers below 0 or at the count give an invalid span.
    QVERIFY(!effectBlock(-1).valid());
    QVERIFY(!effectBlock(EFFECT_BLOCK_COUNT).valid());
    // The tap sets the reverb's delay, byte 399, announced as parameter 410.
    QCOMPARE(effectBlock(FX_REV).offset + REVERB_DELAY_PARAMETER, 399);
    QCOMPARE(effectParameterValue(FX_REV, REVERB_DELAY_PARAMETER), 410);
}

QTEST_MAIN(ControlFieldsTest)
#include "test_control_fields.moc"
