#include "core/comcon_types.h"

#include "core/comcon_state.h"
#include "core/comcon_text.h"

int MsgDataToChData(unsigned char type, unsigned char num)
{
    switch (type) {
    case CHANNEL_INPUT: return num;
    case CHANNEL_DIGIT: return 16 + num;
    case CHANNEL_STEREO: return 17 + num;
    case CHANNEL_FX: return 19 + num;
    case CHANNEL_AUX: return 21 + num;
    case CHANNEL_MAIN: return 33;
    case CHANNEL_SLAVE_A_INPUT: return 34 + num;
    case CHANNEL_SLAVE_A_AUX: return 50 + num;
    case CHANNEL_SLAVE_B_INPUT: return 58 + num;
    case CHANNEL_SLAVE_B_AUX: return 74 + num;
    case CHANNEL_MATRIX: return 82 + num;
    case CHANNEL_DCA: return 90 + num;
    case CHANNEL_PLAYER: return 216;
    case CHANNEL_PSEUDO_17: return 217;
    case CHANNEL_PSEUDO_PAGE50: return 218;
    case CHANNEL_TALKBACK: return 219 + num;
    default: return -1;
    }
}

int MsgDataToChData(unionCH ch) { return MsgDataToChData(ch.type, ch.num); }

void ChDataToMsgData(int index, unsigned char& type, unsigned char& num)
{
    struct Run { int first; int last; unsigned char type; };
    static constexpr Run runs[] = {
        {0, 15, CHANNEL_INPUT},          {16, 16, CHANNEL_DIGIT},
        {17, 18, CHANNEL_STEREO},        {19, 20, CHANNEL_FX},
        {21, 32, CHANNEL_AUX},           {33, 33, CHANNEL_MAIN},
        {34, 49, CHANNEL_SLAVE_A_INPUT}, {50, 57, CHANNEL_SLAVE_A_AUX},
        {58, 73, CHANNEL_SLAVE_B_INPUT}, {74, 81, CHANNEL_SLAVE_B_AUX},
        {82, 89, CHANNEL_MATRIX},        {90, 105, CHANNEL_DCA},
    };
    for (const Run& run : runs) {
        if (index >= run.first && index <= run.last) {
            type = run.type;
            num = static_cast<unsigned char>(index - run.first);
            return;
        }
    }
    type = 0;
    num = 0;
}

unionCH ChDataToMsgData(int index)
{
    unionCH ch;
    ChDataToMsgData(index, ch.type, ch.num);
    return ch;
}

namespace comCon {

int channelCount(unsigned char type)
{
    switch (type) {
    case CHANNEL_INPUT: return 16;
    case CHANNEL_DIGIT: return 1;
    case CHANNEL_STEREO: return 2;
    case CHANNEL_FX: return 2;
    case CHANNEL_AUX: return 12;
    case CHANNEL_MATRIX: return 8;
    case CHANNEL_MAIN: return 1;
    case CHANNEL_DCA: return 16;
    case CHANNEL_SLAVE_A_INPUT: return 16;
    case CHANNEL_SLAVE_A_AUX: return 8;
    case CHANNEL_SLAVE_B_INPUT: return 16;
    case CHANNEL_SLAVE_B_AUX: return 8;
    default: return 0;
    }
}

int checkedChannelIndex(unsigned char type, unsigned char num)
{
    // Main left and right are one record: (10, 0) and (10, 1) both name it.
    const int count = type == CHANNEL_MAIN ? 2 : channelCount(type);
    if (num >= count)
        return -1;
    return MsgDataToChData(type, num);
}

int checkedChannelIndex(unionCH ch) { return checkedChannelIndex(ch.type, ch.num); }

namespace {

// Ids of the shared UI words that name channels.
enum ChannelWord { WordCH = 0, WordST = 2, WordDIG = 3, WordFX = 5, WordAUX = 6, WordMAIN = 24 };

QString numbered(int word, int num) { return set_text(word) + QString::number(num + 1); }

} // namespace

QString ChannelName(unionCH ch)
{
    switch (ch.type) {
    case CHANNEL_NONE: return QStringLiteral("X");
    case CHANNEL_INPUT: return numbered(WordCH, ch.num);
    case CHANNEL_DIGIT: return set_text(WordDIG);
    case CHANNEL_STEREO: return ch.num <= 1 ? numbered(WordST, ch.num) : QString();
    case CHANNEL_FX: return ch.num <= 3 ? numbered(WordFX, ch.num) : QString();
    case CHANNEL_AUX: return numbered(WordAUX, ch.num);
    case CHANNEL_MAIN: return set_text(WordMAIN);
    case CHANNEL_SLAVE_A_INPUT: return QStringLiteral("EXA-") + numbered(WordCH, ch.num);
    case CHANNEL_SLAVE_A_AUX: return QStringLiteral("EXA-") + numbered(WordAUX, ch.num);
    case CHANNEL_SLAVE_B_INPUT: return QStringLiteral("EXB-") + numbered(WordCH, ch.num);
    case CHANNEL_SLAVE_B_AUX: return QStringLiteral("EXB-") + numbered(WordAUX, ch.num);
    default: return QStringLiteral("Error CH");
    }
}

int ChToLinkGrup(unionCH ch)
{
    switch (ch.type) {
    case CHANNEL_INPUT: return ch.num / 2;
    case CHANNEL_SLAVE_A_INPUT: return ch.num / 2 + 16;
    case CHANNEL_SLAVE_B_INPUT: return ch.num / 2 + 24;
    default: return 0;
    }
}

void setNewPage(int type)
{
    switch (type) {
    case CHANNEL_INPUT:
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT: newPage = 1; break;
    case CHANNEL_DIGIT: newPage = 4; break;
    case CHANNEL_STEREO: newPage = 11; break;
    case CHANNEL_FX: newPage = 5; break;
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX: newPage = 3; break;
    case CHANNEL_MATRIX: newPage = 70; break;
    case CHANNEL_MAIN: newPage = 6; break;
    case CHANNEL_DCA: newPage = 60; break;
    case CHANNEL_PSEUDO_PAGE50: newPage = 50; break;
    default: break;
    }
}

} // namespace comCon
