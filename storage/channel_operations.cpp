/*
 * Works on the parameter image one record at a time. CopyLinkData and Copy_To_CH overwrite a
 * destination record with the source through copyRecordKeeping, which then puts back chosen byte
 * spans of the destination. CH_Clear hands each channel kind to clearInputSide, clearAux or
 * clearMain, while EQ_Reset rewrites only band gains, Qs and frequencies through setBands. Channel
 * numbers become record indices through checkedChannelIndex, and a negative index stops the
 * operation. AUX sends sit in the sending channels' records, so copying or clearing a bus walks
 * every sender through forEachSendingChannel.
 */
#include "storage/channel_operations.h"

#include "core/channel_layout.h"
#include "core/comcon_dsp.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "storage/scene_records.h"
#include "storage/storage_log.h"

#include <QDebug>

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace comCon {
namespace {

// A run of record bytes.
struct Span {
    // Offset from the start of a record and a byte count; copyRecordKeeping copies it unchecked,
    // so first + length must stay within RECORD_SIZE.
    int first;
    int length;
};

// The bands of an EQ template; every band gain is 0 dB.
struct EqBands {
    // Number of bands written; frequencies and the StrPEQ band arrays must each hold at least this
    // many.
    int count;
    // One Q value given to every band.
    unsigned char q;
    const qint32* frequencies;
};

constexpr unsigned char BAND_GAIN_0DB = 120;

// Factory EQ of a channel reset, by kind.
constexpr qint32 INPUT_RESET_FREQUENCIES[] = {50, 155, 512, 2000, 7508};
constexpr qint32 BUS_RESET_FREQUENCIES[] = {40, 63, 100, 160, 250, 400, 620, 1000, 1600, 2500, 4000, 6300, 10000,
                                            14000, 16000};
constexpr qint32 MAIN_RESET_FREQUENCIES[] = {20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 316, 400, 500, 629,
                                             800, 1001, 1250, 1600, 2000, 2500, 3152, 4000, 5000, 6300, 8000, 10000,
                                             12500, 16000, 20000};
// CH_Clear uses these reset tables and EQ_Reset the ones below; they differ in frequencies, for
// instance 155 Hz against 330 Hz for the second input band.
constexpr EqBands INPUT_RESET_EQ{5, 6, INPUT_RESET_FREQUENCIES};
constexpr EqBands BUS_RESET_EQ{15, 10, BUS_RESET_FREQUENCIES};
constexpr EqBands MAIN_RESET_EQ{31, 10, MAIN_RESET_FREQUENCIES};

// The bands an EQ reset restores, by kind.
constexpr qint32 INPUT_EQ_FREQUENCIES[] = {100, 330, 1000, 3300, 10000};
constexpr qint32 BUS_EQ_FREQUENCIES[] = {20, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000,
                                         16000};
constexpr qint32 MAIN_EQ_FREQUENCIES[] = {20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                                          800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000,
                                          12500, 16000, 20000};
constexpr EqBands INPUT_EQ{5, 6, INPUT_EQ_FREQUENCIES};
constexpr EqBands BUS_EQ{15, 10, BUS_EQ_FREQUENCIES};
constexpr EqBands MAIN_EQ{31, 10, MAIN_EQ_FREQUENCIES};

constexpr StrGATE GATE_RESET{0, 10, 10, 10, 127};
// Both users of this value replace the side-chain source right after assigning it.
constexpr StrCOMP COMP_RESET{50, 0, 10, 10, 127, 190, 0, {}};

// The effect blocks of a reset effect return, record bytes 369..409.
constexpr unsigned char EFFECT_RESET[] = {
    0, 46, 90, 0, 0,                                // wah
    0, 64, 127, 0, 127, 64, 0, 0, 102,              // distortion
    0, 64, 2, 127, 0, 64,                           // pitch
    127, 64, 0, 60, 65, 64, 100, 64, 64, 0, 64, 0,  // reverb
    0, 70, 41, 18, 45, 44, 65, 64, 0,               // modulation
};
// The blocks fill StrEFF except its first byte, which clearInputSide leaves alone by writing from
// eff's offset + 1.
static_assert(sizeof EFFECT_RESET == sizeof(StrEFF) - 1, "every effect block byte");

// The channel types that send into the AUX buses, in ChannelIndex order.
constexpr ChannelType SENDING_TYPES[] = {CHANNEL_INPUT, CHANNEL_DIGIT,         CHANNEL_STEREO,
                                         CHANNEL_FX,    CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT};

// Byte values as the record stores them: centre pan, a 0 dB send, a 0 dB main send and a
// switched-on flag.
constexpr unsigned char CENTRE = 100;
constexpr unsigned char SEND_0DB = 100;
constexpr unsigned char MAIN_0DB = 190;
constexpr unsigned char ON = 127;

// Calls visit(index, record bytes) for every channel of each sending type, first to last index
// inclusive; a bus's send bytes sit at the same offset in every sender's record, so one pass reads
// or writes them all.
template <typename Visit>
void forEachSendingChannel(Visit visit)
{
    for (ChannelType type : SENDING_TYPES) {
        for (int c = firstChannelIndex(type); c <= lastChannelIndex(type); ++c)
            visit(c, recordBytes(c));
    }
}

// dst takes src's whole record except the spans it keeps.
void copyRecordKeeping(int dst, int src, std::initializer_list<Span> kept)
{
    // dst's bytes are saved before the move so the kept spans can be restored; memmove also covers
    // dst == src.
    unsigned char saved[RECORD_SIZE];
    std::memcpy(saved, recordBytes(dst), RECORD_SIZE);
    std::memmove(recordBytes(dst), recordBytes(src), RECORD_SIZE);
    for (const Span& span : kept)
        std::memcpy(recordBytes(dst) + span.first, saved + span.first, span.length);
}

// The record that holds an input's preamp gain and phantom power: a local
// input's source, an expansion input's own record; -1 when there is none.
int preampOwner(unionCH input)
{
    return input.type == CHANNEL_INPUT ? localInputSource(input) : checkedChannelIndex(input);
}

void copyPreamp(int toOwner, int fromOwner)
{
    // A channel without a preamp owner (-1) neither gives nor takes gain and phantom power.
    if (toOwner < 0 || fromOwner < 0)
        return;
    record(toOwner).gain = record(fromOwner).gain;
    record(toOwner).phantom = record(fromOwner).phantom;
}

void setBands(StrPEQ& eq, const EqBands& bands)
{
    for (int band = 0; band < bands.count; ++band) {
        eq.gain[band] = BAND_GAIN_0DB;
        eq.q[band] = bands.q;
        eq.freq[band] = bands.frequencies[band];
    }
}

// Fader, cut filters (20 Hz and 20 kHz, type 1), EQ on, the bands and flat
// band shapes; the channel's remembered cut types follow.
void resetEq(int index, unsigned char fader, const EqBands& bands)
{
    StrCH& r = record(index);
    r.fader = fader;
    r.eq.hpfFreq = 20;
    r.eq.hpfType = 1;
    r.eq.lpfFreq = 20000;
    r.eq.lpfType = 1;
    r.eq.sw = ON;
    setBands(r.eq, bands);
    // Only the first count shape bytes are zeroed.
    std::memset(r.eq.shape, 0, bands.count);
    // Kept in step with the cut types just written, 1 for both.
    OldHLType[index] = CutTypes{r.eq.hpfType, r.eq.lpfType};
}

// Every compressor setting; the side-chain source stays.
void resetCompressor(int index)
{
    StrCOMP& comp = record(index).comp;
    // The side-chain source is saved, COMP_RESET overwrites everything, then the source is put
    // back.
    const unionCH sideChain = comp.sideChain;
    comp = COMP_RESET;
    comp.sideChain = sideChain;
}

void clearInputSide(int index, unionCH ch)
{
    StrCH& r = record(index);
    // Expansion inputs reset with every send and the main level at 0; other input-side channels
    // get 0 dB.
    const bool local = ch.type != CHANNEL_SLAVE_A_INPUT && ch.type != CHANNEL_SLAVE_B_INPUT;
    std::memset(r.fxSend, local ? SEND_0DB : 0, sizeof r.fxSend);
    std::memset(r.fxSendSpare, local ? SEND_0DB : 0, sizeof r.fxSendSpare);
    std::memset(r.auxSend, local ? SEND_0DB : 0, sizeof r.auxSend);
    r.mainL = r.mainR = local ? MAIN_0DB : 0;
    std::memset(r.auxPoint, 0, sizeof r.auxPoint);
    std::memset(r.matrixSend, 0, sizeof r.matrixSend);
    std::memset(r.exaSend, 0, sizeof r.exaSend);
    std::memset(r.exaPoint, 0, sizeof r.exaPoint);
    std::memset(r.exbSend, 0, sizeof r.exbSend);
    std::memset(r.exbPoint, 0, sizeof r.exbPoint);
    r.mute = r.pfl = r.mf = 0;
    r.pan = CENTRE;

    // Input 1 keeps a fader position of its own.
    resetEq(index, index == 0 ? 93 : 0, INPUT_RESET_EQ);
    std::memset(r.dca, 0, sizeof r.dca);
    r.gate = GATE_RESET;
    r.comp = COMP_RESET;
    r.comp.sideChain = ChDataToMsgData(index);    // keyed from its own signal
    r.delayL = 0;
    r.phase = 0;
    r.gain = r.phantom = 0;

    // A local input is pointed back at its own number and rejoins its own source group
    // (joinInputSourceGroup(n, n)).
    if (ch.type == CHANNEL_INPUT) {
        r.inputSource = ch;
        joinInputSourceGroup(ch.num, ch.num);
    }
    // An effect return also zeroes its EFFECT_BLOCK_COUNT entries of CurrentMode, counted from
    // fxModeIndex(index - FIRST_EFFECT_RETURN, 0).
    if (ch.type == CHANNEL_FX) {
        r.eff.lastPreset = 1;
        std::memset(CurrentMode + fxModeIndex(index - FIRST_EFFECT_RETURN, 0), 0, EFFECT_BLOCK_COUNT);
        std::memcpy(recordBytes(index) + offsetof(StrCH, eff) + 1, EFFECT_RESET, sizeof EFFECT_RESET);
    }
}

void clearAux(int index, unionCH bus)
{
    // Offsets of this bus's send level and pre/post byte within any sender's record.
    const int level = auxSendOffset(bus, false);
    const int point = auxSendOffset(bus, true);
    forEachSendingChannel([&](int c, unsigned char* bytes) {
        // Relies on SENDING_TYPES following ChannelIndex order: every index up to the last effect
        // return belongs to a local sender, so only those get 0 dB, and only into a CHANNEL_AUX
        // bus.
        const bool localSender = c <= lastChannelIndex(CHANNEL_FX);
        bytes[level] = bus.type == CHANNEL_AUX && localSender ? SEND_0DB : 0;
        bytes[point] = 0;
    });
    StrCH& r = record(index);
    std::memset(r.dca, 0, sizeof r.dca);
    r.mute = r.pfl = 0;
    r.mainL = r.mainR = 0;
    std::memset(r.matrixSend, 0, sizeof r.matrixSend);
    r.pan = CENTRE;
    resetEq(index, 0, BUS_RESET_EQ);
    resetCompressor(index);
    r.delayL = r.delayR = 0;
    r.phase = 0;
    r.auxMf = 0;
}

void clearMain(int index)
{
    StrCH& r = record(index);
    r.mute = 0;
    // The main bus resets with PFL on and its fader at 150, unlike the other kinds.
    r.pfl = ON;
    resetEq(index, 150, MAIN_RESET_EQ);
    resetCompressor(index);
    r.delayL = r.delayR = 0;
    r.phase = 0;
    r.pan = CENTRE;
    std::memset(r.dca, 0, sizeof r.dca);
}

} // namespace

void CopyLinkData(int dst, int src)
{
    // Only inputs, local and expansion, are linked.
    const unionCH source = ChDataToMsgData(src);
    // dst is checked against CHANNELS_IN_USE; src is judged only by the type ChDataToMsgData gives
    // it.
    if (!isInputLike(source.type) || dst < 0 || dst >= CHANNELS_IN_USE)
        return;
    const unionCH destination = ChDataToMsgData(dst);
    const int sourcePreamp = localInputSource(source);
    const int destinationPreamp = localInputSource(destination);
    copyRecordKeeping(dst, src, {{10, 2}, {26, 2}, {35, 12}, {81, 1}, {430, 2}});
    // Only a local source moves preamp values; a destination without a local source (-1) is
    // skipped inside copyPreamp.
    if (source.type == CHANNEL_INPUT) {
        qCDebug(lcStorage) << "comCon::CopyLinkData" << sourcePreamp << ">>" << destinationPreamp;
        copyPreamp(destinationPreamp, sourcePreamp);
    }
}

void Copy_To_CH(unionCH dst, unionCH src)
{
    qCDebug(lcStorage) << "comCon::Copy_To_CH" << dst.type << dst.num << src.type << src.num;
    const int to = checkedChannelIndex(dst);
    const int from = checkedChannelIndex(src);
    if (to < 0 || from < 0)
        return;
    // Mixed pairs, such as an input onto a bus, match neither branch and change nothing.
    if (isInputLike(src.type) && isInputLike(dst.type)) {
        const int fromPreamp = preampOwner(src);
        const int toPreamp = preampOwner(dst);
        copyRecordKeeping(to, from, {{0, 3}, {26, 4}, {82, 16}, {430, 2}});
        copyPreamp(toPreamp, fromPreamp);
    } else if (isAuxLike(src.type) && isAuxLike(dst.type)) {
        // The AUX pair keeps one byte fewer at offset 26 than the input pair ({26,3} against
        // {26,4}), so for buses that byte is copied from src.
        copyRecordKeeping(to, from, {{0, 3}, {26, 3}, {82, 16}, {430, 2}});
        // Every channel sends into dst what it sent into src.
        const int sourceLevel = auxSendOffset(src, false);
        const int sourcePoint = auxSendOffset(src, true);
        const int destinationLevel = auxSendOffset(dst, false);
        const int destinationPoint = auxSendOffset(dst, true);
        // In each record the src bytes are read before the dst bytes are written, so dst == src
        // leaves every send as it was.
        forEachSendingChannel([&](int, unsigned char* bytes) {
            bytes[destinationLevel] = bytes[sourceLevel];
            bytes[destinationPoint] = bytes[sourcePoint];
        });
    }
}

void CH_Clear(unionCH ch)
{
    const int index = checkedChannelIndex(ch);
    if (index < 0)
        return;
    if (isInputSide(ch.type))
        clearInputSide(index, ch);
    else if (isAuxLike(ch.type))
        clearAux(index, ch);
    else if (ch.type == CHANNEL_MAIN)
        clearMain(index);
}

void EQ_Reset(int type, int number)
{
    // Out-of-range values are refused before narrowing to unsigned char, so 256 cannot wrap round
    // to type 0.
    if (type < 0 || type > 255 || number < 0 || number > 255)
        return;
    const unsigned char channelType = static_cast<unsigned char>(type);
    const int index = checkedChannelIndex(channelType, static_cast<unsigned char>(number));
    if (index < 0)
        return;
    // Only setBands runs here, so OldHLType and the faders are left as they were.
    if (isInputSide(channelType))
        setBands(record(index).eq, INPUT_EQ);
    else if (isAuxLike(channelType))
        setBands(record(index).eq, BUS_EQ);
    else if (channelType == CHANNEL_MAIN)
        setBands(record(index).eq, MAIN_EQ);
}

} // namespace comCon
