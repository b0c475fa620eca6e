// Drives the scene record parser with arbitrary file text. Whatever the text,
// the parser may only write the channel records, the digital input's source
// byte, the effect block modes, the remembered cut types and the input-source
// groups, and every input must stay in exactly one source group.

#include "core/comcon_state.h"
#include "storage/scene_records.h"
#include "fuzz_image_spans.h"
#include "quiet_logs.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char CANARY = 0xA5;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

constexpr int DIGITAL_SOURCE = comCon::TAIL_AREA + offsetof(StrTail, digitalSource);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<unsigned char> image(comCon::IMAGE_SIZE);
    static const bool setUp = [] {
        quietConsoleLogs();
        comCon::UserData = image.data();
        return true;
    }();
    (void)setUp;

    std::memset(image.data(), CANARY, image.size());
    for (int s = 0; s < 16; ++s)
        comCon::setInputSourceGroup(s, {unionCH(CHANNEL_INPUT, s)});

    comCon::applySceneRecords(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));

    check(untouchedOutside(image.data(), comCon::IMAGE_SIZE, CANARY,
                           {{comCon::CHANNEL_AREA, comCon::recordOffset(comCon::CHANNELS_IN_USE)},
                            {DIGITAL_SOURCE, DIGITAL_SOURCE + 1}}));
    int members = 0;
    for (const QList<unionCH>& group : comCon::inputSourceGroups()) {
        for (const unionCH& member : group)
            check(member.type == CHANNEL_INPUT && member.num < 16 && ++members <= 16);
    }
    check(members == 16);
    return 0;
}
