// Requests of PC and tablet peers through the message hub: the frame search
// in a peer's residue, the replies, every request row against the image and
// the tables, and what is announced or handed on.

#include "image_notation.h"
#include "log_capture.h"
#include "peer_fixture.h"
#include "testenvironment.h"

#include <QTest>

#include <cstring>

namespace {

// The registered peer of every case: init appends it to the connected list, so its requests are
// applied. The port is only text in the peer's identity and must match wherever the same peer is
// named again.
const SendType Peer(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.2"), QStringLiteral("5000"));
// Same protocol and port as Peer but a different address, and init never registers it, so it is
// served as an unconnected peer; only the hold cases append and remove it themselves.
const SendType Stranger(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.3"), QStringLiteral("5000"));

// Shared tables a row may check: "colour:i", "name:i", "link:g",
// "mode:i" (a byte of comCon::CurrentMode), "playMode", "foot", "spectrum".
QString tableState(const QString& key)
{
    // The text before the colon picks the table; a key without a colon, such as "playMode" or
    // "foot", is the whole key here.
    const QString what = key.section(QLatin1Char(':'), 0, 0);
    // For a key without a colon the section is empty and toInt gives 0, which those tables ignore;
    // "mode:8" gives 8.
    const int at = key.section(QLatin1Char(':'), 1).toInt();
    if (what == QLatin1String("colour"))
        return QString::number(comCon::channelColour(at));
    if (what == QLatin1String("name"))
        return comCon::channelName(at);
    // Members are written as "type.num" and joined by single spaces, so an empty group gives an
    // empty string, which is what rows such as "link:3=" expect.
    if (what == QLatin1String("link")) {
        QStringList members;
        for (const unionCH& ch : comCon::linkGroup(at))
            members << QStringLiteral("%1.%2").arg(ch.type).arg(ch.num);
        return members.join(QLatin1Char(' '));
    }
    // CurrentMode is indexed by the key's number, so "mode:8" reads the byte at index 8.
    if (what == QLatin1String("mode"))
        return QString::number(comCon::CurrentMode[at]);
    if (what == QLatin1String("playMode"))
        return QString::number(comCon::Mp3Data.playMode);
    // Both foot switch modes in one value: "3,2" means FootSW_Mode 3 and FootSW_Mode2 2.
    if (what == QLatin1String("foot"))
        return QStringLiteral("%1,%2").arg(comCon::FootSW_Mode).arg(comCon::FootSW_Mode2);
    if (what == QLatin1String("spectrum"))
        return QString::number(comCon::isSpectrumSw ? 1 : 0);
    // An unknown key yields "?", so a misspelt key in a row fails its comparison instead of
    // reading some other table.
    return QStringLiteral("?");
}

} // namespace

// Feeds request frames through a PeerHub as the registered Peer or the unregistered Stranger, then
// checks what take() reports (events, replies written, items handed on) together with the shared
// image, the tables and the peer's leftover residue.
class TestPeerRequests : public QObject {
    Q_OBJECT

private slots:
    // Runs before each case, so every case starts from reset shared state, control enabled, only
    // Peer registered and the same current channel.
    void init()
    {
        env.resetSharedState();
        // requestsIgnoredWhileControlIsOff clears this flag; setting it here keeps that from
        // leaking into later cases.
        comCon::EN_CTL.store(true);
        comCon::appendConnectObj(Peer);
        // Fixed so that rows whose events also name the current channel, such as the link and
        // auto-mix rows, expect the same events from case to case.
        comCon::setCurrentCH(unionCH(CHANNEL_FX, 1));
    }

    // Every request a connected peer may make. before/after: image bytes in
    // image notation; tables: key=value (see tableState).
    void requestRows_data()
    {
        // kind is the number handed to PeerHub::request as the request's kind; body is the bytes
        // it carries.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("tables");
        // events lists, in order, what take() reports for the one frame; an empty list means
        // nothing was announced or handed on.
        QTest::addColumn<QStringList>("events");

        using S = QStringList;
        // none marks a row that sets no image bytes before the request or checks none after it.
        const QString none;
        // Gives input 2 a source, so the gain and phantom power rows land in the source's record
        // (5) instead of input 2's own; the "without source" row leaves this out and is ignored.
        const QString sourceOfInput2 = QStringLiteral("2.430=01 2.431=05");

        // Rows of one kind run from the accepted request to its refusals; even a refused or short
        // request leaves no residue, as requestRows checks.
        QTest::newRow("colour") << 1 << hex("010205") << none << none << S{"colour:2=5"} << S{"1@1.2=-1"};
        // A refused colour leaves the table entry at 0 and announces nothing.
        QTest::newRow("colour of a DCA refused") << 1 << hex("0b0005") << none << none << S{"colour:90=0"} << S{};
        QTest::newRow("colour, short body") << 1 << hex("0102") << none << none << S{} << S{};

        // The event names the source 1.0 and then both targets; the refusals below cover a stereo
        // source, a target out of range and a list cut short.
        QTest::newRow("copy") << 7 << hex("0100020102") << none << none << S{} << S{"copy@1.0:1.1,1.2"};
        QTest::newRow("copy from a stereo input refused") << 7 << hex("0300010001") << none << none << S{} << S{};
        QTest::newRow("copy to a channel out of range") << 7 << hex("01000110") << none << none << S{} << S{};
        QTest::newRow("copy, short list") << 7 << hex("01000201") << none << none << S{} << S{};

        // The name text follows the two address bytes as raw bytes.
        QTest::newRow("name") << 8 << hex("0102") + "Kick" << none << none << S{"name:2=Kick"} << S{"8@1.2=-1"};
        // Nine bytes is too long: the name stays empty and nothing is announced.
        QTest::newRow("name of nine bytes ignored") << 8 << hex("0102") + "ABCDEFGHI" << none << none << S{"name:2="}
                                                    << S{};
        QTest::newRow("name of a channel out of range") << 8 << hex("0110") + "Kick" << none << none << S{} << S{};

        // Each listed member gets the same record byte, the table keeps them in order, and the
        // event carries the group number.
        QTest::newRow("link") << 48 << hex("030201000101") << none << QStringLiteral("0.29=04 1.29=04")
                              << S{"link:3=1.0 1.1"} << S{"48@1.0=3"};
        // Group 32 is refused: the member's byte stays 00 and the group stays empty.
        QTest::newRow("link group 32 refused") << 48 << hex("20010100") << none << QStringLiteral("0.29=00")
                                               << S{"link:32="} << S{};
        // One member out of range refuses the whole list; the valid first member's byte is not
        // written either.
        QTest::newRow("link member out of range") << 48 << hex("030201000110") << none << QStringLiteral("0.29=00")
                                                  << S{"link:3="} << S{};
        QTest::newRow("link, short list") << 48 << hex("0302010001") << none << none << S{"link:3="} << S{};

        // Saving is taken into slot 21 and refused at 20 and 41, bracketing the accepted range;
        // loading takes slot 1 but not 41, and no preset is saved for an input.
        QTest::newRow("effect preset saved into 21") << 52 << hex("0104000015") << none << none << S{}
                                                     << S{"fxSave@4.0=21"};
        QTest::newRow("effect preset save into 20 refused") << 52 << hex("0104000014") << none << none << S{} << S{};
        QTest::newRow("effect preset save into 41 refused") << 52 << hex("0104000029") << none << none << S{} << S{};
        QTest::newRow("effect preset 1 loaded") << 52 << hex("0104010101") << none << none << S{} << S{"fxLoad@4.1=1"};
        QTest::newRow("effect preset 41 not loaded") << 52 << hex("0104010129") << none << none << S{} << S{};
        QTest::newRow("effect preset of an input refused") << 52 << hex("0101000015") << none << none << S{} << S{};
        QTest::newRow("effect mode") << 52 << hex("0204010307") << none << none << S{"mode:8=7"} << S{"fxMode@4.1=3"};
        QTest::newRow("effect mode kind 2 refused") << 52 << hex("0204010207") << none << none << S{"mode:7=0"} << S{};
        // The body writes three bytes and the events report what changed; compare the row below,
        // where nothing changes.
        QTest::newRow("reverb block, changed bytes announced")
            << 52 << hex("060400" "7f0500000000000000000000") << none
            << QStringLiteral("19.389=7f 19.390=05 19.391=00") << S{} << S{"106@4.0=3", "105@4.0=401"};
        // The image already holds the value the body writes, so no byte changes and nothing is
        // announced.
        QTest::newRow("unchanged block bytes not announced")
            << 52 << hex("030400" "0000000009") << QStringLiteral("19.373=09") << QStringLiteral("19.373=09") << S{} << S{};
        // A body too short for the block writes nothing: the checked byte stays 00 and no event
        // follows.
        QTest::newRow("wah block, short body") << 52 << hex("0304000102") << none << QStringLiteral("19.370=00") << S{} << S{};

        // Scenes 5 and 100 pass while 101 and 0 are refused, so both ends of the range are
        // checked.
        QTest::newRow("scene saved") << 53 << hex("0005") << none << none << S{} << S{"sceneSave=5"};
        QTest::newRow("scene loaded") << 53 << hex("0164") << none << none << S{} << S{"sceneLoad=100"};
        QTest::newRow("scene 101 refused") << 53 << hex("0165") << none << none << S{} << S{};
        QTest::newRow("scene 0 refused") << 53 << hex("0100") << none << none << S{} << S{};

        // Channel numbers on the wire count from 0: 0f is DCA 16, announced as 11.15; 10 (DCA 17)
        // is ignored below, as is input 17.
        QTest::newRow("mute of DCA 16") << 54 << hex("0b0f7f") << none << QStringLiteral("105.1=7f") << S{}
                                        << S{"54@11.15=-1"};
        QTest::newRow("mute of DCA 17 ignored") << 54 << hex("0b107f") << none << none << S{} << S{};
        QTest::newRow("mute of input 17 ignored") << 54 << hex("01107f") << none << none << S{} << S{};
        // A body without its value byte writes nothing, so the mute byte stays 00.
        QTest::newRow("mute, short body") << 54 << hex("0b0f") << none << QStringLiteral("105.1=00") << S{} << S{};
        QTest::newRow("PFL of matrix 3") << 55 << hex("06027f") << none << QStringLiteral("84.2=7f") << S{}
                                         << S{"55@6.2=-1"};
        // PFL is not taken for a DCA, so that record byte stays 00 and nothing is announced.
        QTest::newRow("PFL of a DCA ignored") << 55 << hex("0b007f") << none << QStringLiteral("90.2=00") << S{} << S{};
        QTest::newRow("fader of matrix 3") << 57 << hex("060264") << none << QStringLiteral("84.0=64") << S{}
                                           << S{"57@6.2=-1"};

        // The factory reset is only announced, with value 0, and changes no checked byte.
        QTest::newRow("factory reset") << 59 << hex("fa") << none << none << S{} << S{"factory=0"};
        // The last body byte picks where the DCA is cleared: 00 clears records 0 and 21 but leaves
        // 34 set, 02 clears record 58 only and leaves 0 set, and 03 is refused.
        QTest::newRow("DCA 4 cleared on the console")
            << 59 << hex("fb0b0300") << QStringLiteral("0.85=7f 21.85=7f 34.85=7f")
            << QStringLiteral("0.85=00 21.85=00 34.85=7f") << S{} << S{"116@11.3=-1"};
        QTest::newRow("DCA 4 cleared on expansion B")
            << 59 << hex("fb0b0302") << QStringLiteral("0.85=7f 58.85=7f")
            << QStringLiteral("0.85=7f 58.85=00") << S{} << S{"118@11.3=-1"};
        QTest::newRow("DCA 17 not cleared") << 59 << hex("fb0b1000") << none << none << S{} << S{};
        QTest::newRow("DCA clear of a fourth bank refused") << 59 << hex("fb0b0303") << none << none << S{} << S{};
        // The EQ reset needs three body bytes; the two-byte body below is refused.
        QTest::newRow("EQ reset") << 59 << hex("040102") << none << none << S{} << S{"65@1.2=-1"};
        QTest::newRow("EQ reset, short body") << 59 << hex("0401") << none << none << S{} << S{};

        // The first body byte picks the EQ parameter; each parameter writes its own record byte
        // and announces its own kind.
        QTest::newRow("EQ switch") << 60 << hex("0101027f") << none << QStringLiteral("2.145=7f") << S{} << S{"64@1.2=-1"};
        QTest::newRow("EQ high-pass type") << 60 << hex("02010203") << none << QStringLiteral("2.136=03") << S{}
                                           << S{"74@1.2=-1"};
        QTest::newRow("EQ low-pass type") << 60 << hex("03010204") << none << QStringLiteral("2.144=04") << S{}
                                          << S{"75@1.2=-1"};
        // Two-byte frequencies arrive high byte first and are stored low byte first: 0190 is
        // stored as 90 at 132 and 01 at 133.
        QTest::newRow("EQ high-pass frequency") << 60 << hex("0401020190") << none
                                                << QStringLiteral("2.132=90 2.133=01") << S{}
                                                << S{"72@1.2=-1"};
        QTest::newRow("EQ low-pass frequency") << 60 << hex("0501024e20") << none
                                               << QStringLiteral("2.140=20 2.141=4e") << S{}
                                               << S{"73@1.2=-1"};
        // Band 31 is sent as 1e and announced with value 30; band 32 (1f) is out of range and
        // ignored.
        QTest::newRow("EQ shape of band 31") << 60 << hex("0601021e02") << none << QStringLiteral("2.362=02") << S{}
                                             << S{"85@1.2=30"};
        QTest::newRow("EQ shape of band 32 ignored") << 60 << hex("0601021f02") << none << none << S{} << S{};
        // Every value of the band lands in the main bus record; its frequency 03e8 is stored as e8
        // then 03, like the pass filters.
        QTest::newRow("EQ band of the main bus")
            << 60 << hex("070a001e780a03e8") << none
            << QStringLiteral("33.364=1e 33.176=78 33.207=0a 33.328=e8 33.329=03")
            << S{} << S{"60@10.0=30"};
        // An out-of-range band or a body one byte short leaves the band byte at 00.
        QTest::newRow("EQ band 32 ignored") << 60 << hex("070a001f780a03e8") << none << QStringLiteral("33.364=00") << S{}
                                            << S{};
        QTest::newRow("EQ band, short body") << 60 << hex("070a001e780a03") << none << QStringLiteral("33.364=00") << S{}
                                             << S{};
        QTest::newRow("EQ of input 17 ignored") << 60 << hex("0101107f") << none << none << S{} << S{};

        // Gate and compressor take a parameter number after the channel; an unknown one (09)
        // writes nothing.
        QTest::newRow("gate switch") << 67 << hex("0101007f") << none << QStringLiteral("0.18=7f") << S{} << S{"68@1.0=4"};
        QTest::newRow("gate attack") << 67 << hex("03010020") << none << QStringLiteral("0.15=20") << S{} << S{"67@1.0=1"};
        QTest::newRow("gate, unknown parameter") << 67 << hex("09010020") << none << none << S{} << S{};
        QTest::newRow("compressor switch") << 69 << hex("0101007f") << none << QStringLiteral("0.23=7f") << S{}
                                           << S{"70@1.0=-1"};
        QTest::newRow("compressor make-up gain") << 69 << hex("060100c8") << none << QStringLiteral("0.24=c8") << S{}
                                                 << S{"69@1.0=5"};
        // The side chain needs both value bytes; one missing, or a channel out of range, leaves
        // the first at 00.
        QTest::newRow("compressor side chain") << 69 << hex("0801000103") << none
                                               << QStringLiteral("0.26=01 0.27=03") << S{} << S{"71@1.0=-1"};
        QTest::newRow("compressor side chain, short body") << 69 << hex("08010001") << none << QStringLiteral("0.26=00")
                                                           << S{} << S{};
        QTest::newRow("compressor side chain out of range") << 69 << hex("0801000110") << none << QStringLiteral("0.26=00")
                                                            << S{} << S{};

        // Gain goes to record 5, the source set by sourceOfInput2, while input 2's own byte stays
        // 00.
        QTest::newRow("gain of an input, in its source's record") << 78 << hex("010228") << sourceOfInput2
                                                                  << QStringLiteral("5.3=28 2.3=00") << S{}
                                                                  << S{"78@1.2=-1"};
        QTest::newRow("gain of a stereo input") << 78 << hex("030128") << none << QStringLiteral("18.3=28") << S{}
                                                << S{"78@3.1=-1"};
        // Gain is refused for AUX buses and for an input with no source.
        QTest::newRow("gain of an AUX bus ignored") << 78 << hex("050028") << none << none << S{} << S{};
        QTest::newRow("gain of an input without source ignored") << 78 << hex("010228") << none << none << S{} << S{};
        // Only two delays exist per bus: 01 writes the second, stored low byte first, and 02 is
        // refused, as is any delay on a matrix.
        QTest::newRow("delay right of AUX 4") << 80 << hex("05030101f4") << none
                                              << QStringLiteral("24.12=f4 24.13=01") << S{} << S{"80@5.3=1"};
        QTest::newRow("third delay ignored") << 80 << hex("05030201f4") << none << none << S{} << S{};
        QTest::newRow("delay of a matrix ignored") << 80 << hex("0600000001") << none << none << S{} << S{};
        QTest::newRow("phase") << 81 << hex("01037f") << none << QStringLiteral("3.7=7f") << S{} << S{"81@1.3=-1"};
        QTest::newRow("phase of a DCA ignored") << 81 << hex("0b007f") << none << none << S{} << S{};
        // Pan to the main bus writes the record; pan to an AUX bus is announced but writes nothing
        // checked; pan to a matrix is refused.
        QTest::newRow("pan to the main bus") << 82 << hex("01030a0064") << none << QStringLiteral("3.81=64") << S{}
                                             << S{"82@1.3>10.0=0"};
        QTest::newRow("pan to an AUX bus, announced only") << 82 << hex("0103050264") << none << QStringLiteral("3.81=00")
                                                           << S{} << S{"82@1.3>5.2=0"};
        QTest::newRow("pan to a matrix ignored") << 82 << hex("0103060064") << none << none << S{} << S{};
        QTest::newRow("balance") << 83 << hex("0a0050") << none << QStringLiteral("33.9=50") << S{} << S{"83@10.0=-1"};
        QTest::newRow("balance of an AUX bus ignored") << 83 << hex("050050") << none << none << S{} << S{};
        // Phantom power, like gain, lands in the source's record; expansion A input 4 has its own
        // record and input 17 there is refused.
        QTest::newRow("phantom power of an input, in its source's record")
            << 84 << hex("01027f") << sourceOfInput2 << QStringLiteral("5.6=7f") << S{} << S{"84@1.2=-1"};
        QTest::newRow("phantom power of expansion A input 4") << 84 << hex("a0037f") << none << QStringLiteral("37.6=7f")
                                                              << S{} << S{"84@160.3=-1"};
        // Announced only: the event goes out while the stereo input's byte stays 00.
        QTest::newRow("phantom power of a stereo input, announced only") << 84 << hex("03007f") << none
                                                                         << QStringLiteral("17.6=00") << S{}
                                                                         << S{"84@3.0=-1"};
        QTest::newRow("phantom power of expansion A input 17") << 84 << hex("a0107f") << none << none << S{} << S{};

        // Either order of the DCA and the input gives the same write and the same event, so the
        // ends are told apart by type, not position.
        QTest::newRow("DCA membership, DCA first") << 90 << hex("0b0201047f") << none << QStringLiteral("4.84=7f") << S{}
                                                   << S{"115@1.4>11.2=0"};
        QTest::newRow("DCA membership, DCA second") << 90 << hex("01040b027f") << none << QStringLiteral("4.84=7f")
                                                    << S{} << S{"115@1.4>11.2=0"};
        QTest::newRow("DCA 17 membership ignored") << 90 << hex("01040b107f") << none << none << S{} << S{};
        // A matrix takes AUX 4 (03) as source; AUX 13 (0c) and an effect return are refused.
        QTest::newRow("matrix source") << 90 << hex("060105037f") << none << QStringLiteral("83.413=7f") << S{}
                                       << S{"99@6.1>5.3=0"};
        QTest::newRow("matrix source of AUX 13 ignored") << 90 << hex("0601050c7f") << none << none << S{} << S{};
        QTest::newRow("matrix fed by an effect return ignored") << 90 << hex("060104007f") << none << none << S{}
                                                                << S{};
        QTest::newRow("send to matrix 8") << 90 << hex("0104060764") << none << QStringLiteral("4.80=64") << S{}
                                          << S{"90@1.4>6.7=0"};
        // Grid rows write absolute image addresses (the @ form) instead of record bytes; grid
        // channel 32 (1f) is the last accepted and 33 (20) is refused, as is a grid feeding an AUX
        // bus.
        QTest::newRow("grid feeds input 3")
            << 90 << hex("b00501027f") << none << QStringLiteral("@10276=7f") << S{}
            << S{"90@176.5>1.2=0"};
        QTest::newRow("AUX 3 feeds grid channel 32")
            << 90 << hex("0502b01f7f") << none << QStringLiteral("@2444=7f") << S{}
            << S{"90@5.2>176.31=0"};
        QTest::newRow("grid channel 33 ignored") << 90 << hex("b02001027f") << none << none << S{} << S{};
        QTest::newRow("grid feeding an AUX bus ignored") << 90 << hex("b00505027f") << none << none << S{} << S{};
        // Only the left level is given, so the right byte stays 00, while the effect return below
        // writes its value to both; a body one byte short writes nothing.
        QTest::newRow("input to the main bus, left only") << 90 << hex("0a0001040100") << none
                                                          << QStringLiteral("4.71=be 4.72=00") << S{}
                                                          << S{"87@1.4>10.0=0"};
        QTest::newRow("effect return to the main bus") << 90 << hex("04010a00b4") << none
                                                       << QStringLiteral("20.71=b4 20.72=b4") << S{}
                                                       << S{"87@4.1>10.0=0"};
        QTest::newRow("input to the main bus, short body") << 90 << hex("01040a0001") << none << none << S{} << S{};
        // Sends reach AUX 12 but not 13, expansion A AUX 8 but not 9, and effect 2 but not 3.
        QTest::newRow("send to AUX 12") << 90 << hex("050b010464") << none << QStringLiteral("4.58=64") << S{}
                                        << S{"90@1.4>5.11=0"};
        QTest::newRow("send to AUX 13 ignored") << 90 << hex("0104050c64") << none << none << S{} << S{};
        QTest::newRow("send to expansion A AUX 8") << 90 << hex("0104a10764") << none << QStringLiteral("4.105=64") << S{}
                                                   << S{"90@1.4>161.7=0"};
        QTest::newRow("send to expansion A AUX 9 ignored") << 90 << hex("0104a10864") << none << none << S{} << S{};
        QTest::newRow("send to expansion B AUX 1") << 90 << hex("a300010464") << none << QStringLiteral("4.114=64") << S{}
                                                   << S{"90@1.4>163.0=0"};
        QTest::newRow("send to effect 2") << 90 << hex("0104040164") << none << QStringLiteral("4.32=64") << S{}
                                          << S{"90@1.4>4.1=0"};
        QTest::newRow("send to effect 3 ignored") << 90 << hex("0104040264") << none << none << S{} << S{};
        // Refused sends: input to input, a source of 17, and a body one byte short.
        QTest::newRow("send between two inputs ignored") << 90 << hex("0104010564") << none << none << S{} << S{};
        QTest::newRow("send from input 17 ignored") << 90 << hex("0110050064") << none << none << S{} << S{};
        QTest::newRow("send, short body") << 90 << hex("01040500") << none << none << S{} << S{};

        // As with DCAs, the AUX bus may come first or second with the same result; a matrix is
        // refused.
        QTest::newRow("send point, AUX second") << 92 << hex("010405037f") << none << QStringLiteral("4.62=7f") << S{}
                                                << S{"92@1.4>5.3=0"};
        QTest::newRow("send point, AUX first") << 92 << hex("050301047f") << none << QStringLiteral("4.62=7f") << S{}
                                               << S{"92@1.4>5.3=0"};
        QTest::newRow("send point to expansion A AUX 3") << 92 << hex("0104a1027f") << none << QStringLiteral("4.108=7f")
                                                         << S{} << S{"92@1.4>161.2=0"};
        QTest::newRow("send point to expansion B AUX 9 ignored") << 92 << hex("0104a3087f") << none << none << S{}
                                                                 << S{};
        QTest::newRow("send point to a matrix ignored") << 92 << hex("010406037f") << none << none << S{} << S{};

        QTest::newRow("feedback suppression") << 98 << hex("010203") << none << QStringLiteral("2.5=03") << S{}
                                              << S{"98@1.2=-1"};
        QTest::newRow("feedback suppression of an AUX bus ignored") << 98 << hex("050203") << none << none << S{}
                                                                    << S{};
        // The source is announced only when it changes: the next row sets the value already stored
        // and announces nothing.
        QTest::newRow("input source") << 100 << hex("01020105") << QStringLiteral("2.430=01 2.431=02")
                                      << QStringLiteral("2.430=01 2.431=05") << S{} << S{"100@1.2=2"};
        QTest::newRow("input source already set") << 100 << hex("01020105") << QStringLiteral("2.430=01 2.431=05")
                                                  << QStringLiteral("2.431=05") << S{} << S{};
        QTest::newRow("input source of input 17") << 100 << hex("01100105") << none << none << S{} << S{};
        // Source 17 and a source on an AUX bus are refused, so the stored byte stays 00.
        QTest::newRow("input source 17") << 100 << hex("01020110") << none << QStringLiteral("2.431=00") << S{} << S{};
        QTest::newRow("input source from an AUX bus") << 100 << hex("01020505") << none << QStringLiteral("2.431=00") << S{}
                                                      << S{};
        // Both foot modes come from the two body bytes; a one-byte body leaves them at 1,1.
        QTest::newRow("foot switch, effect return selected") << 102 << hex("0302") << none << none << S{"foot=3,2"}
                                                             << S{"102@4.1=-1"};
        QTest::newRow("foot switch, short body") << 102 << hex("03") << none << none << S{"foot=1,1"} << S{};

        // Player rows write absolute image addresses; the first body byte picks what is set.
        QTest::newRow("player level") << 108 << hex("0164") << none << QStringLiteral("@102833=64") << S{} << S{"57@12.0=100"};
        QTest::newRow("record routes")
            << 108 << hex("02" "0100010102000300" "0400050006000700") << none
            << QStringLiteral("@102866=01 @102867=00 @102868=01 @102869=01 @102881=00") << S{} << S{"33@12.0=-1"};
        // The play routes body is 18 bytes after the first; the four-byte body below is refused
        // and writes nothing.
        QTest::newRow("play routes") << 108 << hex("03" "0a000a010000000000000000000000000000") << none
                                     << QStringLiteral("@102850=0a @102852=0a @102853=01") << S{} << S{"34@12.0=-1"};
        QTest::newRow("routes, short body") << 108 << hex("030a000a01") << none << QStringLiteral("@102850=00") << S{} << S{};
        // Record and play levels take eight bytes each, written in order, and are announced with
        // different values (8 and 0); seven bytes are refused.
        QTest::newRow("record levels") << 108 << hex("04" "0102030405060708") << none << QStringLiteral("@102842=01 @102849=08")
                                       << S{} << S{"57@12.0=8"};
        QTest::newRow("play levels") << 108 << hex("05" "0102030405060708") << none << QStringLiteral("@102834=01 @102841=08") << S{}
                                     << S{"57@12.0=0"};
        QTest::newRow("play levels, short body") << 108 << hex("05" "01020304050607") << none << QStringLiteral("@102834=00") << S{}
                                                 << S{};
        // Player buttons are announced only; button 4 is refused, and single mode also sets the
        // table's playMode to 2.
        QTest::newRow("player command") << 110 << hex("0107") << none << none << S{} << S{"110@12.0=7"};
        QTest::newRow("player stop") << 110 << hex("0200") << none << none << S{} << S{"110@12.0=5"};
        QTest::newRow("player button 4 ignored") << 110 << hex("0204") << none << none << S{} << S{};
        QTest::newRow("player single mode") << 110 << hex("0300") << none << none << S{"playMode=2"}
                                            << S{"110@12.0=4"};

        // Auto-mix rows also write absolute addresses; gain X and gain Y go to separate addresses
        // and announce different values.
        QTest::newRow("auto-mix on") << 22 << hex("0101") << none << QStringLiteral("@16156=01") << S{} << S{"21@4.1=-1"};
        // The list replaces the stored group: input 7 was in group X and is cleared to 00, while
        // inputs 0, 2 and 3 get 01.
        QTest::newRow("auto-mix group X")
            << 22 << hex("02" "0100" "0102" "0103" "0000" "0000" "0000" "0000" "0000" "0000")
            << QStringLiteral("@16160=01 @16161=07 7.28=01")
            << QStringLiteral("@16194=01 @16195=00 @16160=01 @16161=02 @16162=01 @16163=03 0.28=01 2.28=01 3.28=01 7.28=00")
            << S{} << S{"22@4.1=200"};
        // A member out of range (0110) refuses the whole list, so every byte stays as before.
        QTest::newRow("auto-mix group Y member out of range")
            << 22 << hex("03" "0000" "0110" "0000" "0000" "0000" "0000" "0000" "0000" "0000")
            << QStringLiteral("@16196=01 @16197=07 7.28=02") << QStringLiteral("@16196=01 @16197=07 7.28=02") << S{} << S{};
        QTest::newRow("auto-mix group, short body") << 22 << hex("020100") << none << QStringLiteral("@16194=00") << S{} << S{};
        QTest::newRow("auto-mix gain X") << 22 << hex("04aa") << none << QStringLiteral("@16192=aa") << S{} << S{"23@4.1=30"};
        QTest::newRow("auto-mix gain Y") << 22 << hex("05aa") << none << QStringLiteral("@16228=aa") << S{} << S{"23@4.1=130"};

        // These kinds are not applied here: each is handed on with its body unchanged, as the
        // events show.
        QTest::newRow("batch piece handed on") << 30 << hex("030102") << none << none << S{} << S{"batch:030102"};
        QTest::newRow("full state handed on") << 49 << hex("00f0f1f2") << none << none << S{}
                                              << S{"dataUpdate:00f0f1f2"};
        QTest::newRow("data query handed on") << 2 << hex("f2") << none << none << S{} << S{"sendData:f2"};
    }

    // Each row runs in a fresh case, reset by init, with its own PeerHub.
    void requestRows()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, events);

        // Writes the row's before bytes into the image, so rows can check that an unchanged value
        // is not announced.
        ImageNotation::set(before);
        PeerHub peer;
        // One whole frame from the registered Peer, so it is applied at once.
        peer.feed(Peer, PeerHub::request(kind, body));

        QCOMPARE(peer.take(), events);
        // An empty result means every byte named in after matches the image.
        QCOMPARE(ImageNotation::mismatches(after), QString());
        // Each entry splits at its first '=': the key goes to tableState and the rest must equal
        // its text.
        for (const QString& entry : tables)
            QCOMPARE(tableState(entry.section(QLatin1Char('='), 0, 0)), entry.section(QLatin1Char('='), 1));
        // Refused and short requests must still be consumed whole, leaving nothing to block the
        // next frame.
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());
    }

    // Rows with events are what an unregistered peer gets handed on; the others must change and
    // announce nothing.
    void onlyFiveRequestsServeStrangers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("connect") << 5 << hex("0102") << QStringList{"connect:0102"};
        QTest::newRow("status") << 18 << hex("f1007e") << QStringList{"status:f1007e"};
        QTest::newRow("mute") << 54 << hex("01007f") << QStringList{};
        QTest::newRow("data update") << 49 << hex("00") << QStringList{};
        QTest::newRow("data query") << 2 << hex("f2") << QStringList{};
        QTest::newRow("batch") << 30 << hex("0101") << QStringList{};
    }

    // The same kinds as the row table, but from Stranger.
    void onlyFiveRequestsServeStrangers()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, events);
        PeerHub peer;
        peer.feed(Stranger, PeerHub::request(kind, body));
        QCOMPARE(peer.take(), events);
        // Record 0's mute stays 0, so the mute row changed nothing even though it was well formed.
        QCOMPARE(int(comCon::record(0).mute), 0);
    }

    // A peer whose connect has gone to the window but is not registered yet
    // has its requests held: a disconnect among them too, so the window sees
    // it after the edits before it. Once the peer is found registered they
    // go first, in order; past the cap they are dropped.
    void heldRequestsKeepTheirOrderUpToTheCap()
    {
        PeerHub peer;
        // The connect is handed on at once; from then on Stranger's requests are held until it is
        // found registered.
        peer.feed(Stranger, PeerHub::request(CTL_CONNECT, hex("7f")));
        QCOMPARE(peer.take(), QStringList{"connect:7f"});
        // Two faders more than the cap, so the last two are dropped; each carries i % 250, so the
        // final value shows which fader was the last applied.
        for (int i = 0; i < CMsgHandle::MaxHeldRequests + 2; ++i)
            peer.feed(Stranger, PeerHub::request(CTL_FADER, hex("0100") + char(i % 250)));
        // Nothing held is applied or announced while Stranger is unregistered.
        QCOMPARE(peer.take(), QStringList{});
        QCOMPARE(int(comCon::record(0).fader), 0);

        // Registering alone applies nothing: the hold is released by the next frame from the peer.
        comCon::appendConnectObj(Stranger);
        peer.feed(Stranger, PeerHub::request(CTL_MUTE, hex("01007f")));
        const QStringList applied = peer.take();
        // Every held fader plus the mute that released them: MaxHeldRequests + 1 events, with the
        // mute last.
        QCOMPARE(applied.size(), CMsgHandle::MaxHeldRequests + 1);
        QCOMPARE(applied.count(QStringLiteral("57@1.0=-1")), CMsgHandle::MaxHeldRequests);
        QCOMPARE(applied.last(), QStringLiteral("54@1.0=-1"));
        // The last held fader is number MaxHeldRequests - 1 from 0; with a cap of 300 that would
        // be 299 % 250 = 49.
        QCOMPARE(int(comCon::record(0).fader), (CMsgHandle::MaxHeldRequests - 1) % 250);
        QCOMPARE(int(comCon::record(0).mute), 127);

        // Connected again: an edit and a disconnect wait for the new connect.
        comCon::removeConnectObj(Stranger);
        // A connect after removal starts a new hold, so the PFL and the disconnect behind it wait.
        peer.feed(Stranger, PeerHub::request(CTL_CONNECT, hex("7f")));
        peer.feed(Stranger, PeerHub::request(CTL_PFL, hex("01007f")));
        peer.feed(Stranger, PeerHub::request(CTL_CONNECT, hex("00")));
        QCOMPARE(peer.take(), QStringList{"connect:7f"});
        comCon::appendConnectObj(Stranger);
        peer.feed(Stranger, PeerHub::request(CTL_MUTE, hex("010000")));
        // Held PFL first, then the held disconnect, then the mute that arrived after registration.
        QCOMPARE(peer.take(), (QStringList{"55@1.0=-1", "connect:00", "54@1.0=-1"}));
    }

    // Once a hold has dropped a request, nothing the peer sends later is
    // applied until it is registered: a smaller request that would still fit
    // is dropped too, so no edit lands past the hole. Only the peer's last
    // connect or disconnect goes on, last. The drops are counted in one
    // warning, and the peer's next connect starts a hold of its own.
    // after: "kind:hex body" requests sent once the hold is full.
    void aHoldNeverAppliesPastAHole_data()
    {
        QTest::addColumn<bool>("byBytes");          // filled by size, or by count
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("applied");   // after the flood's own
        QTest::addColumn<int>("dropped");

        // Requests sent after the flood are written as "kind:hex body" and parsed below.
        const QString fader = QStringLiteral("57:010064");
        const QString mute = QStringLiteral("54:01007f");
        const QString disconnect = QStringLiteral("5:00");
        const QString connect = QStringLiteral("5:7f");
        // dropped counts the flood's last request plus every later one except the last connect or
        // disconnect: here 1 + fader + mute = 3.
        QTest::newRow("by size, then a fader and a mute") << true << QStringList{fader, mute} << QStringList{} << 3;
        // The flood's last fader plus the mute: 2.
        QTest::newRow("by count, then a mute") << false << QStringList{mute} << QStringList{} << 2;
        // The disconnect is the last connect or disconnect, so it goes on; only the flood's last
        // and the mute count, 2.
        QTest::newRow("then a mute and a disconnect") << false << QStringList{mute, disconnect}
                                                      << QStringList{"connect:00"} << 2;
        // The later connect supersedes the disconnect, so the disconnect counts as dropped with
        // the mute: 1 + 2 = 3, and only connect:7f goes on.
        QTest::newRow("then a disconnect, a connect and a mute")
            << true << QStringList{disconnect, connect, mute} << QStringList{"connect:7f"} << 3;
    }

    void aHoldNeverAppliesPastAHole()
    {
        QFETCH(bool, byBytes);
        QFETCH(QStringList, after);
        QFETCH(QStringList, applied);
        QFETCH(int, dropped);

        LogCapture log;
        PeerHub peer;
        peer.feed(Stranger, PeerHub::request(CTL_CONNECT, hex("7f")));
        QCOMPARE(peer.take(), QStringList{"connect:7f"});
        // By size: names too long for any channel (applied, they change
        // nothing), the last past the byte cap. By count: faders, the last
        // past the count cap.
        const QByteArray longName = hex("0102") + QByteArray(64000, 'x');
        // By size the flood is one more than the 64002-byte names that fit in MaxHeldBytes; with a
        // cap of 1000000 bytes that is 15 + 1 = 16.
        const int flood = byBytes ? CMsgHandle::MaxHeldBytes / longName.size() + 1 : CMsgHandle::MaxHeldRequests + 1;
        for (int i = 0; i < flood; ++i)
            peer.feed(Stranger, byBytes ? PeerHub::request(CTL_NAME, longName)
                                        : PeerHub::request(CTL_FADER, hex("0100") + char(i % 250)));
        // Each entry splits at ':' into the kind and the hex body.
        for (const QString& request : after)
            peer.feed(Stranger, PeerHub::request(request.section(QLatin1Char(':'), 0, 0).toInt(),
                                                 QByteArray::fromHex(request.section(QLatin1Char(':'), 1).toLatin1())));
        // Nothing is applied, announced or handed on while Stranger is unregistered.
        QCOMPARE(peer.take(), QStringList{});

        comCon::appendConnectObj(Stranger);
        // Sent after registering, this PFL releases the hold and comes last.
        peer.feed(Stranger, PeerHub::request(CTL_PFL, hex("01007f")));
        QStringList events = peer.take();
        // The flood's own faders are removed, so each row compares only what follows them:
        // applied, then the releasing PFL.
        events.removeAll(QStringLiteral("57@1.0=-1"));
        QCOMPARE(events, applied + QStringList{"55@1.0=-1"});
        // The size flood sends no fader; the count flood leaves the last held fader, as in the cap
        // case.
        QCOMPARE(int(comCon::record(0).fader), byBytes ? 0 : (CMsgHandle::MaxHeldRequests - 1) % 250);
        // The mute sent after the hole was dropped, so record 0's mute stays 0.
        QCOMPARE(int(comCon::record(0).mute), 0);
        // One warning in all for the peer, however many requests it dropped, and that warning
        // carries the count.
        QCOMPARE(log.count(QStringLiteral("past the hold's caps")), 1);
        QCOMPARE(log.count(QStringLiteral("the %1 requests it sent past the hold's caps").arg(dropped)), 1);

        // The window has the peer as it left; its next connect holds anew.
        comCon::removeConnectObj(Stranger);
        // This connect starts a fresh hold: the earlier drops do not carry over to the mute behind
        // it.
        peer.feed(Stranger, PeerHub::request(CTL_CONNECT, hex("7f")));
        peer.feed(Stranger, PeerHub::request(CTL_MUTE, hex("01007f")));
        comCon::appendConnectObj(Stranger);
        peer.feed(Stranger, PeerHub::request(CTL_PFL, hex("010000")));
        // The new hold keeps the mute and applies it before the PFL that released it.
        QCOMPARE(peer.take(), (QStringList{"connect:7f", "54@1.0=-1", "55@1.0=-1"}));
        QCOMPARE(int(comCon::record(0).mute), 127);
    }

    void levelSubscriptionAndReply()
    {
        PeerHub peer;
        // A subscribe from a registered peer is answered and adds the peer to the level list.
        peer.feed(Peer, PeerHub::request(CTL_LEVEL_SUBSCRIBE, hex("01"), 5));
        QCOMPARE(peer.take(), QStringList{"write:fd32e2050000"});
        QCOMPARE(comCon::LevelObjList(), QList<SendType>{Peer});

        // Serial 0 asks for no reply.
        peer.feed(Peer, PeerHub::request(CTL_LEVEL_SUBSCRIBE, hex("00"), 0));
        QCOMPARE(peer.take(), QStringList{});
        // A 00 body removes the subscription, and serial 0 left it unanswered.
        QVERIFY(comCon::LevelObjList().isEmpty());

        // A stranger may ask too, but only connected peers get meters.
        peer.feed(Stranger, PeerHub::request(CTL_LEVEL_SUBSCRIBE, hex("01"), 6));
        QCOMPARE(peer.take(), QStringList{"write:fd32e2060000"});
        // The stranger's subscribe is answered but not listed.
        QVERIFY(comCon::LevelObjList().isEmpty());
    }

    void repliesAreUnacknowledgedWrites()
    {
        PeerHub peer;
        peer.feed(Peer, PeerHub::request(CTL_MUTE, hex("01007f"), 9));
        // The mute gives one written pack: the reply.
        QCOMPARE(peer.writtenPacks.size(), 1);
        const SendPack reply = peer.writtenPacks.first();
        QCOMPARE(reply.data, hex("fd32e2090000"));
        // The reply is written as is: no checkout, no list, and no wait for an answer.
        QVERIFY(reply.checkout.isEmpty());
        QVERIFY(reply.list.isEmpty());
        QVERIFY(!reply.wait);
    }

    void identityQueryAndModel()
    {
        PeerHub peer;
        peer.feed(Stranger, PeerHub::request(CTL_QUERY, hex("f7"), 3));
        // The identity query is answered even to a stranger.
        QCOMPARE(peer.take(), QStringList{"write:fd32e203000501f7182030"});

        peer.feed(Stranger, PeerHub::request(CTL_IDENTIFY, hex("1524")));
        // An identify from a stranger stores no type.
        QVERIFY(!comCon::hasObjType(Stranger));
        peer.feed(Peer, PeerHub::request(CTL_IDENTIFY, hex("0102")));
        QCOMPARE(comCon::objType(Peer), hex("0102"));
        // Type 0102 is stored but does not make Peer the sync object; 1524 does.
        QVERIFY(comCon::syncObj().name.isEmpty());
        peer.feed(Peer, PeerHub::request(CTL_IDENTIFY, hex("1524")));
        QCOMPARE(comCon::syncObj(), Peer);
        peer.feed(Peer, PeerHub::request(CTL_IDENTIFY, hex("15")));
        // A one-byte body is refused and the stored type stays 1524.
        QCOMPARE(comCon::objType(Peer), hex("1524"));
    }

    void namesAreStoredAndRemoved()
    {
        PeerHub peer;
        // An existing name, so the first request replaces rather than creates.
        comCon::setChannelName(3, QStringLiteral("Old"));
        peer.feed(Peer, PeerHub::request(CTL_NAME, hex("0103") + QString::fromUtf8("鼓组一").toUtf8()));
        QCOMPARE(comCon::channelName(3), QString::fromUtf8("鼓组一"));
        // A body with only the channel removes the name and is still announced, hence the two
        // events below.
        peer.feed(Peer, PeerHub::request(CTL_NAME, hex("0103")));
        QVERIFY(!comCon::hasChannelName(3));
        QCOMPARE(peer.take(), (QStringList{"8@1.3=-1", "8@1.3=-1"}));
        // Nine bytes in GBK, five characters: too long.
        peer.feed(Peer, PeerHub::request(CTL_NAME, hex("0103") + QString::fromUtf8("鼓组一二A").toUtf8()));
        // The too-long name is refused and the name stays removed; nothing is announced.
        QVERIFY(!comCon::hasChannelName(3));
        QCOMPARE(peer.take(), QStringList{});
    }

    void linkGroupCleared()
    {
        PeerHub peer;
        // Records hold the group number plus one: group 2 is 3 here, as group 3 wrote 04 in the
        // link row.
        comCon::setLinkGroup(2, {unionCH(1, 6), unionCH(1, 7)});
        comCon::record(6).linkGroup = 3;
        comCon::record(7).linkGroup = 3;
        peer.feed(Peer, PeerHub::request(CTL_LINK, hex("0200")));
        QVERIFY(comCon::linkGroup(2).isEmpty());
        QCOMPARE(int(comCon::record(6).linkGroup), 0);
        QCOMPARE(int(comCon::record(7).linkGroup), 0);
        // The first event names the first former member with the group; the second tells the
        // current channel.
        QCOMPARE(peer.take(), (QStringList{"48@1.6=2", "48@4.1=-1"}));

        // An empty group announces (0, 0); the current channel is told too.
        peer.feed(Peer, PeerHub::request(CTL_LINK, hex("0200")));
        // Clearing an empty group still announces twice, with 0.0 in place of a member.
        QCOMPARE(peer.take(), (QStringList{"48@0.0=2", "48@4.1=-1"}));
    }

    // Frame search.

    void requestSplitOverChunks()
    {
        PeerHub peer;
        const QByteArray frame = PeerHub::request(CTL_MUTE, hex("01007f"), 5);
        // Seven bytes are not a whole frame: nothing happens and the bytes stay in the peer's
        // residue.
        peer.feed(Peer, frame.left(7));
        QCOMPARE(peer.take(), QStringList{});
        peer.feed(Peer, frame.mid(7));
        // The second feed completes the frame: applied and announced, then answered.
        QCOMPARE(peer.take(), (QStringList{"54@1.0=-1", "write:fd32e2050000"}));
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());
    }

    void badSumThenGoodRequest()
    {
        PeerHub peer;
        QByteArray bad = PeerHub::request(CTL_MUTE, hex("01007f"), 5);
        // The frame's last byte is changed so its sum no longer matches.
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) + 1);
        peer.feed(Peer, bad + PeerHub::request(CTL_MUTE, hex("01017f"), 6));
        // The bad frame is skipped and the good one behind it applied; record 0's mute stays 0.
        QCOMPARE(peer.take(), (QStringList{"54@1.1=-1", "write:fd32e2060000"}));
        QCOMPARE(int(comCon::record(0).mute), 0);
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());

        // A bad sum with nothing behind it is dropped whole.
        peer.feed(Peer, bad);
        QCOMPARE(peer.take(), QStringList{});
        // With nothing behind it the bad frame is not kept waiting for more bytes.
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());
    }

    void falseHeaderDropped()
    {
        PeerHub peer;
        // A header whose length promises more than comes before the next header.
        peer.feed(Peer, hex("ad215601ffff00") + PeerHub::request(CTL_MUTE, hex("01027f"), 7));
        // The false header is passed over and the request behind it found.
        QCOMPARE(peer.take(), (QStringList{"54@1.2=-1", "write:fd32e2070000"}));
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());
    }

    void incompleteReplyHoldsBackARequest()
    {
        PeerHub peer;
        const QByteArray request = PeerHub::request(CTL_MUTE, hex("01037f"), 8);
        // A reply promising 64 bytes stands before the request: replies are
        // looked for first, so the request waits behind it.
        const QByteArray residue = hex("fd32e20b0040") + request;
        peer.feed(Peer, residue);
        QCOMPARE(peer.take(), QStringList{});
        QCOMPARE(int(comCon::record(3).mute), 0);
        // The residue is kept byte for byte while the reply still looks incomplete.
        QCOMPARE(peer.hub.peerResidue(Peer), residue);
        // ... until the residue, unchanged over eleven more chunks, is purged.
        for (int chunk = 0; chunk <= CMsgHandle::MaxStalePasses; ++chunk)
            peer.feed(Peer, QByteArray());
        // After MaxStalePasses + 1 empty feeds the unchanged residue is purged, and the request
        // inside it is lost.
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());
        QCOMPARE(peer.take(), QStringList{});
        QCOMPARE(int(comCon::record(3).mute), 0);
    }

    void repliesCompleteWrites()
    {
        PeerHub peer;
        peer.feed(Peer, hex("fd32e2110000") + hex("fd32e212"));
        // The complete reply yields a check; the second, four bytes so far, waits in the residue.
        QCOMPARE(peer.take(), QStringList{"check:fd32e211"});
        peer.feed(Peer, hex("0000"));
        QCOMPARE(peer.take(), QStringList{"check:fd32e212"});

        // A reply with a payload is decoded like a request, without an answer.
        QByteArray payload = hex("00") + char(comCon::ControlToData(CTL_MUTE)) + hex("01047f");
        // The two length bytes are 0 and the payload size plus one for the trailing sum: a
        // five-byte payload gives 6.
        QByteArray frame = hex("fd32e213") + char(0) + char(payload.size() + 1) + payload + char(comCon::checkSum(payload));
        peer.feed(Peer, frame);
        // The check comes first, then the decoded mute; no reply is written.
        QCOMPARE(peer.take(), (QStringList{"check:fd32e213", "54@1.4=-1"}));
    }

    void requestsIgnoredWhileControlIsOff()
    {
        PeerHub peer;
        comCon::EN_CTL.store(false);
        peer.feed(Peer, PeerHub::request(CTL_MUTE, hex("01007f"), 5));
        QCOMPARE(peer.take(), QStringList{});
        // The frame is dropped, not kept in the residue for when control is turned back on.
        QCOMPARE(peer.hub.peerResidue(Peer), QByteArray());
    }

private:
    // Holds the shared state that init resets before each case.
    TestEnvironment env;
};

// Builds a main on QCoreApplication, so no widgets are needed.
QTEST_GUILESS_MAIN(TestPeerRequests)
#include "test_peer_requests.moc"
