// Panel encoders turned on the encoder device: the stepping law (normal and
// fast turns), what each dedicated encoder changes and announces, and the
// assignable encoder by the control the operator touched last.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "panel_fixture.h"
#include "surface_fixture.h"

#include <QTest>

#include <cstring>

namespace {

// Image fields in test data: index (a ChannelIndex, or -1 for an absolute
// image offset), offset, width in bytes, value.
unsigned char* fieldAt(int index, int offset)
{
    // A negative index addresses UserData directly from its start, so image offsets such as 102820
    // reach past the records. Any other index is passed to recordBytes, and the offset is counted
    // from the start of that record.
    return index < 0 ? comCon::UserData + offset : comCon::recordBytes(index) + offset;
}

// Reads groups of four ints: index, offset, width and value. A trailing group with fewer than four
// entries is ignored, and any width other than 1 or 2 writes four bytes.
void setFields(const QList<int>& flat)
{
    for (int i = 0; i + 3 < flat.size(); i += 4) {
        unsigned char* at = fieldAt(flat[i], flat[i + 1]);
        // A value is cut to its width: a one-byte field keeps the low 8 bits, a two-byte field the
        // low 16.
        if (flat[i + 2] == 1) {
            *at = static_cast<unsigned char>(flat[i + 3]);
        } else if (flat[i + 2] == 2) {
            const quint16 value = static_cast<quint16>(flat[i + 3]);
            // memcpy stores the value in the machine's own byte order without relying on the
            // offset being aligned for the type.
            std::memcpy(at, &value, sizeof value);
        } else {
            const qint32 value = flat[i + 3];
            std::memcpy(at, &value, sizeof value);
        }
    }
}

// Reads a field back the way setFields writes it. Width 4 is read as signed and widths 1 and 2 as
// unsigned, so a one-byte 0xff reads as 255, not -1.
int field(int index, int offset, int width)
{
    const unsigned char* at = fieldAt(index, offset);
    if (width == 1)
        return *at;
    if (width == 2) {
        quint16 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    qint32 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

class TestPanelEncoders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMessageTypes(); }

    // Runs before every test row. Shared state is reset, start-up is marked finished, the encoders
    // are enabled and unlocked, band 1 is chosen, isGeq[0] is cleared
    // (qAndFrequencyWaitForAParametricEq sets it) and the last-touched control is cleared. Each
    // row therefore starts from the same state whatever the previous row changed.
    void init()
    {
        env.resetSharedState();
        comCon::INITEND.store(true);
        comCon::EN_ENABlED.store(true);
        comCon::Adjust_Lock.store(false);
        comCon::EQ_Band = 1;
        comCon::isGeq[0] = 0;
        comCon::setClickParam(-1, -1);
        // The panel is built last, after the shared state it works on, and anew for each test.
        panel = std::make_unique<Panel>(env);
    }

    // The panel is released after every test, before the next init resets the shared state under
    // it.
    void cleanup() { panel.reset(); }

    void encoderAdjust_data()
    {
        QTest::addColumn<QList<int>>("arguments");     // min, max, step, direction, current
        QTest::addColumn<int>("result");

        // A normal step moves by the step and returns the new value: 150 + 1 = 151.
        QTest::newRow("a normal step") << QList<int>{20, 20000, 1, 1, 150} << 151;
        QTest::newRow("down to the minimum") << QList<int>{3, 150, 1, -1, 4} << 3;
        // A value already at the limit in the turn direction gives -1, meaning there is nothing to
        // write.
        QTest::newRow("up at the maximum") << QList<int>{0, 250, 1, 1, 250} << -1;
        QTest::newRow("down at the minimum") << QList<int>{0, 250, 1, -1, 0} << -1;
        // A stored value outside the range is pulled to the nearest bound. 40 in 0..32 turned up
        // gives 32, and 0 in 190..250 turned up gives 190.
        QTest::newRow("above the range comes back") << QList<int>{0, 32, 1, 1, 40} << 32;
        QTest::newRow("below the range comes back") << QList<int>{190, 250, 1, 1, 0} << 190;
        // In the 20..20000 range, step 10 gives a step that grows with the value: 150 and 200 move
        // by 10, 1500 by 100, and 2001 and 5000 by 1000.
        QTest::newRow("fast, 150 Hz") << QList<int>{20, 20000, 10, 1, 150} << 160;
        QTest::newRow("fast, 200 Hz") << QList<int>{20, 20000, 10, 1, 200} << 210;
        QTest::newRow("fast, 1500 Hz") << QList<int>{20, 20000, 10, 1, 1500} << 1600;
        QTest::newRow("fast, 2001 Hz") << QList<int>{20, 20000, 10, 1, 2001} << 3001;
        QTest::newRow("fast, 5000 Hz down") << QList<int>{20, 20000, 10, -1, 5000} << 4000;
        // Unlike a normal step at the maximum, a fast step at 20000 returns 20000 rather than -1,
        // so the limit is written again.
        QTest::newRow("fast at 20000 Hz writes the limit again") << QList<int>{20, 20000, 10, 1, 20000} << 20000;
        // A fast step that would pass the minimum stops on it: 25 down by 10 would be 15, so the
        // result is 20.
        QTest::newRow("fast below 20 Hz") << QList<int>{20, 20000, 10, -1, 25} << 20;
        // In other ranges the fast step differs. 0..240 moves 120 by 2 to 122, 0..200 stops at 0
        // coming down from 1, and 0..250 returns 100 unchanged.
        QTest::newRow("fast EQ gain") << QList<int>{0, 240, 10, 1, 120} << 122;
        QTest::newRow("fast pan") << QList<int>{0, 200, 10, -1, 1} << 0;
        QTest::newRow("fast fader does not move") << QList<int>{0, 250, 10, 1, 100} << 100;
        // 2147483647, the largest int, comes back as the maximum 150.
        QTest::newRow("fast on a huge stored value") << QList<int>{3, 150, 10, 1, 2147483647} << 150;
    }

    void encoderAdjust()
    {
        QFETCH(QList<int>, arguments);
        QFETCH(int, result);
        QCOMPARE(CMsgHandle::EncoderAdjust(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]),
                 result);
    }

