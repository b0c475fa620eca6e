// The three wire-code maps, checked both ways over their whole range against
// the tables written out here.

#include "core/comcon.h"

#include <QHash>
#include <QTest>

namespace {

using Map = QHash<int, int>;

// kind -> peer code
const Map kPeer = {
    {1, 254}, {2, 255}, {4, 250}, {5, 240}, {7, 246}, {8, 253}, {18, 241}, {19, 245},
    {22, 164}, {27, 247}, {30, 225}, {48, 249}, {49, 242}, {52, 191}, {53, 243}, {54, 2},
    {55, 3}, {57, 1}, {59, 244}, {60, 4}, {67, 6}, {69, 5}, {78, 9}, {80, 7}, {81, 8},
    {82, 32}, {83, 31}, {84, 11}, {85, 15}, {87, 33}, {90, 33}, {92, 34}, {93, 33},
    {94, 33}, {95, 33}, {98, 10}, {100, 167}, {102, 209}, {108, 165}, {110, 252},
};
// peer code -> kind: the inverse, except that 33 means 90 and 15 means nothing
const Map kPeerBack = [] {
    // Several kinds share peer code 33 (87, 90, 93, 94 and 95). Which one survives in the inverse
    // depends on hash iteration order, so the code is pinned to 90 below.
    Map back;
    for (auto it = kPeer.begin(); it != kPeer.end(); ++it)
        back.insert(it.value(), it.key());
    back.insert(33, 90);
    // Kind 85 encodes to 15, but 15 must not decode back to any kind.
    back.remove(15);
    return back;
}();

// In the DSP map kind 92 shares code 33 with the send kinds, and 91 alone takes 34. The peer map
// gives 34 to kind 92 instead.
const Map kDsp = {
    {49, 240}, {54, 2}, {55, 3}, {57, 1}, {60, 4}, {67, 6}, {69, 5}, {78, 9}, {80, 7},
    {81, 8}, {82, 32}, {83, 31}, {87, 33}, {90, 33}, {92, 33}, {93, 33}, {94, 33},
    {95, 33}, {91, 34}, {98, 10}, {100, 167},
};
// The inverse is written out rather than derived, since code 33 must decode to 90 although six
// kinds encode to it.
const Map kDspBack = {
    {1, 57}, {2, 54}, {3, 55}, {4, 60}, {5, 69}, {6, 67}, {7, 80}, {8, 81}, {9, 78},
    {10, 98}, {31, 83}, {32, 82}, {33, 90}, {34, 91}, {167, 100}, {240, 49},
};

// The expansion map has six kinds, each with its own code, so its inverse is a plain swap.
const Map kExpansion = {{2, 255}, {3, 242}, {18, 241}, {49, 240}, {78, 9}, {84, 11}};
const Map kExpansionBack = {{255, 2}, {242, 3}, {241, 18}, {240, 49}, {9, 78}, {11, 84}};

// Each kind from -300 to 300 must encode to its table value or to -1 when the table lacks it. Each
// code from 0 to 300 must decode the same way.
void checkWholeRange(int (*forward)(int), int (*backward)(unsigned int), const Map& codes, const Map& kinds)
{
    for (int kind = -300; kind <= 300; ++kind)
        QCOMPARE(forward(kind), codes.value(kind, -1));
    for (unsigned int code = 0; code <= 300; ++code)
        QCOMPARE(backward(code), kinds.value(int(code), -1));
    // The largest unsigned code must also decode to -1.
    QCOMPARE(backward(0xFFFFFFFFu), -1);
}

} // namespace

class CodesTest : public QObject {
    Q_OBJECT
private slots:
    // Each map is checked against its own forward and backward tables.
    void peerMap() { checkWholeRange(comCon::ControlToData, comCon::dataToControl, kPeer, kPeerBack); }
    void dspMap() { checkWholeRange(comCon::DspCtlToData, comCon::dataToDspCtl, kDsp, kDspBack); }
    void expansionMap() { checkWholeRange(comCon::ExCtlToData, comCon::dataToExCtl, kExpansion, kExpansionBack); }
    // Spot checks that use the named control constants instead of raw numbers.
    void sharedCodesDecodeToOneKind();
};

void CodesTest::sharedCodesDecodeToOneKind()
{
    // The AUX level encodes to the shared code 33, yet 33 decodes only to the send-to-channel
    // kind.
    QCOMPARE(comCon::ControlToData(CTL_TO_AUX_VOL), 33);
    QCOMPARE(comCon::dataToControl(33), int(CTL_SEND_TO_CH));
    // The shelf switch encodes to 15 but is not recovered from it.
    QCOMPARE(comCon::ControlToData(CTL_EQ_SHELF), 15);
    QCOMPARE(comCon::dataToControl(15), -1);
    // Phantom power has no DSP code but has expansion code 11.
    QCOMPARE(comCon::DspCtlToData(CTL_48V), -1);
    QCOMPARE(comCon::ExCtlToData(CTL_48V), 11);
    QCOMPARE(comCon::dataToDspCtl(34), 91);
    // Code 242 means a different kind in the expansion map than in the peer map.
    QCOMPARE(comCon::dataToExCtl(242), int(CTL_EX_POWER));
    QCOMPARE(comCon::dataToControl(242), int(CTL_DATA_UPDATE));
}

QTEST_MAIN(CodesTest)
#include "test_codes.moc"
