// The data start: the stored state brought into the image and the small
// displays set up. A normal start reads everything from the stored files; a
// quick start finds the state in the image as the last run left it and reads
// only the settings files.

#include "app/cbridge.h"

#include "app/screeninit.h"
#include "core/comcon.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/surface/comcon_glyphs.h"
#include "core/comcon_led.h"
#include "devices/surface/comcon_screen.h"
#include "devices/core/controlcore.h"
#include "storage/scene_files.h"
#include "storage/state_saving.h"

#include <QMetaObject>

namespace {

// The display types whose attribute data the displays get at every start.
constexpr int kDisplayTypes[] = {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX, CHANNEL_AUX,
                                 CHANNEL_MAIN, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX,
                                 CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX};

// ChannelIndex 0..33: the console's own channels up to the main bus.
constexpr int kMainChannels = 34;

// How long the control core waits after the displays took new glyphs
// before it sends what waited for them.
constexpr int kStartGlyphSettleMs = 1100;

// The remembered cut types are never bypass (0): switching a cut on takes
// the remembered type.
unsigned char rememberedCut(unsigned char type)
{
    return type == 0 ? 1 : type;
}

} // namespace

// The glyph bookkeeping belongs to the control core's thread; the start
// waits for it there.
static void inControlCore(ControlCore* core, const std::function<void()>& work)
{
    QMetaObject::invokeMethod(core, work, Qt::BlockingQueuedConnection);
}

void CBridge::normalDataStart()
{
    comCon::readFileFlag();
    defaultData();
    inControlCore(m_controlCore, [] { comCon::smallScreenFontDataInit(); });
    comCon::readFileDataInit();
    comCon::readDataInit();
    comCon::readExADataInit(0);
    comCon::readExBDataInit(0);

    m_frames.pack(CorePort::Faders, comCon::SendGetFaderMode(0));
    m_frames.smallScreen([](int serial, bool key) { return comCon::smallScreenEnable(serial, 0, key); });

    comCon::isSmallScreenInit();
    if (comCon::isScreenInit)
        ScreenInit();

    m_frames.smallScreen([](int serial, bool key) { return comCon::smallScreenLanguage(serial, key); });
    for (int type : kDisplayTypes)
        m_frames.smallScreen([type](int serial, bool key) { return comCon::smallScreenDataAll(serial, type, key); });
    m_frames.smallScreen([](int serial, bool key) { return comCon::smallScreenFader(serial, 0, key); });
    m_frames.smallScreen([](int serial, bool key) { return comCon::smallScreenLayer(serial, key); });

    if (comCon::isScreenInit)
        uploadUserNames();
}

void CBridge::ScreenInit()
{
    for (const ScreenInit::Frame& frame : ScreenInit::tableFrames())
        m_frames.keyed(CorePort::SmallScreens, frame.frame, frame.key);
}

void CBridge::uploadUserNames()
{
    QString glyphText;
    for (const ScreenInit::Frame& frame : ScreenInit::userNameFrames(&glyphText))
        m_frames.keyed(CorePort::SmallScreens, frame.frame, frame.key);

    SendPack glyphs;
    inControlCore(m_controlCore, [&] {
        glyphs = comCon::smallScreenFontHandle(glyphText);
        if (!glyphs.data.isEmpty())
            comCon::smallScreenDelay = kStartGlyphSettleMs;
    });
    m_frames.pack(CorePort::SmallScreens, glyphs);
}

void CBridge::quickDataStart()
{
    using namespace comCon;
    inControlCore(m_controlCore, [] { smallScreenFontDataInit(); });
    readFileDataInit();
    emit sigStart();

    if (GEQ_Flag != 0) {
        const unsigned char geq = GEQ_Flag;
        GEQ_Flag = 0;
        Led_init();
        GEQ_Flag = geq;
        Led_Layer();
    } else {
        Led_init();
    }

    for (int k = 0; k < kMainChannels; ++k) {
        OldHLType[k].high = rememberedCut(record(k).eq.hpfType);
        OldHLType[k].low = rememberedCut(record(k).eq.lpfType);
    }

    m_frames.pack(CorePort::Faders, SendGetFaderMode(0));
    m_frames.once(CorePort::Leds, charToByteArray_LED(1));
    m_frames.smallScreen([](int serial, bool key) { return smallScreenFader(serial, 0, key); });
    m_frames.smallScreen([](int serial, bool key) { return smallScreenLayer(serial, key); });
    m_frames.keyed(CorePort::Faders, [](bool key) { return FaderUpdate(key); });
    INITEND = true;
}
