#pragma once

// The parameter image: one block of shared memory holding every channel, bus,
// effect and system parameter in raw device encodings, read and written in
// place by every part of the console. The block is shared with a previous run
// of the program (quick start), so its layout below is fixed to the byte.

#include "core/channel_layout.h"
#include "core/comcon_types.h"

#include <cstddef>

#pragma pack(push, 1)

// Gate block of a channel record (record bytes 14-18).
struct StrGATE {
    unsigned char threshold;   // 0..32, dB = 3 x raw - 135
    unsigned char attack;      // ms
    unsigned char hold;        // ms
    unsigned char release;     // ms
    unsigned char sw;          // 0/127
};

// Compressor block of a channel record (record bytes 19-27).
struct StrCOMP {
    unsigned char threshold;   // 0..70, dB = raw - 50
    unsigned char ratio;       // 0..100, ratio = 100 / (100 - raw)
    unsigned char attack;      // ms = raw x 500 / 127
    unsigned char release;     // ms = raw x 2000 / 127
    unsigned char sw;          // 0/127
    unsigned char gain;        // make-up gain, fader step 190..250
    unsigned char knee;        // 0 hard, 1 medium, 2 soft
    unionCH sideChain;         // (0, 0) or the channel itself = own signal
};

constexpr int EQ_BANDS = 31;

// EQ block of a channel record (record bytes 132-367).
struct StrPEQ {
    qint32 hpfFreq;                     // Hz
    unsigned char hpfType;              // 0 bypass .. 6
    unsigned char unused5[3];
    qint32 lpfFreq;                     // Hz
    unsigned char lpfType;
    unsigned char sw;                   // 0/127
    unsigned char gain[EQ_BANDS];       // 0..240, 120 = 0 dB
    unsigned char q[EQ_BANDS];          // ten times the Q, 3..150
    qint32 freq[EQ_BANDS];              // Hz
    unsigned char shape[EQ_BANDS];      // 0 peaking, 1 low shelf, 2 high shelf
    unsigned char unused231;
    qint32 lastPeerBand;                // band last set by a peer's EQ record
};

// Effect block of the two effect-return records (record bytes 368-409):
// parameter p of block b at the block's first byte + p; parameter 0 of every
// block is its on/off switch.
enum EffectBlock { FX_WAH = 0, FX_DIS = 1, FX_PIT = 2, FX_REV = 3, FX_MOD = 4 };
struct StrEFF {
    unsigned char lastPreset;   // number of the preset last loaded
    unsigned char wah[5];
    unsigned char dis[9];
    unsigned char pit[6];
    unsigned char rev[12];
    unsigned char mod[9];
};

// The 432-byte parameter record of one channel, indexed by ChannelIndex.
struct StrCH {
    unsigned char fader;            // 0  fader step 0..250, 190 = 0 dB
    unsigned char mute;             // 1  127 muted
    unsigned char pfl;              // 2
    unsigned char gain;             // 3  preamp gain (in the record of the input source)
    unsigned char pad;              // 4
    unsigned char mf;               // 5  feedback suppression of an input, 0 off, 1..5
    unsigned char phantom;          // 6  (in the record of the input source)
    unsigned char phase;            // 7
    unsigned char auxMf;            // 8  feedback suppression of an AUX bus
    unsigned char balance;          // 9  main bus, 0..200, 100 = centre
    quint16 delayL;                 // 10 0.2 ms steps
    quint16 delayR;                 // 12
    StrGATE gate;                   // 14
    StrCOMP comp;                   // 19
    unsigned char autoMixGroup;     // 28 0 none, 1 X, 2 Y
    unsigned char linkGroup;        // 29 link group + 1, 0 not linked
    unsigned char customLayerSlot;  // 30 slot + 1, 0 not on the custom layer
    unsigned char fxSend[2];        // 31
    unsigned char fxSendSpare[2];   // 33 cleared with fxSend by a channel reset
    unsigned char unused35[12];     // 35
    unsigned char auxSend[12];      // 47
    unsigned char auxPoint[12];     // 59 non-zero pre, 0 post
    unsigned char mainL;            // 71 fader step; the toggle uses 0 / 190
    unsigned char mainR;            // 72
    unsigned char matrixSend[8];    // 73
    unsigned char pan;              // 81 0..200, 100 = centre
    unsigned char dca[16];          // 82 127 member
    unsigned char exaSend[8];       // 98
    unsigned char exaPoint[8];      // 106
    unsigned char exbSend[8];       // 114
    unsigned char exbPoint[8];      // 122
    unsigned char unused130[2];     // 130
    StrPEQ eq;                      // 132
    StrEFF eff;                     // 368
    unsigned char matrixSource[12]; // 410 matrices: feeds AUX output n in place of the bus
    unsigned char unused422[8];     // 422
    unionCH inputSource;            // 430 inputs 0-15: the physical input used
};

