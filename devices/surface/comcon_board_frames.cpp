/*
 * Builds the byte frames sent to the surface boards from the shared channel records and
 * CurrentMode: gain and phantom frames, effect-unit frames and mode queries. Both builders start
 * with a header of a three-byte prefix and a type byte, and when key is true they return that
 * header alone. Otherwise boardFrame appends a length byte, the body and a checksum of the body.
 * BlockKinds ties each effect block's parameter order to the kind numbers used by FxToData and
 * FxParamKind.
 */
#include "devices/surface/comcon_board_frames.h"

#include "core/comcon.h"
#include "core/comcon_surface.h"
#include "core/control_fields.h"
#include "core/image_field.h"

namespace comCon {

namespace {

constexpr int InputCount = layoutOf(CHANNEL_INPUT).count;
constexpr int FxUnits = 4;
constexpr int FirstFxUnitRecord = firstChannelIndex(CHANNEL_FX);
constexpr int FxParameterBytes = int(sizeof(StrEFF)) - 1;   // record bytes 369-409

// Header of a board frame: prefix and type.
QByteArray boardHeader(const char* prefixHex, int type)
{
    QByteArray header = QByteArray::fromHex(prefixHex);
    header.append(char(type));
    return header;
}

// Kinds of the parameters of each effect block, in parameter order; -1 where
// the processor has no kind. The distortion block's kinds are not in order.
constexpr int NoKind = -1;
constexpr int MaxBlockParameters = 12;
constexpr int BlockKinds[5][MaxBlockParameters] = {
    {0, 1, 2, 3, 4, NoKind, NoKind, NoKind, NoKind, NoKind, NoKind, NoKind},    // WAH
    {5, 7, 8, 9, 10, 11, 6, NoKind, NoKind, NoKind, NoKind, NoKind},            // DIS
    {14, 15, 16, 17, 18, 19, NoKind, NoKind, NoKind, NoKind, NoKind, NoKind},   // PIT
    {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},                           // REV
    {32, 33, 34, 35, 36, 37, 38, 39, 40, NoKind, NoKind, NoKind},               // MOD
};

// The value of a parameter kind for unit u; false for a kind not in the table.
bool fxKindValue(int unit, int kind, unsigned char& value)
{
    if (kind == FX_KIND_REVERB_MODE || kind == FX_KIND_MODULATION_MODE) {
        value = CurrentMode[fxModeIndex(unit, kind == FX_KIND_REVERB_MODE ? FX_REV : FX_MOD)];
        return true;
    }
    for (int block = 0; block < 5; ++block) {
        for (int parameter = 0; parameter < MaxBlockParameters; ++parameter) {
            // The first match wins, and NoKind is excluded, so a kind of -1 never matches a
            // padding slot. The value is the record byte at the block's offset plus the parameter
            // index.
            if (BlockKinds[block][parameter] == kind && kind != NoKind) {
                value = loadField(recordBytes(FirstFxUnitRecord + unit) + effectBlock(block).offset + parameter);
                return true;
            }
        }
    }
    return false;
}

// Reverb mode, modulation mode and the 41 parameter bytes of unit u.
QByteArray fxUnitData(int unit)
{
    QByteArray data;
    data.append(char(CurrentMode[fxModeIndex(unit, FX_REV)]));
    data.append(char(CurrentMode[fxModeIndex(unit, FX_MOD)]));
    // Copies FxParameterBytes bytes starting at the WAH block's offset, so each unit's data is 2 +
    // FxParameterBytes bytes.
    const unsigned char* parameters = recordBytes(FirstFxUnitRecord + unit) + effectBlock(FX_WAH).offset;
    data.append(reinterpret_cast<const char*>(parameters), FxParameterBytes);
    return data;
}

} // namespace

// Any type other than 1, 2 or 4 gives an empty array. The body is an inner block of its own
// prefix, a fixed count byte, the sent type with its data, and a checksum over the type and data.
// boardFrame then wraps it with the outer length and checksum.
QByteArray ChartoByteArray_Gain(int type, int channel, bool key)
{
    if (type != 1 && type != 2 && type != 4)
        return QByteArray();
    // Type 4 goes out as type 2 in both the header and the inner block; only its count and data
    // differ.
    const int sentType = type == 4 ? 2 : type;
    const QByteArray header = boardHeader("d13233", sentType);
    if (key)
        return header;

    int count = 0;   // the inner block's count byte, fixed per type
    QByteArray data;
    switch (type) {
    case 1: {
        count = 4;
        int source = -1;
        // A channel of -1 means the current channel. An out-of-range channel leaves data empty,
        // and a frame carrying only the type byte is still built.
        if (channel == -1)
            source = checkedChannelIndex(getCurrentCH());
        else if (channel >= 0 && channel < CHANNELS_IN_USE)
            source = inputSourceIndex(channel);
        if (source >= 0) {
            data.append(char(source));
            data.append(char(record(source).gain));
        }
        break;
    }
    case 2:
        count = 34;
        // The gains of all inputs come first, then their phantom flags, each in inputSourceIndex
        // order.
        for (int input = 0; input < InputCount; ++input)
            data.append(char(record(inputSourceIndex(input)).gain));
        for (int input = 0; input < InputCount; ++input)
            data.append(char(record(inputSourceIndex(input)).phantom));
        break;
    case 4:
        count = 50;
        // InputCount zero bytes stand in place of gains, then the phantom flags are read by input
        // index directly.
        data.fill(0, InputCount);
        for (int input = 0; input < InputCount; ++input)
            data.append(char(record(input).phantom));
        break;
    }

    QByteArray typedData;
    typedData.append(char(sentType));
    typedData.append(data);
    QByteArray inner = QByteArray::fromHex("b3a5");
    inner.append(char(count));
    inner.append(typedData);
    inner.append(char(checkSum(typedData)));
    return boardFrame(header, inner);
}

QByteArray FxToData(int type, int kind, int channel, bool key)
{
    if (type < 1 || type > 4)
        return QByteArray();
    const QByteArray header = boardHeader("d23233", type);
    if (key)
        return header;

    // Units are counted from the first FX record, so channel FirstFxUnitRecord + 2 is unit 2.
    // Types 1 and 3 reject a unit outside 0..3, while type 4 uses channel as given.
    const int unit = channel - FirstFxUnitRecord;
    const bool unitValid = unit >= 0 && unit < FxUnits;
    QByteArray body;
    switch (type) {
    case 1: {
        unsigned char value = 0;
        if (!unitValid || !fxKindValue(unit, kind, value))
            return QByteArray();
        body.append(char(unit));
        body.append(char(kind));
        body.append(char(value));
        break;
    }
    case 2:
        for (int u = 0; u < FxUnits; ++u)
            body.append(fxUnitData(u));
        break;
    case 3:
        if (!unitValid)
            return QByteArray();
        body.append(char(unit));
        body.append(fxUnitData(unit));
        break;
    case 4:
        body.append(char(channel));
        body.append(char(kind));
        // A channel other than 0 or 1 gives a body of only channel and kind.
        if (channel == 0)
            body.append(char(FootSW_Mode));
        else if (channel == 1)
            body.append(char(FootSW_Mode2));
        break;
    }
    return boardFrame(header, body);
}

int FxParamKind(int block, int parameter)
{
    if (block < 0 || block >= 5 || parameter < 0 || parameter >= MaxBlockParameters)
        return NoKind;
    return BlockKinds[block][parameter];
}

int fxBlockFirstByte(int block)
{
    return effectBlock(block).offset;
}

SendPack SendGetDspMode(int n) { return boardModeQuery(0xD3, n); }

QByteArray boardFrame(const QByteArray& header, const QByteArray& body)
{
    QByteArray frame = header;
    // The length counts the body plus the checksum byte: a 3-byte body gives 4.
    frame.append(char(body.size() + 1));
    frame.append(body);
    frame.append(char(checkSum(body)));
    return frame;
}

SendPack boardModeQuery(unsigned char board, int n)
{
    SendPack pack;
    // The query bytes also serve as its checkout, and wait is set.
    pack.data = bytes({0xA1, board, 0xB5, n});
    pack.checkout = pack.data;
    pack.wait = true;
    return pack;
}

} // namespace comCon
