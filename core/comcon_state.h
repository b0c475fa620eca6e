#pragma once

// Shared state of the console: everything more than one part of the program
// touches lives in namespace comCon as inline variables, next to the helpers
// that read and write it. Nothing here is ever instantiated.

#include "core/comcon_image.h"
#include "core/comcon_led_image.h"

#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QStringList>

#include <atomic>

class QWidget;

// System texts and bytes.
struct STR_SYS {
    QString ip;                     // "IP=" of the network settings
    QString mask;                   // "Mask="
    QString gateway;                // "Gateway="
    QString unused;
    QString productName;            // replaced by the model-name file when present
    QString version;                // software version
    QString version2;               // third version text
    unsigned char modeBytes[6] = {};// DSP answers to mode queries 0..4, fader board's answer
    unsigned char mac[6] = {};      // MAC address of eth0
    qint32 language = 0;            // 0 English, 1 simplified Chinese, 2 traditional Chinese
};

// The USB player's state, owned by the player page.
struct STR_MP3 {
    QStringList playList;
    QHash<QString, QString> table1;
    QHash<QString, QString> table2;
    qint32 playState = 0;           // 0 paused, 1 playing, 2 stopped, 3 recording
    qint32 playMode = 0;            // 1 sequence, 2 single, 3 random
    qint32 reserved = 0;
    qint32 statusCode = 0;          // as reported to peers: 1 playing, 2 paused, 3 recording, 4 stopped
    qint32 fileCount = 0;           // entries of the play list
    qint32 trackNumber = 0;         // entry now playing, counted from 1
    qint32 totalTime = 0;           // seconds
    qint32 currentTime = 0;         // seconds played or recorded
    QString fileName;
    QString text2;
};

// One user-assignable key.
struct CustomKeyRecord {
    qint32 KeyType = 0;
    QList<unionCH> KeyChannels;
    unionCH KeyTarget;
    qint32 KeyMuteState = 0;        // mute-group toggle, 0 or 127
};

// Last high-pass and low-pass types other than bypass, per channel.
struct CutTypes {
    unsigned char high = 0;
    unsigned char low = 0;
};

struct LevelPair {
    qint32 left = 0;
    qint32 right = 0;
};

