#include "core/comcon_tables.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <iterator>

namespace comCon {
namespace {

// Each table has its own lock; no function here takes two.
QMutex namesMutex;
QHash<int, QString> HashNameCH;

QMutex linkGroupsMutex;
QList<unionCH> LindkGroup[LINK_GROUPS];

QMutex sourceGroupsMutex;
QList<unionCH> InputSourceGroup[INPUT_SOURCES];

QMutex customKeysMutex;
CustomKeyRecord CustomKey[CUSTOM_KEYS];

QMutex sceneNamesMutex;
QHash<int, QString> UserModelName;

bool isGroup(int group, int count) { return group >= 0 && group < count; }

template <int N>
QList<QList<unionCH>> copyOf(const QList<unionCH> (&groups)[N])
{
    return QList<QList<unionCH>>(std::begin(groups), std::end(groups));
}

template <int N>
void moveInto(QList<unionCH> (&groups)[N], int group, unionCH member)
{
    if (!isGroup(group, N))
        return;
    for (QList<unionCH>& other : groups)
        other.removeAll(member);
    groups[group].append(member);
}

} // namespace

QString channelName(int index)
{
    QMutexLocker locker(&namesMutex);
    return HashNameCH.value(index);
}

bool hasChannelName(int index)
{
    QMutexLocker locker(&namesMutex);
    return HashNameCH.contains(index);
}

void setChannelName(int index, const QString& name)
{
    QMutexLocker locker(&namesMutex);
    HashNameCH.insert(index, name);
}

void removeChannelName(int index)
{
    QMutexLocker locker(&namesMutex);
    HashNameCH.remove(index);
}

void clearChannelNames()
{
    QMutexLocker locker(&namesMutex);
    HashNameCH.clear();
}

QHash<int, QString> channelNames()
{
    QMutexLocker locker(&namesMutex);
    return HashNameCH;
}

void setChannelNames(const QHash<int, QString>& names)
{
    QMutexLocker locker(&namesMutex);
    HashNameCH = names;
}

QList<unionCH> linkGroup(int group)
{
    QMutexLocker locker(&linkGroupsMutex);
    return isGroup(group, LINK_GROUPS) ? LindkGroup[group] : QList<unionCH>();
}

void setLinkGroup(int group, const QList<unionCH>& members)
{
    QMutexLocker locker(&linkGroupsMutex);
    if (isGroup(group, LINK_GROUPS))
        LindkGroup[group] = members;
}

void appendToLinkGroup(int group, unionCH member)
{
    QMutexLocker locker(&linkGroupsMutex);
    if (isGroup(group, LINK_GROUPS))
        LindkGroup[group].append(member);
}

void moveToLinkGroup(int group, unionCH member)
{
    QMutexLocker locker(&linkGroupsMutex);
    moveInto(LindkGroup, group, member);
}

void clearLinkGroups()
{
    QMutexLocker locker(&linkGroupsMutex);
    for (QList<unionCH>& group : LindkGroup)
        group.clear();
}

QList<QList<unionCH>> linkGroups()
{
    QMutexLocker locker(&linkGroupsMutex);
    return copyOf(LindkGroup);
}

QList<unionCH> inputSourceGroup(int source)
{
    QMutexLocker locker(&sourceGroupsMutex);
    return isGroup(source, INPUT_SOURCES) ? InputSourceGroup[source] : QList<unionCH>();
}

void setInputSourceGroup(int source, const QList<unionCH>& members)
{
    QMutexLocker locker(&sourceGroupsMutex);
    if (isGroup(source, INPUT_SOURCES))
        InputSourceGroup[source] = members;
}

void moveToInputSourceGroup(int source, unionCH member)
{
    QMutexLocker locker(&sourceGroupsMutex);
    moveInto(InputSourceGroup, source, member);
}

void resetInputSourceGroups()
{
    QMutexLocker locker(&sourceGroupsMutex);
    for (int source = 0; source < INPUT_SOURCES; ++source)
        InputSourceGroup[source] = {unionCH(CHANNEL_INPUT, static_cast<unsigned char>(source))};
}

QList<QList<unionCH>> inputSourceGroups()
{
    QMutexLocker locker(&sourceGroupsMutex);
    return copyOf(InputSourceGroup);
}

CustomKeyRecord customKey(int key)
{
    QMutexLocker locker(&customKeysMutex);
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
    return QList<CustomKeyRecord>(std::begin(CustomKey), std::end(CustomKey));
}

QString sceneName(int mode)
{
    QMutexLocker locker(&sceneNamesMutex);
    return UserModelName.value(mode);
}

bool hasSceneName(int mode)
{
    QMutexLocker locker(&sceneNamesMutex);
    return UserModelName.contains(mode);
}

void setSceneName(int mode, const QString& name)
{
    QMutexLocker locker(&sceneNamesMutex);
    UserModelName.insert(mode, name);
}

void clearSceneNames()
{
    QMutexLocker locker(&sceneNamesMutex);
    UserModelName.clear();
}

QHash<int, QString> sceneNames()
{
    QMutexLocker locker(&sceneNamesMutex);
    return UserModelName;
}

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
    Mp3Data.fileName.clear();
    Mp3Data.text2.clear();

    for (Relaxed<int>& colour : ColorCH)
        colour = 0;
    clearChannelNames();
    clearLinkGroups();
    {
        QMutexLocker locker(&sourceGroupsMutex);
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
    isSpectrumSw = true;
    isSpectrumHighlight = 0;
    spectrumColorNum = 1;
    SpectrumPre = 0;
    LoadMode = 1;
    FootSW_Mode = 1;
    FootSW_Mode2 = 1;
}

} // namespace comCon
