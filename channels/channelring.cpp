#include "channels/channelring.h"

namespace {

// One run of the ring: the channels of a type, and where a step leaves it at
// either end. The pages of the family each add the runs they show.
struct Run {
    ChannelType type;
    unionCH beforeFirst;
    unionCH afterLast;
};

constexpr Run kRuns[] = {
    {CHANNEL_INPUT, unionCH(CHANNEL_MAIN, 0), unionCH(CHANNEL_DIGIT, 0)},
    {CHANNEL_DIGIT, unionCH(CHANNEL_INPUT, 15), unionCH(CHANNEL_STEREO, 0)},
    {CHANNEL_STEREO, unionCH(CHANNEL_DIGIT, 0), unionCH(CHANNEL_FX, 0)},
    {CHANNEL_SLAVE_A_INPUT, unionCH(CHANNEL_SLAVE_A_AUX, 7), unionCH(CHANNEL_SLAVE_A_AUX, 0)},
    {CHANNEL_SLAVE_B_INPUT, unionCH(CHANNEL_SLAVE_B_AUX, 7), unionCH(CHANNEL_SLAVE_B_AUX, 0)},
    {CHANNEL_FX, unionCH(CHANNEL_STEREO, 1), unionCH(CHANNEL_AUX, 0)},
};

const Run* runOf(unionCH ch)
{
    if (comCon::checkedChannelIndex(ch) < 0)
        return nullptr;
    for (const Run& run : kRuns) {
        if (run.type == ch.type)
            return &run;
    }
    return nullptr;
}

} // namespace

namespace ChannelRing {

unionCH left(unionCH ch)
{
    const Run* run = runOf(ch);
    if (!run)
        return unionCH();
    return ch.num == 0 ? run->beforeFirst : unionCH(ch.type, static_cast<unsigned char>(ch.num - 1));
}

unionCH right(unionCH ch)
{
    const Run* run = runOf(ch);
    if (!run)
        return unionCH();
    const bool last = ch.num + 1 >= comCon::channelCount(ch.type);
    return last ? run->afterLast : unionCH(ch.type, static_cast<unsigned char>(ch.num + 1));
}

} // namespace ChannelRing
