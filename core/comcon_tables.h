#pragma once

// Tables of the mixer kept beside the parameter image: system texts, the
// player's state, channel names and colours, link and input-source groups,
// the custom layer and user keys, effect modes, scene names and the settings
// the stored files fill.
//
// Who writes what: storage fills everything at start and on a load (GUI
// thread); pages change it from the GUI thread; the message thread applies
// peers' uploads; the control-core thread and the message thread read it to
// build frames, and the control core saves it. Containers and the colours are
// reached only through the functions below, which hand out copies. Single
// values read across threads are Relaxed atomics.

#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "core/control_fields.h"
#include "core/relaxed.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// System texts and bytes. The texts are written by the GUI thread at start and
// on the system pages; modeBytes by the message thread as boards answer.
struct STR_SYS {
    QString ip;                     // "IP=" of the network settings
    QString mask;                   // "Mask="
    QString gateway;                // "Gateway="
    QString unused;
    QString productName;            // replaced by the model-name file when present
    QString version;                // software version
    QString version2;               // third version text
    Relaxed<unsigned char> modeBytes[6];// DSP answers to mode queries 0..4, fader board's answer
    unsigned char mac[6] = {};      // MAC address of eth0, read once at start
    Relaxed<qint32> language;       // 0 English, 1 simplified Chinese, 2 traditional Chinese
};

// The USB player's state, owned by the player page (GUI thread); the counters
// are reported to peers by the control core's thread. The playing file's name
// is kept apart, under a lock: mp3FileName() and setMp3FileName().
struct STR_MP3 {
    QStringList playList;
    QHash<QString, QString> table1;
    QHash<QString, QString> table2;
    Relaxed<qint32> playState;      // 0 paused, 1 playing, 2 stopped, 3 recording
    Relaxed<qint32> playMode;       // 1 sequence, 2 single, 3 random
    qint32 reserved = 0;
    Relaxed<qint32> statusCode;     // as reported to peers: 1 playing, 2 paused, 3 recording, 4 stopped
    Relaxed<qint32> fileCount;      // entries of the play list
    Relaxed<qint32> trackNumber;    // entry now playing, counted from 1
    Relaxed<qint32> totalTime;      // seconds
    Relaxed<qint32> currentTime;    // seconds played or recorded
    QString text2;
};

// One user-assignable key.
struct CustomKeyRecord {
    qint32 KeyType = 0;
    QList<unionCH> KeyChannels;
    unionCH KeyTarget;
    qint32 KeyMuteState = 0;        // mute-group toggle, 0 or 127
};

// Last high-pass and low-pass types other than bypass, per channel; kept by
// the loaders (GUI thread) and the control core.
struct CutTypes {
    Relaxed<unsigned char> high;
    Relaxed<unsigned char> low;
};

