// Drives the loaders of the settings files and the scene import with
// arbitrary file text. An input holds one or more files: a line naming one
// (one of the current state's settings files, "NULL.txt", "UserModelName.txt"
// of a user mode or "eth0-setting") starts that file, which runs to the next
// such line; text before the first such line is a scene export, which is
// imported. The files are loaded in their order, each by its own loader, so
// the fuzzer reaches each grammar directly and also sees what one file's
// load leaves for the next. Whatever the text, nothing may be written
// outside the parts of the image those files carry, and the tables filled
// from them must stay within their bounds and obey the name rule.
//
// Fuzzing: scripts/fuzz.sh settings_files (dictionary: settings_files.dict).

#include "core/comcon_names.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/dca_automix.h"
#include "storage/scene_export.h"
#include "storage/scene_files.h"
#include "storage/settings_files.h"
#include "storage/setup_files.h"
#include "storage/system_files.h"
#include "fuzz_image_spans.h"
#include "quiet_logs.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char CANARY = 0xA5;
constexpr int CANARY_COLOR = 0x5A5A;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool onlyTheirPartsWritten(const unsigned char* image)
{
    return untouchedOutside(image, comCon::IMAGE_SIZE, CANARY,
                            {{1, 2},                    // fader layer
                             {16, 16144},               // audio-network routing
                             {16148, 16232},            // auto-mix
                             {comCon::CHANNEL_AREA, comCon::recordOffset(comCon::CHANNELS_IN_USE)},
                             {102832, 102883}});        // recorder mode, sound card, digital source
}

struct Target {
    const char* name;           // the input's first line
    const char* consolePath;    // where the rest of the input is written
    void (*load)();
};

const Target TARGETS[] = {
    {"Other.txt", "/Data/START/Other.txt", comCon::DataInit_Other},
    {"DCA.txt", "/Data/START/DCA.txt", [] { comCon::DataInit_DCA(0); }},
    {"ChannelsName.txt", "/Data/START/ChannelsName.txt", [] { comCon::DataInit_ChName(0); }},
    {"ChannelsColor.txt", "/Data/START/ChannelsColor.txt", [] { comCon::DataInit_Color(0); }},
    {"AutoMix.txt", "/Data/START/AutoMix.txt", comCon::DataInit_Auto},
    {"CustomKey.txt", "/Data/START/CustomKey.txt", comCon::DataInit_CustomKey},
    {"CustomLayer.txt", "/Data/START/CustomLayer.txt", comCon::DataInit_CustomLayer},
    {"SoundCard.txt", "/Data/START/SoundCard.txt", comCon::DataInit_SoundCard},
    {"Dante.txt", "/Data/START/Dante.txt", comCon::DataInit_Dante},
    {"EqMode.txt", "/Data/START/EqMode.txt", [] { comCon::DataInit_ModeEq(0); }},
    {"LinkUser.txt", "/Data/START/LinkUser.txt", [] { comCon::DataInit_Link(0); }},
    {"NULL.txt", "/Data/START/NULL.txt", comCon::readDataInit},
    {"UserModelName.txt", "/Data/USER_1/UserModelName.txt", comCon::DataInit_UserModelName},
    {"eth0-setting", "/etc/eth0-setting", comCon::DataInit_network},
};

void writeFile(const QString& consolePath, const QByteArray& content)
{
    QFile file(Platform::path(consolePath));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
}

const Target* targetNamed(const QByteArray& line)
{
    for (const Target& target : TARGETS) {
        if (line == target.name)
            return &target;
    }
    return nullptr;
}

// One file of an input: a settings file, or the scene export (no target).
struct Section {
    const Target* target;
    QByteArray content;
};

QVector<Section> sectionsOf(const QByteArray& input)
{
    QVector<Section> sections{{nullptr, QByteArray()}};
    int from = 0;
    while (from <= input.size()) {
        int end = input.indexOf('\n', from);
        if (end < 0)
            end = input.size();
        if (const Target* target = targetNamed(input.mid(from, end - from))) {
            sections.append({target, QByteArray()});
        } else {
            // The line, with its line end when it has one, belongs to the
            // file begun last.
            sections.last().content += input.mid(from, end + 1 - from);
        }
        from = end + 1;
    }
    // No text before the first named file: no export.
    if (sections.size() > 1 && sections.first().content.isEmpty())
        sections.removeFirst();
    return sections;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<unsigned char> image(comCon::IMAGE_SIZE);
    // A crashed run leaves its root behind: the next one removes it.
    static const bool cleaned = (TestEnvironment::removeLeftoversOfEndedRuns(), true);
    static QTemporaryDir root(TestEnvironment::privateRootTemplate());
    static const bool setUp = [] {
        check(root.isValid());
        quietConsoleLogs();
        comCon::UserData = image.data();
        Platform::setRoot(root.path());
        QDir().mkpath(Platform::path(QStringLiteral("/Data/START")));
        QDir().mkpath(Platform::path(QStringLiteral("/Data/USER_1")));
        QDir().mkpath(Platform::path(QStringLiteral("/etc")));
        return true;
    }();
    (void)cleaned;
    (void)setUp;

    std::memset(image.data(), CANARY, image.size());
    {
        // One hold of the tables' lock for the whole reset, not one per call.
        comCon::StoredTablesWriteLock tables;
        for (int c = 0; c < CHANNEL_RECORDS; ++c)
            comCon::setChannelColour(c, CANARY_COLOR);
        comCon::clearChannelNames();
        comCon::clearLinkGroups();
        for (int s = 0; s < 16; ++s)
            comCon::setInputSourceGroup(s, {unionCH(CHANNEL_INPUT, static_cast<unsigned char>(s))});
    }

    bool autoMixLoaded = false;
    for (const Section& section : sectionsOf(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)))) {
        if (section.target) {
            writeFile(QLatin1String(section.target->consolePath), section.content);
            section.target->load();
            autoMixLoaded |= section.target->load == comCon::DataInit_Auto;
        } else {
            writeFile(QStringLiteral("/scene.dr"), section.content);
            comCon::localDataHandleUdisk(Platform::path(QStringLiteral("/scene.dr")));
        }
    }

    check(onlyTheirPartsWritten(image.data()));
    const comCon::StoredTablesReadLock tables;
    for (int c = 82; c < CHANNEL_RECORDS; ++c)
        check(comCon::channelColour(c) == CANARY_COLOR);
    const QHash<int, QString> names = comCon::channelNames();
    for (auto name = names.cbegin(); name != names.cend(); ++name)
        check(name.key() >= 0 && name.key() < comCon::CHANNELS_IN_USE && comCon::isValidChannelName(name.value()));
    for (const QString& sceneName : comCon::sceneNames())
        check(sceneName.size() <= 64);
    QSet<int> linked;
    for (const QList<unionCH>& group : comCon::linkGroups()) {
        for (const unionCH& member : group) {
            const int index = comCon::checkedChannelIndex(member);
            check(index >= 0 && index < 82 && !linked.contains(index));
            linked.insert(index);
        }
    }
    const StrGlobal& g = comCon::global();
    if (autoMixLoaded)
        check(g.autoMixCountX >= 0 && g.autoMixCountX <= 16 && g.autoMixCountY >= 0 && g.autoMixCountY <= 16);
    int sourceMembers = 0;
    for (const QList<unionCH>& group : comCon::inputSourceGroups())
        sourceMembers += group.size();
    check(sourceMembers == 16);
    return 0;
}
