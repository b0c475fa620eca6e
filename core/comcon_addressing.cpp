/*
 * Converts between channel addresses (type and number) and flat channel indexes, names channels
 * and picks pages, all from the rows of comCon::CHANNEL_LAYOUT. MsgDataToChData goes forward
 * through flatIndex without range checks, while checkedChannelIndex first rejects numbers past the
 * type's records. ChDataToMsgData goes back by scanning the rows in table order for the run
 * holding the index. ChannelName builds display names from shared UI words, and setNewPage writes
 * the shared newPage from a type's page number.
 */
#include "core/comcon_types.h"

#include "core/channel_layout.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"

int MsgDataToChData(unsigned char type, unsigned char num) { return comCon::flatIndex(type, num); }

int MsgDataToChData(unionCH ch) { return MsgDataToChData(ch.type, ch.num); }

void ChDataToMsgData(int index, unsigned char& type, unsigned char& num)
{
    // Only rows with records can match, because a count of 0 leaves an empty range; an index in no
    // run, such as 216 or -1, falls through to type 0, number 0.
    for (const comCon::ChannelLayoutRow& row : comCon::CHANNEL_LAYOUT) {
        if (index >= row.firstIndex && index < row.firstIndex + row.count) {
            type = row.type;
            num = static_cast<unsigned char>(index - row.firstIndex);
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

int channelCount(unsigned char type) { return layoutOf(type).count; }

int checkedChannelIndex(unsigned char type, unsigned char num)
{
    const ChannelLayoutRow row = layoutOf(type);
    if (row.count == 0)
        return -1;
    // Main left and right are one record: (10, 0) and (10, 1) both name it.
    const int numbers = row.numbering == Numbering::LeftRight ? 2 : row.count;
    // INPUT has 16 records, so (INPUT, 15) gives 15 and (INPUT, 16) gives -1; MAIN accepts only 0
    // and 1.
    if (num >= numbers)
        return -1;
    return flatIndex(type, num);
}

int checkedChannelIndex(unionCH ch) { return checkedChannelIndex(ch.type, ch.num); }

namespace {

// Ids of the shared UI words that name channels.
enum ChannelWord { WordCH = 0, WordST = 2, WordDIG = 3, WordFX = 5, WordAUX = 6, WordMAIN = 24 };

// Numbers are shown from one: num 0 gives the word's text followed by 1.
QString numbered(int word, int num) { return set_text(word) + QString::number(num + 1); }

} // namespace

QString ChannelName(unionCH ch)
{
    switch (ch.type) {
    case CHANNEL_NONE: return QStringLiteral("X");
    case CHANNEL_INPUT: return numbered(WordCH, ch.num);
    case CHANNEL_DIGIT: return set_text(WordDIG);
    // Stereo numbers above 1 and FX numbers above 3 give an empty name rather than the error text.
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
    // Neighbouring inputs share a group: inputs 0 and 1 give 0, 14 and 15 give 7; expansion A
    // inputs start at group 16, B at 24, and every other type gives 0.
    case CHANNEL_INPUT: return ch.num / 2;
    case CHANNEL_SLAVE_A_INPUT: return ch.num / 2 + 16;
    case CHANNEL_SLAVE_B_INPUT: return ch.num / 2 + 24;
    default: return 0;
    }
}

void setNewPage(int type)
{
    // A type outside a byte, or one whose layout row has page number -1, leaves newPage unchanged;
    // CHANNEL_STEREO sets 11.
    if (type < 0 || type > 0xFF)
        return;
    const int page = layoutOf(static_cast<unsigned char>(type)).pageNumber;
    if (page >= 0)
        newPage = page;
}

} // namespace comCon
