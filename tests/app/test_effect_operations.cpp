// The effect-return operations: a mode change writes the
// mode's built-in set, the library's user entries are saved and loaded, an
// effect export from the USB disk is imported (or refused), and while the
// console follows a sync master every request goes to the master instead.

#include "pageharness.h"
#include "testenvironment.h"

#include "app/effect_operations.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "storage/effect_presets.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Used as the sync master in `setSyncObj`, and as the origin of rows where the master's own
// request is handled without being forwarded back to it.
const SendType kMaster(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.2"), QStringLiteral("8080"));
// Used as a peer origin; the mode-change test expects this value back as argument 0 of
// `sigDataChange`.
const SendType kPeer(QStringLiteral("PC_FD"));
const SendType kUi(QStringLiteral("SEND_UI"));
// The two effect returns. `CurrentMode` holds five blocks per return at `num * 5 + block`, so FX1
// uses slots 0..4 and FX2 slots 5..9.
const unionCH kFx1(CHANNEL_FX, 0);
const unionCH kFx2(CHANNEL_FX, 1);

// The mode-change test fills 42 bytes from here (368..409). The reverb set starts at 390 with its
// switch at 389. The modulation set starts at 402 with its switch at 401 and ends exactly at 409.
constexpr int kEffectArea = 368;    // record byte of the library entry; the blocks follow
constexpr int kReverbParameters = 390;
constexpr int kModulationParameters = 402;

// Each int is truncated to one char, so values such as 0xF0 or 200 are stored as their low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Gives `from`, `from + 1`, …, `from + count - 1`, so `run(10, 41)` is 10..50.
QByteArray run(int from, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(from + i));
    return out;
}

// An effect export as the console writes it, byte by byte: the effect
// block with modes 1 2 3 11 7 and parameters 10..50, the EQ block with the
// high-pass type 0 and low-pass type 4.
QByteArray effectBlock(int reverbMode = 11, int modulationMode = 7, int parameters = 41)
{
    // With defaults the block is 3 + 2 + 5 + 41 + 3 = 54 bytes. Passing 40 parameters makes it one
    // byte short, and a mode of 12 or 8 makes it out of range; the refusal rows use both.
    return bytes({0xF0, 0xF1, 0xF2, 0x04, 0x01, 1, 2, 3, reverbMode, modulationMode}) + run(10, parameters)
        + bytes({0xF2, 0xF1, 0xF0});
}

QByteArray eqBlock()
{
    // 37 bytes: 3 header, 2 leading, 1 switch, two filters of 3, 2 shapes, five bands of 4, and 3
    // trailer. Each band's last two bytes are big-endian; band 5's 0x27 0x10 is the 10000 checked
    // at record field 208 + 4 * 4.
    return bytes({0xF0, 0xF1, 0xF2, 0x01, 0x05,
                  127,                  // switch
                  0x00, 0x50, 0,        // high-pass 80 Hz, type 0
                  0x4E, 0x20, 4,        // low-pass 20000 Hz, type 4
                  1, 2,                 // shapes of bands 1 and 5
                  100, 7, 0x00, 0x64, 110, 8, 0x01, 0xF4, 120, 9, 0x03, 0xE8, 130, 10, 0x07, 0xD0,
                  140, 11, 0x27, 0x10,
                  0xF2, 0xF1, 0xF0});
}

// Argument 1 of each `sigDataChange` emission; argument 0 is the `SendType`, read separately where
// the origin is checked.
QList<MessageCtl> messagesOf(const QSignalSpy& spy)
{
    QList<MessageCtl> out;
    for (const QList<QVariant>& call : spy)
        out << call.at(1).value<MessageCtl>();
    return out;
}

// Drops the first six bytes and the final byte. Frames under 8 bytes yield an empty array, so a
// forwarded request must carry at least one payload byte to compare equal.
QByteArray requestPayload(const QByteArray& frame)
{
    return frame.size() < 8 ? QByteArray() : frame.mid(6, frame.size() - 7);
}

} // namespace

class EffectOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aModeChangeWritesTheModesSetAndAnnouncesIt_data();
    void aModeChangeWritesTheModesSetAndAnnouncesIt();
    void whileFollowingEveryRequestGoesToTheMaster_data();
    void whileFollowingEveryRequestGoesToTheMaster();

    void presetsAreSavedOnlyIntoUserEntries_data();
    void presetsAreSavedOnlyIntoUserEntries();
    void aLoadedPresetIsAnnouncedAndAFailedOneIsNot_data();
    void aLoadedPresetIsAnnouncedAndAFailedOneIsNot();

    void anExportIsImportedIntoEffectReturn2();
    void anExportIsRefusedWholeWhenABlockIsBad_data();
    void anExportIsRefusedWholeWhenABlockIsBad();
    void anExportWithoutItsEqBlockAppliesTheEffectBlockOnly();
    void aDeclinedImportReadsNothing();

private:
    // One environment and one `EffectOperations` object serve every case; `init()` and `cleanup()`
    // reset the shared state around each.
    TestEnvironment env;
    page::NoticesHeldUp prompts;   // up until read, however loaded the machine
    EffectOperations effects;
};

void EffectOperationsTest::init()
{
    // The spies store `SendType`, `SendPack` and `MessageCtl` in `QVariant`s, which needs these
    // types registered before any spy is made.
    registerMessageTypes();
    registerDeviceMessageTypes();
    // Discards a prompt left by an earlier case, so `takePrompt()` in a case sees only that case's
    // prompt.
    page::takePrompt();
    env.resetSharedState();
    // Pins the language, so every case starts from the same setting for the prompt and question
    // texts compared below.
    comCon::SysData.language = 0;
}

void EffectOperationsTest::cleanup()
{
    page::takePrompt();
    // Removes saved and written preset files, so the exact file lists in the library cases are not
    // polluted by an earlier case.
    QDir(env.path("/Data")).removeRecursively();
}

// --- Modes -----------------------------------------------------------------------

void EffectOperationsTest::aModeChangeWritesTheModesSetAndAnnouncesIt_data()
{
    QTest::addColumn<unionCH>("fxReturn");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("firstByte");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("announced");

    QTest::newRow("Small Hall on FX1") << kFx1 << 3 << 0 << kReverbParameters
                                       << bytes({64, 0, 60, 65, 64, 100, 64, 64, 0, 64, 0}) << true;
    QTest::newRow("Flanger on FX2") << kFx2 << 4 << 1 << kModulationParameters
                                    << bytes({104, 20, 64, 0, 0, 14, 63, 0}) << true;
    // The stored mode 12 selects no set, so the 11 reverb bytes keep their 0x55 filler, yet the
    // change is still announced.
    QTest::newRow("a stored reverb mode 12 writes nothing, the page redraws")
        << kFx1 << 3 << 12 << kReverbParameters << QByteArray(11, char(0x55)) << true;
    // Block 0 with mode 1 writes nothing. The unchanged byte before `firstByte` here is the
    // library entry byte at 368.
    QTest::newRow("the wah block has no sets") << kFx1 << 0 << 1 << kEffectArea + 1 << QByteArray(5, char(0x55)) << true;
    // Block 5 is outside 0..4, so no mode is stored (see the guard below) and nothing is
    // announced.
    QTest::newRow("block 5 is no block") << kFx1 << 5 << 0 << kEffectArea + 1 << QByteArray(41, char(0x55)) << false;
    QTest::newRow("an input is no effect return") << unionCH(CHANNEL_INPUT, 0) << 3 << 0 << kReverbParameters
                                                  << QByteArray(11, char(0x55)) << false;
}

