// The records that close the main scene file: the effect returns' library
// entry, block modes and parameters ("V1-FX_PARAM"), and the signal sources
// ("V1-SOURCE"): which local input feeds each input, the digital input's
// source, and which AUX outputs carry a matrix instead of their bus.

#include "storage/scene_record_family.h"
#include "storage/storage_log.h"

#include "core/channel_layout.h"
#include "core/comcon_state.h"
#include "core/image_field.h"

#include <QDebug>

#include <cstddef>
#include <cstring>

namespace comCon {
namespace SceneRecordFamily {
namespace {

const QLatin1String EFFECT_RECORD("V1-FX_PARAM");
const QLatin1String SOURCE_RECORD("V1-SOURCE");

constexpr int EFFECT_RETURNS = layoutOf(CHANNEL_FX).count;
// Library entry (record byte 368), five block modes, then the 41 parameter
// bytes 369..409 of the five effect blocks.
constexpr int EFFECT_PARAMETERS = 41;
// Each byte travels as two hex digits. With the five block modes the comment names, this is 2 × (1
// + 5 + 41) = 94 characters per effect return, the same width the older layout uses.
constexpr int EFFECT_ITEM_LENGTH = 2 * (1 + EFFECT_BLOCK_COUNT + EFFECT_PARAMETERS);

constexpr int LOCAL_INPUTS = layoutOf(CHANNEL_INPUT).count;
constexpr int AUX_OUTPUTS = layoutOf(CHANNEL_AUX).count;
constexpr int MATRICES = layoutOf(CHANNEL_MATRIX).count;
constexpr int FIRST_MATRIX = firstChannelIndex(CHANNEL_MATRIX);

// Byte 0 of this block is the library entry, and the 41 parameters follow from byte 1. The block
// modes are not stored here.
unsigned char* effectBlock(int channel) { return recordBytes(channel) + offsetof(StrCH, eff); }

void parseEffects(const QStringList& parts)
{
    // Only the "FX" source keyword is taken. Any other keyword under this record leaves the
    // effects untouched.
    if (parts[1] != QLatin1String("FX"))
        return;
    int count = 0;
    // When itemCount refuses the parts, nothing is stored and the record is skipped.
    if (!itemCount(parts, EFFECT_RETURNS, count))
        return;
    const QString& payload = parts[4];
    for (int j = 0; j < count; ++j) {
        // Item j starts at j × 94, computed in 64 bits. For example, the second return's first
        // parameter is at 94 + 2 + 2 × 5 = 106.
        const qint64 item = qint64(j) * EFFECT_ITEM_LENGTH;
        unsigned char* block = effectBlock(FIRST_EFFECT_RETURN + j);
        block[0] = hexAt(payload, item, 2);
        // The block modes go to CurrentMode at fxModeIndex(unit, block), not to the channel
        // record.
        for (int i = 0; i < EFFECT_BLOCK_COUNT; ++i)
            CurrentMode[fxModeIndex(j, i)] = hexAt(payload, item + 2 + 2 * i, 2);
        for (int i = 0; i < EFFECT_PARAMETERS; ++i)
            block[1 + i] = hexAt(payload, item + 2 + 2 * EFFECT_BLOCK_COUNT + 2 * i, 2);
    }
}

void parseInputSources(const QStringList& parts)
{
    int count = 0;
    if (!itemCount(parts, LOCAL_INPUTS, count))
        return;
    const QString& payload = parts[4];
    for (int j = 0; j < count; ++j) {
        const int type = hexAt(payload, 4 * j, 2);
        int source = hexAt(payload, 4 * j + 2, 2);
        // An item that names another channel type, or a number past the local inputs, falls back
        // to the input itself. For example, item j = 2 then stores source 2.
        if (type != CHANNEL_INPUT || source >= LOCAL_INPUTS) {
            qCDebug(lcStorage) << "comCon::Anal_total_V2 input" << j + 1 << "source" << type << source
                     << "is no local input: the input feeds itself";
            source = j;
        }
        record(j).inputSource = unionCH(CHANNEL_INPUT, source);
        // Every item read also moves its input into the group of its source, after inputSource is
        // stored.
        joinInputSourceGroup(j, source);
    }
}

void parseDigitalSource(const QStringList& parts)
{
    int count = 0;
    // The digital source is one byte, taken from the payload's first two hex digits.
    if (itemCount(parts, 1, count))
        tail().digitalSource = hexAt(parts[4], 0, 2);
}

void parseOutputSources(const QStringList& parts)
{
    int count = 0;
    if (!itemCount(parts, AUX_OUTPUTS, count))
        return;
    // All claims are cleared first, but only once itemCount passes. Outputs past count, or items
    // that name no valid matrix, then carry their own AUX bus.
    for (int m = 0; m < MATRICES; ++m)
        std::memset(record(FIRST_MATRIX + m).matrixSource, 0, AUX_OUTPUTS);
    const QString& payload = parts[4];
    for (int i = 0; i < count; ++i) {
        const int type = hexAt(payload, 4 * i, 2);
        const int matrix = hexAt(payload, 4 * i + 2, 2);
        if (type == CHANNEL_MATRIX && matrix < MATRICES)
            record(FIRST_MATRIX + matrix).matrixSource[i] = 127;
    }
}

QString effectsText()
{
    QString payload;
    for (int j = 0; j < EFFECT_RETURNS; ++j) {
        // The effects page and the peers edit these while the control core saves.
        const unsigned char* block = effectBlock(FIRST_EFFECT_RETURN + j);
        // Each byte is read with one loadField.
        appendHexByte(payload, loadField(&block[0]));
        for (int i = 0; i < EFFECT_BLOCK_COUNT; ++i)
            appendHexByte(payload, loadField(&CurrentMode[fxModeIndex(j, i)]));
        for (int i = 0; i < EFFECT_PARAMETERS; ++i)
            appendHexByte(payload, loadField(&block[1 + i]));
    }
    QStringList fields{QStringLiteral("FX"), QString::number(EFFECT_RETURNS), QString::number(EFFECT_ITEM_LENGTH)};
    return montage(EFFECT_RECORD, fields, payload);
}

QString inputSourcesText()
{
    QString payload;
    for (int j = 0; j < LOCAL_INPUTS; ++j) {
        // Type then number, four hex characters per input, which is the 4 × j stride that
        // parseInputSources reads back.
        appendHexByte(payload, record(j).inputSource.type);
        appendHexByte(payload, record(j).inputSource.num);
    }
    QStringList fields{QStringLiteral("INPUT"), QString::number(LOCAL_INPUTS), QStringLiteral("4")};
    return montage(SOURCE_RECORD, fields, payload);
}

QString digitalSourceText()
{
    QString payload;
    appendHexByte(payload, tail().digitalSource);
    QStringList fields{QStringLiteral("DIG"), QStringLiteral("1"), QStringLiteral("2")};
    return montage(SOURCE_RECORD, fields, payload);
}

// Each output names the lowest matrix that claims it, else its own AUX bus.
QString outputSourcesText()
{
    // When two matrices claim one output, only the lower is written. Reading that text back clears
    // the higher one's claim.
    QString payload;
    for (int k = 0; k < AUX_OUTPUTS; ++k) {
        unionCH source(CHANNEL_AUX, k);
        for (int m = 0; m < MATRICES; ++m) {
            if (record(FIRST_MATRIX + m).matrixSource[k]) {
                source = unionCH(CHANNEL_MATRIX, m);
                break;
            }
        }
        appendHexByte(payload, source.type);
        appendHexByte(payload, source.num);
    }
    QStringList fields{QStringLiteral("AUX"), QString::number(AUX_OUTPUTS), QStringLiteral("4")};
    return montage(SOURCE_RECORD, fields, payload);
}

} // namespace

// Returns false only for a name that is neither record, so another family can try it. An unknown
// keyword under "V1-SOURCE" is consumed and ignored.
bool parseEffectsAndSources(const QStringList& parts)
{
    const QString& name = parts[0];
    if (name == EFFECT_RECORD) {
        parseEffects(parts);
        return true;
    }
    if (name != SOURCE_RECORD)
        return false;
    const QString& kind = parts[1];
    if (kind == QLatin1String("INPUT"))
        parseInputSources(parts);
    else if (kind == QLatin1String("DIG"))
        parseDigitalSource(parts);
    else if (kind == QLatin1String("AUX"))
        parseOutputSources(parts);
    return true;
}

QString writeEffectsAndSources(const QString& name, const QString& source, const QString& destination)
{
    // Neither record carries a destination keyword, so any destination yields an empty string.
    if (!destination.isEmpty())
        return QString();
    if (name == EFFECT_RECORD)
        return source == QLatin1String("FX") ? effectsText() : QString();
    if (name != SOURCE_RECORD)
        return QString();
    if (source == QLatin1String("INPUT"))
        return inputSourcesText();
    if (source == QLatin1String("DIG"))
        return digitalSourceText();
    if (source == QLatin1String("AUX"))
        return outputSourcesText();
    return QString();
}

} // namespace SceneRecordFamily

// The source's index names the group, and the input is passed through ChDataToMsgData.
void joinInputSourceGroup(int input, int source)
{
    moveToInputSourceGroup(source, ChDataToMsgData(input));
}

} // namespace comCon
