// The effect library files and the effect export.

#include "image_notation.h"
#include "core/comcon_convert.h"
#include "core/comcon_fx_modes.h"
#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "storage/channel_operations.h"
#include "storage/effect_presets.h"
#include "testenvironment.h"

#include <QTest>

#include <cstddef>
#include <utility>

namespace {

// Effect return 2 with modes 1..5, the first wah and last modulation byte set,
// and an EQ with both cut filters and shelving bands.
void setUpReturnTwo()
{
    // Modes 1 to 5 go into CurrentMode 5 to 9, the five mode bytes of effect return 2.
    for (int i = 0; i < 5; ++i)
        comCon::CurrentMode[5 + i] = static_cast<unsigned char>(i + 1);
    // Byte 369 is the first effect byte after byte 368, and byte 409 is the last, 41 bytes in all.
    ImageNotation::set("20.369=7f 20.409=40");
    StrPEQ& eq = comCon::record(20).eq;
    eq.sw = 127;
    eq.hpfFreq = 20000;
    eq.hpfType = 2;
    eq.lpfFreq = 1000;
    eq.lpfType = 3;
    eq.shape[0] = 1;
    eq.shape[4] = 2;
    eq.gain[0] = 0x78;
    eq.q[0] = 6;
    eq.freq[0] = 100;
}

// 75 bytes as 150 hex digits: 5 mode bytes, then 41 effect bytes (7f, 39 zeros, 40). The EQ
// follows: switch, hpfFreq 4e20 = 20000 and its type, lpfFreq 03e8 = 1000 and its type, two shape
// bytes, gain, Q, freq 0064 = 100, and 16 zero bytes.
const QByteArray RETURN_TWO_PRESET = "0102030405" "7f00000000" + QByteArray("00").repeated(9 + 6 + 12 + 8) + "40"
    "7f" "4e20" "02" "03e8" "03" "01" "02" "78" "06" "0064" + QByteArray("00000000").repeated(4);

} // namespace

class EffectPresetsTest : public QObject {
    Q_OBJECT
private slots:

    void presetTextAndItsPath();
    void userEntriesHaveAFileOfTheirReturn();
    void loadingRestoresTheReturn();
    void missingUserEntryFallsBackToItsFactoryPreset();
    void failedLoadsChangeNothing();
    void onlyAWholePresetIsLoaded_data();
    void onlyAWholePresetIsLoaded();
    void requestsOutsideTheLibraryAreRefused_data();
    void requestsOutsideTheLibraryAreRefused();
    void effectExport();
    void factoryPresetsTakeTheModeOfTheirName_data();
    void factoryPresetsTakeTheModeOfTheirName();
    void factoryPresetsOfDifferentNamesDiffer_data();
    void factoryPresetsOfDifferentNamesDiffer();
};

namespace {

// The effect state a load leaves in effect return 2: its five mode bytes and
// its 41 effect bytes.
QByteArray effectStateOfReturnTwo()
{
    // Leaves out eff's first byte, record byte 368, which a load sets to the entry number, so two
    // loads compare only mode and effect bytes.
    const StrEFF& eff = comCon::record(20).eff;
    return QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode) + 5, 5)
           + QByteArray(reinterpret_cast<const char*>(&eff) + 1, int(sizeof eff) - 1);
}

// The factory presets as the factory-data tool writes them, from a reset
// effect return 1.
void writeFactoryPresets()
{
    // Return 1 is reset first, so the presets are written from a known state.
    comCon::CH_Clear(unionCH(CHANNEL_FX, 0));
    const QByteArray modesBefore(reinterpret_cast<const char*>(comCon::CurrentMode), 5);
    const QByteArray recordBefore(reinterpret_cast<const char*>(comCon::recordBytes(19)), int(sizeof(StrCH)));
    // SaveFactoryPresets returns false on success.
    QVERIFY(!comCon::SaveFactoryPresets(19));
    // Writing them leaves the return as it was.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode), 5), modesBefore);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::recordBytes(19)), int(sizeof(StrCH))), recordBefore);
}

} // namespace

void EffectPresetsTest::presetTextAndItsPath()
{
    TestEnvironment env;
    setUpReturnTwo();
    // 150 digits, that is, 75 bytes.
    QCOMPARE(RETURN_TWO_PRESET.size(), 150);
    // SaveFxUserMode returns false on success. Entries 1 to 20 are factory presets, stored as
    // Fx1-Preset-N whichever return saves them.
    QVERIFY(!comCon::SaveFxUserMode(20, 3));
    QCOMPARE(env.readFile("/Data/Fx/Fx1-Preset-3.txt"), RETURN_TWO_PRESET);
    // Saving leaves byte 368 at 0.
    QCOMPARE(int(comCon::record(20).eff.lastPreset), 0);
}

