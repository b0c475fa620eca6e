/*
 * Keeps the console's stored tables behind accessor functions that take a lock for each call and
 * hand back values rather than references. Channel colours, channel names, link groups,
 * input-source groups and scene names share one shared mutex, reached through StoredTablesReadLock
 * and StoredTablesWriteLock. Those holders count this thread's holds, so nested holds lock the
 * mutex only once. The custom keys and the player's file name each have their own QMutex.
 * Functions taking an index ignore writes and return defaults outside their range, and resetTables
 * puts every table and shared setting back to its start state.
 */
#include "core/comcon_tables.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <iterator>
#include <shared_mutex>

namespace comCon {
namespace {

// The stored tables' lock and this thread's holds of it. A standard
// shared mutex, whose waits the thread checker sees.
std::shared_mutex storedTables;
// Counts of this thread's live holders. Only a holder created while the matching count is zero
// locks the mutex, and only that holder unlocks it.
thread_local int readHolds = 0;
thread_local int writeHolds = 0;

// Under storedTables.
int ColorCH[CHANNEL_RECORDS] = {};
QHash<int, QString> HashNameCH;
QList<unionCH> LindkGroup[LINK_GROUPS];
QList<unionCH> InputSourceGroup[INPUT_SOURCES];
QHash<int, QString> UserModelName;

// The user keys are not stored with the tables above: their own lock.
QMutex customKeysMutex;
// Guarded only by customKeysMutex, so key calls never wait on a hold of storedTables.
CustomKeyRecord CustomKey[CUSTOM_KEYS];

// The player's file name: its own lock.
QMutex mp3FileNameMutex;
QString mp3FileNameText;

bool isChannelRecord(int index) { return index >= 0 && index < CHANNEL_RECORDS; }

// Shared bounds check for link groups, input sources and custom keys: a count of 32 accepts 0..31.
bool isGroup(int group, int count) { return group >= 0 && group < count; }

template <int N>
QList<QList<unionCH>> copyOf(const QList<unionCH> (&groups)[N])
{
    // Runs under the caller's read lock, so all N groups come from one moment.
    return QList<QList<unionCH>>(std::begin(groups), std::end(groups));
}

template <int N>
void moveInto(QList<unionCH> (&groups)[N], int group, unionCH member)
{
    // An out-of-range group returns before anything is removed, so the member stays where it was.
    if (!isGroup(group, N))
        return;
    // The target group is included, so a member already in group 3 that is moved to group 3 ends
    // up once, at its end.
    for (QList<unionCH>& other : groups)
        other.removeAll(member);
    groups[group].append(member);
}

} // namespace

// Locks only when this thread holds nothing. A read nested inside a write hold is covered by the
// exclusive lock, so it must not call lock_shared.
StoredTablesReadLock::StoredTablesReadLock()
    : m_locks(readHolds == 0 && writeHolds == 0)
{
    if (m_locks)
        storedTables.lock_shared();
    // Counted even when not locking, so that holders nested inside it skip the lock.
    ++readHolds;
}

StoredTablesReadLock::~StoredTablesReadLock()
{
    --readHolds;
    if (m_locks)
        storedTables.unlock_shared();
}

// Locks unless a write hold already exists; a nested write adds only to the count.
StoredTablesWriteLock::StoredTablesWriteLock()
    : m_locks(writeHolds == 0)
{
    // Upgrading a read hold would wait for itself.
    Q_ASSERT_X(writeHolds > 0 || readHolds == 0, "StoredTablesWriteLock", "asked to write while reading");
    if (m_locks)
        storedTables.lock();
    ++writeHolds;
}

StoredTablesWriteLock::~StoredTablesWriteLock()
{
    --writeHolds;
    if (m_locks)
        storedTables.unlock();
}

int channelColour(int index)
{
    StoredTablesReadLock locker;
    // Out of range gives 0.
    return isChannelRecord(index) ? ColorCH[index] : 0;
}

void setChannelColour(int index, int colour)
{
    StoredTablesWriteLock locker;
    if (isChannelRecord(index))
        ColorCH[index] = colour;
}

QString mp3FileName()
{
    QMutexLocker locker(&mp3FileNameMutex);
    return mp3FileNameText;
}

void setMp3FileName(const QString& name)
{
    QMutexLocker locker(&mp3FileNameMutex);
    mp3FileNameText = name;
}

QString channelName(int index)
{
    StoredTablesReadLock locker;
    // A missing index gives an empty QString.
    return HashNameCH.value(index);
}

bool hasChannelName(int index)
{
    StoredTablesReadLock locker;
    return HashNameCH.contains(index);
}

void setChannelName(int index, const QString& name)
{
    StoredTablesWriteLock locker;
    // Replaces any existing name for the index.
    HashNameCH.insert(index, name);
}

void removeChannelName(int index)
{
    StoredTablesWriteLock locker;
    HashNameCH.remove(index);
}

void clearChannelNames()
{
    StoredTablesWriteLock locker;
    HashNameCH.clear();
}

QHash<int, QString> channelNames()
{
    StoredTablesReadLock locker;
    return HashNameCH;
}

void setChannelNames(const QHash<int, QString>& names)
{
    StoredTablesWriteLock locker;
    HashNameCH = names;
}

QList<unionCH> linkGroup(int group)
{
    StoredTablesReadLock locker;
    // Out of range gives an empty list.
    return isGroup(group, LINK_GROUPS) ? LindkGroup[group] : QList<unionCH>();
}

void setLinkGroup(int group, const QList<unionCH>& members)
{
    StoredTablesWriteLock locker;
    if (isGroup(group, LINK_GROUPS))
        LindkGroup[group] = members;
}

void appendToLinkGroup(int group, unionCH member)
{
    StoredTablesWriteLock locker;
    // Unlike moveToLinkGroup, this leaves the member in any other group and may list it twice.
    if (isGroup(group, LINK_GROUPS))
        LindkGroup[group].append(member);
}

void moveToLinkGroup(int group, unionCH member)
{
    StoredTablesWriteLock locker;
    moveInto(LindkGroup, group, member);
}

void clearLinkGroups()
{
    StoredTablesWriteLock locker;
    for (QList<unionCH>& group : LindkGroup)
        group.clear();
}

QList<QList<unionCH>> linkGroups()
{
    StoredTablesReadLock locker;
    return copyOf(LindkGroup);
}

QList<unionCH> inputSourceGroup(int source)
{
    StoredTablesReadLock locker;
    return isGroup(source, INPUT_SOURCES) ? InputSourceGroup[source] : QList<unionCH>();
}

void setInputSourceGroup(int source, const QList<unionCH>& members)
{
    StoredTablesWriteLock locker;
    if (isGroup(source, INPUT_SOURCES))
        InputSourceGroup[source] = members;
}

void moveToInputSourceGroup(int source, unionCH member)
{
    StoredTablesWriteLock locker;
    moveInto(InputSourceGroup, source, member);
}

void resetInputSourceGroups()
{
    StoredTablesWriteLock locker;
    for (int source = 0; source < INPUT_SOURCES; ++source)
        InputSourceGroup[source] = {unionCH(CHANNEL_INPUT, static_cast<unsigned char>(source))};
}

QList<QList<unionCH>> inputSourceGroups()
{
    StoredTablesReadLock locker;
    return copyOf(InputSourceGroup);
}

CustomKeyRecord customKey(int key)
{
    QMutexLocker locker(&customKeysMutex);
    // Outside 0..CUSTOM_KEYS-1 gives a default-built record.
    return isGroup(key, CUSTOM_KEYS) ? CustomKey[key] : CustomKeyRecord();
}

void setCustomKey(int key, const CustomKeyRecord& record)
{
    QMutexLocker locker(&customKeysMutex);
    if (isGroup(key, CUSTOM_KEYS))
        CustomKey[key] = record;
}

QList<CustomKeyRecord> customKeys()
{
    QMutexLocker locker(&customKeysMutex);
    // All eight keys are copied under one hold, so no set of keys is half old and half new.
    return QList<CustomKeyRecord>(std::begin(CustomKey), std::end(CustomKey));
}

QString sceneName(int mode)
{
    StoredTablesReadLock locker;
    return UserModelName.value(mode);
}

bool hasSceneName(int mode)
{
    StoredTablesReadLock locker;
    return UserModelName.contains(mode);
}

void setSceneName(int mode, const QString& name)
{
    StoredTablesWriteLock locker;
    UserModelName.insert(mode, name);
}

void clearSceneNames()
{
    StoredTablesWriteLock locker;
    UserModelName.clear();
}

QHash<int, QString> sceneNames()
{
    StoredTablesReadLock locker;
    return UserModelName;
}

// Each step takes its own lock, or none for the Relaxed and plain globals. No single hold covers
// the whole reset.
void resetTables()
{
    SysData.ip.clear();
    SysData.mask.clear();
    SysData.gateway.clear();
    SysData.unused.clear();
    SysData.productName.clear();
    SysData.version.clear();
    SysData.version2.clear();
    for (Relaxed<unsigned char>& byte : SysData.modeBytes)
        byte = 0;
    std::fill(std::begin(SysData.mac), std::end(SysData.mac), 0);
    SysData.language = 0;

    Mp3Data.playList.clear();
    Mp3Data.table1.clear();
    Mp3Data.table2.clear();
    Mp3Data.playState = 0;
    Mp3Data.playMode = 0;
    Mp3Data.reserved = 0;
    Mp3Data.statusCode = 0;
    Mp3Data.fileCount = 0;
    Mp3Data.trackNumber = 0;
    Mp3Data.totalTime = 0;
    Mp3Data.currentTime = 0;
    setMp3FileName(QString());
    Mp3Data.text2.clear();

    {
        // The colours have no clearing function, so the write lock is held directly.
        StoredTablesWriteLock locker;
        std::fill(std::begin(ColorCH), std::end(ColorCH), 0);
    }
    clearChannelNames();
    clearLinkGroups();
    {
        // Empties the input-source groups rather than applying resetInputSourceGroups'
        // one-input-per-source values.
        StoredTablesWriteLock locker;
        for (QList<unionCH>& group : InputSourceGroup)
            group.clear();
    }
    for (Relaxed<unionCH>& slot : CustomLayerCH)
        slot = unionCH();
    for (Relaxed<unionCH>& slot : TempCustomLayerCH)
        slot = unionCH();
    for (int key = 0; key < CUSTOM_KEYS; ++key)
        setCustomKey(key, CustomKeyRecord());
    clearSceneNames();
    std::fill(std::begin(CurrentMode), std::end(CurrentMode), 0);
    CurrentModeName.clear();
    TotalData.clear();
    for (CutTypes& types : OldHLType) {
        types.high = 0;
        types.low = 0;
    }
    for (Relaxed<int>& graphic : isGeq)
        graphic = 0;
    GEQ_Flag = 0;
    EQ_Band = 0;
    // These values match the initialisers in the header.
    isSpectrumSw = true;
    isSpectrumHighlight = 0;
    spectrumColorNum = 1;
    SpectrumPre = 0;
    LoadMode = 1;
    FootSW_Mode = 1;
    FootSW_Mode2 = 1;
}

} // namespace comCon