// Global area of the image (bytes 0..16415).
struct StrGlobal {
    unsigned char faderBank;        // 0  0 local, 1 expansion A, 2 expansion B
    unsigned char faderPage;        // 1  0 channels 1-8, 1 channels 9-16, 10 custom layer
    unsigned char rightBankMode;    // 2  0 FX/AUX1-5/main, 1 AUX6-12/main, 2 DCA, 3 matrix
    unsigned char cleared3;         // 3
    unsigned char linkReload;       // 4
    unsigned char unused5[3];
    qint32 faderMode;               // 8  0 levels, 1 effect sends, 2 AUX sends
    qint32 sendsBus;                // 12 the bus whose sends the faders carry
    qint32 danteGrid[126][32];      // 16 audio-network routing grid, 0/127
    unionCH currentCH;              // 16144 guarded by comCon::lockRW
    unsigned char unused16146[2];
    qint32 autoMixCountX;           // 16148
    qint32 autoMixCountY;           // 16152
    qint32 autoMixOn;               // 16156
    unionCH autoMixX[16];           // 16160 type 0 = empty slot
    unsigned char autoMixGainX;     // 16192 fader step 135..215
    unsigned char unused16193;
    unionCH autoMixExtraX;          // 16194
    unionCH autoMixY[16];           // 16196
    unsigned char autoMixGainY;     // 16228
    unsigned char unused16229;
    unionCH autoMixExtraY;          // 16230
    unsigned char unused16232[76];
    unsigned char genType;          // 16308 signal generator type
    unsigned char genLevel;         // 16309
    unsigned char genMute;          // 16310 127 muted
    unsigned char unused16311;
    qint32 genFreq;                 // 16312 Hz
    unsigned char unused16316[16];
    unsigned char genToAux[12];     // 16332
    unsigned char unused16344[12];
    unsigned char genToMain;        // 16356
    unsigned char unused16357[26];
    unsigned char genToExaAux[8];   // 16383
    unsigned char unused16391[8];
    unsigned char genToExbAux[8];   // 16399
    unsigned char unused16407[9];
};

// Tail of the image (bytes 102816..102883).
struct StrTail {
    qint32 talkbackOn;              // 102816
    qint32 talkbackLevel;           // 102820 fader step
    unionCH talkbackSource;         // 102824
    unionCH talkbackDest;           // 102826
    unionCH talkbackLastSource;     // 102828 in effect when talkback was last switched on
    unionCH talkbackLastDest;       // 102830
    unsigned char mp3TdmSw;         // 102832
    unsigned char playerMaster;     // 102833
    unsigned char playLevel[8];     // 102834
    unsigned char recordLevel[8];   // 102842
    unionCH playRoute[8];           // 102850
    unionCH recordRoute[8];         // 102866
    unsigned char digitalSource;    // 102882
    unsigned char unused102883;
};

constexpr int CHANNEL_RECORDS = 200;

struct ParameterImage {
    StrGlobal global;
    StrCH channel[CHANNEL_RECORDS];
    StrTail tail;
};

#pragma pack(pop)

namespace comCon {

constexpr int IMAGE_SIZE = 102884;
constexpr int CHANNEL_AREA = 16416;    // first byte of record 0
constexpr int RECORD_SIZE = 432;
constexpr int TAIL_AREA = 102816;
constexpr int CHANNELS_IN_USE = recordRunsEnd();   // ChannelIndex 0..105 have records
static_assert(CHANNELS_IN_USE <= CHANNEL_RECORDS, "the image holds a record for every channel that has one");
constexpr int EQ_AREA = 132;           // record offset of StrPEQ

// Byte offset of a channel record and of a field in it.
constexpr int recordOffset(int index) { return CHANNEL_AREA + RECORD_SIZE * index; }

} // namespace comCon