    // The in-place form changes the byte through its pointer and returns 1 when it changed it, 0
    // when it did not.
    void encoderAdjustInPlace_data()
    {
        QTest::addColumn<QList<int>>("arguments");     // min, max, step, direction, value
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("value");

        QTest::newRow("up") << QList<int>{0, 250, 1, 1, 249} << 1 << 250;
        QTest::newRow("up at the maximum") << QList<int>{0, 250, 1, 1, 250} << 0 << 250;
        QTest::newRow("down") << QList<int>{135, 215, 1, -1, 200} << 1 << 199;
        // A byte already below the minimum and turned further down is left where it is, with 0
        // returned.
        QTest::newRow("down below the minimum stays") << QList<int>{135, 215, 1, -1, 100} << 0 << 100;
        // 140 down by 10 would be 130, below 135, so the byte becomes 135 and the call still
        // reports a change.
        QTest::newRow("a big step stops at the minimum") << QList<int>{135, 215, 10, -1, 140} << 1 << 135;
        // A direction of 0 changes nothing and returns 0.
        QTest::newRow("no direction") << QList<int>{0, 250, 1, 0, 5} << 0 << 5;
    }

    void encoderAdjustInPlace()
    {
        QFETCH(QList<int>, arguments);
        QFETCH(int, result);
        QFETCH(int, value);
        // The byte starts from the fifth argument cut to unsigned char, and it is compared again
        // after the call.
        unsigned char byte = static_cast<unsigned char>(arguments[4]);
        QCOMPARE(CMsgHandle::EncoderAdjust2(arguments[0], arguments[1], arguments[2], arguments[3], &byte), result);
        QCOMPARE(int(byte), value);
    }

