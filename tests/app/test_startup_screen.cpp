// The small displays' first-start tables and the user-name upload, frame by
// frame: the order the display controller takes them in, the bytes of the
// fixed frames, a fresh serial with a matching key for every frame, and which
// user names are sent with which glyph text.

#include "testenvironment.h"

#include "app/screeninit.h"
#include "core/comcon_state.h"
#include "devices/surface/comcon_screen.h"

#include <QTest>

#include <cstring>

namespace {

// B1 A5 32 s LH LL body sum: the serial and the body.
int serialOf(const QByteArray& frame)
{
    // Byte 3 follows the three fixed header bytes; reading it as unsigned keeps serials from 128
    // to 255 from coming back negative.
    return quint8(frame.at(3));
}

QByteArray bodyOf(const QByteArray& frame)
{
    // Skips the six header bytes and drops the trailing sum. For example, the clear frame b1 a5 32
    // 00 00 04 ab ff ff a9 is 10 bytes, so mid(6, 3) gives ab ff ff.
    return frame.mid(6, frame.size() - 7);
}

quint8 subCode(const QByteArray& frame)
{
    // The first body byte tells the frame kinds apart: ab for the clear, fe for a slot, ad for a
    // colour, and f7 for a user name, as the tests below expect.
    return quint8(frame.at(6));
}

// The frame with its serial byte zeroed, as the tests write fixed frames.
QByteArray withoutSerial(QByteArray frame)
{
    // The sum covers only the body, so zeroing the serial leaves the frame's checksum valid and
    // lets it be compared with a literal.
    frame[3] = 0;
    return frame;
}

QByteArray hex(const char* text)
{
    // fromHex skips characters that are not hex digits, so the space in the literals only
    // separates the header from the body.
    return QByteArray::fromHex(text);
}

// One position on a layer with the channel type and number it should hold; an empty slot has type
// 0 and number 255.
struct Slot {
    int layer;
    int position;
    int type;
    int number;
};

// The channel assignment as the display controller expects it, layer by
// layer in the order it is sent.
QList<Slot> expectedAssignment()
{
    QList<Slot> positions;
    // Appends positions first..last with numbers counting up from number. For example, run(1, 0,
    // 7, 1, 8) gives layer 1 positions 0..7 numbers 8..15. Type 0 always gets 255.
    auto run = [&](int layer, int first, int last, int type, int number) {
        for (int position = first; position <= last; ++position)
            positions.append({layer, position, type, type == 0 ? 255 : number + position - first});
    };
    // The call order is the send order, so layers 11 and 13 come between 4 and 5. Layer 12 is
    // absent here; it is the custom layer emptied at the end. The runs add up to 101 slots.
    run(0, 0, 7, 1, 0);     run(0, 8, 8, 3, 0);
    run(1, 0, 7, 1, 8);     run(1, 8, 8, 3, 1);
    run(2, 9, 10, 4, 0);    run(2, 11, 15, 5, 0);
    run(3, 9, 15, 5, 5);
    run(4, 16, 16, 10, 0);
    run(11, 9, 16, 11, 0);
    run(13, 9, 16, 6, 0);
    run(5, 0, 7, 160, 0);   run(5, 8, 8, 0, 255);
    run(6, 0, 7, 160, 8);   run(6, 8, 8, 0, 255);
    run(7, 9, 16, 161, 0);
    run(8, 0, 7, 162, 0);   run(8, 8, 8, 0, 255);
    run(9, 0, 7, 162, 8);   run(9, 8, 8, 0, 255);
    run(10, 9, 16, 163, 0);
    return positions;
}

// The field order is position before layer; the type goes through ChToScreenCH for the channel
// byte and through ChannelTypeToScreenAttri for the last byte.
QByteArray assignmentBody(const Slot& slot)
{
    QByteArray body;
    body.append(char(0xFE));
    body.append(char(slot.position));
    body.append(char(slot.layer));
    body.append(char(comCon::ChToScreenCH(slot.type)));
    body.append(char(slot.number));
    body.append(char(comCon::ChannelTypeToScreenAttri(slot.type)));
    return body;
}

} // namespace

class StartupScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Each test sets names, a custom slot or the image, so the shared state is reset before every
    // test to keep one test from leaking into the next.
    void init() { env.resetSharedState(); }

    void tablesAreSentInTheControllersOrder();
    void everyFrameHasAFreshSerialAndItsKey();
    void tablesDoNotDependOnTheImage();
    void userNamesOfDisplayChannelsAreSentWithTheirGlyphText();
    void digitalInputNameGoesOnlyWhenACustomSlotHoldsIt();

private:
    TestEnvironment env;
};

void StartupScreenTest::tablesAreSentInTheControllersOrder()
{
    const QList<ScreenInit::Frame> frames = ScreenInit::tableFrames();
    QCOMPARE(frames.size(), ScreenInit::FrameCount);
    // The 326 frames are 1 clear, 101 slots, 14 colours, 194 names and 16 custom-layer empties.
    QCOMPARE(frames.size(), 326);

    // Clear everything first.
    QCOMPARE(withoutSerial(frames.at(0).frame), hex("b1a5320000 04abffffa9"));

    // The channel of every position, layer by layer.
    const QList<Slot> positions = expectedAssignment();
    QCOMPARE(positions.size(), 101);
    // Starts just past the clear frame and walks every frame section by section.
    int at = 1;
    for (const Slot& slot : positions) {
        QCOMPARE(bodyOf(frames.at(at).frame).toHex(), assignmentBody(slot).toHex());
        ++at;
    }
    // Input 1 on layer 0, byte for byte.
    QCOMPARE(withoutSerial(frames.at(1).frame), hex("b1a5320000 07fe00000100f8f7"));

    // The colour of each layer.
    const int colours[] = {0, 1, 3, 6, 6, 6, 6, 6, 7, 7, 7, 2, 4, 4};
    for (int layer = 0; layer < 14; ++layer) {
        const QByteArray expected = QByteArray::fromHex("ad") + char(layer) + char(colours[layer]);
        QCOMPARE(bodyOf(frames.at(at).frame).toHex(), expected.toHex());
        ++at;
    }
    // Index 104 is the colour of layer 2: the colours start at 1 + 101 = 102. Its body is ad 02
    // 03, and ad + 02 + 03 = b2 is the sum.
    QCOMPARE(withoutSerial(frames.at(102 + 2).frame), hex("b1a5320000 04ad0203b2"));

    // The default names, English then Chinese, of the 97 channels in order.
    const QList<QPair<int, int>> named = {{1, 16}, {3, 2}, {4, 2}, {5, 12}, {10, 1}, {11, 8},
                                          {6, 8}, {160, 16}, {161, 8}, {162, 16}, {163, 8}};
    // These counts add up to 97 channels at two frames each. Each frame is compared whole, built
    // again with the serial the frame itself carries.
    for (const auto& [type, count] : named) {
        for (int number = 0; number < count; ++number) {
            const int serialE = serialOf(frames.at(at).frame);
            const int serialC = serialOf(frames.at(at + 1).frame);
            QCOMPARE(frames.at(at).frame, comCon::smallScreenNameDefault_E(serialE, type, number, false));
            QCOMPARE(frames.at(at + 1).frame, comCon::smallScreenNameDefault_C(serialC, type, number, false));
            at += 2;
        }
    }
    // 1 + 101 + 14 + 194 = 310, where the custom layer starts.
    QCOMPARE(at, 1 + 101 + 14 + 194);

    // The custom layer emptied last.
    for (int position = 0; position < 16; ++position) {
        QCOMPARE(bodyOf(frames.at(at).frame).toHex(), assignmentBody({12, position, 0, 255}).toHex());
        ++at;
    }
    QCOMPARE(at, 326);
}

