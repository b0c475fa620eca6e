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


class ControlFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { env.clearImage(); }
    void dspAndPeersReadTheLaidOutBytes_data();
    void dspAndPeersReadTheLaidOutBytes();
    void noFieldNoRecord_data();
    void noFieldNoRecord();
    void elementsOfAField();

private:
    TestEnvironment env;
};

void ControlFieldsTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void ControlFieldsTest::dspAndPeersReadTheLaidOutBytes_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<int>("offset");   // record byte, as the record layout states it
    QTest::addColumn<int>("width");

    const unionCH input(1, 3), stereo(3, 1), aux(5, 2), dca(11, 4), main(10, 0), exaInput(160, 2);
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
    row("gate hold", message(CTL_GATE, input, 2), 16);
    row("gate switch", message(CTL_GATE_SW, input), 18);
    row("compressor knee", message(CTL_COMP, stereo, 6), 25);
    row("compressor switch", message(CTL_COMP_SW, input), 23);
    row("effect send 2", message(CTL_TO_FX_VOL, input, 0, unionCH(4, 1)), 32);
    row("AUX send 12", message(CTL_TO_AUX_VOL, input, 0, unionCH(5, 11)), 58);
    row("expansion A AUX send 3", message(CTL_TO_AUX_VOL, exaInput, 0, unionCH(161, 2)), 100);
    row("expansion B AUX point 8", message(CTL_SEND_SW, input, 0, unionCH(163, 7)), 129);
    row("pan", message(CTL_PAN, input, 0, main), 81);
    row("EQ switch", message(CTL_EQ_SW, aux), 145);
    row("high-pass type", message(CTL_EQ_H_TYPE, input), 136);
    row("low-pass type", message(CTL_EQ_L_TYPE, input), 144);
    row("input source", message(CTL_INPUT_SOURCE, input), 430, 2);
}

void ControlFieldsTest::dspAndPeersReadTheLaidOutBytes()
{
    QFETCH(MessageCtl, msg);
    QFETCH(int, offset);
    QFETCH(int, width);
    const int index = comCon::checkedChannelIndex(msg.CH);
    QVERIFY(index >= 0);
    const QByteArray marker = QByteArray("\x5a\x3c", width);
    std::memcpy(comCon::recordBytes(index) + offset, marker.constData(), size_t(width));

    const comCon::FieldSpan span = comCon::controlFieldSpan(msg.CTL, msg);
    QCOMPARE(span.offset, offset);
    QCOMPARE(span.width, width);
    const QByteArray dsp = comCon::findDspData(msg.CTL, msg, -1);
    const QByteArray peer = comCon::findPcData(msg.CTL, msg, -1);
    QVERIFY2(dsp.endsWith(marker), dsp.toHex(' ').constData());
    QVERIFY2(peer.endsWith(marker), peer.toHex(' ').constData());
}

void ControlFieldsTest::noFieldNoRecord_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::newRow("PFL of a DCA") << message(CTL_PFL, unionCH(11, 0));
    QTest::newRow("feedback suppression of a stereo input") << message(CTL_MF, unionCH(3, 0));
    QTest::newRow("gate parameter 4 (the switch has its own kind)") << message(CTL_GATE, unionCH(1, 0), 4);
    QTest::newRow("compressor parameter 7") << message(CTL_COMP, unionCH(1, 0), 7);
    QTest::newRow("negative gate parameter") << message(CTL_GATE, unionCH(1, 0), -1);
    QTest::newRow("effect send to a third return") << message(CTL_TO_FX_VOL, unionCH(1, 0), 0, unionCH(4, 2));
    QTest::newRow("effect send naming an AUX bus") << message(CTL_TO_FX_VOL, unionCH(1, 0), 0, unionCH(5, 1));
    QTest::newRow("input source of a stereo input") << message(CTL_INPUT_SOURCE, unionCH(3, 0));
}

void ControlFieldsTest::noFieldNoRecord()
{
    QFETCH(MessageCtl, msg);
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
    QCOMPARE(fieldElement(*controlField(CTL_EQ_GAIN), band7).offset, 146 + 7);
    QCOMPARE(fieldElement(*controlField(CTL_EQ_Q), band7).offset, 177 + 7);
    QCOMPARE(fieldElement(*controlField(CTL_EQ_FREQ), band7).offset, 208 + 4 * 7);
    QCOMPARE(fieldElement(*controlField(CTL_EQ_FREQ), band7).width, 4);
    QVERIFY(!fieldElement(*controlField(CTL_EQ_GAIN), message(CTL_EQ, unionCH(10, 0), 31)).valid());

    // The AUX send offsets the other builders use come from the same fields.
    QCOMPARE(auxSendOffset(unionCH(5, 4), false), 51);
    QCOMPARE(auxSendOffset(unionCH(161, 4), true), 110);
    QCOMPARE(auxSendOffset(unionCH(4, 0), false), -1);
    // A whole dynamics block: four gate and seven compressor parameters.
    QCOMPARE(controlField(CTL_GATE)->size(), 4);
    QCOMPARE(controlField(CTL_COMP)->size(), 7);
}

QTEST_MAIN(ControlFieldsTest)
#include "test_control_fields.moc"
