// The window and device start: the main window created and shown, the first
// packets of a normal start after the DSP had time to come up, the window
// start of a quick start, the displays switched on and, two seconds later,
// the start step (cbridge.cpp).

#include "app/cbridge.h"

#include "app/firstpaintlog.h"
#include "app/mainwindow.h"
#include "core/comcon.h"
#include "core/comcon_dsp.h"
#include "core/image_field.h"
#include "core/platform.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/surface/comcon_fader_frames.h"
#include "core/comcon_led.h"
#include "devices/surface/comcon_screen.h"
#include "devices/core/controlcore.h"
#include "devices/audio/tqrecorddata.h"
#include "widgets/virtualkeyboardqml.h"

#include <QSplashScreen>
#include <QThread>

namespace {

// Select-channel values: the page the channel opens on.
constexpr int kEqPage = 2;
constexpr int kSendsPage = 4;

// The link-on command of the fader board.
constexpr int kLinkOn = 127;

// The link groups of the local input pairs.
constexpr int kInputLinkGroups = 16;

// The DSP's full-state families the normal start sends: every parameter of
// the local channels, of expansion unit A, of expansion unit B, every send.
constexpr int kDspFamilies[] = {0, 46, 47, 90};

bool isInputChannelType(unsigned char type)
{
    return type == CHANNEL_INPUT || type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_B_INPUT;
}

} // namespace

void CBridge::createWindow()
{
    m_mainWindow = std::make_unique<MainWindow>();
    // Watched before it is shown: start-up timings end at this line.
    logFirstPaint(m_mainWindow->mainPageWidget(), "home page");
    // The keyboard page is loaded after the pages, in the idle time after
    // the home page's first paint; an entry opened before loads it then.
    VirtualKeyboardQml::initOnFirstEntry(m_mainWindow.get());
    connect(m_mainWindow.get(), &MainWindow::sigPagesBuilt, this,
            [this] { VirtualKeyboardQml::init(m_mainWindow.get()); });
    comCon::BaseWindows = m_mainWindow.get();
    // Shown first: the splash screen waits for the window it gives way to.
    m_mainWindow->show();
    m_splash->finish(m_mainWindow.get());
}

void CBridge::normalDeviceStart()
{
    using namespace comCon;
    for (int group = 0; group < kInputLinkGroups; ++group) {
        const QList<unionCH> members = linkGroup(group);
        if (members.size() < 2 || !isInputChannelType(members.first().type))
            continue;
        const int index = MsgDataToChData(members.first());
        m_frames.keyed(CorePort::Faders, [index](bool key) { return FaderCtl(index, kLinkOn, key); });
    }
    m_frames.keyed(CorePort::Faders, [](bool key) { return FaderUpdate(key); });

    // The DSP needs this long to come up; the window stays as drawn.
    QThread::msleep(unsigned(Platform::dspStartWaitMs()));

    for (int n : {0, 2, 3, 4})
        m_frames.pack(CorePort::DspAndEffects, SendGetDspMode(n));
    m_frames.keyed(CorePort::Preamps, [](bool key) { return ChartoByteArray_Gain(2, -1, key); });
    for (int family : kDspFamilies) {
        SendPack pack;
        pack.wait = true;
        sendDspData(pack, 49, MessageCtl(), family);
        m_frames.pack(CorePort::DspAndEffects, pack);
    }
    init();
    INITEND = true;
}

void CBridge::init()
{
    using namespace comCon;
    sendSignal_CH(QStringLiteral("NULL"), CTL_SELECT_CH, 0, kEqPage);
    m_mainWindow->onExpandShow();
    m_mainWindow->setSpectrumColor(spectrumColorNum);
    m_mainWindow->SetText();
    m_mainWindow->onLock();

    Led_init();
    m_frames.once(CorePort::Leds, charToByteArray_LED(1));
    m_frames.keyed(CorePort::DspAndEffects, [](bool key) { return FxToData(2, -1, -1, key); });
    m_frames.keyed(CorePort::Faders, [](bool key) { return FaderUpdate(key); });
    m_frames.smallScreen([](int serial, bool key) { return smallScreenFader(serial, 0, key); });
    m_frames.smallScreen([](int serial, bool key) { return smallScreenLayer(serial, key); });
}

void CBridge::quickWindowStart()
{
    using namespace comCon;
    m_mainWindow->setSpectrumColor(spectrumColorNum);
    m_mainWindow->SetText();
    m_mainWindow->onLock();
    m_mainWindow->onExpandShow();
    // With the sends on the faders the channel opens on its sends, which
    // keeps the mode on.
    const unionCH current = getCurrentCH();
    const int page = comCon::loadField(&global().faderMode) != 0 ? kSendsPage : kEqPage;
    sendSignal_Type(QStringLiteral("NULL"), CTL_SELECT_CH, current.type, current.num, page);
}

void CBridge::displaysOn()
{
    const int serial = comCon::getWriteSerial();
    SendPack pack;
    pack.data = comCon::smallScreenEnable(serial, 1, false);
    pack.checkout = comCon::smallScreenEnable(serial, 1, true);
    pack.wait = true;
    // The held list is the control core's: the choice is made in its thread,
    // after whatever it is doing with the displays now.
    QMetaObject::invokeMethod(m_controlCore, [this, pack] {
        if (comCon::IS_SCREEN_LEVEL_SEND)
            m_frames.pack(CorePort::SmallScreens, pack);
        else
            comCon::smallScreenDataList.append(pack);
    });
}