void StartupScreenTest::everyFrameHasAFreshSerialAndItsKey()
{
    const QList<ScreenInit::Frame> frames = ScreenInit::tableFrames();
    // Starts at -1 so the first serial always passes; only neighbouring frames are checked against
    // each other, not the whole list.
    int previous = -1;
    for (const ScreenInit::Frame& frame : frames) {
        const int serial = serialOf(frame.frame);
        QVERIFY(serial != previous);
        QCOMPARE(frame.key, comCon::smallScreenKey(serial));
        // Length and sum hold.
        const int length = (quint8(frame.frame.at(4)) << 8) | quint8(frame.frame.at(5));
        QCOMPARE(length, frame.frame.size() - 6);
        // An 8-bit sum that wraps, taken over the body alone.
        quint8 sum = 0;
        for (char byte : bodyOf(frame.frame))
            sum = quint8(sum + quint8(byte));
        QCOMPARE(quint8(frame.frame.back()), sum);
        previous = serial;
    }
}

void StartupScreenTest::tablesDoNotDependOnTheImage()
{
    // Only the bodies are collected, so a serial that differs between calls does not break the
    // comparison.
    auto bodies = [] {
        QList<QByteArray> result;
        for (const ScreenInit::Frame& frame : ScreenInit::tableFrames())
            result.append(bodyOf(frame.frame));
        return result;
    };
    const QList<QByteArray> blank = bodies();
    // Fills the whole image, gives a channel a name and changes the language; none of this may
    // change any table frame.
    std::memset(comCon::UserData, 0x5A, comCon::IMAGE_SIZE);
    comCon::setChannelName(0, QStringLiteral("Kick"));
    comCon::SysData.language = 2;
    QCOMPARE(bodies(), blank);
}

void StartupScreenTest::userNamesOfDisplayChannelsAreSentWithTheirGlyphText()
{
    QString glyphs;
    // With no user names no frame goes out, yet the glyph text still holds the 16 default
    // characters.
    QVERIFY(ScreenInit::userNameFrames(&glyphs).isEmpty());
    QCOMPARE(glyphs, QStringLiteral("数字通道立体声辅助输出效果矩阵主"));

    comCon::setChannelName(MsgDataToChData(CHANNEL_INPUT, 2), QStringLiteral("鼓"));
    comCon::setChannelName(MsgDataToChData(CHANNEL_AUX, 0), QStringLiteral("Mon"));
    const QList<ScreenInit::Frame> frames = ScreenInit::userNameFrames(&glyphs);
    QCOMPARE(frames.size(), 2);
    QVERIFY(glyphs.startsWith(ScreenInit::defaultNameCharacters()));
    // The 16 default characters, plus one for 鼓 and three for Mon.
    QCOMPARE(glyphs.size(), 16 + 1 + 3);
    QVERIFY(glyphs.contains(QStringLiteral("鼓")) && glyphs.contains(QStringLiteral("Mon")));

    bool sawDrum = false;
    for (const ScreenInit::Frame& frame : frames) {
        const int serial = serialOf(frame.frame);
        QCOMPARE(subCode(frame.frame), quint8(0xF7));
        QCOMPARE(frame.key, comCon::smallScreenKey(serial));
        // Matches the frame against one rebuilt with its own serial for the third input and its
        // name.
        if (frame.frame == comCon::smallScreenNameCH_V2(serial, CHANNEL_INPUT, 2, QStringLiteral("鼓"), false))
            sawDrum = true;
    }
    QVERIFY(sawDrum);
}

void StartupScreenTest::digitalInputNameGoesOnlyWhenACustomSlotHoldsIt()
{
    const int digital = MsgDataToChData(CHANNEL_DIGIT, 0);
    comCon::setChannelName(digital, QStringLiteral("SPDIF"));
    QString glyphs;
    // A named digital input alone sends nothing and adds no glyphs.
    QVERIFY(ScreenInit::userNameFrames(&glyphs).isEmpty());
    QCOMPARE(glyphs, ScreenInit::defaultNameCharacters());

    // Once custom slot 3 holds the digital input, its name goes out and its letters join the glyph
    // text.
    comCon::CustomLayerCH[3] = unionCH(CHANNEL_DIGIT, 0);
    const QList<ScreenInit::Frame> frames = ScreenInit::userNameFrames(&glyphs);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(glyphs, ScreenInit::defaultNameCharacters() + QStringLiteral("SPDIF"));
}

QTEST_GUILESS_MAIN(StartupScreenTest)
#include "test_startup_screen.moc"
