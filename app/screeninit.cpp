/*
 * Builds the acknowledged frames that load the display controller's own tables and the user
 * channel names. Every frame comes from append, which draws one write serial and builds both the
 * frame and its key with it. tableFrames walks the static tables below in a fixed order, and
 * userNameFrames walks comCon::channelNames, also collecting the text whose glyphs must follow.
 * Nothing is sent here; the caller gets the list.
 */
#include "app/screeninit.h"

#include "core/comcon_frames.h"
#include "core/comcon_tables.h"
#include "devices/surface/comcon_screen.h"

#include <functional>

namespace ScreenInit {
namespace {

// A run of display positions on one layer showing consecutive channels of
// one type; type CHANNEL_NONE leaves the positions empty.
struct PositionRun {
    int layer;
    int firstPosition;
    int lastPosition;
    int type;
    int firstNumber;
};

// Empty runs use this number for every position instead of counting up from it.
constexpr int EmptyNumber = 255;

// Layer by layer in the order the controller expects them; layer 12, the
// custom layer, is emptied last.
constexpr PositionRun kPositions[] = {
    {0, 0, 7, CHANNEL_INPUT, 0},           {0, 8, 8, CHANNEL_STEREO, 0},
    {1, 0, 7, CHANNEL_INPUT, 8},           {1, 8, 8, CHANNEL_STEREO, 1},
    {2, 9, 10, CHANNEL_FX, 0},             {2, 11, 15, CHANNEL_AUX, 0},
    {3, 9, 15, CHANNEL_AUX, 5},
    {4, 16, 16, CHANNEL_MAIN, 0},
    {11, 9, 16, CHANNEL_DCA, 0},
    {13, 9, 16, CHANNEL_MATRIX, 0},
    {5, 0, 7, CHANNEL_SLAVE_A_INPUT, 0},   {5, 8, 8, CHANNEL_NONE, EmptyNumber},
    {6, 0, 7, CHANNEL_SLAVE_A_INPUT, 8},   {6, 8, 8, CHANNEL_NONE, EmptyNumber},
    {7, 9, 16, CHANNEL_SLAVE_A_AUX, 0},
    {8, 0, 7, CHANNEL_SLAVE_B_INPUT, 0},   {8, 8, 8, CHANNEL_NONE, EmptyNumber},
    {9, 0, 7, CHANNEL_SLAVE_B_INPUT, 8},   {9, 8, 8, CHANNEL_NONE, EmptyNumber},
    {10, 9, 16, CHANNEL_SLAVE_B_AUX, 0},
};
constexpr PositionRun kCustomLayerEmptied = {12, 0, 15, CHANNEL_NONE, EmptyNumber};

// Colour code of layers 0..13.
constexpr int kLayerColours[] = {0, 1, 3, 6, 6, 6, 6, 6, 7, 7, 7, 2, 4, 4};

// The channels whose default names the controller keeps, in order.
struct TypeCount {
    int type;
    int count;
};
constexpr TypeCount kNamedChannels[] = {
    {CHANNEL_INPUT, 16},         {CHANNEL_STEREO, 2},        {CHANNEL_FX, 2},
    {CHANNEL_AUX, 12},           {CHANNEL_MAIN, 1},          {CHANNEL_DCA, 8},
    {CHANNEL_MATRIX, 8},         {CHANNEL_SLAVE_A_INPUT, 16}, {CHANNEL_SLAVE_A_AUX, 8},
    {CHANNEL_SLAVE_B_INPUT, 16}, {CHANNEL_SLAVE_B_AUX, 8},
};

using Builder = std::function<QByteArray(int serial, bool key)>;

void append(QList<Frame>& frames, const Builder& build)
{
    // One serial for both calls, so the key matches the answer to exactly this frame.
    const int serial = comCon::getWriteSerial();
    frames.append(Frame{build(serial, false), build(serial, true)});
}

void appendPositions(QList<Frame>& frames, const PositionRun& run)
{
    for (int position = run.firstPosition; position <= run.lastPosition; ++position) {
        // Example: run {1, 0, 7, CHANNEL_INPUT, 8} at position 3 gives 8 + 3 - 0 = 11.
        const int number = run.type == CHANNEL_NONE ? run.firstNumber : run.firstNumber + position - run.firstPosition;
        // Capturing by reference works only because append calls the builder at once, while
        // position and number still exist.
        append(frames, [&](int serial, bool key) {
            return comCon::smallScreenCustomCH(serial, position, run.layer, run.type, number, key);
        });
    }
}

} // namespace

QList<Frame> tableFrames()
{
    QList<Frame> frames;
    // The count adds up to FrameCount: 1 clear, 101 positions from kPositions, 14 colours, 97
    // channels times 2 names, and 16 custom-layer positions give 326.
    frames.reserve(FrameCount);
    append(frames, [](int serial, bool key) { return comCon::smallScreenClear(serial, 255, 255, key); });
    for (const PositionRun& run : kPositions)
        appendPositions(frames, run);
    // std::size gives the 14 layers, 0..13, that kLayerColours covers.
    for (int layer = 0; layer < int(std::size(kLayerColours)); ++layer) {
        append(frames, [layer](int serial, bool key) {
            return comCon::smallScreenCustomColor(serial, layer, kLayerColours[layer], key);
        });
    }
    for (const TypeCount& channels : kNamedChannels) {
        for (int number = 0; number < channels.count; ++number) {
            const int type = channels.type;
            append(frames, [=](int serial, bool key) {
                return comCon::smallScreenNameDefault_E(serial, type, number, key);
            });
            append(frames, [=](int serial, bool key) {
                return comCon::smallScreenNameDefault_C(serial, type, number, key);
            });
        }
    }
    // Positions 0..15 of layer 12 are emptied, and this must stay the last step.
    appendPositions(frames, kCustomLayerEmptied);
    return frames;
}

QString defaultNameCharacters()
{
    return QStringLiteral("数字通道立体声辅助输出效果矩阵主");
}

QList<Frame> userNameFrames(QString* glyphText)
{
    *glyphText = defaultNameCharacters();
    QList<Frame> frames;
    const QHash<int, QString> names = comCon::channelNames();
    // Frames follow the hash's iteration order, which is not ordered by channel.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const unionCH ch = ChDataToMsgData(it.key());
        // Channels the displays do not show add neither a frame nor glyph text.
        if (!comCon::smallScreenisChannel(ch.type))
            continue;
        const QString& name = it.value();
        *glyphText += name;
        const int serial = comCon::getWriteSerial();
        // The controller answers a name frame with the serial alone.
        frames.append(Frame{comCon::smallScreenNameCH_V2(serial, ch.type, ch.num, name, false),
                            comCon::smallScreenNameCH_V2(serial, 0, 0, QString(), true)});
    }
    return frames;
}

} // namespace ScreenInit
