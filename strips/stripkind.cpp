/*
 * Defines the six strip kinds as function-local static tables, each built on its first call and
 * returned by reference, so every caller shares one instance. The text ids, send-target indexes
 * and record offsets in the anonymous namespace fill those tables. auxBars and exaAuxBars build
 * runs of send bars by stepping a target index and a record byte together. acts answers whether
 * text or a restore applies to a channel type, and areaOf maps a tap-area id to its position.
 */
#include "strips/stripkind.h"

#include "core/channel_layout.h"

namespace {

// Ids of the shared UI words the strips show.
enum TextId {
    TextGain = 10,
    TextSetup = 57,
    TextGate = 46,
    TextEq = 43,
    TextComp = 40,
    TextSend = 47,
    TextSource = 51,
    TextMute = 7,
    TextPfl = 8,
};

// The ChannelIndex of the send targets.
enum Target {
    // flatIndex is usable in an enumerator, so these are compile-time constants, and aux bus k is
    // reached as Aux1 + k.
    Fx1 = comCon::flatIndex(CHANNEL_FX, 0),
    Fx2 = comCon::flatIndex(CHANNEL_FX, 1),
    Aux1 = comCon::flatIndex(CHANNEL_AUX, 0),
    Main = comCon::flatIndex(CHANNEL_MAIN, 0),
    ExaAux1 = comCon::flatIndex(CHANNEL_SLAVE_A_AUX, 0),
};

// Record bytes of the sends.
enum Offset { FxSend = 31, AuxSend = 47, ToMain = 71, ExaSend = 98 };

// Bar k pairs objects[k] with target Aux1 + k and byte AuxSend + k, so count 5 reads bytes 47..51.
// The callers pass at most eight, the length of kAuxBarObjects.
QVector<StripBar> auxBars(int count, const char* const* objects)
{
    QVector<StripBar> bars;
    for (int k = 0; k < count; ++k)
        bars.append({objects[k], Aux1 + k, AuxSend + k});
    return bars;
}

// The main strip's EXA-AUX bars reuse these A1..A8 objects.
const char* const kAuxBarObjects[] = {"progressBar_A1", "progressBar_A2", "progressBar_A3", "progressBar_A4",
                                      "progressBar_A5", "progressBar_A6", "progressBar_A7", "progressBar_A8"};

// The main bus sends to EXA-AUX1..8 (ChannelIndex 50..57) from +98..+105.
QVector<StripBar> exaAuxBars()
{
    QVector<StripBar> bars;
    for (int k = 0; k < 8; ++k)
        bars.append({kAuxBarObjects[k], ExaAux1 + k, ExaSend + k});
    return bars;
}

} // namespace

// Only type 0 separates Always from AnyChannel. The final false covers a value outside the three
// enumerators.
bool StripKind::acts(StripActs when, int type) const
{
    switch (when) {
    case StripActs::Always: return true;
    case StripActs::AnyChannel: return type != 0;
    case StripActs::OwnTypes: return ownsType(type);
    }
    return false;
}

// The kNoArea check keeps a lookup of id -1 from matching an unused area. For areaIds {0, kNoArea,
// 2, 3, 4}, id 3 gives 3 and id 1 gives -1.
int StripKind::areaOf(int id) const
{
    for (int area = 0; area < kAreas; ++area)
        if (areaIds[area] != kNoArea && areaIds[area] == id)
            return area;
    return -1;
}

const StripKind& StripKind::input()
{
    // Seven bars match the seven send captions: FX at bytes 31 and 32, then aux at bytes 47..51.
    static const StripKind kind{
        "inputItem",
        {1, 160, 162},
        StripActs::AnyChannel,
        StripActs::Always,
        {0, 1, 2, 3, 4},
        -1,
        5,
        {{"label_GAIN", TextGain}, {"label_CHSet", TextSetup}, {"label_GATE", TextGate}, {"label_EQ", TextEq},
         {"label_COMP", TextComp}, {"label_SEND", TextSend}, {"toolButton_MUTE", TextMute},
         {"toolButton_PFL", TextPfl}},
        {"label_A1", "label_A2", "label_A3", "label_A4", "label_A5", "label_A6", "label_A7"},
        {"Fx1", "Fx2", "A1", "A2", "A3", "A4", "A5"},
        QVector<StripBar>{{"progressBar_F1", Fx1, FxSend}, {"progressBar_F2", Fx2, FxSend + 1}}
            + auxBars(5, kAuxBarObjects),
        SendSource::OwnRecord,
        true,
        true,
    };
    return kind;
}

