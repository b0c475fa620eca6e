#include "core/comcon_codes.h"

#include "core/comcon_types.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace comCon {
namespace {

// One entry per kind that has a code on the link. Decoding a code gives the
// first kind listed with it, so where several kinds share a code the one a
// decoder should produce comes first.
struct CodePair {
    int kind;
    int code;
    bool decoded = true;    // false: sent, but never read back as this kind
};

template <int N>
int codeOf(const CodePair (&pairs)[N], int kind)
{
    for (const CodePair& pair : pairs) {
        if (pair.kind == kind)
            return pair.code;
    }
    return -1;
}

// Decoding by code, one lookup per byte read: every code of the link fits a
// byte, anything larger decodes to nothing.
class KindByCode {
public:
    template <int N>
    explicit KindByCode(const CodePair (&pairs)[N])
    {
        std::fill(std::begin(m_kinds), std::end(m_kinds), kUnset);
        for (const CodePair& pair : pairs) {
            if (pair.code >= 0 && pair.code < kCodes && m_kinds[pair.code] == kUnset)
                m_kinds[pair.code] = pair.decoded ? pair.kind : -1;
        }
        std::replace(std::begin(m_kinds), std::end(m_kinds), kUnset, -1);
    }

    int operator()(unsigned int code) const { return code < unsigned(kCodes) ? m_kinds[code] : -1; }

private:
    static constexpr int kCodes = 256;
    static constexpr int kUnset = INT_MIN;
    int m_kinds[kCodes];
};

// Every send level arrives as CTL_SEND_TO_CH.
constexpr CodePair kPeerCodes[] = {
    {CTL_COLOR, 254},          {CTL_QUERY, 255},          {CTL_HEARTBEAT, 250},
    {CTL_CONNECT, 240},        {CTL_COPY, 246},           {CTL_NAME, 253},
    {CTL_STATUS, 241},         {CTL_LEVEL_SUBSCRIBE, 245}, {CTL_AUTO_MIX_GROUP, 164},
    {CTL_IDENTIFY, 247},       {CTL_BATCH, 225},          {CTL_LINK, 249},
    {CTL_DATA_UPDATE, 242},    {CTL_FX_DATA, 191},        {CTL_USER_MODE, 243},
    {CTL_MUTE, 2},             {CTL_PFL, 3},              {CTL_FADER, 1},
    {CTL_FACTORY, 244},        {CTL_EQ, 4},               {CTL_GATE, 6},
    {CTL_COMP, 5},             {CTL_GAIN, 9},             {CTL_DELAY, 7},
    {CTL_PHASE, 8},            {CTL_PAN, 32},             {CTL_BALANCE, 31},
    {CTL_48V, 11},             {CTL_EQ_SHELF, 15, false}, {CTL_SEND_TO_CH, 33},
    {CTL_TO_MAIN, 33},         {CTL_TO_AUX_VOL, 33},      {CTL_WIRE_ONLY_94, 33},
    {CTL_TO_FX_VOL, 33},       {CTL_SEND_SW, 34},         {CTL_MF, 10},
    {CTL_INPUT_SOURCE, 167},   {CTL_FOOT_SW, 209},        {CTL_MP3_CONFIG, 165},
    {CTL_PLAYER_CMD, 252},
};

// The DSP has no phantom-power code: phantom power goes to the preamp board.
// Send-point records travel as code 34, which the write port knows as
// CTL_SEND_POINT_RECORD when it compares queued packets.
constexpr CodePair kDspCodes[] = {
    {CTL_DATA_UPDATE, 240}, {CTL_MUTE, 2},         {CTL_PFL, 3},
    {CTL_FADER, 1},         {CTL_EQ, 4},           {CTL_GATE, 6},
    {CTL_COMP, 5},          {CTL_GAIN, 9},         {CTL_DELAY, 7},
    {CTL_PHASE, 8},         {CTL_PAN, 32},         {CTL_BALANCE, 31},
    {CTL_SEND_TO_CH, 33},   {CTL_TO_MAIN, 33},     {CTL_SEND_SW, 33},
    {CTL_TO_AUX_VOL, 33},   {CTL_WIRE_ONLY_94, 33}, {CTL_TO_FX_VOL, 33},
    {CTL_SEND_POINT_RECORD, 34}, {CTL_MF, 10},     {CTL_INPUT_SOURCE, 167},
};

constexpr CodePair kExpansionCodes[] = {
    {CTL_QUERY, 255}, {CTL_EX_POWER, 242}, {CTL_STATUS, 241},
    {CTL_DATA_UPDATE, 240}, {CTL_GAIN, 9}, {CTL_48V, 11},
};

} // namespace

int ControlToData(int ctl) { return codeOf(kPeerCodes, ctl); }
int dataToControl(unsigned int code)
{
    static const KindByCode kinds(kPeerCodes);
    return kinds(code);
}

int DspCtlToData(int ctl) { return codeOf(kDspCodes, ctl); }
int dataToDspCtl(unsigned int code)
{
    static const KindByCode kinds(kDspCodes);
    return kinds(code);
}

int ExCtlToData(int ctl) { return codeOf(kExpansionCodes, ctl); }
int dataToExCtl(unsigned int code)
{
    static const KindByCode kinds(kExpansionCodes);
    return kinds(code);
}

} // namespace comCon