namespace comCon {

inline STR_SYS SysData;
inline STR_MP3 Mp3Data;

// The name of the file the player plays (empty when none), written by the
// player page in the GUI thread and read by the control core's thread for the
// peers' player status record; each call takes the name's own lock.
QString mp3FileName();
void setMp3FileName(const QString& name);

// The tables the stored files carry (channel names and colours, link and
// input-source groups, scene names) share one lock. Each function below takes
// it for its own length. Whoever must see or leave several of them whole holds
// it around all its calls: a loader or the scene import for writing while it
// replaces them, a save for reading while it writes them out, a reader for
// reading when one answer must agree with another (a channel's link partners).
// So a save stores the state before an import or after it, never half of each.
// A thread's nested holds cost nothing (the functions below run inside a
// holder's lock); a thread that holds it for reading never asks to write.
class StoredTablesReadLock {
public:
    StoredTablesReadLock();
    ~StoredTablesReadLock();
    StoredTablesReadLock(const StoredTablesReadLock&) = delete;
    StoredTablesReadLock& operator=(const StoredTablesReadLock&) = delete;

private:
    bool m_locks;
};

class StoredTablesWriteLock {
public:
    StoredTablesWriteLock();
    ~StoredTablesWriteLock();
    StoredTablesWriteLock(const StoredTablesWriteLock&) = delete;
    StoredTablesWriteLock& operator=(const StoredTablesWriteLock&) = delete;

private:
    bool m_locks;
};

// Colour number by ChannelIndex; 0 outside 0..CHANNEL_RECORDS-1.
int channelColour(int index);
void setChannelColour(int index, int colour);

// User channel names by ChannelIndex (a channel without one shows its default
// name).
QString channelName(int index);                 // empty when it has none
bool hasChannelName(int index);
void setChannelName(int index, const QString& name);
void removeChannelName(int index);
void clearChannelNames();
QHash<int, QString> channelNames();             // a copy of the whole table
void setChannelNames(const QHash<int, QString>& names);

// Link groups: group g lists its channels; a channel's record byte 29 holds
// g + 1. Numbers outside 0..31 are ignored (and read as empty groups).
constexpr int LINK_GROUPS = 32;
QList<unionCH> linkGroup(int group);
void setLinkGroup(int group, const QList<unionCH>& members);
void appendToLinkGroup(int group, unionCH member);
// Takes the member out of every group, then appends it to this one.
void moveToLinkGroup(int group, unionCH member);
void clearLinkGroups();
QList<QList<unionCH>> linkGroups();             // all 32, copied together

// For each physical input 0..15, the channels whose input source it is.
constexpr int INPUT_SOURCES = 16;
QList<unionCH> inputSourceGroup(int source);
void setInputSourceGroup(int source, const QList<unionCH>& members);
// Takes the member out of every group, then appends it to this one.
void moveToInputSourceGroup(int source, unionCH member);
// Every input is its own source again, as the factory values say.
void resetInputSourceGroups();
QList<QList<unionCH>> inputSourceGroups();

// The custom fader layer (slots 0..15 used) and the copy the set-up page
// edits; each slot is read and written whole.
inline Relaxed<unionCH> CustomLayerCH[32];
inline Relaxed<unionCH> TempCustomLayerCH[32];

// The eight user-assignable keys.
constexpr int CUSTOM_KEYS = 8;
CustomKeyRecord customKey(int key);             // a default record outside 0..7
void setCustomKey(int key, const CustomKeyRecord& record);
QList<CustomKeyRecord> customKeys();

// Scene (user mode) number -> scene name.
QString sceneName(int mode);
bool hasSceneName(int mode);
void setSceneName(int mode, const QString& name);
void clearSceneNames();
QHash<int, QString> sceneNames();

// The effect modes: one per effect block of each effect return, a return's
// in block order, the returns one after the other. Bytes beside the image and
// treated like it: written by the effects page (GUI thread) and a peer's
// request (message thread), read by the frame builders and the periodic save
// (control core); those accesses go through core/image_field.h.
inline unsigned char CurrentMode[20] = {};
// Where the mode of block `block` (EffectBlock) of effect return `fxReturn`
// (its number, 0 for the first) lies in CurrentMode.
constexpr int fxModeIndex(int fxReturn, int block) { return EFFECT_BLOCK_COUNT * fxReturn + block; }
inline QString CurrentModeName;                 // GUI thread only
inline QString TotalData;                       // GUI thread only: scratch of a scene being saved
inline CutTypes OldHLType[CHANNELS_IN_USE];
inline Relaxed<int> isGeq[CHANNELS_IN_USE];     // 1 graphic EQ, 0 parametric
inline Relaxed<unsigned char> GEQ_Flag;
inline Relaxed<int> EQ_Band;

// Settings the stored files fill (GUI thread), read by the peer dump and the
// frame builders.
inline Relaxed<bool> isSpectrumSw{true};
inline Relaxed<int> isSpectrumHighlight;
inline Relaxed<int> spectrumColorNum{1};
inline Relaxed<int> SpectrumPre;
inline Relaxed<int> LoadMode{1};
inline Relaxed<int> FootSW_Mode{1};
inline Relaxed<int> FootSW_Mode2{1};

// Every table above back to its start state.
void resetTables();

} // namespace comCon
