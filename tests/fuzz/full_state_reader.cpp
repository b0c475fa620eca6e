// Feeds arbitrary byte strings to the full-state reader, the way a peer's
// upload or a scene file reaches it (version record taken out first, then
// every record applied), and checks what must always hold: the reader writes
// only the parameter fields it knows, names obey the name rule and belong to
// channels, and link groups hold only inputs. AddressSanitizer watches every
// read and write.

#include "core/comcon.h"
#include "fuzz_image_spans.h"
#include "quiet_logs.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A private image: the reader only ever sees comCon::UserData.
alignas(8) unsigned char g_image[comCon::IMAGE_SIZE];

// What records may write: the audio-network routing, the auto-mix
// settings, the channel records in use and the player and recorder settings.
// No record reaches the layer state, the current channel and the auto-mix
// counters, the signal generator, talkback, the digital-input source or the
// spare channel records.
bool onlyRecordFieldsWritten()
{
    return untouchedOutside(comCon::UserData, comCon::IMAGE_SIZE, 0,
                            {{16, 16144},
                             {16156, 16232},
                             {comCon::CHANNEL_AREA, comCon::recordOffset(comCon::CHANNELS_IN_USE)},
                             {102833, 102882}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietConsoleLogs(), true);
    Q_UNUSED(quiet);
    using namespace comCon;

    std::memset(g_image, 0, sizeof g_image);
    UserData = g_image;
    clearLinkGroups();

    QByteArray stream(reinterpret_cast<const char*>(data), int(size));
    const QByteArray version = PackToData(stream, 0xFF);
    Q_UNUSED(version);
    AllDataUpdate(stream, 2);

    require(onlyRecordFieldsWritten());
    const QHash<int, QString> names = channelNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        require(it.key() >= 0 && it.key() < CHANNELS_IN_USE);
        require(!it.value().isEmpty() && isValidChannelName(it.value()));
    }
    for (const QList<unionCH>& group : linkGroups()) {
        for (unionCH member : group)
            require(isInputLike(member.type) && checkedChannelIndex(member) >= 0);
    }
    return 0;
}
