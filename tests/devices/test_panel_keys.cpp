// Front-panel keys pressed on the key device: what each key changes in the
// parameter image and the layer state, the messages that announce it, the
// keys handed to the main window, the lock filter, tap tempo, the foot
// switches and the spectrum export.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "core/comcon_led.h"
#include "core/comcon_surface.h"
#include "core/platform.h"
#include "panel_fixture.h"
#include "image_notation.h"
#include "surface_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// A signal without arguments is expected with this list.
const QVariantList NoArguments{QVariant()};

// The codes the key filter lets through while the panel is locked. lockedPanelTakesOnlyItsKeys
// shows 52 and 1110 passing and 73 held.
const QList<int> LockedPanelKeys = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67,
                                    108, 109, 444, 107, 1110, 27, 24};

// Layer state as bank, page, right-bank mode, fader mode, sends bus.
QList<int> layerState()
{
    // The order matches the layer columns of the key rows, so a whole layer state compares as one
    // list.
    const StrGlobal& g = comCon::global();
    return {g.faderBank, g.faderPage, g.rightBankMode, g.faderMode, g.sendsBus};
}

void setLayerState(const QList<int>& state)
{
    // value() gives 0 for missing entries, so a shorter list clears the fields after it. Bank,
    // page and right-bank mode are cut to bytes.
    StrGlobal& g = comCon::global();
    g.faderBank = static_cast<unsigned char>(state.value(0));
    g.faderPage = static_cast<unsigned char>(state.value(1));
    g.rightBankMode = static_cast<unsigned char>(state.value(2));
    g.faderMode = state.value(3);
    g.sendsBus = state.value(4);
}

} // namespace

class TestPanelKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMessageTypes(); }

    // Every test starts with the key filter cleared, start-up finished, keys enabled, the panel
    // unlocked, FootSW at 0, no timer option, no sound and input 1.0 current.
    void init()
    {
        env.resetSharedState();
        comCon::clearKeyFilter();
        comCon::INITEND.store(true);
        comCon::EN_KEY.store(true);
        comCon::Adjust_Lock.store(false);
        comCon::FootSW.store(0);
        comCon::TimerOption = 0;
        comCon::HaveSound = false;
        comCon::setCurrentCH(unionCH(1, 0));
        // The panel is built last, after the state it reads.
        panel = std::make_unique<Panel>(env);
    }

    void cleanup() { panel.reset(); }

    void keys_data()
    {
        QTest::addColumn<QList<int>>("layer");         // bank, page, right-bank mode, fader mode, bus
        QTest::addColumn<unionCH>("current");
        QTest::addColumn<QString>("records");          // set before, in image notation
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("written");          // expected after, in image notation
        QTest::addColumn<QList<int>>("layerAfter");

        // The default layer: bank, page, right-bank mode, fader mode and sends bus all 0.
        const QList<int> local{0, 0, 0, 0, 0};
        // In these notation strings each space-separated entry gives a record, an offset and a hex
        // byte. The gate key writes 7f at offset 18 of record 2, while on AUX 5.0 the same offset
        // of record 21 stays 00.
        QTest::newRow("gate on an input")
            << local << unionCH(1, 2) << QString() << QList<int>{4}
            << QStringList{"68@1.2=-1", "10@1.2=1"} << QStringLiteral("2.18=7f") << local;
        QTest::newRow("gate refused on an AUX bus")
            << local << unionCH(5, 0) << QString() << QList<int>{4}
            << QStringList{} << QStringLiteral("21.18=00") << local;
        QTest::newRow("EQ switch ends the sends on the faders")
            << QList<int>{0, 0, 0, 2, 0} << unionCH(1, 0) << QString() << QList<int>{5}
            << QStringList{"64@1.0=-1", "29@1.0=2"} << QStringLiteral("0.145=7f") << local;
        QTest::newRow("EQ switch refused on a DCA")
            << local << unionCH(11, 0) << QString() << QList<int>{5}
            << QStringList{} << QStringLiteral("90.145=00") << local;
        // Two presses of the same key switch it on and then off. After the second press the byte
        // at 3.136 is 00.
        QTest::newRow("high-pass on with its last type, then off")
            << local << unionCH(1, 3) << QString() << QList<int>{7, 7}
            << QStringList{"74@1.3=-1", "10@1.3=2", "74@1.3=-1", "10@1.3=2"} << QStringLiteral("3.136=00") << local;
        // 05 at 3.144 is the low value that keys() stores in OldHLType[3], so the key restores the
        // stored type.
        QTest::newRow("low-pass on with its last type")
            << local << unionCH(1, 3) << QString() << QList<int>{10}
            << QStringList{"75@1.3=-1", "10@1.3=2"} << QStringLiteral("3.144=05") << local;
        QTest::newRow("compressor on the main bus")
            << local << unionCH(10, 0) << QString() << QList<int>{11}
            << QStringList{"70@10.0=-1", "10@10.0=3"} << QStringLiteral("33.23=7f") << local;
        QTest::newRow("compressor refused on a matrix")
            << local << unionCH(6, 0) << QString() << QList<int>{11}
            << QStringList{} << QStringLiteral("82.23=00") << local;
        // Two presses toggle the AUX sends: the first sends 4, the second 2.
        QTest::newRow("AUX sends from an input, in and out")
            << local << unionCH(1, 0) << QString() << QList<int>{12, 12}
            << QStringList{"29@1.0=4", "29@1.0=2"} << QString() << local;
        // From AUX 5.3 the key sets fader mode 2 and sends bus 3.
        QTest::newRow("AUX sends of AUX 4")
            << local << unionCH(5, 3) << QString() << QList<int>{12}
            << QStringList{"29@5.3=4"} << QString() << QList<int>{0, 0, 0, 2, 3};
        QTest::newRow("AUX sends refused on a matrix")
            << local << unionCH(6, 1) << QString() << QList<int>{12}
            << QStringList{} << QString() << local;
        // Right-bank mode 2 refuses the key and leaves the layer as it was.
        QTest::newRow("AUX sends refused on the DCA bank")
            << QList<int>{0, 0, 2, 0, 0} << unionCH(1, 0) << QString() << QList<int>{12}
            << QStringList{} << QString() << QList<int>{0, 0, 2, 0, 0};
        // From fader mode 2 on effect return 4.1, the key switches straight to fader mode 1 with
        // bus 1.
        QTest::newRow("effect sends of effect return 2, straight from the AUX sends")
            << QList<int>{0, 0, 0, 2, 0} << unionCH(4, 1) << QString() << QList<int>{13}
            << QStringList{"29@4.1=4"} << QString() << QList<int>{0, 0, 0, 1, 1};
        QTest::newRow("effect sends refused on an AUX bus")
            << local << unionCH(5, 0) << QString() << QList<int>{13}
            << QStringList{} << QString() << local;
        // Key 109 moves from page 0 to page 1.
        QTest::newRow("page 9-16")
            << local << unionCH(1, 0) << QString() << QList<int>{109}
            << QStringList{"40@1.0=-1"} << QString() << QList<int>{0, 1, 0, 0, 0};
        // Page 10 is the custom layer, and there the page key changes nothing.
        QTest::newRow("page keys refused on the custom layer")
            << QList<int>{0, 10, 0, 0, 0} << unionCH(1, 0) << QString() << QList<int>{108}
            << QStringList{} << QString() << QList<int>{0, 10, 0, 0, 0};
        // Right-bank mode 3 goes to 0 and then to 1 over two presses.
        QTest::newRow("right bank from the matrices, then to AUX 6-12")
            << QList<int>{0, 0, 3, 0, 0} << unionCH(1, 0) << QString() << QList<int>{110, 110}
            << QStringList{"40@1.0=-1", "40@1.0=-1"} << QString() << QList<int>{0, 0, 1, 0, 0};
        QTest::newRow("right bank refused on an expansion bank")
            << QList<int>{1, 0, 0, 0, 0} << unionCH(1, 0) << QString() << QList<int>{110}
            << QStringList{} << QString() << QList<int>{1, 0, 0, 0, 0};
        // On bank 1 the select key for position 9 sends nothing. On page 1 of bank 0 it selects
        // 3.1, and on bank 2 page 1 key 52 selects 162.10.
        QTest::newRow("select of position 9 on expansion bank A")
            << QList<int>{1, 0, 0, 0, 0} << unionCH(1, 0) << QString() << QList<int>{58}
            << QStringList{} << QString() << QList<int>{1, 0, 0, 0, 0};
        QTest::newRow("select of position 9 on page 1")
            << QList<int>{0, 1, 0, 0, 0} << unionCH(1, 0) << QString() << QList<int>{58}
            << QStringList{"13@3.1=-1"} << QString() << QList<int>{0, 1, 0, 0, 0};
        QTest::newRow("select of position 3 on expansion bank B page 1")
            << QList<int>{2, 1, 0, 0, 0} << unionCH(1, 0) << QString() << QList<int>{52}
            << QStringList{"13@162.10=-1"} << QString() << QList<int>{2, 1, 0, 0, 0};
        // In right-bank mode 2 key 100 sends nothing and leaves 93.2 at 00. In mode 3 it solos 6.3
        // and writes 7f at 85.2.
        QTest::newRow("solo of position 13 on the DCA bank")
            << QList<int>{0, 0, 2, 0, 0} << unionCH(1, 0) << QString() << QList<int>{100}
            << QStringList{} << QStringLiteral("93.2=00") << QList<int>{0, 0, 2, 0, 0};
        QTest::newRow("solo of position 13 on the matrices")
            << QList<int>{0, 0, 3, 0, 0} << unionCH(1, 0) << QString() << QList<int>{100}
            << QStringList{"55@6.3=-1"} << QStringLiteral("85.2=7f") << QList<int>{0, 0, 3, 0, 0};
        // Key 85 in each right-bank mode. Modes 0 and 1 mute 10.0 (record 33), mode 2 mutes 11.7
        // (record 97) and mode 3 mutes 6.7 (record 89). The tuple gives mode, channel text and
        // record index.
        for (const auto& [mode, channel, index] : {std::tuple<int, const char*, int>{0, "10.0", 33},
                                                   {1, "10.0", 33}, {2, "11.7", 97}, {3, "6.7", 89}}) {
            const QList<int> bank{0, 0, mode, 0, 0};
            QTest::addRow("mute of position 17, right-bank mode %d", mode)
                << bank << unionCH(1, 0) << QString() << QList<int>{85}
                << QStringList{QStringLiteral("54@%1=-1").arg(channel)} << QStringLiteral("%1.1=7f").arg(index) << bank;
        }
        // AUX 1's mute byte starts at 7f and the key clears it, so mute keys toggle.
        QTest::newRow("mute of position 12 unmutes AUX 1")
            << local << unionCH(1, 0) << QStringLiteral("21.1=7f") << QList<int>{80}
            << QStringList{"54@5.0=-1"} << QStringLiteral("21.1=00") << local;
        // From 3.0 the key selects 3.1, and from an input it selects 3.0.
        QTest::newRow("stereo select flips between the stereo inputs")
            << local << unionCH(3, 0) << QString() << QList<int>{24}
            << QStringList{"13@3.1=-1"} << QString() << local;
        QTest::newRow("stereo select from an input keeps the stereo input")
            << local << unionCH(1, 0) << QString() << QList<int>{24}
            << QStringList{"13@3.0=-1"} << QString() << local;
        // Keys 25 to 29 in order; their writes set 17.1, 17.2, 16.1 and 16.2.
        QTest::newRow("stereo mute and solo, digital input keys")
            << local << unionCH(1, 0) << QString() << QList<int>{25, 26, 27, 28, 29}
            << QStringList{"54@3.0=-1", "55@3.0=-1", "13@2.0=-1", "54@2.0=-1", "55@2.0=-1"}
            << QStringLiteral("17.1=7f 17.2=7f 16.1=7f 16.2=7f") << local;
        // Record 4 holds 1 and 6 at offsets 430 and 431, as in the encoder gain row. The switch
        // lands at 6.6 and 4.6 stays 00.
        QTest::newRow("phantom power of an input's source")
            << local << unionCH(1, 4) << QStringLiteral("4.430=01 4.431=06") << QList<int>{1001}
            << QStringList{"84@1.4=-1"} << QStringLiteral("6.6=7f 4.6=00") << local;
        // Source bytes 5 and 0 lead to nothing here, so nothing is sent and neither 4.6 nor 21.6
        // changes.
        QTest::newRow("phantom power: a source that is no input")
            << local << unionCH(1, 4) << QStringLiteral("4.430=05 4.431=00") << QList<int>{1001}
            << QStringList{} << QStringLiteral("4.6=00 21.6=00") << local;
        QTest::newRow("phantom power of an expansion input")
            << local << unionCH(162, 2) << QString() << QList<int>{1001}
            << QStringList{"84@162.2=-1"} << QStringLiteral("60.6=7f") << local;
        // On stereo input 3.0 nothing is sent and 17.6 stays 00.
        QTest::newRow("phantom power of a stereo input: nothing")
            << local << unionCH(3, 0) << QString() << QList<int>{1001}
            << QStringList{} << QStringLiteral("17.6=00") << local;
        QTest::newRow("sound present and gone")
            << local << unionCH(1, 0) << QString() << QList<int>{50000, 51000}
            << QStringList{"42@16.2=-1", "42@16.2=-1"} << QString() << local;
        QTest::newRow("fader demonstration")
            << local << unionCH(1, 0) << QString() << QList<int>{1005}
            << QStringList{"13@18.0=-1"} << QString() << local;
        // Channel 1.40 has no record, so each of these keys sends nothing.
        QTest::newRow("a current channel without a record")
            << local << unionCH(1, 40) << QString() << QList<int>{4, 5, 7, 11, 1001, 9}
            << QStringList{} << QString() << local;
        // 67 does nothing in this state, and 1234 and the negative code are ignored too.
        QTest::newRow("an unknown code")
            << local << unionCH(1, 0) << QString() << QList<int>{67, 1234, -5}
            << QStringList{} << QString() << local;
    }

    void keys()
    {
        QFETCH(QList<int>, layer);
        QFETCH(unionCH, current);
        QFETCH(QString, records);
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, messages);
        QFETCH(QString, written);
        QFETCH(QList<int>, layerAfter);

        setLayerState(layer);
        comCon::setCurrentCH(current);
        // Records are written after the layer and the current channel; an empty string writes
        // nothing.
        ImageNotation::set(records);
        // The stored high and low filter types for number 3, read by the two filter rows.
        comCon::OldHLType[3].high = 4;
        comCon::OldHLType[3].low = 5;

        QCOMPARE(panel->press(codes), messages);
        // An empty result means no listed byte differs. Bytes that are not listed are not checked.
        QCOMPARE(ImageNotation::mismatches(written), QString());
        QCOMPARE(layerState(), layerAfter);
    }

    void stereoSelectionFromTheCustomLayer()
    {
        // Page 10 is the custom layer, and slot 8 of CustomLayerCH feeds position 9, the one key
        // 58 selects.
        setLayerState({0, 10, 0, 0, 0});
        comCon::CustomLayerCH[8] = unionCH(3, 1);
        QCOMPARE(panel->press(58), QStringList{"13@3.1=-1"});
        // Selecting 3.1 sets ST_CH to 1 and lights the select LED of position 9.
        QCOMPARE(int(comCon::ST_CH), 1);
        QCOMPARE(comCon::BytToint_Led(comCon::charToByteArray_LED(1), comCon::ledSelect(9)), 1);
        // An empty slot refuses its keys; position 17 is always the main bus.
        QCOMPARE(panel->press({51, 70, 89}), QStringList{});
        QCOMPARE(panel->press(85), QStringList{"54@10.0=-1"});
    }

    void eqBandKeys_data()
    {
        QTest::addColumn<unionCH>("current");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("bands");         // after each press

        // Key 1 (code 9) on an AUX bus cycles the band 0, 1, 2, 0 from band 7. On the main bus key
        // 1 goes to 0, key 2 to 7, and key 5 runs 29, 30, then back to 25.
        QTest::newRow("key 1 on an AUX bus from band 7") << unionCH(5, 0) << 7 << 9 << QList<int>{0, 1, 2, 0};
        QTest::newRow("key 1 on the main bus from band 6") << unionCH(10, 0) << 6 << 9 << QList<int>{0};
        QTest::newRow("key 2 on the main bus from band 12") << unionCH(10, 0) << 12 << 8 << QList<int>{7};
        QTest::newRow("key 5 on the main bus runs to band 30") << unionCH(10, 0) << 28 << 2 << QList<int>{29, 30, 25};
        // On an input key 1 stays at band 0 on repeated presses. On expansion AUX 163.1, with no
        // band, key 4 gives 9 and then 10.
        QTest::newRow("key 1 on an input") << unionCH(1, 0) << 3 << 9 << QList<int>{0, 0};
        QTest::newRow("key 4 on an expansion AUX bus, no band") << unionCH(163, 1) << -1 << 6 << QList<int>{9, 10};
    }

    void eqBandKeys()
    {
        QFETCH(unionCH, current);
        QFETCH(int, band);
        QFETCH(int, code);
        QFETCH(QList<int>, bands);
        comCon::setCurrentCH(current);
        comCon::EQ_Band = band;
        for (int expected : bands) {
            // Each press must send the band select with the new band and then the sub-page
            // message, both on the current channel, and leave EQ_Band at that band.
            const QString select = QStringLiteral("28@%1.%2=%3").arg(current.type).arg(current.num).arg(expected);
            const QString subPage = QStringLiteral("10@%1.%2=2").arg(current.type).arg(current.num);
            QCOMPARE(panel->press(code), (QStringList{select, subPage}));
            QCOMPARE(int(comCon::EQ_Band), expected);
        }
    }

    void eqBandKeysRefusedOnAMatrix()
    {
        // Matrix 6.0 refuses band keys, and EQ_Band stays 2.
        comCon::setCurrentCH(unionCH(6, 0));
        comCon::EQ_Band = 2;
        QCOMPARE(panel->press(9), QStringList{});
        QCOMPARE(int(comCon::EQ_Band), 2);
    }

    void matrixAndDcaLayers()
    {
        // Entering from AUX 3 remembers it and selects matrix 1.
        setLayerState({1, 0, 0, 2, 4});
        // Bank 1, fader mode 2 and bus 4 before the matrix key. Afterwards only right-bank mode 3
        // is set.
        comCon::setCurrentCH(unionCH(5, 2));
        QCOMPARE(panel->press(114), (QStringList{"40@5.2=-1", "13@6.0=-1"}));
        QCOMPARE(layerState(), (QList<int>{0, 0, 3, 0, 0}));
        // Leaving while a matrix is current selects AUX 3 again.
        comCon::setCurrentCH(unionCH(6, 0));
        // The return to AUX 5.2 carries argument 2 rather than -1.
        QCOMPARE(panel->press(114), (QStringList{"40@6.0=-1", "13@5.2=2"}));
        QCOMPARE(layerState(), (QList<int>{0, 0, 0, 0, 0}));
        // From a channel without a page of its own the return is input 1.
        comCon::setCurrentCH(unionCH(12, 0));
        // From 12.0 the DCA key selects 11.0. Leaving the DCA bank from 11.0 then selects input
        // 1.0.
        QCOMPARE(panel->press(115), (QStringList{"40@12.0=-1", "13@11.0=-1"}));
        comCon::setCurrentCH(unionCH(11, 0));
        QCOMPARE(panel->press(115), (QStringList{"40@11.0=-1", "13@1.0=2"}));
        // Leaving while another channel is current only changes the bank.
        QCOMPARE(panel->press(114), (QStringList{"40@11.0=-1", "13@6.0=-1"}));
        comCon::setCurrentCH(unionCH(11, 2));
        // From 11.2, which is not the channel the key selected, only the layer message is sent.
        QCOMPARE(panel->press(114), QStringList{"40@11.2=-1"});
        QCOMPARE(layerState(), (QList<int>{0, 0, 0, 0, 0}));
        // Refused on the custom layer.
        setLayerState({0, 10, 0, 0, 0});
        // On page 10 neither key sends anything.
        QCOMPARE(panel->press({114, 115}), QStringList{});
    }

    void rightBankKeyFlashesItsLed()
    {
        QCOMPARE(panel->press(110), QStringList{"40@1.0=-1"});
        // LED 342 is lit right after key 110 and must go out within 30 s.
        // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it polls, so the panel's timers can
        // fire.
        QCOMPARE(comCon::BytToint_Led(comCon::charToByteArray_LED(1), 342), 1);
        QTRY_COMPARE_WITH_TIMEOUT(comCon::BytToint_Led(comCon::charToByteArray_LED(1), 342), 0, 30000);
    }

    void keysForTheMainWindow_data()
    {
        QTest::addColumn<QList<int>>("layer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QVariantList>("arguments");     // empty list: the signal must not come

        const QList<int> local{0, 0, 0, 0, 0};
        // NoArguments requires the signal exactly once without checking its arguments, while an
        // empty list requires that it never comes.
        QTest::newRow("DCA assignment") << local << 14 << QByteArray(SIGNAL(sigToDcaMessageBox())) << NoArguments;
        QTest::newRow("user key 1") << local << 15 << QByteArray(SIGNAL(sigCustomKey(int))) << QVariantList{15};
        QTest::newRow("user key 8, second row") << local << 1022 << QByteArray(SIGNAL(sigCustomKey(int))) << QVariantList{1022};
        QTest::newRow("talkback") << local << 23 << QByteArray(SIGNAL(sigTalsw())) << NoArguments;
        QTest::newRow("fader bank") << local << 107 << QByteArray(SIGNAL(sigSwitchSlave())) << NoArguments;
        // On the custom layer key 107 is not passed on.
        QTest::newRow("fader bank on the custom layer")
            << QList<int>{0, 10, 0, 0, 0} << 107 << QByteArray(SIGNAL(sigSwitchSlave())) << QVariantList{};
        QTest::newRow("scene 3") << local << 113 << QByteArray(SIGNAL(sigLoadUser(int))) << QVariantList{3};
        QTest::newRow("custom layer") << local << 444 << QByteArray(SIGNAL(sigCustomLayer())) << NoArguments;
        // From bank 2 key 444 is not passed on, and the next row shows the same from right-bank
        // mode 2.
        QTest::newRow("custom layer from an expansion bank")
            << QList<int>{2, 0, 0, 0, 0} << 444 << QByteArray(SIGNAL(sigCustomLayer())) << QVariantList{};
        QTest::newRow("custom layer from the DCA bank")
            << QList<int>{0, 0, 2, 0, 0} << 444 << QByteArray(SIGNAL(sigCustomLayer())) << QVariantList{};
        QTest::newRow("touch calibration") << local << 888 << QByteArray(SIGNAL(sigTslib())) << NoArguments;
        QTest::newRow("synchronisation view") << local << 1107 << QByteArray(SIGNAL(sigSyncView())) << NoArguments;
        // SendType arguments are compared by name, so "SEND_KEY" is the expected value.
        QTest::newRow("save scene 2") << local << 1112 << QByteArray(SIGNAL(sigModeDataSave(SendType, int)))
                                      << QVariantList{QStringLiteral("SEND_KEY"), 2};
        QTest::newRow("small displays") << local << 1116 << QByteArray(SIGNAL(sigScreenInit())) << NoArguments;
        QTest::newRow("fader demonstration") << local << 1005 << QByteArray(SIGNAL(sigFaderDemo(bool)))
                                             << QVariantList{true};
    }

    void keysForTheMainWindow()
    {
        QFETCH(QList<int>, layer);
        QFETCH(int, code);
        QFETCH(QByteArray, signal);
        QFETCH(QVariantList, arguments);
        setLayerState(layer);
        // The SIGNAL() string lets one test function spy on signals of different signatures.
        // isValid fails if the hub has no such signal.
        QSignalSpy spy(&panel->hub(), signal.constData());
        QVERIFY(spy.isValid());
        panel->press(code);
        if (arguments.isEmpty()) {
            QCOMPARE(spy.size(), 0);
            return;
        }
        QCOMPARE(spy.size(), 1);
        // A null entry stands for a signal without arguments.
        if (arguments.first().isNull())
            return;
        QVariantList seen = spy.first();
        // A QVariant holding a SendType would not equal a string, so each such argument is swapped
        // for its name first.
        for (QVariant& value : seen) {
            if (value.userType() == qMetaTypeId<SendType>())
                value = value.value<SendType>().name;
        }
        QCOMPARE(seen, arguments);
    }

    void lockedPanelTakesOnlyItsKeys()
    {
        QSignalSpy lock(&panel->hub(), &CMsgHandle::sigLock);
        // The settings folder is made first, because after unlocking the test expects Other.txt in
        // it.
        env.makeDir(QStringLiteral("/Data/START"));
        comCon::Adjust_Lock.store(true);
        // While locked, only LockedPanelKeys are taken. Key 73 is not one of them, so the mute
        // byte of record 4 stays 0.
        comCon::setKeyFilter(LockedPanelKeys);
        QCOMPARE(panel->press(73), QStringList{});         // mute of position 5
        QCOMPARE(int(comCon::record(4).mute), 0);
        QCOMPARE(panel->press(52), QStringList{"13@1.2=-1"});
        // Key 1110 toggles the lock. Locked here, it unlocks without a message and emits sigLock
        // once.
        QCOMPARE(panel->press(1110), QStringList{});
        QVERIFY(!comCon::Adjust_Lock.load());
        QCOMPARE(lock.size(), 1);
        // The lock is kept with the console's other settings.
        QVERIFY(QFile::exists(env.path(QStringLiteral("/Data/START/Other.txt"))));
    }

    void lockingEndsSendsOnFadersAndTheGraphicEqView()
    {
        QSignalSpy lock(&panel->hub(), &CMsgHandle::sigLock);
        // Fader mode 2 with sends bus 3, and the graphic EQ view flag set. Locking clears all
        // three.
        setLayerState({0, 0, 0, 2, 3});
        comCon::GEQ_Flag = 1;
        // Two equal layer messages: the gate takes the first only.
        QCOMPARE(panel->press(1110), QStringList{"40@1.0=-1"});
        QVERIFY(comCon::Adjust_Lock.load());
        QCOMPARE(int(comCon::GEQ_Flag), 0);
        QCOMPARE(layerState(), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(lock.size(), 1);
    }

    void keysWaitForTheEndOfStartUp()
    {
        // Until start-up ends no key acts, the lock key included.
        comCon::INITEND.store(false);
        QCOMPARE(panel->press({52, 4, 1110}), QStringList{});
        comCon::INITEND.store(true);
        // With keys disabled the select key sends nothing. The lock and record 0's gate switch
        // stay untouched.
        comCon::EN_KEY.store(false);
        QCOMPARE(panel->press(52), QStringList{});
        QVERIFY(!comCon::Adjust_Lock.load());
        QCOMPARE(int(comCon::record(0).gate.sw), 0);
    }

    void tapTempo_data()
    {
        QTest::addColumn<int>("reverbMode");
        QTest::addColumn<QList<int>>("taps");          // ms since the first tap; -2: a mute key
        QTest::addColumn<QList<int>>("delays");        // stored after each tap with a message, in order

        // Each pair of taps sends one message and stores a byte at offset 399 of record 20. 600 ms
        // gives 62, 1200 ms gives 127, 1400 ms is clamped to 127, 18 and 5 ms give 0, and 1600 ms
        // gives no message.
        QTest::newRow("a pair 600 ms apart") << 7 << QList<int>{0, 600} << QList<int>{62};
        QTest::newRow("a third tap starts a new pair") << 7 << QList<int>{0, 600, 1200} << QList<int>{62};
        QTest::newRow("18 ms") << 6 << QList<int>{0, 18} << QList<int>{0};
        QTest::newRow("1200 ms") << 10 << QList<int>{0, 1200} << QList<int>{127};
        QTest::newRow("1400 ms is clamped") << 11 << QList<int>{0, 1400} << QList<int>{127};
        QTest::newRow("5 ms is clamped") << 11 << QList<int>{0, 5} << QList<int>{0};
        QTest::newRow("over 1500 ms is no pair") << 7 << QList<int>{0, 1600} << QList<int>{};
        // One message is expected, storing the same 62 that the 600 ms pair gives.
        QTest::newRow("a mute key between taps") << 7 << QList<int>{0, -2, 500, 1100} << QList<int>{62};
        QTest::newRow("a reverb mode without tap tempo") << 3 << QList<int>{0, 600} << QList<int>{};
    }

    void tapTempo()
    {
        QFETCH(int, reverbMode);
        QFETCH(QList<int>, taps);
        QFETCH(QList<int>, delays);
        comCon::setCurrentCH(unionCH(4, 1));
        // Slot 5 * 1 + 3 = 8 holds the reverb mode the row names. Mode 3 gives no message at all.
        comCon::CurrentMode[5 * 1 + 3] = static_cast<unsigned char>(reverbMode);
        // Taps are placed at absolute times from the start, so each value is ms after the first
        // tap.
        const qint64 start = panel->hub().now.load();
        QList<int> stored;
        for (int tap : taps) {
            if (tap == -2) {
                // Key 69 is the mute key between taps. It does not move the clock.
                panel->press(69);
                continue;
            }
            panel->hub().now.store(start + tap);
            const QStringList sent = panel->press(116);
            if (!sent.isEmpty()) {
                QCOMPARE(sent, QStringList{"105@4.1=410"});
                stored.append(comCon::recordBytes(20)[399]);
            }
        }
        QCOMPARE(stored, delays);
    }

    void footSwitches()
    {
        comCon::setCurrentCH(unionCH(4, 0));
        // Key 10001 toggles FootSW between 127 and 0 and sends the same message both times. Key
        // 10002 sets FootSW2 and its message carries 1.
        QCOMPARE(panel->press(10001), QStringList{"101@4.0=0"});
        QCOMPARE(int(comCon::FootSW.load()), 127);
        QCOMPARE(panel->press(10001), QStringList{"101@4.0=0"});
        QCOMPARE(int(comCon::FootSW.load()), 0);
        QCOMPARE(panel->press(10002), QStringList{"101@4.0=1"});
        QCOMPARE(int(comCon::FootSW2.load()), 127);
        // init clears FootSW but not FootSW2, so the test clears FootSW2 itself.
        comCon::FootSW2.store(0);
    }

    void spectrumExport_data()
    {
        QTest::addColumn<QStringList>("mounts");        // the disk's partitions in the mount table
        QTest::addColumn<QString>("folder");            // a folder there all the same, or ""
        QTest::addColumn<bool>("linkedTemp");           // "temp" on the disk leads elsewhere
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("writtenTo");         // the folder of the file, "" for none
        const QStringList none;
        const QStringList udisk{QStringLiteral("/udisk")};
        const QString complete = QStringLiteral("Record Data export is complete !");
        const QString failed = QStringLiteral("Record Data export failed !");
        // The file always goes to temp on the mounted disk, at /udisk or /udisk2 as the mount
        // table says. Languages 1 and 2 change only the prompt text.
        QTest::newRow("to the disk") << udisk << "" << false << 0 << complete << "/udisk/temp";
        QTest::newRow("to the disk, traditional Chinese")
            << udisk << "" << false << 2 << QString::fromUtf8("頻譜數據導出完成!") << "/udisk/temp";
        QTest::newRow("to a disk at /udisk2") << QStringList{"/udisk2"} << "/udisk" << false << 0 << complete
                                              << "/udisk2/temp";
        QTest::newRow("no disk") << none << "" << false << 0 << failed << "";
        QTest::newRow("no disk, simplified Chinese")
            << none << "" << false << 1 << QString::fromUtf8("频谱数据导出失败!") << "";
        // A plain folder at /udisk without an entry in the mount table counts as no disk.
        QTest::newRow("no disk mounted at the folder") << none << "/udisk" << false << 0 << failed << "";
        // With temp on the disk a link to /elsewhere, the export fails. The file scan of
        // /elsewhere shows nothing was written through the link.
        QTest::newRow("the folder is a link") << udisk << "" << true << 0 << failed << "";
    }

    void spectrumExport()
    {
        QFETCH(QStringList, mounts);
        QFETCH(QString, folder);
        QFETCH(bool, linkedTemp);
        QFETCH(int, language);
        QFETCH(QString, prompt);
        QFETCH(QString, writtenTo);
        comCon::SysData.language = language;
        // env lives across rows, so each row first removes what earlier rows left at the three
        // places.
        for (const char* gone : {"/udisk", "/udisk2", "/elsewhere"})
            QDir(env.path(QString::fromLatin1(gone))).removeRecursively();
        const QString elsewhere = env.makeDir(QStringLiteral("/elsewhere"));
        QVERIFY(env.mountUsbDisk(mounts));
        if (!folder.isEmpty())
            env.makeDir(folder);
        if (linkedTemp)
            QVERIFY(QFile::link(elsewhere, env.path(mounts.first() + QStringLiteral("/temp"))));

        CMsgHandle& hub = panel->hub();
        QSignalSpy capture(&hub, &CMsgHandle::sigWriteRecData);
        QSignalSpy prompts(&hub, &CMsgHandle::sigPromptbox);
        // Data arriving before the first press is dropped, so 0a ff appears nowhere in the file.
        hub.onSpecDataWrite(QByteArray::fromHex("0aff"));      // before the export: not kept
        // The first press starts the capture and emits sigWriteRecData(true) with no prompt. The
        // second press stops it with false and shows the prompt.
        panel->press(1012);
        QCOMPARE(capture.size(), 1);
        QCOMPARE(capture.at(0).at(0).toBool(), true);
        QVERIFY(prompts.isEmpty());
        hub.onSpecDataWrite(QByteArray::fromHex("0102"));
        hub.onSpecDataWrite(QByteArray::fromHex("fe"));

        // The file name holds whole seconds, so the window starts a second early to cover the
        // second in which the press began.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        panel->press(1012);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(capture.size(), 2);
        QCOMPARE(capture.at(1).at(0).toBool(), false);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts.at(0).at(0).toString(), prompt);
        // The prompt text depends on the language and the result, and its second argument is 2000
        // in every row.
        QCOMPARE(prompts.at(0).at(1).toInt(), 2000);

        // Every file on or off the disk: none but the export.
        QStringList files;
        for (const char* place : {"/udisk", "/udisk2", "/elsewhere"}) {
            // System and hidden entries are included, so no file is missed because of its name or
            // attributes.
            QDirIterator it(env.path(QString::fromLatin1(place)), QDir::Files | QDir::System | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                files << Platform::consolePath(it.next());
        }
        if (writtenTo.isEmpty()) {
            QCOMPARE(files, QStringList());
            return;
        }
        QCOMPARE(files.size(), 1);
        const QFileInfo written(files.first());
        QCOMPARE(written.path(), writtenTo);
        // The name is the local time of the export. The content is one line per write, with bytes
        // in upper-case hex separated by spaces: "01 02", then "FE".
        const QDateTime named = QDateTime::fromString(written.fileName(), QStringLiteral("yyyyMMdd_hh-mm-ss'.txt'"));
        QVERIFY2(named.isValid() && named >= before && named <= after, qPrintable(files.first()));
        QCOMPARE(env.readFile(files.first()), QByteArray("01 02\nFE\n"));
    }

    // Exports named by the same second: each earlier file, folder or link at
    // a name stays as it was, and the export takes the next free number.
    void exportsNeverReplaceAnEarlierOne_data()
    {
        QTest::addColumn<QStringList>("earlier");       // "file:", "folder:" or "link:" and a name in "temp"
        QTest::addColumn<int>("exports");
        QTest::addColumn<QStringList>("written");       // the names of the exports, in order
        const QString second = QStringLiteral("20240305_14-07-09");
        QTest::newRow("two exports in one second")
            << QStringList() << 2 << QStringList{second + ".txt", second + "_1.txt"};
        QTest::newRow("three exports in one second")
            << QStringList() << 3 << QStringList{second + ".txt", second + "_1.txt", second + "_2.txt"};
        QTest::newRow("an export of that second before a restart")
            << QStringList{"file:" + second + ".txt"} << 1 << QStringList{second + "_1.txt"};
        QTest::newRow("a gap among the numbers is filled")
            << QStringList{"file:" + second + ".txt", "file:" + second + "_2.txt"} << 2
            << QStringList{second + "_1.txt", second + "_3.txt"};
        QTest::newRow("a link to nowhere and a folder take their names")
            << QStringList{"link:" + second + ".txt", "folder:" + second + "_1.txt"} << 1
            << QStringList{second + "_2.txt"};
        QTest::newRow("an export of another second") << QStringList{"file:20240305_14-07-08.txt"} << 1
                                                      << QStringList{second + ".txt"};
    }

    void exportsNeverReplaceAnEarlierOne()
    {
        QFETCH(QStringList, earlier);
        QFETCH(int, exports);
        QFETCH(QStringList, written);
        // Language 0 gives the English success prompt checked below.
        comCon::SysData.language = 0;
        QDir(env.path(QStringLiteral("/udisk"))).removeRecursively();
        QVERIFY(env.mountUsbDisk());
        const QString temp = env.makeDir(QStringLiteral("/udisk/temp"));
        QStringList names;
        for (const QString& entry : earlier) {
            const QString kind = entry.section(QLatin1Char(':'), 0, 0);
            const QString name = entry.section(QLatin1Char(':'), 1);
            const QString path = temp + QLatin1Char('/') + name;
            if (kind == QLatin1String("file"))
                QVERIFY(env.writeFile(QStringLiteral("/udisk/temp/") + name, "earlier"));
            else if (kind == QLatin1String("folder"))
                QVERIFY(QDir().mkdir(path));
            else
                QVERIFY(QFile::link(env.path(QStringLiteral("/nowhere.txt")), path));
            names << name;
        }
        PanelHub& hub = panel->hub();
        // The fixed time of day names the files, so every export in the row falls in the same
        // second.
        hub.timeOfDay.store(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch());
        QSignalSpy prompts(&hub, &CMsgHandle::sigPromptbox);
        // Each export is a start press, one byte n and a stop press, so export n's file holds n as
        // two hex digits and a newline.
        for (int n = 0; n < exports; ++n) {
            panel->press(1012);
            hub.onSpecDataWrite(QByteArray(1, char(n)));
            panel->press(1012);
        }
        QCOMPARE(prompts.size(), exports);
        for (const QList<QVariant>& prompt : qAsConst(prompts))
            QCOMPARE(prompt.at(0).toString(), QStringLiteral("Record Data export is complete !"));

        // Every export in a file of its own, and nothing else made.
        for (int n = 0; n < written.size(); ++n)
            QCOMPARE(env.readFile(QStringLiteral("/udisk/temp/") + written.at(n)),
                     QByteArray::number(n).rightJustified(2, '0') + '\n');
        names += written;
        // entryList sorts by name by default, so the expected names are sorted too. The folder
        // must hold exactly the earlier entries and the exports.
        names.sort();
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), names);
        for (const QString& entry : earlier) {
            const QString name = entry.section(QLatin1Char(':'), 1);
            const QFileInfo info(temp + QLatin1Char('/') + name);
            if (entry.startsWith(QLatin1String("file:")))
                QCOMPARE(env.readFile(QStringLiteral("/udisk/temp/") + name), QByteArray("earlier"));
            else if (entry.startsWith(QLatin1String("folder:")))
                QVERIFY(info.isDir() && !info.isSymLink());
            else
                QVERIFY(info.isSymLink() && !info.exists());
        }
        // Earlier files keep their content, folders stay folders and the link still leads nowhere.
        // nowhere.txt must not exist, showing that no export wrote through the link.
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("/nowhere.txt"))));
    }

private:
    TestEnvironment env;
    std::unique_ptr<Panel> panel;
};

QTEST_GUILESS_MAIN(TestPanelKeys)
#include "test_panel_keys.moc"
