// Drives the settings loaders and the scene import with arbitrary file text:
// the input becomes every settings file of the current state, the network
// settings and a scene export. Whatever it holds, nothing may be written
// outside the parts of the image those files carry, and the tables filled
// from them must stay within their bounds.

#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/scene_export.h"
#include "storage/state_saving.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char CANARY = 0xA5;
constexpr int CANARY_COLOR = 0x5A5A;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool mayBeWritten(int offset)
{
    const int channelsEnd = comCon::recordOffset(comCon::CHANNELS_IN_USE);
    if (offset >= comCon::CHANNEL_AREA && offset < channelsEnd)
        return true;                                    // channel records in use
    return offset == 1                                  // fader layer
        || (offset >= 16 && offset < 16144)             // audio-network routing
        || (offset >= 16148 && offset < 16232)          // auto-mix
        || (offset >= 102832 && offset <= 102882);      // recorder mode, sound card, digital source
}

const char* const FILES[] = {"Other.txt", "DCA.txt", "ChannelsName.txt", "ChannelsColor.txt", "AutoMix.txt",
                             "CustomKey.txt", "CustomLayer.txt", "SoundCard.txt", "Dante.txt", "EqMode.txt",
                             "LinkUser.txt"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<unsigned char> image(comCon::IMAGE_SIZE);
    static QTemporaryDir root;
    static const bool setUp = [] {
        qInstallMessageHandler(quiet);
        comCon::UserData = image.data();
        Platform::setRoot(root.path());
        QDir().mkpath(Platform::path(QStringLiteral("/Data/START")));
        QDir().mkpath(Platform::path(QStringLiteral("/etc")));
        return true;
    }();
    (void)setUp;

    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    auto write = [&input](const QString& consolePath) {
        QFile file(Platform::path(consolePath));
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(input) == input.size());
    };
    for (const char* name : FILES)
        write(QStringLiteral("/Data/START/") + QLatin1String(name));
    write(QStringLiteral("/etc/eth0-setting"));
    write(QStringLiteral("/scene.dr"));

    std::memset(image.data(), CANARY, image.size());
    std::fill(std::begin(comCon::ColorCH), std::end(comCon::ColorCH), CANARY_COLOR);
    for (QList<unionCH>& group : comCon::LindkGroup)
        group.clear();
    for (int s = 0; s < 16; ++s)
        comCon::InputSourceGroup[s] = {unionCH(CHANNEL_INPUT, static_cast<unsigned char>(s))};

    comCon::readFileDataInit();
    comCon::localDataHandleUdisk(Platform::path(QStringLiteral("/scene.dr")));

    for (int offset = 0; offset < comCon::IMAGE_SIZE; ++offset) {
        if (!mayBeWritten(offset))
            check(image[offset] == CANARY);
    }
    for (int c = 82; c < CHANNEL_RECORDS; ++c)
        check(comCon::ColorCH[c] == CANARY_COLOR);
    for (auto name = comCon::HashNameCH.cbegin(); name != comCon::HashNameCH.cend(); ++name)
        check(name.key() >= 0 && name.key() < comCon::CHANNELS_IN_USE);
    QSet<int> linked;
    for (const QList<unionCH>& group : comCon::LindkGroup) {
        for (const unionCH& member : group) {
            const int index = comCon::checkedChannelIndex(member);
            check(index >= 0 && index < 82 && !linked.contains(index));
            linked.insert(index);
        }
    }
    const StrGlobal& g = comCon::global();
    check(g.autoMixCountX >= 0 && g.autoMixCountX <= 16 && g.autoMixCountY >= 0 && g.autoMixCountY <= 16);
    int sourceMembers = 0;
    for (const QList<unionCH>& group : comCon::InputSourceGroup)
        sourceMembers += group.size();
    check(sourceMembers == 16);
    return 0;
}