void EffectPresetsTest::userEntriesHaveAFileOfTheirReturn()
{
    TestEnvironment env;
    setUpReturnTwo();
    // Entries 21 to 40 belong to the return: entry 25 of return 2 becomes Fx2-User-5, and entry 40
    // of return 1 becomes Fx1-User-20.
    QVERIFY(!comCon::SaveFxUserMode(20, 25));
    QVERIFY(!comCon::SaveFxUserMode(19, 40));
    QCOMPARE(env.readFile("/Data/Fx/Fx2-User-5.txt"), RETURN_TWO_PRESET);
    QVERIFY(QFileInfo::exists(env.path("/Data/Fx/Fx1-User-20.txt")));
}

void EffectPresetsTest::loadingRestoresTheReturn()
{
    TestEnvironment env;
    env.writeFile("/Data/Fx/Fx1-User-2.txt", RETURN_TWO_PRESET);
    // Entry 22 of return 1 reads Fx1-User-2, and 0 means success.
    QCOMPARE(comCon::openFxUserFile(19, 22), 0);
    const StrPEQ& eq = comCon::record(19).eq;
    // The mode bytes land in CurrentMode 0 to 4, which are return 1's.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode), 5), QByteArray("\1\2\3\4\5"));
    // Byte 368 becomes the entry number, 0x16 = 22, and return 2's bytes stay.
    QCOMPARE(ImageNotation::mismatches("19.368=16 19.369=7f 19.370=00 19.409=40 20.369=00"), QString());
    QCOMPARE(int(eq.sw), 127);
    QCOMPARE(eq.hpfFreq, 20000);
    QCOMPARE(eq.lpfFreq, 1000);
    QCOMPARE(int(eq.shape[0]), 1);
    QCOMPARE(int(eq.shape[4]), 2);
    QCOMPARE(int(eq.gain[0]), 0x78);
    QCOMPARE(eq.freq[0], 100);
    // The cut types are also kept in OldHLType.
    QCOMPARE(int(comCon::OldHLType[19].high), 2);
    QCOMPARE(int(comCon::OldHLType[19].low), 3);

    // Shapes are normalised; a cut type of 0 is remembered as 1.
    QByteArray preset = RETURN_TWO_PRESET;
    // Digit 98 is byte 49, the hpf type, which is set to 0. Digits 106 to 109 are bytes 53 and 54,
    // the two shape bytes, which are swapped.
    preset.replace(98, 2, "00");
    preset.replace(106, 4, "0201");
    env.writeFile("/Data/Fx/Fx1-Preset-4.txt", preset);
    // Entry 4 reads the factory file Fx1-Preset-4.
    QCOMPARE(comCon::openFxUserFile(19, 4), 0);
    QCOMPARE(int(eq.shape[0]), 1);
    QCOMPARE(int(eq.shape[4]), 2);
    QCOMPARE(int(eq.hpfType), 0);
    // hpfType stays 0, while OldHLType records 1.
    QCOMPARE(int(comCon::OldHLType[19].high), 1);
}

void EffectPresetsTest::missingUserEntryFallsBackToItsFactoryPreset()
{
    TestEnvironment env;
    env.writeFile("/Data/Fx/Fx1-Preset-7.txt", RETURN_TWO_PRESET);
    // Fx1-User-7 is missing, so entry 27 falls back to Fx1-Preset-7. Byte 368 still records 27
    // (0x1b).
    QCOMPARE(comCon::openFxUserFile(19, 27), 0);
    QCOMPARE(ImageNotation::mismatches("19.368=1b 19.369=7f"), QString());
}

void EffectPresetsTest::failedLoadsChangeNothing()
{
    TestEnvironment env;
    ImageNotation::set("19.368=02 19.369=11");
    // A failed load returns -1 and leaves the bytes as they were.
    QCOMPARE(comCon::openFxUserFile(19, 5), -1);           // no factory file
    QCOMPARE(comCon::openFxUserFile(19, 25), -1);          // neither the user file nor its factory file
    // A directory with the file's name sits in its place.
    env.makeDir("/Data/Fx/Fx1-User-3.txt");                // there, but cannot be read
    // The logged message names Load_user.txt, not the path.
    QTest::ignoreMessage(QtDebugMsg, "Open Load_user.txt failed.");
    QCOMPARE(comCon::openFxUserFile(19, 23), -1);
    QCOMPARE(ImageNotation::mismatches("19.368=02 19.369=11"), QString());
}