static_assert(sizeof(StrGATE) == 5, "gate block");
static_assert(sizeof(StrCOMP) == 9, "compressor block");
static_assert(sizeof(StrPEQ) == 236, "EQ block");
static_assert(offsetof(StrPEQ, lpfFreq) == 8 && offsetof(StrPEQ, sw) == 13, "EQ block");
static_assert(offsetof(StrPEQ, gain) == 14 && offsetof(StrPEQ, q) == 45, "EQ block");
static_assert(offsetof(StrPEQ, freq) == 76 && offsetof(StrPEQ, shape) == 200, "EQ block");
static_assert(offsetof(StrPEQ, lastPeerBand) == 232, "EQ block");
static_assert(sizeof(StrEFF) == 42, "effect block");
static_assert(offsetof(StrEFF, dis) == 6 && offsetof(StrEFF, pit) == 15, "effect block");
static_assert(offsetof(StrEFF, rev) == 21 && offsetof(StrEFF, mod) == 33, "effect block");
static_assert(sizeof(StrCH) == 432, "channel record");
static_assert(offsetof(StrCH, delayL) == 10 && offsetof(StrCH, gate) == 14, "channel record");
static_assert(offsetof(StrCH, comp) == 19 && offsetof(StrCH, autoMixGroup) == 28, "channel record");
static_assert(offsetof(StrCH, fxSend) == 31 && offsetof(StrCH, auxSend) == 47, "channel record");
static_assert(offsetof(StrCH, auxPoint) == 59 && offsetof(StrCH, mainL) == 71, "channel record");
static_assert(offsetof(StrCH, matrixSend) == 73 && offsetof(StrCH, pan) == 81, "channel record");
static_assert(offsetof(StrCH, dca) == 82 && offsetof(StrCH, exaSend) == 98, "channel record");
static_assert(offsetof(StrCH, exbPoint) == 122 && offsetof(StrCH, eq) == comCon::EQ_AREA, "channel record");
static_assert(offsetof(StrCH, eff) == 368 && offsetof(StrCH, matrixSource) == 410, "channel record");
static_assert(offsetof(StrCH, inputSource) == 430, "channel record");
static_assert(sizeof(StrGlobal) == comCon::CHANNEL_AREA, "global area");
static_assert(offsetof(StrGlobal, faderMode) == 8 && offsetof(StrGlobal, danteGrid) == 16, "global area");
static_assert(offsetof(StrGlobal, currentCH) == 16144 && offsetof(StrGlobal, autoMixCountX) == 16148, "global area");
static_assert(offsetof(StrGlobal, autoMixX) == 16160 && offsetof(StrGlobal, autoMixGainX) == 16192, "global area");
static_assert(offsetof(StrGlobal, autoMixExtraX) == 16194 && offsetof(StrGlobal, autoMixY) == 16196, "global area");
static_assert(offsetof(StrGlobal, autoMixGainY) == 16228 && offsetof(StrGlobal, autoMixExtraY) == 16230, "global area");
static_assert(offsetof(StrGlobal, genType) == 16308 && offsetof(StrGlobal, genMute) == 16310, "global area");
static_assert(offsetof(StrGlobal, genFreq) == 16312 && offsetof(StrGlobal, genToAux) == 16332, "global area");
static_assert(offsetof(StrGlobal, genToMain) == 16356 && offsetof(StrGlobal, genToExaAux) == 16383, "global area");
static_assert(offsetof(StrGlobal, genToExbAux) == 16399, "global area");
static_assert(sizeof(StrTail) == comCon::IMAGE_SIZE - comCon::TAIL_AREA, "tail");
static_assert(offsetof(StrTail, mp3TdmSw) == 102832 - comCon::TAIL_AREA, "tail");
static_assert(offsetof(StrTail, playRoute) == 102850 - comCon::TAIL_AREA, "tail");
static_assert(offsetof(StrTail, digitalSource) == 102882 - comCon::TAIL_AREA, "tail");
static_assert(offsetof(ParameterImage, channel) == comCon::CHANNEL_AREA, "image");
static_assert(offsetof(ParameterImage, tail) == comCon::TAIL_AREA, "image");
static_assert(sizeof(ParameterImage) == comCon::IMAGE_SIZE, "image");