void EffectOperationsTest::aModeChangeWritesTheModesSetAndAnnouncesIt()
{
    QFETCH(unionCH, fxReturn);
    QFETCH(int, block);
    QFETCH(int, mode);
    QFETCH(int, firstByte);
    QFETCH(QByteArray, written);
    QFETCH(bool, announced);

    // 0x55 filler makes any write visible and lets the "writes nothing" rows check that all their
    // bytes stayed.
    for (int offset = kEffectArea; offset < kEffectArea + 42; ++offset)
        env.setRecordByte(fxReturn, offset, 0x55);
    // Stores a mode only where the index is valid. For example, FX2 block 4 goes to slot 1 * 5 + 4
    // = 9; block 5 and non-FX channels are skipped.
    if (block >= 0 && block < 5 && fxReturn.type == CHANNEL_FX)
        comCon::CurrentMode[fxReturn.num * 5 + block] = uchar(mode);
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    effects.onFxMode(kPeer, fxReturn, block);

    for (int i = 0; i < written.size(); ++i)
        QCOMPARE(env.recordByte(fxReturn, firstByte + i), int(quint8(written.at(i))));
    // The block's switch stays as it was.
    QCOMPARE(env.recordByte(fxReturn, firstByte - 1), 0x55);
    QCOMPARE(changes.size(), announced ? 1 : 0);
    if (announced) {
        const MessageCtl msg = messagesOf(changes).first();
        QCOMPARE(int(msg.CTL), int(CTL_FX_MODE));
        QCOMPARE(msg.CH, fxReturn);
        QCOMPARE(msg.value, block);
        QCOMPARE(changes.first().at(0).value<SendType>(), kPeer);
    }
}

void EffectOperationsTest::whileFollowingEveryRequestGoesToTheMaster_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<SendType>("origin");
    QTest::addColumn<bool>("masterKnown");
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("reverb mode of FX2") << "mode" << kUi << true << bytes({1, 191, 2, 4, 1, 3, 9});
    QTest::newRow("saving entry 25") << "save" << kPeer << true << bytes({1, 191, 1, 4, 1, 0, 25});
    QTest::newRow("loading entry 3") << "load" << kUi << true << bytes({1, 191, 1, 4, 1, 1, 3});
    QTest::newRow("a mode change from the master itself") << "mode" << kMaster << true << QByteArray();
    QTest::newRow("a load from the master itself") << "load" << kMaster << true << QByteArray();
    QTest::newRow("no master known") << "save" << kUi << false << QByteArray();
}

void EffectOperationsTest::whileFollowingEveryRequestGoesToTheMaster()
{
    QFETCH(QString, operation);
    QFETCH(SendType, origin);
    QFETCH(bool, masterKnown);
    QFETCH(QByteArray, request);

    // An existing but empty folder lets the last check prove that no save or load touched the
    // library locally.
    env.makeDir("/Data/Fx");
    comCon::isBackups = true;
    // Without a known master, requests are handled locally, and the "no master known" row still
    // expects no pack.
    if (masterKnown)
        comCon::setSyncObj(kMaster);
    // FX2's reverb mode is 9; the mode request in the first row ends with this 9.
    comCon::CurrentMode[5 + 3] = 9;
    QSignalSpy packs(&effects, qOverload<SendType, SendPack>(&EffectOperations::sigWrite));
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    if (operation == QLatin1String("mode"))
        effects.onFxMode(origin, kFx2, 3);
    else if (operation == QLatin1String("save"))
        effects.onFxUserModeSave(origin, kFx2, 25);
    else
        effects.onFxUserModeLoad(origin, kFx2, 3);

    // Exactly one pack goes to the master when a request is expected, and none when the origin is
    // the master itself or no master is set.
    QCOMPARE(packs.size(), request.isEmpty() ? 0 : 1);
    if (!request.isEmpty()) {
        QCOMPARE(packs.first().at(0).value<SendType>(), kMaster);
        const SendPack pack = packs.first().at(1).value<SendPack>();
        QVERIFY(pack.wait);
        QCOMPARE(requestPayload(pack.data), request);
    }
    // Nothing happens here.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(env.recordByte(kFx2, kReverbParameters), 0);
    QVERIFY(QDir(env.path("/Data/Fx")).isEmpty());
}