void EffectPresetsTest::onlyAWholePresetIsLoaded_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");

    // A file loads only if it holds exactly 150 hex digits, in upper or lower case, followed by
    // nothing, one "\n" or one "\r\n".
    QTest::newRow("150 digits") << RETURN_TWO_PRESET << 0;
    QTest::newRow("with a line end") << RETURN_TWO_PRESET + "\n" << 0;
    QTest::newRow("with a carriage return and line end") << RETURN_TWO_PRESET + "\r\n" << 0;
    QTest::newRow("upper-case digits") << RETURN_TWO_PRESET.toUpper() << 0;
    QTest::newRow("one digit short") << RETURN_TWO_PRESET.left(149) << -1;
    QTest::newRow("a short preset") << RETURN_TWO_PRESET.left(92) << -1;
    QTest::newRow("one digit more") << RETURN_TWO_PRESET + "0" << -1;
    QTest::newRow("two line ends") << RETURN_TWO_PRESET + "\n\n" << -1;
    QTest::newRow("a letter that is no digit") << RETURN_TWO_PRESET.left(149) + "g" << -1;
    QTest::newRow("a blank inside") << RETURN_TWO_PRESET.left(20) + " " + RETURN_TWO_PRESET.mid(21) << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void EffectPresetsTest::onlyAWholePresetIsLoaded()
{
    QFETCH(QByteArray, content);
    QFETCH(int, result);

    TestEnvironment env;
    env.writeFile("/Data/Fx/Fx2-User-1.txt", content);
    // This is the prior state, which a refused load must keep.
    ImageNotation::set("20.368=03 20.369=11 mode.9=06");
    StrPEQ& eq = comCon::record(20).eq;
    // On success, the preset's zero tail must overwrite this band.
    eq.freq[4] = 5000;
    QCOMPARE(comCon::openFxUserFile(20, 21), result);
    if (result == 0) {
        // Entry 21 is 0x15, and mode byte 9 takes the fifth mode, 05.
        QCOMPARE(ImageNotation::mismatches("20.368=15 20.369=7f 20.409=40 mode.9=05"), QString());
        QCOMPARE(eq.freq[4], 0);
    } else {
        QCOMPARE(ImageNotation::mismatches("20.368=03 20.369=11 mode.9=06"), QString());
        QCOMPARE(eq.freq[4], 5000);
    }
}

void EffectPresetsTest::requestsOutsideTheLibraryAreRefused_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("entry");
    // Entries outside 1 to 40 and records other than 19 and 20 are refused.
    QTest::newRow("entry 0") << 19 << 0;
    QTest::newRow("entry 41") << 20 << 41;
    QTest::newRow("negative entry") << 19 << -21;
    QTest::newRow("an AUX bus") << 21 << 1;
    QTest::newRow("a stereo input") << 18 << 25;
}

void EffectPresetsTest::requestsOutsideTheLibraryAreRefused()
{
    QFETCH(int, channel);
    QFETCH(int, entry);
    TestEnvironment env;
    env.writeFile("/Data/Fx/Fx1-Preset-1.txt", RETURN_TWO_PRESET);
    env.writeFile("/Data/Fx/Fx1-Preset-20.txt", RETURN_TWO_PRESET);
    // A refusal is true from SaveFxUserMode and -1 from openFxUserFile. No file is added, and byte
    // 368 of records 18 to 21 stays 00.
    QVERIFY(comCon::SaveFxUserMode(channel, entry));
    QCOMPARE(comCon::openFxUserFile(channel, entry), -1);
    QCOMPARE(QDir(env.path("/Data/Fx")).entryList(QDir::Files).size(), 2);
    QCOMPARE(ImageNotation::mismatches("19.368=00 20.368=00 21.368=00 18.368=00 19.369=00 20.369=00"), QString());
}