    void dedicatedEncoders_data()
    {
        QTest::addColumn<unionCH>("current");
        QTest::addColumn<QList<int>>("fields");        // index, offset, width, value ...
        QTest::addColumn<QList<int>>("turns");         // ms since the last turn, raw code ...
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("written");       // index, offset, width, value ...

        // The two messages each turn of code 2003 sends on channel 1.0. Rows with two turns expect
        // the pair twice.
        const QStringList highPass{"72@1.0=-1", "10@1.0=2"};
        // Two turns of the same code 5 ms apart. The first is a normal step, 149 to 150, and the
        // second a fast one, 150 to 160.
        QTest::newRow("high-pass, the same code 5 ms later is fast")
            << unionCH(1, 0) << QList<int>{0, 132, 4, 149} << QList<int>{0, 2003, 5, 2003}
            << highPass + highPass << QList<int>{0, 132, 4, 160};
        // 1499 becomes 1500 on the normal step, then the fast step from 1500 moves by 100 to 1600.
        QTest::newRow("fast from 1500 Hz")
            << unionCH(1, 0) << QList<int>{0, 132, 4, 1499} << QList<int>{0, 2003, 5, 2003}
            << highPass + highPass << QList<int>{0, 132, 4, 1600};
        // 4999 becomes 5000, then a fast step of 1000 gives 6000.
        QTest::newRow("fast from 5000 Hz")
            << unionCH(1, 0) << QList<int>{0, 132, 4, 4999} << QList<int>{0, 2003, 5, 2003}
            << highPass + highPass << QList<int>{0, 132, 4, 6000};
        // 19999 becomes 20000, then the fast step at the limit still writes 20000 and repeats both
        // messages.
        QTest::newRow("fast at 20000 Hz is announced again")
            << unionCH(1, 0) << QList<int>{0, 132, 4, 19999} << QList<int>{0, 2003, 5, 2003}
            << highPass + highPass << QList<int>{0, 132, 4, 20000};
        // At 10 ms the second turn is no longer fast, so 149 becomes 150 and then 151.
        QTest::newRow("10 ms later is normal")
            << unionCH(1, 0) << QList<int>{0, 132, 4, 149} << QList<int>{0, 2003, 10, 2003}
            << highPass + highPass << QList<int>{0, 132, 4, 151};
        // Codes 2004 and 2003 change the fields at offsets 140 and 132. The second turn comes only
        // 2 ms after the first yet is a normal step, because fast stepping needs the same code
        // twice in a row.
        QTest::newRow("another encoder 2 ms later is normal")
            << unionCH(1, 0) << QList<int>{0, 132, 4, 150, 0, 140, 4, 1000} << QList<int>{0, 2004, 2, 2003}
            << QStringList{"73@1.0=-1", "10@1.0=2", "72@1.0=-1", "10@1.0=2"}
            << QList<int>{0, 132, 4, 151, 0, 140, 4, 1001};
        // In these rows a 1xxx code turns the field its 2xxx partner raises the other way. Here
        // 1004 lowers offset 140 of record 23 from 800 to 799, while 2004 raised offset 140 in the
        // row above.
        QTest::newRow("low-pass down")
            << unionCH(5, 2) << QList<int>{23, 140, 4, 800} << QList<int>{0, 1004}
            << QStringList{"73@5.2=-1", "10@5.2=2"} << QList<int>{23, 140, 4, 799};
        // The gain at offset 147 goes to 121 on the normal turn, then to 123 on the fast one, a
        // fast step of 2.
        QTest::newRow("EQ gain of band 2 moves by 2 when fast")
            << unionCH(1, 0) << QList<int>{0, 147, 1, 120} << QList<int>{0, 2002, 5, 2002}
            << QStringList{"61@1.0=1", "10@1.0=2", "61@1.0=1", "10@1.0=2"} << QList<int>{0, 147, 1, 123};
        // A gain already at 240 still sends both messages and stays at 240.
        QTest::newRow("EQ gain at its limit is announced")
            << unionCH(10, 0) << QList<int>{33, 147, 1, 240} << QList<int>{0, 2002}
            << QStringList{"61@10.0=1", "10@10.0=2"} << QList<int>{33, 147, 1, 240};
        QTest::newRow("EQ Q moves by 2 when fast")
            << unionCH(1, 0) << QList<int>{0, 178, 1, 50} << QList<int>{0, 2011, 5, 2011}
            << QStringList{"63@1.0=1", "10@1.0=2", "63@1.0=1", "10@1.0=2"} << QList<int>{0, 178, 1, 53};
        // Code 1012 lowers the four-byte field at offset 212 from 1000 to 999.
        QTest::newRow("EQ frequency of band 2")
            << unionCH(1, 0) << QList<int>{0, 212, 4, 1000} << QList<int>{0, 1012}
            << QStringList{"62@1.0=1", "10@1.0=2"} << QList<int>{0, 212, 4, 999};
        QTest::newRow("EQ frequency ends the sends on the faders")
            << unionCH(1, 0) << QList<int>{0, 212, 4, 1000, -1, 8, 4, 2} << QList<int>{0, 2012}
            << QStringList{"62@1.0=1", "29@1.0=2"} << QList<int>{0, 212, 4, 1001, -1, 8, 4, 0};
        // Three EQ codes on channel 11.0 send nothing. With no written fields, the row checks only
        // that no messages were sent.
        QTest::newRow("EQ encoders refused on a DCA")
            << unionCH(11, 0) << QList<int>{} << QList<int>{0, 2002, 0, 2011, 0, 2003}
            << QStringList{} << QList<int>{};
        // Record 4 holds 1 and 6 at offsets 430 and 431. The step lands at offset 3 of record 6
        // (20 to 21), while offset 3 of record 4 stays 0.
        QTest::newRow("gain of an input is its source's")
            << unionCH(1, 4) << QList<int>{4, 430, 1, 1, 4, 431, 1, 6, 6, 3, 1, 20} << QList<int>{0, 2001}
            << QStringList{"78@1.4=-1"} << QList<int>{6, 3, 1, 21, 4, 3, 1, 0};
        // 63 at offset 3 of record 34 does not move, yet the message is still sent.
        QTest::newRow("gain at its limit is announced")
            << unionCH(160, 0) << QList<int>{34, 3, 1, 63} << QList<int>{0, 2001}
            << QStringList{"78@160.0=-1"} << QList<int>{34, 3, 1, 63};
        // On channel 5.0 nothing is sent and offset 3 of record 21 stays 0.
        QTest::newRow("gain of an AUX bus: nothing")
            << unionCH(5, 0) << QList<int>{} << QList<int>{0, 2001} << QStringList{} << QList<int>{21, 3, 1, 0};
        // The byte at 32 stays 32, and only the second of the usual two messages is sent.
        QTest::newRow("gate threshold stops at 32")
            << unionCH(3, 1) << QList<int>{18, 14, 1, 32} << QList<int>{0, 2009}
            << QStringList{"10@3.1=1"} << QList<int>{18, 14, 1, 32};
        QTest::newRow("gate threshold down")
            << unionCH(1, 0) << QList<int>{0, 14, 1, 10} << QList<int>{0, 1009}
            << QStringList{"67@1.0=0", "10@1.0=1"} << QList<int>{0, 14, 1, 9};
        QTest::newRow("compressor threshold")
            << unionCH(5, 0) << QList<int>{21, 19, 1, 70} << QList<int>{0, 1010}
            << QStringList{"69@5.0=0", "10@5.0=3"} << QList<int>{21, 19, 1, 69};
        // A byte of 250 at offset 0 of record 16 turned up sends nothing and stays 250.
        QTest::newRow("digital input fader at 250 turned up")
            << unionCH(1, 0) << QList<int>{16, 0, 1, 250} << QList<int>{0, 2007}
            << QStringList{} << QList<int>{16, 0, 1, 250};
        // The turn writes record 17 while channel 1.0 is current, and its message names channel
        // 3.0.
        QTest::newRow("stereo section fader")
            << unionCH(1, 0) << QList<int>{17, 0, 1, 100} << QList<int>{0, 1008}
            << QStringList{"57@3.0=-1"} << QList<int>{17, 0, 1, 99};
        // Image offset 102816 is 0 here, so the level at 102820 stays 100 though the message is
        // still sent. The next row sets it to 1, and the level moves to 101.
        QTest::newRow("talkback level while talkback is off")
            << unionCH(1, 0) << QList<int>{-1, 102820, 4, 100} << QList<int>{0, 2005}
            << QStringList{"26@16.3=-1"} << QList<int>{-1, 102820, 4, 100};
        QTest::newRow("talkback level while talkback is on")
            << unionCH(1, 0) << QList<int>{-1, 102816, 4, 1, -1, 102820, 4, 100} << QList<int>{0, 2005}
            << QStringList{"26@16.3=-1"} << QList<int>{-1, 102820, 4, 101};
        // None of these four codes acts on anything here, so no message is sent.
        QTest::newRow("encoders without a control")
            << unionCH(1, 0) << QList<int>{} << QList<int>{0, 2006, 0, 1013, 0, 2016, 0, 1234}
            << QStringList{} << QList<int>{};
    }