// --- Library ----------------------------------------------------------------------

void EffectOperationsTest::presetsAreSavedOnlyIntoUserEntries_data()
{
    QTest::addColumn<SendType>("origin");
    QTest::addColumn<unionCH>("fxReturn");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("prompt");

    // User entries map to file numbers by subtracting 20: entry 25 becomes User-5 and entry 40
    // becomes User-20.
    QTest::newRow("entry 25 of FX1") << kUi << kFx1 << 25 << "/Data/Fx/Fx1-User-5.txt" << "Done!";
    QTest::newRow("entry 40 of FX2 from a peer") << kPeer << kFx2 << 40 << "/Data/Fx/Fx2-User-20.txt" << "Done!";
    // Factory entries are refused even from a peer, and entry 41 lies past the last user entry.
    QTest::newRow("factory entry 5 from a peer") << kPeer << kFx1 << 5 << "" << "save error!";
    QTest::newRow("entry 41") << kUi << kFx1 << 41 << "" << "save error!";
    QTest::newRow("an input") << kUi << unionCH(CHANNEL_INPUT, 0) << 25 << "" << "save error!";
}

void EffectOperationsTest::presetsAreSavedOnlyIntoUserEntries()
{
    QFETCH(SendType, origin);
    QFETCH(unionCH, fxReturn);
    QFETCH(int, entry);
    QFETCH(QString, file);
    QFETCH(QString, prompt);

    // A factory file that must survive each save byte for byte; it is also the only expected file
    // when a save fails.
    env.writeFile("/Data/Fx/Fx1-Preset-5.txt", "shipped");
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    effects.onFxUserModeSave(origin, fxReturn, entry);

    QCOMPARE(page::takePrompt(), prompt);
    // A save announces nothing in either case; only the prompt differs.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(env.readFile("/Data/Fx/Fx1-Preset-5.txt"), QByteArray("shipped"));
    QStringList expected{"Fx1-Preset-5.txt"};
    if (!file.isEmpty())
        expected << QFileInfo(file).fileName();
    expected.sort();
    // The exact sorted list proves that at most the one user file was added and nothing else was
    // written.
    QCOMPARE(QDir(env.path("/Data/Fx")).entryList(QDir::Files, QDir::Name), expected);
}

void EffectOperationsTest::aLoadedPresetIsAnnouncedAndAFailedOneIsNot_data()
{
    QTest::addColumn<unionCH>("fxReturn");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("factory entry 1") << kFx2 << 1 << "Done!";
    // FX2's entry 21 has no user file, so it falls back to factory entry 1. FX2 also reads the
    // `Fx1-Preset-1` file, as the first row shows.
    QTest::newRow("user entry 21 falls back to factory entry 1") << kFx2 << 21 << "Done!";
    QTest::newRow("an entry without a file") << kFx1 << 7 << "Load error!";
    QTest::newRow("no entry highlighted") << kFx2 << 0 << "Load error!";
    QTest::newRow("entry 41") << kFx1 << 41 << "Load error!";
    // An AUX channel gets no prompt at all, unlike the failed loads above, which prompt "Load
    // error!".
    QTest::newRow("not an effect return") << unionCH(CHANNEL_AUX, 0) << 1 << "";
}

