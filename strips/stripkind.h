#pragma once

// What tells the six strip kinds apart, as data: the channel types each
// shows, when its captions and its name restore act, the ids of its tap
// areas, the bands of its EQ miniature, its captions and its send bars. The
// strip code in StripItem reads these tables and nothing else about the kind.

#include <QVector>

#include <array>

// When SetText or the name restore act.
enum class StripActs {
    Always,        // whatever the channel, (0, 0) included
    AnyChannel,    // for every channel type but 0
    OwnTypes,      // only while the channel is of one of the kind's types
};

// Where the send bars take their levels from when a channel is filled in.
enum class SendSource {
    OwnRecord,     // the channel's own record, one byte per bar
    SendingInputs, // bar k: the send of input CHk into this bus
};

// A caption written by SetText: the object, the shared text id and, when the
// caption is two words, the id of the word after a "/".
struct StripCaption {
    const char* object;
    int textId;
    int secondTextId = -1;
};

// A send bar: its object, the ChannelIndex of the other end of the send, and
// the record byte that holds the level (OwnRecord kinds).
struct StripBar {
    const char* object;
    int target;
    int offset;
};

struct StripKind {
    static constexpr int kAreas = 5;       // widget_CH_1 .. widget_CH_5
    static constexpr int kNoArea = -1;

    const char* className;
    QVector<int> types;
    StripActs textActs;
    StripActs restoreActs;
    // Id of each of widget_CH_1..5; kNoArea for an area that is no tap area
    // (an empty gate position) or that the form does not have.
    std::array<int, kAreas> areaIds;
    // The id whose area is highlighted without being raised (-1: none).
    int unraisedId;
    int eqBands;
    QVector<StripCaption> captions;
    // The send captions SetText writes for the kind's own types (empty: the
    // form's stay).
    QVector<const char*> sendCaptionObjects;
    QVector<const char*> sendCaptionTexts;
    QVector<StripBar> bars;
    SendSource sendSource;
    // Pan, L/R and the send bars are filled by init only for the kind's own
    // types (the input strip), or for any channel.
    bool liveOnlyForOwnTypes;
    // Pan shown from the channel's own record +81 (input-side strips).
    bool showsPan;

    bool ownsType(int type) const { return types.contains(type); }
    bool acts(StripActs when, int type) const;
    // The index 0..4 of the tap area with this id, -1 when none has it.
    int areaOf(int id) const;

    static const StripKind& input();
    static const StripKind& stereo();
    static const StripKind& digital();
    static const StripKind& effectReturn();
    static const StripKind& aux();
    static const StripKind& main();
};