    void dedicatedEncoders()
    {
        QFETCH(unionCH, current);
        QFETCH(QList<int>, fields);
        QFETCH(QList<int>, turns);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, written);

        // The current channel is set first, then the fields, and the turns run against both.
        comCon::setCurrentCH(current);
        setFields(fields);
        QCOMPARE(turnAll(turns), messages);
        // Only the listed fields are checked, each group of four being index, offset, width and
        // expected value.
        for (int i = 0; i + 3 < written.size(); i += 4)
            QCOMPARE(field(written[i], written[i + 1], written[i + 2]), written[i + 3]);
    }

    void qAndFrequencyWaitForAParametricEq()
    {
        comCon::setCurrentCH(unionCH(1, 0));
        // With isGeq[0] set, the Q turn (2011) and the frequency turn (2012) are refused and Q
        // stays 50.
        comCon::isGeq[0] = 1;
        setFields({0, 178, 1, 50});
        QCOMPARE(panel->turn(2011), QStringList{});
        QCOMPARE(panel->turn(2012), QStringList{});
        QCOMPARE(field(0, 178, 1), 50);
        // The gain still moves.
        QCOMPARE(panel->turn(2002), (QStringList{"61@1.0=1", "10@1.0=2"}));
    }

    void encodersRestWhileThePanelIsLockedOrStarting()
    {
        comCon::setCurrentCH(unionCH(1, 0));
        comCon::Adjust_Lock.store(true);
        // Each of three conditions on its own holds the encoders: Adjust_Lock set, EN_ENABlED
        // cleared, INITEND cleared. Each is restored before the next is tried.
        QCOMPARE(panel->turn(2009), QStringList{});
        comCon::Adjust_Lock.store(false);
        comCon::EN_ENABlED.store(false);
        QCOMPARE(panel->turn(1009), QStringList{});
        comCon::EN_ENABlED.store(true);
        comCon::INITEND.store(false);
        QCOMPARE(panel->turn(2009), QStringList{});
        comCon::INITEND.store(true);
        // After the three refused turns, the byte at offset 14 of record 0 still reads 0.
        QCOMPARE(field(0, 14, 1), 0);
    }

    void assignableEncoder_data()
    {
        QTest::addColumn<QList<int>>("focus");         // type, control, source type, number, bus type, number
        QTest::addColumn<unionCH>("current");
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<QList<int>>("turns");         // ms since the last turn, raw code ...
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("written");

        // Every row turns the one assignable code, 2017 up or 1017 down. What moves depends on the
        // focus, the current channel and the fields.
        QTest::newRow("player level")
            << QList<int>{0, 3, 12, 0, 0, 0} << unionCH(1, 0) << QList<int>{-1, 102837, 1, 10}
            << QList<int>{0, 2017} << QStringList{"57@12.0=3"} << QList<int>{-1, 102837, 1, 11};
        QTest::newRow("recorder level")
            << QList<int>{0, 12, 12, 0, 0, 0} << unionCH(1, 0) << QList<int>{-1, 102844, 1, 10}
            << QList<int>{0, 1017} << QStringList{"57@12.0=10"} << QList<int>{-1, 102844, 1, 9};
        QTest::newRow("player level without the player as source")
            << QList<int>{0, 100, 1, 0, 0, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{-1, 102833, 1, 0};
        // A make-up gain stored as 0 lies outside its range, and the first turn puts it at 190.
        QTest::newRow("compressor make-up gain comes into its range")
            << QList<int>{3, 5, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 24, 1, 0}
            << QList<int>{0, 2017} << QStringList{"69@1.0=5"} << QList<int>{0, 24, 1, 190};
        // Focus control 4 of type 3 sends nothing and leaves offset 23 at 0.
        QTest::newRow("compressor switch is left to its button")
            << QList<int>{3, 4, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{0, 23, 1, 0};
        // The gain at offset 150 goes 120, 121, then 123 on the fast turn, and both messages are
        // the same.
        QTest::newRow("EQ gain of band 5")
            << QList<int>{4, 4, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 150, 1, 120}
            << QList<int>{0, 2017, 5, 2017} << QStringList{"60@1.0=4", "60@1.0=4"} << QList<int>{0, 150, 1, 123};
        // Unlike the dedicated Q encoder, the fast turn here still moves by 1: 50, 51, 52.
        QTest::newRow("EQ Q moves by 1 even when fast")
            << QList<int>{5, 2, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 179, 1, 50}
            << QList<int>{0, 2017, 5, 2017} << QStringList{"60@1.0=2", "60@1.0=2"} << QList<int>{0, 179, 1, 52};
        // Focus control 30 on channel 10.0 reaches offset 328 of record 33, and 20000 turned down
        // gives 19999.
        QTest::newRow("EQ frequency of band 31 on the main bus")
            << QList<int>{6, 30, 0, 0, 0, 0} << unionCH(10, 0) << QList<int>{33, 328, 4, 20000}
            << QList<int>{0, 1017} << QStringList{"60@10.0=30"} << QList<int>{33, 328, 4, 19999};
        // Control 31 on channel 10.0 is refused, one past the control 30 of the row above.
        QTest::newRow("EQ band outside the EQ")
            << QList<int>{4, 31, 0, 0, 0, 0} << unionCH(10, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{};
        QTest::newRow("low-pass frequency")
            << QList<int>{7, 1, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 140, 4, 1000, 0, 144, 1, 3}
            << QList<int>{0, 2017} << QStringList{"73@1.0=-1"} << QList<int>{0, 140, 4, 1001, 0, 144, 1, 3};
        QTest::newRow("gate attack stops at 127")
            << QList<int>{9, 1, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 15, 1, 127}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{0, 15, 1, 127};
        // The up turn at 76 sends nothing, and the down turn sends one message and leaves 75. The
        // same up-then-down pair checks the top in the feedback suppression, generator level and
        // auto-mix Y rows.
        QTest::newRow("pitch shift within its semitones")
            << QList<int>{12, 1, 0, 0, 0, 0} << unionCH(4, 0) << QList<int>{19, 384, 1, 76}
            << QList<int>{0, 2017, 0, 1017} << QStringList{"105@4.0=301"} << QList<int>{19, 384, 1, 75};
        QTest::newRow("modulation parameter")
            << QList<int>{14, 8, 0, 0, 0, 0} << unionCH(4, 1) << QList<int>{20, 409, 1, 0}
            << QList<int>{0, 2017} << QStringList{"105@4.1=508"} << QList<int>{20, 409, 1, 1};
        // Control 5 of type 10 is refused, and offset 374 of record 19 stays 0.
        QTest::newRow("effect parameter past its block")
            << QList<int>{10, 5, 0, 0, 0, 0} << unionCH(4, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{19, 374, 1, 0};
        QTest::newRow("feedback suppression of an AUX bus")
            << QList<int>{15, -1, 0, 0, 0, 0} << unionCH(5, 0) << QList<int>{21, 8, 1, 5}
            << QList<int>{0, 2017, 0, 1017} << QStringList{"98@5.0=1"} << QList<int>{21, 8, 1, 4};
        // The generator frequency goes 990, 991, then 1091 on the fast turn, a fast step of 100.
        QTest::newRow("signal generator frequency, fast")
            << QList<int>{19, 0, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{-1, 16312, 4, 990}
            << QList<int>{0, 2017, 5, 2017} << QStringList{"62@14.0=-1", "62@14.0=-1"}
            << QList<int>{-1, 16312, 4, 1091};
        QTest::newRow("signal generator level")
            << QList<int>{19, 1, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{-1, 16309, 1, 250}
            << QList<int>{0, 2017, 0, 1017} << QStringList{"78@14.0=-1"} << QList<int>{-1, 16309, 1, 249};
        QTest::newRow("auto-mix gain compensation Y at its top")
            << QList<int>{24, 130, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{-1, 16228, 1, 215}
            << QList<int>{0, 2017, 0, 1017} << QStringList{"23@13.0=130"} << QList<int>{-1, 16228, 1, 214};
        // When the focus names a source and a bus, the message names both, as source>bus.
        QTest::newRow("effect send")
            << QList<int>{26, 0, 1, 2, 4, 1} << unionCH(1, 2) << QList<int>{2, 32, 1, 10}
            << QList<int>{0, 2017} << QStringList{"95@1.2>4.1=0"} << QList<int>{2, 32, 1, 11};
        QTest::newRow("expansion AUX send of input 5")
            << QList<int>{27, 0, 1, 4, 161, 2} << unionCH(1, 4) << QList<int>{4, 100, 1, 50}
            << QList<int>{0, 2017} << QStringList{"93@1.4>161.2=0"} << QList<int>{4, 100, 1, 51};
        // Bus 5.12 is refused, so nothing is sent or written.
        QTest::newRow("AUX send to a bus outside the range")
            << QList<int>{27, 0, 1, 4, 5, 12} << unionCH(1, 4) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{};
        // With source type 0 nothing is sent, and offset 71 of record 0 stays 0.
        QTest::newRow("send without a source")
            << QList<int>{28, 0, 0, 0, 10, 0} << unionCH(1, 4) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{0, 71, 1, 0};
        QTest::newRow("send to main")
            << QList<int>{28, 0, 3, 1, 10, 0} << unionCH(3, 1) << QList<int>{18, 71, 1, 190}
            << QList<int>{0, 1017} << QStringList{"87@3.1>10.0=0"} << QList<int>{18, 71, 1, 189};
        // Only offset 71 moves, and offset 72 stays at 190.
        QTest::newRow("send to main moves its left side only")
            << QList<int>{28, 0, 3, 1, 10, 0} << unionCH(3, 1) << QList<int>{18, 71, 1, 190, 18, 72, 1, 190}
            << QList<int>{0, 1017} << QStringList{"87@3.1>10.0=0"} << QList<int>{18, 71, 1, 189, 18, 72, 1, 190};
        // The AUX-send focus (type 27) with matrix bus 6.7 is refused. A later row shows the
        // matrix-send focus (type 29) with the same bus writing offset 80.
        QTest::newRow("AUX send naming a matrix")
            << QList<int>{27, 0, 5, 0, 6, 7} << unionCH(5, 0) << QList<int>{21, 80, 1, 0}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{21, 80, 1, 0};
        QTest::newRow("matrix send naming an AUX bus")
            << QList<int>{29, 0, 1, 0, 5, 0} << unionCH(1, 0) << QList<int>{0, 47, 1, 0}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{0, 47, 1, 0};
        QTest::newRow("matrix send")
            << QList<int>{29, 0, 5, 0, 6, 7} << unionCH(5, 0) << QList<int>{21, 80, 1, 0}
            << QList<int>{0, 2017} << QStringList{"90@5.0>6.7=0"} << QList<int>{21, 80, 1, 1};
        // The two-byte delay at 100 does not move, and nothing is sent.
        QTest::newRow("input delay stops at 100")
            << QList<int>{30, 0, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 10, 2, 100}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{0, 10, 2, 100};
        QTest::newRow("right delay of an AUX bus")
            << QList<int>{30, 1, 0, 0, 0, 0} << unionCH(5, 0) << QList<int>{21, 12, 2, 300}
            << QList<int>{0, 2017} << QStringList{"80@5.0=1"} << QList<int>{21, 12, 2, 301};
        QTest::newRow("right delay of an input: nothing")
            << QList<int>{30, 1, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{0, 12, 2, 0};
        QTest::newRow("main balance")
            << QList<int>{31, -1, 0, 0, 0, 0} << unionCH(10, 0) << QList<int>{33, 9, 1, 100}
            << QList<int>{0, 1017} << QStringList{"83@10.0=-1"} << QList<int>{33, 9, 1, 99};
        QTest::newRow("main balance with the left delay")
            << QList<int>{31, 0, 0, 0, 0, 0} << unionCH(10, 0) << QList<int>{33, 9, 1, 100, 33, 10, 2, 5}
            << QList<int>{0, 2017} << QStringList{"83@10.0=-1", "80@10.0=0"} << QList<int>{33, 9, 1, 101, 33, 10, 2, 6};
        // With input 1.0 current, balance focus control 0 steps the two-byte field at offset 10
        // from 0 to 1 and leaves offset 9 at 0.
        QTest::newRow("balance focus on an input steps its delay")
            << QList<int>{31, 0, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{"80@1.0=0"} << QList<int>{0, 10, 2, 1, 0, 9, 1, 0};
        QTest::newRow("pan of an input")
            << QList<int>{32, 0, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{0, 81, 1, 100}
            << QList<int>{0, 2017} << QStringList{"82@1.0>10.0=0"} << QList<int>{0, 81, 1, 101};
        QTest::newRow("pan of an AUX bus: nothing")
            << QList<int>{32, 0, 0, 0, 0, 0} << unionCH(5, 0) << QList<int>{21, 81, 1, 100}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{21, 81, 1, 100};
        QTest::newRow("feedback suppression of an input")
            << QList<int>{33, -1, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{"98@1.0=-1"} << QList<int>{0, 5, 1, 1};
        QTest::newRow("talkback page level")
            << QList<int>{34, 0, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{-1, 102820, 4, 250}
            << QList<int>{0, 1017} << QStringList{"26@16.3=100"} << QList<int>{-1, 102820, 4, 249};
        QTest::newRow("no focus")
            << QList<int>{-1, -1, 0, 0, 0, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{};
        // Focus type 16 has no encoder action, so the turn is ignored without a message.
        QTest::newRow("a focus without an encoder action")
            << QList<int>{16, 0, 1, 0, 5, 0} << unionCH(1, 0) << QList<int>{}
            << QList<int>{0, 2017} << QStringList{} << QList<int>{};
    }

    void assignableEncoder()
    {
        QFETCH(QList<int>, focus);
        QFETCH(unionCH, current);
        QFETCH(QList<int>, fields);
        QFETCH(QList<int>, turns);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, written);

        // The focus comes from the first two values. The next four form the source and bus
        // channels as unionCH pairs, cut to bytes.
        comCon::setClickParam(focus[0], focus[1]);
        comCon::setClickCH(unionCH(quint8(focus[2]), quint8(focus[3])), unionCH(quint8(focus[4]), quint8(focus[5])));
        comCon::setCurrentCH(current);
        setFields(fields);
        QCOMPARE(turnAll(turns), messages);
        for (int i = 0; i + 3 < written.size(); i += 4)
            QCOMPARE(field(written[i], written[i + 1], written[i + 2]), written[i + 3]);
    }

private:
    // Turns given as pairs of ms since the last turn and raw code; every
    // message they produced, in order.
    QStringList turnAll(const QList<int>& turns)
    {
        QStringList sent;
        for (int i = 0; i + 1 < turns.size(); i += 2) {
            // The panel's clock is moved forward before each turn, so the time since the previous
            // turn is exactly the given ms. A leading 0 turns at the clock as it stands.
            panel->hub().now += turns[i];
            sent += panel->turn(turns[i + 1]);
        }
        return sent;
    }

    // Shared by all rows of this object; init resets its shared state before each row.
    TestEnvironment env;
    // Owned here, rebuilt in init and released in cleanup.
    std::unique_ptr<Panel> panel;
};

QTEST_GUILESS_MAIN(TestPanelEncoders)
#include "test_panel_encoders.moc"