void EffectOperationsTest::aLoadedPresetIsAnnouncedAndAFailedOneIsNot()
{
    QFETCH(unionCH, fxReturn);
    QFETCH(int, entry);
    QFETCH(QString, prompt);

    // Modes 0 0 0 5 2, the effect bytes 01.., the EQ block.
    env.writeFile("/Data/Fx/Fx1-Preset-1.txt", QByteArray("0000000502") + QByteArray(41 * 2 + 29 * 2, '1'));
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    effects.onFxUserModeLoad(kUi, fxReturn, entry);

    QCOMPARE(page::takePrompt(), prompt);
    const QList<MessageCtl> sent = messagesOf(changes);
    // A failed or refused load must announce nothing, so the check ends here.
    if (prompt != QLatin1String("Done!")) {
        QVERIFY(sent.isEmpty());
        return;
    }
    QCOMPARE(sent.size(), 2);
    QCOMPARE(int(sent[0].CTL), int(CTL_FX_USER_MODE));
    QCOMPARE(sent[0].value, entry);
    QCOMPARE(int(sent[1].CTL), int(CTL_FX_UPDATE));
    // All successful rows use FX2, so the library byte and mode slot 5 + 3 are FX2's. The fourth
    // mode in the file, 05, lands there.
    QCOMPARE(sent[1].value, -1);
    QCOMPARE(env.recordByte(fxReturn, kEffectArea), entry);
    QCOMPARE(int(comCon::CurrentMode[5 + 3]), 5);
}

// --- Export import -------------------------------------------------------------------

void EffectOperationsTest::anExportIsImportedIntoEffectReturn2()
{
    QVERIFY(env.writeFile("/udisk/fx/Hall.fx", effectBlock() + eqBlock()));
    // Preset to 3 so the overwrite to 1 shows. Index 20 is the same code passed below, which the
    // question names as Fx2.
    comCon::OldHLType[20].high = 3;
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);
    QString question;

    // Answers the question with yes and captures its text.
    const auto answer = page::ModalAnswer::messageBox(true, &question);
    effects.onLoadFxUser(env.path("/udisk/fx/Hall.fx"), 20);

    QCOMPARE(question, QStringLiteral("Do you want to import the \"Hall.fx\" file data to the Fx2?"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode) + 5, 5), bytes({1, 2, 3, 11, 7}));
    // FX1's mode slots stay zero: code 20 touches only FX2.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode), 5), QByteArray(5, 0));
    for (int i = 0; i < 41; ++i)
        QCOMPARE(env.recordByte(kFx2, kEffectArea + 1 + i), 10 + i);
    QCOMPARE(env.recordByte(kFx2, kEffectArea), 0);             // the library entry stays
    // The EQ switch 127 lands at 145, the filter frequencies as 32-bit fields at 132 and 140, and
    // the low-pass type 4 at 144.
    QCOMPARE(env.recordByte(kFx2, 145), 127);
    QCOMPARE(env.recordField32(kFx2, 132), 80);
    QCOMPARE(env.recordField32(kFx2, 140), 20000);
    QCOMPARE(env.recordByte(kFx2, 144), 4);
    QCOMPARE(env.recordByte(kFx2, 332), 1);
    QCOMPARE(env.recordByte(kFx2, 336), 2);
    QCOMPARE(env.recordByte(kFx2, 146 + 4), 140);
    QCOMPARE(env.recordByte(kFx2, 177 + 4), 11);
    QCOMPARE(env.recordField32(kFx2, 208 + 4 * 4), 10000);
    QCOMPARE(int(comCon::OldHLType[20].high), 1);               // type 0 is remembered as 1
    QCOMPARE(int(comCon::OldHLType[20].low), 4);
    // Code 19 would be FX1; this check confirms the import did not spill into it.
    QCOMPARE(env.recordByte(kFx1, kEffectArea + 1), 0);

    const QList<MessageCtl> sent = messagesOf(changes);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(int(sent[0].CTL), int(CTL_FX_DATA));
    QCOMPARE(sent[0].CH, kFx2);
    // The data announcement carries value 0 and is followed by a separate update; only these two
    // emissions occur.
    QCOMPARE(sent[0].value, 0);
    QCOMPARE(int(sent[1].CTL), int(CTL_FX_UPDATE));
    QCOMPARE(page::takePrompt(), QStringLiteral("Done"));
    QVERIFY(comCon::INITEND);
}