void EffectPresetsTest::effectExport()
{
    TestEnvironment env;
    setUpReturnTwo();
    // The export has two blocks framed by f0f1f2 and f2f1f0. The first carries the mode bytes and
    // the 41 effect bytes, and the second carries the 29 EQ bytes: 10 + 41 + 3 + 5 + 29 + 3 = 91.
    const QByteArray bytes = comCon::Save_FxData(20);
    QCOMPARE(bytes.size(), 91);
    QCOMPARE(bytes.left(10).toHex(), QByteArray("f0f1f204010102030405"));
    QCOMPARE(bytes.mid(10, 41).toHex(), "7f" + QByteArray("00").repeated(39) + "40");
    QCOMPARE(bytes.mid(51).toHex(), QByteArray("f2f1f0" "f0f1f20105" "7f" "4e20" "02" "03e8" "03" "01" "02" "78060064")
                                        + QByteArray("00").repeated(16) + "f2f1f0");
    // Any other record exports nothing.
    QCOMPARE(comCon::Save_FxData(21), QByteArray());
}

void EffectPresetsTest::factoryPresetsTakeTheModeOfTheirName_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");       // reverb/delay mode

    // Entry numbers follow the table's order, from 1 to 20.
    const std::pair<const char*, int> presets[] = {
        {"Room 1", 2},        {"Room 2", 3},        {"Small Room 1", 2},  {"Small Room 2", 2},
        {"Big Room", 3},      {"Hall 1", 0},        {"Hall 2", 1},        {"Hall 3", 1},
        {"REV+Delay 1", 8},   {"REV+Delay 2", 8},   {"REV+Delay 3", 8},   {"REV+Delay 4", 8},
        {"REV+Delay 5", 8},   {"REV+Delay 6", 8},   {"S Delay+REV 1", 9}, {"S Delay+REV 2", 9},
        {"S Delay+REV 3", 9}, {"Professional", 4},  {"Strength", 5},      {"Meeting", 11},
    };
    int entry = 0;
    for (const auto& preset : presets) {
        ++entry;
        QTest::newRow(preset.first) << entry << QString::fromLatin1(preset.first) << preset.second;
    }
}

void EffectPresetsTest::factoryPresetsTakeTheModeOfTheirName()
{
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(int, mode);
    TestEnvironment env;
    // Language 0 selects the names listed.
    comCon::SysData.language = 0;
    QCOMPARE(comCon::FxUserModeName(entry), name);
    QCOMPARE(comCon::factoryReverbMode(entry), mode);
    writeFactoryPresets();

    QCOMPARE(comCon::openFxUserFile(20, entry), 0);
    QCOMPARE(int(comCon::CurrentMode[5 + FX_REV]), mode);
    // The expected state is return 1 as reset, with rev[0] set to 127 and the reverb data
    // FxPreData writes for the mode.
    StrEFF expected = comCon::record(19).eff;
    expected.rev[0] = 127;
    comCon::FxPreData(&expected, FX_REV, mode);
    const StrEFF& loaded = comCon::record(20).eff;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loaded.rev), sizeof loaded.rev),
             QByteArray(reinterpret_cast<const char*>(expected.rev), sizeof expected.rev));
    // The other blocks are those of a reset return.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loaded.wah), int(offsetof(StrEFF, rev)) - 1),
             QByteArray(reinterpret_cast<const char*>(expected.wah), int(offsetof(StrEFF, rev)) - 1));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loaded.mod), sizeof loaded.mod),
             QByteArray(reinterpret_cast<const char*>(expected.mod), sizeof expected.mod));
}

void EffectPresetsTest::factoryPresetsOfDifferentNamesDiffer_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("Room 1, Hall 2") << 1 << 7;
    QTest::newRow("Room 2, Small Room 1") << 2 << 3;
    QTest::newRow("Hall 1, Hall 2") << 6 << 7;
    QTest::newRow("REV+Delay 1, S Delay+REV 1") << 9 << 15;
    QTest::newRow("Professional, Strength") << 18 << 19;
    QTest::newRow("Strength, Meeting") << 19 << 20;
}

void EffectPresetsTest::factoryPresetsOfDifferentNamesDiffer()
{
    QFETCH(int, first);
    QFETCH(int, second);
    TestEnvironment env;
    writeFactoryPresets();
    // The first entry and then the second are loaded into return 2.
    QCOMPARE(comCon::openFxUserFile(20, first), 0);
    const QByteArray before = effectStateOfReturnTwo();
    QCOMPARE(comCon::openFxUserFile(20, second), 0);
    QVERIFY(effectStateOfReturnTwo() != before);
    // `before` starts with the five mode bytes, so index FX_REV holds the reverb mode of the first
    // load, and the two presets must differ in that mode.
    QVERIFY(comCon::CurrentMode[5 + FX_REV] != before.at(FX_REV));
}

QTEST_MAIN(EffectPresetsTest)
#include "test_effect_presets.moc"
