// Writes seeds for the fuzz harnesses from the console's own writers, so the
// fuzzers start from files and streams as they really are instead of from
// scratch: the full-state dump a peer receives, the settings files and the
// scene export of a normal save, the channel scene files, and what an
// expansion unit sends back. It also writes the full-state reader's
// dictionary from the record codes the reader knows.
//
//   make_fuzz_seeds <tests/fuzz folder>
//
// The seeds land in corpus/<harness>/ under names starting with "real_";
// run it again after a file layout changes, keep only the inputs that add
// coverage with `scripts/fuzz.sh <harness> minimise` and commit what changed.

#include "boards.h"
#include "device_seeds.h"
#include "core/comcon.h"
#include "core/comcon_reader.h"
#include "core/expansion_decoder.h"
#include "core/platform.h"
#include "core/runtime_defaults.h"
#include "storage/channel_operations.h"
#include "storage/scene_export.h"
#include "storage/scene_files.h"
#include "storage/scene_records.h"
#include "storage/settings_files.h"
#include "storage/setup_files.h"
#include "storage/state_saving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int ALL_AREAS = 0xFFF;

QString g_fuzzFolder;
bool g_failed = false;

void writeSeed(const char* harness, const QString& name, const QByteArray& content)
{
    const QString folder = g_fuzzFolder + QStringLiteral("/corpus/") + QLatin1String(harness);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/real_") + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
        g_failed = true;
    }
}

