// Records whose item per channel is a run of consecutive bytes of its channel
// record: switches, gain, levels, phase, delays, gate, compressor and the
// main bus balance. A delay item is one 16-bit value, four hex digits high
// byte first, stored low byte first in the record.

#include "storage/scene_record_family.h"

#include "core/comcon_state.h"
#include "core/image_field.h"

namespace comCon {
namespace SceneRecordFamily {
namespace {

struct ByteRecord {
    const char* name;
    int offset;         // first record byte
    int bytes;          // bytes per item
    bool word;          // the item is one 16-bit value
    RunSet runs;        // keywords the parser takes
};

constexpr RunSet EVERY_RUN = runSet({Input, Digit, Stereo, Fx, Aux, Main, InputA, AuxA, InputB, AuxB, Matrix, Dca});
constexpr RunSet INPUTS = runSet({Input, InputA, InputB});

const ByteRecord BYTE_RECORDS[] = {
    {"V1-MF", 5, 1, false, INPUTS},
    {"V1-48V", 6, 1, false, INPUTS},
    {"V1-GAIN", 3, 1, false, runSet({Input, Stereo, InputA, InputB})},
    {"V1-MUTE", 1, 1, false, EVERY_RUN},
    {"V1-PFL", 2, 1, false, EVERY_RUN & ~runSet({Dca})},
    {"V1-FADER_VOL", 0, 1, false, EVERY_RUN},
    {"V1-PHASE", 7, 1, false, runSet({Input, Stereo, Digit, Aux, Main, InputA, AuxA, InputB, AuxB})},
    {"V1-DELAY-L", 10, 2, true, runSet({Input, Aux, Main, InputA, AuxA, InputB, AuxB})},
    {"V1-DELAY-R", 12, 2, true, runSet({Aux, Main})},
    {"V1-GATE", 14, 5, false, runSet({Input, Stereo, InputA, InputB})},
    // With its side-chain source (bytes 26-27).
    {"V2-COMP", 19, 9, false, runSet({Input, Digit, Stereo, Fx, Aux, Main, InputA, AuxA, InputB, AuxB})},
    // The older compressor record: the side-chain source keeps its value.
    {"V1-COMP", 19, 7, false, runSet({Input, Digit, Stereo, Aux, Main, InputA, AuxA, InputB, AuxB})},
    {"V1-BALANCE", 9, 1, false, runSet({Main})},
};

const ByteRecord* byteRecord(const QString& name)
{
    for (const ByteRecord& record : BYTE_RECORDS) {
        if (name == QLatin1String(record.name))
            return &record;
    }
    return nullptr;
}

} // namespace

bool parseChannelBytes(const QStringList& parts)
{
    const ByteRecord* spec = byteRecord(parts[0]);
    if (!spec)
        return false;
    const int run = runIndex(parts[1]);
    if (!contains(spec->runs, run))
        return true;
    int count = 0;
    if (!itemCount(parts, runAt(run).length, count))
        return true;
    const QString& payload = parts[4];
    const int itemLength = 2 * spec->bytes;
    for (int j = 0; j < count; ++j) {
        unsigned char* bytes = recordBytes(runAt(run).first + j) + spec->offset;
        const qint64 item = qint64(j) * itemLength;
        if (spec->word) {
            const int value = hexAt(payload, item, 4);
            // A recall writes while the control core draws the small screens.
            storeField(bytes, value & 0xFF);
            storeField(bytes + 1, value >> 8);
        } else {
            for (int b = 0; b < spec->bytes; ++b)
                storeField(bytes + b, hexAt(payload, item + 2 * b, 2));
        }
    }
    return true;
}

QString writeChannelBytes(const QString& name, const QString& source, const QString& destination)
{
    const ByteRecord* spec = byteRecord(name);
    const int run = runIndex(source);
    if (!spec || !destination.isEmpty() || !contains(spec->runs, run))
        return QString();
    const ChannelRun& channels = runAt(run);
    QString payload;
    for (int c = channels.first; c < channels.first + channels.length; ++c) {
        const unsigned char* bytes = recordBytes(c) + spec->offset;
        if (spec->word) {
            appendHexWord(payload, bytes[0] | bytes[1] << 8);
        } else {
            for (int b = 0; b < spec->bytes; ++b)
                appendHexByte(payload, bytes[b]);
        }
    }
    QStringList fields{source, QString::number(channels.length), QString::number(2 * spec->bytes)};
    return montage(name, fields, payload);
}

} // namespace SceneRecordFamily
} // namespace comCon