void EffectOperationsTest::anExportIsRefusedWholeWhenABlockIsBad_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("reverb mode 12") << effectBlock(12) + eqBlock();
    QTest::newRow("modulation mode 8") << effectBlock(11, 8) + eqBlock();
    QTest::newRow("effect block one byte short") << effectBlock(11, 7, 40) + eqBlock();
    // 20 bytes of the EQ block plus its trailer: the markers frame too few bytes.
    QTest::newRow("EQ block short") << effectBlock() + eqBlock().left(20) + bytes({0xF2, 0xF1, 0xF0});
    // The effect header sits at the end with nothing after it.
    QTest::newRow("effect marker at the very end") << bytes({0xF0, 0xF1, 0xF2, 0x04, 0x01});
    QTest::newRow("empty file") << QByteArray();
}

void EffectOperationsTest::anExportIsRefusedWholeWhenABlockIsBad()
{
    QFETCH(QByteArray, content);

    QVERIFY(env.writeFile("/udisk/bad.fx", content));
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    const auto answer = page::ModalAnswer::messageBox(true);
    effects.onLoadFxUser(env.path("/udisk/bad.fx"), 19);

    // The question is still asked and answered before the bad content is refused.
    QVERIFY(answer->answered());
    QCOMPARE(page::takePrompt(), QStringLiteral("Data error!"));
    QCOMPARE(changes.size(), 0);
    // All ten mode slots stay zero, so no block is applied from a file that is refused as a whole.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode), 10), QByteArray(10, 0));
    QCOMPARE(env.recordByte(kFx1, kEffectArea + 1), 0);
    QCOMPARE(env.recordByte(kFx1, 145), 0);
}

void EffectOperationsTest::anExportWithoutItsEqBlockAppliesTheEffectBlockOnly()
{
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    QByteArray content = effectBlock();
    // Passes the bytes directly with code 19, so no question is asked and, as the end of the case
    // shows, no prompt is set either.
    effects.onFxDataUpdate(content, 19);

    QCOMPARE(int(comCon::CurrentMode[3]), 11);
    // kEffectArea + 41 is the last parameter byte, which holds run's last value, 10 + 40 = 50.
    QCOMPARE(env.recordByte(kFx1, kEffectArea + 41), 50);
    const QList<MessageCtl> sent = messagesOf(changes);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(int(sent[0].CTL), int(CTL_FX_DATA));
    QCOMPARE(page::takePrompt(), QString());

    // Without its effect block nothing changes and nothing is said.
    changes.clear();
    QByteArray eqOnly = eqBlock();
    // EQ block alone for code 20: with no effect block, FX2's EQ switch at 145 stays 0.
    effects.onFxDataUpdate(eqOnly, 20);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(env.recordByte(kFx2, 145), 0);
    QCOMPARE(page::takePrompt(), QString());
}

void EffectOperationsTest::aDeclinedImportReadsNothing()
{
    QVERIFY(env.writeFile("/udisk/Hall.fx", effectBlock() + eqBlock()));
    QSignalSpy changes(&effects, &EffectOperations::sigDataChange);

    const auto answer = page::ModalAnswer::messageBox(false);
    effects.onLoadFxUser(env.path("/udisk/Hall.fx"), 19);

    QVERIFY(answer->answered());
    QCOMPARE(changes.size(), 0);
    // The file's reverb mode 11 never reaches FX1's slot 3, because a "no" answer stops the import
    // before the file is read.
    QCOMPARE(int(comCon::CurrentMode[3]), 0);
    // The initialisation flag is still set after a declined import, as after an accepted one.
    QVERIFY(comCon::INITEND);
}

QTEST_MAIN(EffectOperationsTest)
#include "test_effect_operations.moc"