const StripKind& StripKind::stereo()
{
    // Empty send caption lists leave the form's own captions. Its seven aux bars read bytes
    // 47..53.
    static const StripKind kind{
        "stereoItem",
        {3},
        StripActs::OwnTypes,
        StripActs::OwnTypes,
        {0, 1, 2, 3, 4},
        -1,
        5,
        {{"label_GAIN", TextGain}, {"label_CHSet", TextSetup}, {"label_GATE", TextGate}, {"label_EQ", TextEq},
         {"label_COMP", TextComp}, {"label_SEND", TextSend}, {"toolButton_MUTE", TextMute},
         {"toolButton_PFL", TextPfl}},
        {},
        {},
        auxBars(7, kAuxBarObjects),
        SendSource::OwnRecord,
        false,
        true,
    };
    return kind;
}

const StripKind& StripKind::digital()
{
    static const StripKind kind{
        "DigitalItem",
        {2},
        StripActs::OwnTypes,
        StripActs::OwnTypes,
        {0, kNoArea, 2, 3, 4},
        -1,
        5,
        {{"label_CHSet", TextSetup}, {"label_EQ", TextEq}, {"label_COMP", TextComp}, {"label_SEND", TextSend},
         {"toolButton_MUTE", TextMute}, {"toolButton_PFL", TextPfl}},
        {},
        {},
        auxBars(7, kAuxBarObjects),
        SendSource::OwnRecord,
        false,
        true,
    };
    return kind;
}

const StripKind& StripKind::effectReturn()
{
    // Area 1 has id 6 and id 3 is unraised. SEND gets TextSource as its second word. Its bars are
    // eight aux sends at bytes 47..54 plus main at byte 71.
    static const StripKind kind{
        "FxItem",
        {4},
        StripActs::OwnTypes,
        StripActs::OwnTypes,
        {0, 6, 2, 3, 4},
        3,
        5,
        {{"label_CHSet", TextSetup}, {"label_EQ", TextEq}, {"label_COMP", TextComp},
         {"label_SEND", TextSend, TextSource}, {"toolButton_MUTE", TextMute}, {"toolButton_PFL", TextPfl}},
        {},
        {},
        auxBars(8, kAuxBarObjects) + QVector<StripBar>{{"progressBar_Main", Main, ToMain}},
        SendSource::OwnRecord,
        false,
        false,
    };
    return kind;
}

const StripKind& StripKind::aux()
{
    // The targets are inputs 0..6 with offset 0, because SendingInputs takes each level from that
    // input's send.
    static const StripKind kind{
        "OutputItem",
        {5, 161, 163},
        StripActs::Always,
        StripActs::AnyChannel,
        {0, kNoArea, 2, 3, 4},
        -1,
        15,
        {{"label_CHSet", TextSetup}, {"label_EQ", TextEq}, {"label_COMP", TextComp}, {"label_SOURCE", TextSource},
         {"toolButton_MUTE", TextMute}, {"toolButton_PFL", TextPfl}},
        {},
        {},
        {{"progressBar_CH1", 0, 0}, {"progressBar_CH2", 1, 0}, {"progressBar_CH3", 2, 0}, {"progressBar_CH4", 3, 0},
         {"progressBar_CH5", 4, 0}, {"progressBar_CH6", 5, 0}, {"progressBar_CH7", 6, 0}},
        SendSource::SendingInputs,
        true,
        false,
    };
    return kind;
}

const StripKind& StripKind::main()
{
    // Id 2 sits in area 1, and area 3 is unused.
    static const StripKind kind{
        "MainoutputItem",
        {10},
        StripActs::AnyChannel,
        StripActs::OwnTypes,
        {0, 2, 3, kNoArea, 4},
        -1,
        31,
        {{"label_CHSet", TextSetup}, {"label_EQ", TextEq}, {"label_COMP", TextComp}, {"label_SEND", TextSend},
         {"toolButton_MUTE", TextMute}, {"toolButton_PFL", TextPfl}},
        {},
        {},
        exaAuxBars(),
        SendSource::OwnRecord,
        false,
        false,
    };
    return kind;
}