namespace comCon {

// The parameter image, attached at start (null until then).
inline unsigned char* UserData = nullptr;

inline ParameterImage& image() { return *reinterpret_cast<ParameterImage*>(UserData); }
inline StrGlobal& global() { return image().global; }
inline StrTail& tail() { return image().tail; }
// Record of a ChannelIndex; callers keep the index inside 0..199.
inline StrCH& record(int index) { return image().channel[index]; }
inline unsigned char* recordBytes(int index) { return UserData + recordOffset(index); }

inline STR_SYS SysData;
inline STR_MP3 Mp3Data;

// The tables below that stored files carry are written by the loaders and the
// scene import (GUI thread) while the periodic save reads them (control core
// thread). StoredTablesLock keeps the two apart: a loader or an import holds
// it for writing while it replaces them, a file writer for reading while it
// reads them, so a save sees them either before or after an import, never
// half cleared. Recursive, because an import applies records whose parsers
// are also used on their own.
inline QReadWriteLock StoredTablesLock{QReadWriteLock::Recursive};
inline QHash<int, QString> HashNameCH;          // user channel names by ChannelIndex; StoredTablesLock
inline int ColorCH[CHANNEL_RECORDS] = {};       // colour number by ChannelIndex; StoredTablesLock
inline QList<unionCH> LindkGroup[32];           // link groups; record byte 29 holds g + 1; StoredTablesLock
inline QList<unionCH> InputSourceGroup[16];     // channels fed by each physical input; StoredTablesLock
inline unionCH CustomLayerCH[32];
inline unionCH TempCustomLayerCH[32];
inline CustomKeyRecord CustomKey[8];
inline unsigned char CurrentMode[20] = {};      // five effect modes per effect return
inline QString CurrentModeName;
inline QHash<int, QString> UserModelName;       // user mode -> scene name; StoredTablesLock
inline QString TotalData;
inline CutTypes OldHLType[CHANNELS_IN_USE];
inline int isGeq[CHANNELS_IN_USE] = {};         // 1 graphic EQ, 0 parametric
inline unsigned char GEQ_Flag = 0;
inline int EQ_Band = 0;

// Meters, written by the level worker and read by the pages without a lock.
inline LevelPair AllLevel[CHANNELS_IN_USE];
inline qint32 LevelPFL[2] = {};
inline qint32 CompLevel[3] = {};

inline LedImage LED_Data;                       // the front panel's LEDs
inline QHash<QString, int> AllFd;               // open descriptor by port name

// Pending-message keys and their lock.
inline QList<QByteArray> MsgList;
inline QList<QByteArray> MsgListUI;
inline QMutex MutexMsg;

// Peer registries and their locks.
inline QMutex MutexPc;
inline QMutex MutexHeartbeat;
inline QReadWriteLock MutexRW;
inline QList<SendType> connectObj;
inline QList<SendType> levelObj;
inline QList<SendType> subscribeObj;
inline QHash<SendType, QByteArray> ObjType;
inline QHash<SendType, QByteArray> ConnectObjType;
inline QHash<SendType, QByteArray> subscribeType;
inline QSet<SendType> receiveObj;
inline QSet<SendType> receiveObjCtl;
inline SendType SyncObj;
inline SendType DataSource;
inline bool isBackups = false;
inline const QByteArray LocalModeID = QByteArray::fromHex("1524");

// Guards the current channel (global bytes 16144-16145) and FaderVal.
inline QReadWriteLock lockRW;
inline QByteArray FaderVal;

// Front-panel key filter: while not empty, the only key codes handled.
// Written by the GUI thread (popups, lock, user keys) and the control core,
// read by the message thread: reached only through these, under one lock.
QList<int> keyFilter();
void setKeyFilter(const QList<int>& codes);
void appendKeyFilter(int code);
void clearKeyFilter();
bool keyFilterAllows(int code);                 // true when empty or listed
inline QWidget* BaseWindows = nullptr;          // parent of popups and dialogs
inline std::atomic<unsigned char> WriteSerial{1};

// Input acceptance; written and read from several threads.
inline std::atomic<bool> INITEND{true};
inline std::atomic<bool> EN_KEY{true};
inline std::atomic<bool> EN_FADER{true};
inline std::atomic<bool> EN_ENABlED{true};
inline std::atomic<bool> EN_CTL{true};
inline std::atomic<bool> Adjust_Lock{false};

inline int CurrentIterface = 0;                 // sub-page of the channel page (ChannelPage)
inline int newPage = 100;
inline int oldPage = 100;
inline int cursorData = 100;
inline int StepF = 0;
inline unsigned char ST_CH = 0;
inline std::atomic<int> UDiskMount{-1};         // 1 mounted
inline bool isSpectrumSw = true;
inline int isSpectrumHighlight = 0;
inline int spectrumColorNum = 1;
inline int SpectrumPre = 0;
inline int LoadMode = 1;
inline int FootSW_Mode = 1;
inline int FootSW_Mode2 = 1;
// Foot-switch states (0/127): toggled by the key handler (message thread),
// read by the control core when it tells the effect processor.
inline std::atomic<unsigned char> FootSW{0};
inline std::atomic<unsigned char> FootSW2{0};
inline std::atomic<bool> IS_SCREEN_LEVEL_SEND{true};
inline bool isScreenInit = false;
inline int smallScreenDelay = 0;
inline QList<SendPack> smallScreenDataList;
inline QHash<int, QString> smallScreenFontHash;
inline int smallScreenFontCount = 0;
inline std::atomic<unsigned char> Bit_SoundStatus{0};
inline std::atomic<unsigned char> Bit_ObjStatus{0};
inline std::atomic<unsigned char> Bit_ExandCount{0};
inline std::atomic<unsigned char> Bit_BridgeStatus{0};
inline int ExandCount = 0;
inline bool isExpand = false;
inline bool isDspInit = false;
inline bool haveRecordOutput = false;
inline bool HaveSound = false;
inline bool isWriteFaderTest = false;
inline unsigned char TimerOption = 0;
inline unsigned char timeControl = 0;
inline bool ok = false;

// The current channel, under lockRW.
unionCH getCurrentCH();
unionCH setCurrentCH(unionCH ch);

// Waits ms milliseconds on a monotonic clock while the thread's events keep
// being handled (the caller's event loop does not freeze). GUI thread only.
void sleep(unsigned ms);

// Reads the MAC address of "eth0" into SysData.mac; 0 on success, -1 on failure.
int get_mac();

} // namespace comCon

// Factory values of the channel records.
class DataHandle {
public:
    static void defaultData();
};
