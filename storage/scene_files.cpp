/*
 * Saves and loads the three channel scene files of a scene directory. SceneText joins the record
 * texts that sceneRecordText builds, one per source run, in the order the save functions list
 * them. saveSceneFile writes that text under GetUsePath(n). A load first presets side-chain
 * sources over the file's channel range. Then, only if the file exists, DataInit_User reads it and
 * applies each record under the stored-tables write lock.
 */
#include "storage/scene_files.h"

#include "core/channel_layout.h"
#include "core/comcon_state.h"
#include "storage/comcon_storage.h"
#include "storage/scene_records.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QFileInfo>

namespace comCon {
namespace {

const QString MAIN_FILE = QLatin1String(MAIN_SCENE_FILE);
const QString UNIT_A_FILE = QLatin1String(UNIT_A_SCENE_FILE);
const QString UNIT_B_FILE = QLatin1String(UNIT_B_SCENE_FILE);

// Collects records in the order they are added.
class SceneText {
public:
    // Records that name only a source run get an empty destination.
    void add(const QString& name, const QStringList& sources) { add(name, QString(), sources); }
    void add(const QString& name, const QString& destination, const QStringList& sources)
    {
        // A name and keyword pair that no family builds yields an empty text, so it adds nothing.
        for (const QString& source : sources)
            m_text += sceneRecordText(name, source, destination);
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

bool saveSceneFile(int n, const QString& fileName, const QString& text)
{
    const QString directory = GetUsePath(n);
    if (directory.isEmpty()) {
        qCDebug(lcStorage) << "comCon: no scene directory" << n << "for" << fileName;
        return false;
    }
    // Plain concatenation, so the directory GetUsePath returns must end in a separator; an empty
    // result means scene n has no directory.
    const QString path = directory + fileName;
    // A true result from FileWrite counts as failure here; it is inverted so callers get true on
    // success.
    if (FileWrite(path, text)) {
        qCDebug(lcStorage).noquote() << "Open" << path << "failed.";
        return false;
    }
    return true;
}

void loadSceneFile(int n, const QString& fileName, int first, int last, const char* caller)
{
    // The preset runs even when the directory or file is missing, so those channels still end up
    // with their own address as side-chain source.
    presetSideChains(first, last);
    const QString directory = GetUsePath(n);
    if (directory.isEmpty()) {
        qCDebug(lcStorage) << caller << n << "no scene directory";
        return;
    }
    const QString path = directory + fileName;
    // A missing file is not an error; apart from the side-chain preset, every value keeps what it
    // had.
    if (QFileInfo::exists(path))
        DataInit_User(path);
    qCDebug(lcStorage) << caller << n << path;
}

} // namespace

QString UserDataToString()
{
    // Every run with mute, PFL and fader records in the main file.
    const QStringList levelRuns{"INPUT", "STEREO", "DIGIT", "FX", "AUX", "MAIN", "MATRIX"};
    SceneText scene;
    // Records appear in the file in the order of these calls. V1-TO_SEND, which takes several
    // destinations, gives one record per destination and source.
    scene.add("V1-MF", {"INPUT"});
    scene.add("V1-48V", {"INPUT"});
    scene.add("V1-GAIN", {"INPUT", "STEREO"});
    scene.add("V1-MUTE", levelRuns);
    scene.add("V1-PFL", levelRuns);
    scene.add("V1-FADER_VOL", levelRuns);
    scene.add("V1-PHASE", {"INPUT", "STEREO", "DIGIT", "AUX", "MAIN"});
    scene.add("V1-DELAY-L", {"INPUT", "AUX", "MAIN"});
    scene.add("V1-DELAY-R", {"AUX", "MAIN"});
    scene.add("V1-GATE", {"INPUT", "STEREO"});
    scene.add("V2-COMP", {"INPUT", "STEREO", "DIGIT", "FX", "AUX", "MAIN"});
    scene.add("V1-PEQ", {"INPUT", "STEREO", "DIGIT", "FX", "AUX", "MAIN"});
    scene.add("V1-TO_PAN", "MAIN", {"INPUT", "STEREO", "DIGIT", "AUX"});
    scene.add("V1-BALANCE", {"MAIN"});
    scene.add("V1-TO_SEND", "FX", {"INPUT"});
    scene.add("V1-TO_SEND", "MATRIX", {"INPUT", "STEREO", "FX", "AUX", "DIGIT", "MAIN"});
    scene.add("V1-TO_SEND", "AUX", {"INPUT", "FX", "STEREO", "DIGIT"});
    scene.add("V1-TO_SEND_TYPE", "AUX", {"INPUT", "FX", "STEREO", "DIGIT"});
    scene.add("V1-TO_SEND", "MAIN", {"INPUT", "FX", "STEREO", "DIGIT", "AUX"});
    scene.add("V1-TO_SEND", "AUX_SLAVEA", {"INPUT", "FX", "STEREO", "DIGIT", "MAIN"});
    scene.add("V1-TO_SEND", "AUX_SLAVEB", {"INPUT", "FX", "STEREO", "DIGIT", "MAIN"});
    scene.add("V1-TO_SEND_TYPE", "AUX_SLAVEA", {"INPUT", "FX", "STEREO", "DIGIT"});
    scene.add("V1-TO_SEND_TYPE", "AUX_SLAVEB", {"INPUT", "FX", "STEREO", "DIGIT"});
    scene.add("V1-FX_PARAM", {"FX"});
    scene.add("V1-SOURCE", {"INPUT", "DIG", "AUX"});
    return scene.text();
}

QString UserDataToString_Slave(int type)
{
    QString inputs, buses;
    // A unit's input type and AUX type select the same unit, so either one gives the same text.
    if (type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_A_AUX) {
        inputs = QStringLiteral("INPUT_SLAVEA");
        buses = QStringLiteral("AUX_SLAVEA");
    } else if (type == CHANNEL_SLAVE_B_INPUT || type == CHANNEL_SLAVE_B_AUX) {
        inputs = QStringLiteral("INPUT_SLAVEB");
        buses = QStringLiteral("AUX_SLAVEB");
    } else {
        return QString();
    }
    SceneText scene;
    scene.add("V1-MF", {inputs});
    scene.add("V1-48V", {inputs});
    scene.add("V1-GAIN", {inputs});
    scene.add("V1-MUTE", {inputs, buses});
    scene.add("V1-PFL", {inputs, buses});
    scene.add("V1-FADER_VOL", {inputs, buses});
    scene.add("V1-PHASE", {inputs, buses});
    scene.add("V1-DELAY-L", {inputs, buses});
    scene.add("V1-GATE", {inputs});
    scene.add("V2-COMP", {inputs, buses});
    scene.add("V1-PEQ", {inputs, buses});
    scene.add("V1-TO_PAN", "MAIN", {inputs, buses});
    scene.add("V1-TO_SEND", "FX", {inputs});
    scene.add("V1-TO_SEND", "AUX", {inputs});
    scene.add("V1-TO_SEND", "MATRIX", {inputs});
    scene.add("V1-TO_SEND_TYPE", "AUX", {inputs});
    scene.add("V1-TO_SEND", "MAIN", {inputs, buses});
    scene.add("V1-TO_SEND", "AUX_SLAVEA", {inputs});
    scene.add("V1-TO_SEND", "AUX_SLAVEB", {inputs});
    scene.add("V1-TO_SEND_TYPE", "AUX_SLAVEA", {inputs});
    scene.add("V1-TO_SEND_TYPE", "AUX_SLAVEB", {inputs});
    return scene.text();
}

bool Save_UserData(int n)
{
    return saveSceneFile(n, MAIN_FILE, UserDataToString());
}

bool Save_SlaveA(int n)
{
    return saveSceneFile(n, UNIT_A_FILE, UserDataToString_Slave(CHANNEL_SLAVE_A_INPUT));
}

bool Save_SlaveB(int n)
{
    return saveSceneFile(n, UNIT_B_FILE, UserDataToString_Slave(CHANNEL_SLAVE_B_INPUT));
}

void presetSideChains(int first, int last)
{
    // The range is clipped to 0..CHANNELS_IN_USE-1, so first -3 and last 200 cover every channel
    // in use, and first greater than last does nothing.
    for (int c = qMax(first, 0); c <= qMin(last, CHANNELS_IN_USE - 1); ++c)
        record(c).comp.sideChain = ChDataToMsgData(c);
}

void readDataInit()
{
    // Scene 0, with channels 0 through the last MAIN channel.
    loadSceneFile(0, MAIN_FILE, 0, lastChannelIndex(CHANNEL_MAIN), "comCon::readDataInit");
}

void readExADataInit(int n)
{
    loadSceneFile(n, UNIT_A_FILE, firstChannelIndex(CHANNEL_SLAVE_A_INPUT), lastChannelIndex(CHANNEL_SLAVE_A_AUX),
                  "comCon::readExADataInit");
}

void readExBDataInit(int n)
{
    loadSceneFile(n, UNIT_B_FILE, firstChannelIndex(CHANNEL_SLAVE_B_INPUT), lastChannelIndex(CHANNEL_SLAVE_B_AUX),
                  "comCon::readExBDataInit");
}

void DataInit_User(const QString& path)
{
    GEQ_Flag = 0;
    // The file is read before the lock, so the lock covers only parsing and applying.
    const QString text = OpenLoadModeFile(path);
    StoredTablesWriteLock tables;
    applySceneRecords(text);
}

// Both forward unchanged, so all three files go through the same parser.
void DataInit_EXA_User(const QString& path) { DataInit_User(path); }
void DataInit_EXB_User(const QString& path) { DataInit_User(path); }

} // namespace comCon