QByteArray readConsoleFile(const QString& consolePath)
{
    QFile file(Platform::path(consolePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const unsigned char CHANNEL_TYPES[] = {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX,
                                       CHANNEL_AUX, CHANNEL_MATRIX, CHANNEL_MAIN, CHANNEL_DCA,
                                       CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX,
                                       CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX};

void factoryState()
{
    for (unsigned char type : CHANNEL_TYPES) {
        for (int n = 0; n < comCon::channelCount(type); ++n)
            comCon::CH_Clear(unionCH(type, static_cast<unsigned char>(n)));
    }
    comCon::applyRuntimeDefaults();
    comCon::readFileDataInit();
}

// What an operator adds on top: names (one at the longest the rule allows),
// colours and link groups; parameters moved off their defaults.
void operatorState()
{
    comCon::StoredTablesWriteLock tables;
    comCon::setChannelName(0, QStringLiteral("Kick"));
    comCon::setChannelName(1, QStringLiteral("Snare top"));
    comCon::setChannelName(16, QStringLiteral("Playback"));
    comCon::setChannelName(comCon::checkedChannelIndex(unionCH(CHANNEL_AUX, 0)), QStringLiteral("Wedge 1"));
    comCon::setChannelName(comCon::checkedChannelIndex(unionCH(CHANNEL_SLAVE_A_INPUT, 3)), QStringLiteral("Choir 4"));
    for (int c = 0; c < 24; ++c)
        comCon::setChannelColour(c, 1 + c % 7);
    const QList<QList<unionCH>> links{{unionCH(CHANNEL_INPUT, 2), unionCH(CHANNEL_INPUT, 3)},
                                      {unionCH(CHANNEL_INPUT, 8), unionCH(CHANNEL_INPUT, 9),
                                       unionCH(CHANNEL_SLAVE_A_INPUT, 0)}};
    for (int g = 0; g < links.size(); ++g) {
        comCon::setLinkGroup(g, links.at(g));
        for (const unionCH& member : links.at(g))
            comCon::recordBytes(comCon::checkedChannelIndex(member))[offsetof(StrCH, linkGroup)] =
                static_cast<unsigned char>(g + 1);
    }
    for (int c = 0; c < 16; ++c) {
        unsigned char* record = comCon::recordBytes(c);
        record[offsetof(StrCH, fader)] = static_cast<unsigned char>(40 + 5 * c);
        record[offsetof(StrCH, mute)] = c % 3 == 0 ? 0x7F : 0;
        record[offsetof(StrCH, gain)] = static_cast<unsigned char>(c * 3);
    }
}

// A name for a record from its parts: the record name, its channel type and,
// where the third part is a keyword (a routing destination, an auto-mix
// group), that keyword too.
QString recordSeedName(const QStringList& parts)
{
    QString name = parts.at(0) + QLatin1Char('_') + parts.at(1);
    if (parts.size() > 2 && !parts.at(2).isEmpty() && !parts.at(2).at(0).isDigit())
        name += QLatin1Char('_') + parts.at(2);
    return name;
}

// A line naming a settings file starts that file in the harness's input. A
// file the operator's state leaves as the factory wrote it is seeded once.
QHash<QString, QByteArray> g_factorySettings;

void settingsSeeds(const QString& prefix)
{
    const char* const files[] = {"Other.txt", "DCA.txt", "ChannelsName.txt", "ChannelsColor.txt",
                                 "AutoMix.txt", "CustomKey.txt", "CustomLayer.txt", "SoundCard.txt",
                                 "Dante.txt", "EqMode.txt", "LinkUser.txt", "NULL.txt"};
    for (const char* name : files) {
        const QByteArray content = readConsoleFile(QStringLiteral("/Data/START/") + QLatin1String(name));
        if (content.isEmpty() || g_factorySettings.value(QLatin1String(name)) == content)
            continue;
        if (prefix.startsWith(QLatin1String("factory")))
            g_factorySettings.insert(QLatin1String(name), content);
        writeSeed("settings_files", prefix + QLatin1String(name), QByteArray(name) + '\n' + content);
    }
}

// The scene files also record by record: a small input runs many times
// faster than a whole file, and every mutation lands in the fields of its one
// record (counts, widths and payload). Each is named by the record, its
// channel type and, for routing records, the destination. The scene harness
// gets the records of all three files, the settings harness those of the main
// file as the current scene file "NULL.txt".
void recordSeeds(const QString& mainText, const QString& unitTexts)
{
    QSet<QString> written;
    for (const QString& line : (mainText + unitTexts).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = comCon::recordParts(line);
        if (parts.size() < 3)
            continue;
        const QString name = recordSeedName(parts);
        if (written.contains(name))
            continue;
        written.insert(name);
        writeSeed("scene_records", QStringLiteral("record_") + name, line.toUtf8() + '\n');
        if (mainText.contains(line))
            writeSeed("settings_files", QStringLiteral("scene_") + name, "NULL.txt\n" + line.toUtf8() + '\n');
    }
}

// The scene export record by record: a file of one record is imported
// without the header, so every mutation lands in that record's fields.
void exportRecordSeeds(const QString& exportText)
{
    QSet<QString> written;
    for (const QString& record : exportText.split(QLatin1Char('>'), Qt::SkipEmptyParts)) {
        const QStringList parts = comCon::recordParts(record);
        if (parts.size() < 2)
            continue;
        const QString name = recordSeedName(parts);
        if (written.contains(name))
            continue;
        written.insert(name);
        writeSeed("settings_files", QStringLiteral("export_") + name, record.trimmed().toUtf8() + ">\n");
    }
}

// A few inputs of several files, in the order a start loads them, so the
// fuzzer has the shape of a multi-file input to mutate.
void multiFileSeeds()
{
    auto file = [](const char* name) {
        QByteArray content = readConsoleFile(QStringLiteral("/Data/START/") + QLatin1String(name));
        if (!content.endsWith('\n'))
            content += '\n';
        return QByteArray(name) + '\n' + content;
    };
    writeSeed("settings_files", QStringLiteral("files_names_links_automix"),
              file("ChannelsName.txt") + file("LinkUser.txt") + file("AutoMix.txt"));
    writeSeed("settings_files", QStringLiteral("files_other_keys_layers"),
              file("Other.txt") + file("CustomKey.txt") + file("CustomLayer.txt") + file("SoundCard.txt"));
}

// The full-state dump record by record (mark, direction, code, body), one
// per code and channel type.
void dumpRecordSeeds(const QByteArray& dump)
{
    QSet<QByteArray> written;
    QByteArray record;
    for (comCon::RecordWalker walker(dump); walker.next(record);) {
        const QByteArray key = record.mid(1, 2).toHex();
        if (record.size() < 3 || written.contains(key))
            continue;
        written.insert(key);
        writeSeed("full_state_reader", QStringLiteral("record_") + QLatin1String(key),
                  QByteArray::fromHex("f0f1f2") + record);
    }
}

void storageSeeds()
{
    factoryState();
    comCon::Save_ModeEq(0);
    comCon::CustomKeySave();
    comCon::saveCurrentState(ALL_AREAS);
    settingsSeeds(QStringLiteral("factory_"));
    writeSeed("full_state_reader", QStringLiteral("factory_dump"), comCon::toCommunicationDataByteArray());

    operatorState();
    comCon::saveCurrentState(ALL_AREAS);
    settingsSeeds(QStringLiteral("operator_"));
    const QByteArray dump = comCon::toCommunicationDataByteArray();
    writeSeed("full_state_reader", QStringLiteral("operator_dump"), dump);
    dumpRecordSeeds(dump);
    const QString exportText = comCon::SaveUserModeDataUdisk();
    writeSeed("settings_files", QStringLiteral("operator_export"), exportText.toUtf8());
    exportRecordSeeds(exportText);
    multiFileSeeds();
    writeSeed("scene_records", QStringLiteral("operator_scene"), comCon::UserDataToString().toUtf8());
    writeSeed("scene_records", QStringLiteral("operator_unit_a"), comCon::UserDataToString_Slave(CHANNEL_SLAVE_A_INPUT).toUtf8());
    writeSeed("scene_records", QStringLiteral("operator_unit_b"), comCon::UserDataToString_Slave(CHANNEL_SLAVE_B_INPUT).toUtf8());
    recordSeeds(comCon::UserDataToString(), comCon::UserDataToString_Slave(CHANNEL_SLAVE_A_INPUT)
                + comCon::UserDataToString_Slave(CHANNEL_SLAVE_B_INPUT));
}

// The harness takes the first byte as the size of the pieces the stream
// arrives in.
void expansionSeeds()
{
    const SeedExpansionUnits units;
    const ExpansionUnit& unitA = units.unitA;
    const ExpansionUnit& unitB = units.unitB;
    const SendPack test = comCon::ExTestHandle(0, 127);

    const QByteArray statusAnswers = unitA.acknowledgement(units.statusQuery) + unitB.acknowledgement(units.statusQuery);
    const QByteArray requests = unitA.statusReport(7) + unitB.statusReport(200)
        + ExpansionUnit::request(8, QByteArray::fromHex("f20102"));
    const QByteArray mixed = unitA.acknowledgement(test.data) + unitA.statusReport(9)
        + unitA.acknowledgement(units.statusQuery) + QByteArray::fromHex("00ff") + unitB.statusReport(10);

    writeSeed("expansion_decoder", QStringLiteral("status_answers"), char(31) + statusAnswers);
    writeSeed("expansion_decoder", QStringLiteral("unit_requests"), char(6) + requests);
    writeSeed("expansion_decoder", QStringLiteral("mixed_bytewise"), char(0) + mixed);
    // A data frame's header whose body never comes, then more bytes than the
    // decoder keeps while it waits.
    const QByteArray longWait = QByteArray::fromHex("fa21d40100") + QByteArray(ExpansionDecoder::MaxResidue, '\x01');
    writeSeed("expansion_decoder", QStringLiteral("residue_bound"), char(31) + longWait);
}

// Record marks with every code the reader applies, the version record, and
// the channel ranges of every type.
void fullStateDictionary()
{
    QFile dict(g_fuzzFolder + QStringLiteral("/full_state_reader.dict"));
    if (!dict.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        g_failed = true;
        return;
    }
    auto entry = [&dict](const QByteArray& bytes) {
        QByteArray line("\"");
        for (char byte : bytes)
            line += QByteArray("\\x") + QByteArray::number(quint8(byte), 16).rightJustified(2, '0').toUpper();
        dict.write(line + "\"\n");
    };
    dict.write("# Full-state dump: record marks with the codes the reader applies, the\n"
               "# version record, channel ranges of every type. Written by make_fuzz_seeds.\n");
    const QByteArray mark = QByteArray::fromHex("f0f1f201");
    entry(mark);
    entry(mark + char(0xFF));
    const int kinds[] = {CTL_COLOR, CTL_CONNECT, CTL_NAME, CTL_AUTO_MIX_GROUP, CTL_LINK, CTL_FX_DATA,
                         CTL_MUTE, CTL_PFL, CTL_FADER, CTL_EQ, CTL_GATE, CTL_COMP, CTL_GAIN, CTL_DELAY,
                         CTL_PHASE, CTL_PAN, CTL_BALANCE, CTL_48V, CTL_SEND_TO_CH, CTL_SEND_SW, CTL_MF,
                         CTL_INPUT_SOURCE, CTL_MP3_CONFIG};
    for (int kind : kinds) {
        const int code = comCon::ControlToData(kind);
        if (code >= 0)
            entry(mark + char(code));
    }
    for (unsigned char type : CHANNEL_TYPES) {
        const int count = comCon::channelCount(type);
        if (count > 0)
            entry(QByteArray(1, char(type)) + char(0) + char(count - 1));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Names and links are kept in hash tables: a fixed hash order writes the
    // same seeds on every run, so only real changes show in a diff.
    qSetGlobalQHashSeed(0);
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <tests/fuzz folder>\n", argv[0]);
        return 2;
    }
    g_fuzzFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    Platform::setRoot(root.path());
    QDir().mkpath(Platform::path(QStringLiteral("/Data/START")));
    QDir().mkpath(Platform::path(QStringLiteral("/Data/USER_1")));

    std::vector<unsigned char> image(comCon::IMAGE_SIZE);
    comCon::UserData = image.data();

    storageSeeds();
    expansionSeeds();
    fullStateDictionary();
    g_failed = !writeDeviceSeeds(g_fuzzFolder) || g_failed;
    return g_failed ? 1 : 0;
}
