// The EQ record "V1-PEQ": per channel the EQ switch, both cut filters and as
// many bands as the channel has (5, 15 or 31). Frequencies travel as 16 bits.
// Loading refreshes the remembered cut-filter types of the channel.

#include "storage/scene_record_family.h"

#include "core/comcon_state.h"

namespace comCon {
namespace SceneRecordFamily {
namespace {

const QLatin1String EQ_RECORD("V1-PEQ");

struct EqRun {
    Run run;
    int bands;
    // The 5-band channels of the main console load their middle bands as
    // peaking, whatever the item holds.
    bool middleBandsPeaking;
};

const EqRun EQ_RUNS[] = {
    {Input, 5, true},   {Digit, 5, true},   {Stereo, 5, true}, {Fx, 5, true},
    {Aux, 15, false},   {Main, 31, false},
    {InputA, 5, false}, {AuxA, 15, false},  {InputB, 5, false}, {AuxB, 15, false},
};

const EqRun* eqRun(int run)
{
    for (const EqRun& eq : EQ_RUNS) {
        if (eq.run == run)
            return &eq;
    }
    return nullptr;
}

// Switch, high-pass frequency and type, low-pass frequency and type, then
// gain, Q, frequency and shape of every band.
constexpr int itemLength(int bands) { return 14 + 10 * bands; }

unsigned char rememberedEqType(unsigned char type) { return type ? type : 1; }

} // namespace

bool parseEq(const QStringList& parts)
{
    if (parts[0] != EQ_RECORD)
        return false;
    const EqRun* spec = eqRun(runIndex(parts[1]));
    if (!spec)
        return true;
    const ChannelRun& channels = runAt(spec->run);
    int count = 0;
    if (!itemCount(parts, channels.length, count))
        return true;
    const QString& payload = parts[4];
    const int n = spec->bands;
    for (int j = 0; j < count; ++j) {
        const int channel = channels.first + j;
        StrPEQ& eq = record(channel).eq;
        const qint64 item = qint64(j) * itemLength(n);
        eq.sw = hexAt(payload, item, 2);
        eq.hpfFreq = hexAt(payload, item + 2, 4);
        eq.hpfType = hexAt(payload, item + 6, 2);
        eq.lpfFreq = hexAt(payload, item + 8, 4);
        eq.lpfType = hexAt(payload, item + 12, 2);
        OldHLType[channel].high = rememberedEqType(eq.hpfType);
        OldHLType[channel].low = rememberedEqType(eq.lpfType);
        const qint64 bands = item + 14;
        for (int k = 0; k < n; ++k) {
            eq.gain[k] = hexAt(payload, bands + 2 * k, 2);
            eq.q[k] = hexAt(payload, bands + 2 * n + 2 * k, 2);
            eq.freq[k] = hexAt(payload, bands + 4 * n + 4 * k, 4);
            eq.shape[k] = hexAt(payload, bands + 8 * n + 2 * k, 2);
        }
        if (spec->middleBandsPeaking)
            eq.shape[1] = eq.shape[2] = eq.shape[3] = 0;
    }
    return true;
}

QString writeEq(const QString& name, const QString& source, const QString& destination)
{
    const EqRun* spec = eqRun(runIndex(source));
    if (name != EQ_RECORD || !destination.isEmpty() || !spec)
        return QString();
    const ChannelRun& channels = runAt(spec->run);
    const int n = spec->bands;
    QString payload;
    for (int c = channels.first; c < channels.first + channels.length; ++c) {
        const StrPEQ& eq = record(c).eq;
        appendHexByte(payload, eq.sw);
        appendHexWord(payload, eq.hpfFreq);
        appendHexByte(payload, eq.hpfType);
        appendHexWord(payload, eq.lpfFreq);
        appendHexByte(payload, eq.lpfType);
        for (int k = 0; k < n; ++k)
            appendHexByte(payload, eq.gain[k]);
        for (int k = 0; k < n; ++k)
            appendHexByte(payload, eq.q[k]);
        for (int k = 0; k < n; ++k)
            appendHexWord(payload, eq.freq[k]);
        for (int k = 0; k < n; ++k)
            appendHexByte(payload, eq.shape[k]);
    }
    QStringList fields{source, QString::number(channels.length), QString::number(itemLength(n))};
    return montage(name, fields, payload);
}

} // namespace SceneRecordFamily
} // namespace comCon
