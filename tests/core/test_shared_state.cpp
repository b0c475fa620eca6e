// resetSharedState() must give back the state the process starts with, area
// by area, whatever was changed before.

#include "core/comcon.h"
#include "testenvironment.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Joins each channel's word() with commas, so a group of two channels becomes something like "a,b"
// and an empty group becomes an empty string; a group that gains or loses a member therefore
// yields a different line.
QString channels(const QList<unionCH>& list)
{
    QStringList parts;
    for (const unionCH& ch : list)
        parts << QString::number(ch.word());
    return parts.join(QLatin1Char(','));
}

// Works for any range of numbers, whether a QList or a fixed array such as SysData.mac or
// CurrentMode. Each value goes through QString::number, and the values are joined with commas.
template <typename Array>
QString values(const Array& array)
{
    QStringList parts;
    for (const auto& value : array)
        parts << QString::number(value);
    return parts.join(QLatin1Char(','));
}

// One line per piece of shared state, named by area.
QStringList describe()
{
    using namespace comCon;
    QStringList d;
    // The image is recorded by its address, not its contents. This makes the reset restore the
    // very buffer UserData pointed to at the start; scramble points it at another buffer.
    d << QStringLiteral("image %1").arg(quintptr(UserData));

    // The multi-argument arg() replaces %1 to %9 in one pass. A text such as "x" that happened to
    // hold a marker like "%2" would therefore not be substituted again.
    d << QStringLiteral("sys %1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg(SysData.ip, SysData.mask, SysData.gateway, SysData.unused, SysData.productName, SysData.version,
                  SysData.version2, values(SysData.modeBytes), values(SysData.mac))
      << QStringLiteral("language %1").arg(SysData.language);
    // Each chained arg() fills the lowest marker still left. The two tables count only as their
    // summed size, so a change shows only if the total moves.
    d << QStringLiteral("player %1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg(Mp3Data.playList.join(QLatin1Char('|')))
             .arg(Mp3Data.table1.size() + Mp3Data.table2.size())
             .arg(Mp3Data.playState).arg(Mp3Data.playMode).arg(Mp3Data.statusCode).arg(Mp3Data.fileCount)
             .arg(Mp3Data.trackNumber).arg(Mp3Data.totalTime).arg(Mp3Data.currentTime)
      << QStringLiteral("player texts %1 %2 %3").arg(mp3FileName(), Mp3Data.text2).arg(Mp3Data.reserved);
    QList<int> colours;
    for (int index = 0; index < CHANNEL_RECORDS; ++index)
        colours.append(channelColour(index));
    d << QStringLiteral("colours %1").arg(values(colours));
    // Only the number of names is compared, not the names themselves.
    const QHash<int, QString> names = channelNames();
    d << QStringLiteral("names %1").arg(names.size());
    // Each group gets its own line, so both the number of groups and their members enter the
    // comparison.
    for (const QList<unionCH>& group : linkGroups())
        d << QStringLiteral("link %1").arg(channels(group));
    for (const QList<unionCH>& group : inputSourceGroups())
        d << QStringLiteral("source %1").arg(channels(group));
    // Both layer arrays are read over slots 0 to 31, the same range scramble writes into.
    for (int slot = 0; slot < 32; ++slot)
        d << QStringLiteral("layer %1 %2").arg(unionCH(CustomLayerCH[slot]).word()).arg(unionCH(TempCustomLayerCH[slot]).word());
    for (const CustomKeyRecord& key : customKeys())
        d << QStringLiteral("key %1 %2 %3 %4").arg(key.KeyType).arg(channels(key.KeyChannels)).arg(key.KeyTarget.word()).arg(key.KeyMuteState);
    d << QStringLiteral("scenes %1").arg(sceneNames().size());
    d << QStringLiteral("modes %1 %2 %3").arg(values(CurrentMode), CurrentModeName, TotalData);
    for (const CutTypes& types : OldHLType)
        d << QStringLiteral("cut %1 %2").arg(types.high).arg(types.low);
    d << QStringLiteral("geq %1 %2 %3").arg(values(isGeq)).arg(GEQ_Flag).arg(EQ_Band);
    d << QStringLiteral("settings %1 %2 %3 %4 %5 %6 %7")
             .arg(isSpectrumSw).arg(isSpectrumHighlight).arg(spectrumColorNum).arg(SpectrumPre).arg(LoadMode)
             .arg(FootSW_Mode).arg(FootSW_Mode2);

    d << QStringLiteral("peers %1 %2 %3").arg(connectObjList().size()).arg(LevelObjList().size()).arg(getSubscribeObj().size());
    // The same set goes to both getters. The "heard control" count is whatever the set holds after
    // both calls, and it is comparable only because the two calls always run in this order.
    QSet<SendType> heard;
    getReceiveObj(heard);
    d << QStringLiteral("heard %1").arg(heard.size());
    getReceiveObjCtl(heard);
    d << QStringLiteral("heard control %1").arg(heard.size());
    d << QStringLiteral("ports %1").arg(portDescriptors().size());
    d << QStringLiteral("sync %1 %2 %3 %4").arg(syncObj().name, dataSource().name).arg(isBackups).arg(ConnectObjType.size());
    d << QStringLiteral("serial %1").arg(WriteSerial);

    d << QStringLiteral("gates %1 %2").arg(pendingMessages().size()).arg(pendingMessagesUI().size());
    const ClickTarget click = clickTarget();
    d << QStringLiteral("click %1 %2 %3 %4").arg(click.ClickType).arg(click.ClickControl).arg(click.ClickCH[0].word()).arg(click.ClickCH[1].word());

    for (const LevelPair& level : AllLevel)
        d << QStringLiteral("level %1 %2").arg(level.left).arg(level.right);
    d << QStringLiteral("meters %1 %2").arg(values(LevelPFL), values(CompLevel));
    d << QStringLiteral("units %1 %2 %3 %4").arg(Bit_SoundStatus).arg(Bit_ObjStatus).arg(Bit_ExandCount).arg(Bit_BridgeStatus);

    // The LEDs are compared as a hex dump of their snapshot, so every byte of the image counts.
    d << QStringLiteral("leds %1").arg(QString::fromLatin1(LED_Data.snapshot().toHex()));
    d << QStringLiteral("fader %1").arg(QString::fromLatin1(FaderVal.toHex()));
    d << QStringLiteral("filter %1").arg(values(keyFilter()));
    // Like the image, the base window is compared as an address only.
    d << QStringLiteral("base %1").arg(quintptr(BaseWindows));
    d << QStringLiteral("accept %1 %2 %3 %4 %5 %6").arg(INITEND).arg(EN_KEY).arg(EN_FADER).arg(EN_ENABlED).arg(EN_CTL).arg(Adjust_Lock);
    d << QStringLiteral("pages %1 %2 %3 %4 %5 %6 %7")
             .arg(CurrentIterface).arg(newPage).arg(oldPage).arg(cursorData).arg(StepF).arg(ST_CH).arg(UDiskMount)
      << QStringLiteral("foot switches %1 %2").arg(FootSW).arg(FootSW2);
    d << QStringLiteral("screens %1 %2 %3 %4 %5 %6")
             .arg(IS_SCREEN_LEVEL_SEND).arg(isScreenInit).arg(smallScreenDelay).arg(smallScreenDataList.size())
             .arg(smallScreenFontHash.size()).arg(smallScreenFontCount);
    d << QStringLiteral("flags %1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg(ExandCount).arg(isExpand).arg(isDspInit).arg(haveRecordOutput).arg(HaveSound).arg(isWriteFaderTest)
             .arg(TimerOption).arg(timeControl).arg(ok);
    return d;
}

// Changes every piece of shared state to some other value.
void scramble(QRandomGenerator& random)
{
    using namespace comCon;
    // bounded() excludes its upper limit, so to + 1 makes the range inclusive. For example, any(1,
    // 9) yields 1 to 9.
    auto any = [&](int from, int to) { return int(random.bounded(from, to + 1)); };
    // Starting at 1 keeps a byte from ever being 0.
    auto byte = [&] { return static_cast<unsigned char>(any(1, 255)); };
    // One channel and one peer are drawn per call and reused for every area that takes a channel
    // or a peer.
    const unionCH ch(CHANNEL_INPUT, static_cast<unsigned char>(any(0, 15)));
    const SendType peer(QStringLiteral("pc"), QStringLiteral("10.0.0.%1").arg(any(1, 9)), QStringLiteral("9000"));

    // A static buffer stays valid after scramble returns, so UserData never points at a dead local
    // between here and the reset.
    static unsigned char otherImage[IMAGE_SIZE];
    UserData = otherImage;

    SysData.ip = SysData.mask = SysData.gateway = SysData.unused = QStringLiteral("x");
    SysData.productName = SysData.version = SysData.version2 = QStringLiteral("y");
    for (auto& b : SysData.modeBytes)
        b = byte();
    for (auto& b : SysData.mac)
        b = byte();
    SysData.language = any(1, 2);
    Mp3Data.playList << QStringLiteral("a.mp3");
    Mp3Data.table1.insert(QStringLiteral("a"), QStringLiteral("b"));
    Mp3Data.table2.insert(QStringLiteral("c"), QStringLiteral("d"));
    // A chained assignment gives all four fields the same single draw. The same pattern appears
    // wherever several fields are assigned in one statement below.
    Mp3Data.playState = Mp3Data.playMode = Mp3Data.statusCode = Mp3Data.fileCount = any(1, 9);
    Mp3Data.trackNumber = Mp3Data.totalTime = Mp3Data.currentTime = Mp3Data.reserved = any(1, 9);
    setMp3FileName(QStringLiteral("z"));
    Mp3Data.text2 = QStringLiteral("z");

    setChannelColour(any(0, 199), any(1, 11));
    setChannelName(any(0, 105), QStringLiteral("Kick"));
    moveToLinkGroup(any(0, 31), ch);
    moveToInputSourceGroup(any(0, 15), ch);
    CustomLayerCH[any(0, 31)] = ch;
    TempCustomLayerCH[any(0, 31)] = ch;
    setCustomKey(any(0, 7), {2, {ch}, ch, 127});
    setSceneName(any(1, 10), QStringLiteral("Band"));
    CurrentMode[any(0, 19)] = byte();
    CurrentModeName = TotalData = QStringLiteral("scene");
    OldHLType[any(0, 105)].high = byte();
    OldHLType[any(0, 105)].low = byte();
    isGeq[any(0, 105)] = 1;
    GEQ_Flag = byte();
    EQ_Band = any(1, 30);
    // Some flags get fixed values rather than random ones. Each is the opposite of what the flags
    // set to true or false beside it receive.
    isSpectrumSw = false;
    isSpectrumHighlight = SpectrumPre = any(1, 3);
    spectrumColorNum = LoadMode = FootSW_Mode = FootSW_Mode2 = any(2, 5);

    appendConnectObj(peer);
    appendLevelObj(peer);
    // The byte array's length is given explicitly, so both bytes are kept whatever they hold.
    setObjType(peer, QByteArray("\x15\x24", 2));
    appendSubscribeType(peer, byte());
    appendReceiveObj(peer);
    appendReceiveObjCtl(peer);
    setPortDescriptor(QStringLiteral("/dev/ttyS1"), any(3, 99));
    setSyncObj(peer);
    setDataSource(peer);
    isBackups = true;
    ConnectObjType.insert(peer, QByteArray("\x15\x24", 2));
    WriteSerial = byte();

    MessageCtl msg;
    msg.CTL = CTL_MUTE;
    msg.CH = ch;
    SignalSend(msg);
    SignalSendUI(msg);
    setClickParam(any(0, 5), any(0, 5));
    setClickCH(ch, ch);

    AllLevel[any(0, 105)].left = any(-99, -1);
    AllLevel[any(0, 105)].right = any(-99, -1);
    LevelPFL[any(0, 1)] = any(-99, -1);
    CompLevel[any(0, 2)] = any(-99, -1);
    Bit_SoundStatus = Bit_ObjStatus = Bit_ExandCount = Bit_BridgeStatus = byte();

    LED_Data.set(any(0, LedImage::Count - 1), true);
    FaderVal = QByteArray(8, char(byte()));
    setKeyFilter({any(1, 200)});
    BaseWindows = reinterpret_cast<QWidget*>(&random);    // never used as a widget here
    INITEND = EN_KEY = EN_FADER = EN_ENABlED = EN_CTL = false;
    Adjust_Lock = true;
    CurrentIterface = StepF = any(1, 4);
    newPage = oldPage = cursorData = any(0, 99);
    ST_CH = byte();
    UDiskMount = 1;
    FootSW = FootSW2 = 127;
    IS_SCREEN_LEVEL_SEND = false;
    isScreenInit = true;
    smallScreenDelay = smallScreenFontCount = any(1, 9);
    smallScreenDataList.append(SendPack());
    smallScreenFontHash.insert(1, QStringLiteral("A"));
    ExandCount = any(1, 9);
    isExpand = isDspInit = haveRecordOutput = HaveSound = isWriteFaderTest = true;
    TimerOption = timeControl = byte();
    ok = true;
}

} // namespace

class SharedStateTest : public QObject {
    Q_OBJECT
private slots:
    void resetRestoresTheStartOfEveryArea();
    void environmentStartsFromTheResetState();
};

void SharedStateTest::resetRestoresTheStartOfEveryArea()
{
    // Nothing has touched the shared state yet: this is the process's start.
    const QStringList atStart = describe();
    // Each seed gives a fixed, repeatable sequence of draws, so any failing round can be rerun
    // exactly. Scrambling and resetting five times in a row also shows that the reset is not
    // thrown off by an earlier reset.
    for (quint32 seed = 1; seed <= 5; ++seed) {
        QRandomGenerator random(seed);
        scramble(random);
        // Without this check, a scramble that changed nothing visible to describe() would let the
        // comparison below pass without testing the reset.
        QVERIFY(describe() != atStart);
        comCon::resetSharedState();
        // QCOMPARE on two string lists reports the first index where they differ, which names the
        // area the reset missed.
        QCOMPARE(describe(), atStart);
    }
}

void SharedStateTest::environmentStartsFromTheResetState()
{
    // The seed lies outside the 1 to 5 used above, so the environment starts from a scramble not
    // tried there.
    QRandomGenerator random(7);
    scramble(random);
    // The environment is built after the scramble. The checks below can pass only if its
    // construction resets the shared state and then attaches an image, since UserData is required
    // to be non-null while names and peers must be empty.
    TestEnvironment env;
    QVERIFY(comCon::UserData != nullptr);
    QVERIFY(comCon::channelNames().isEmpty());
    QVERIFY(comCon::connectObjList().isEmpty());
    // Unlike the random draws, which put LoadMode in the range 2 to 5, the environment is expected
    // to leave it at 1.
    QCOMPARE(int(comCon::LoadMode), 1);
    // Every LED byte is expected to be zero, over LedImage::Bytes bytes.
    QCOMPARE(comCon::LED_Data.snapshot(), QByteArray(LedImage::Bytes, '\0'));
}

QTEST_MAIN(SharedStateTest)
#include "test_shared_state.moc"
