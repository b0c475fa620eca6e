#include "app/cbridge.h"

#include "app/app_log.h"
#include "app/mainwindow.h"
#include "app/storedpicture.h"
#include "core/comcon.h"
#include "core/comcon_frames.h"
#include "core/platform.h"
#include "core/runtime_defaults.h"
#include "core/shared_image.h"
#include "core/worker_thread.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/hub/cmsghandle.h"
#include "devices/core/controlcore.h"
#include "devices/audio/dspthread.h"
#include "devices/disk/mp3datahandle.h"
#include "devices/audio/tqrecorddata.h"
#include "storage/comcon_storage.h"
#include "storage/state_saving.h"

#include <QEvent>
#include <QSplashScreen>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

const QString kProductName = QStringLiteral("Vovovi-Darizur Evavu");
const QString kVersion = QStringLiteral("10.2.1.8");
const QString kSecondVersion = QStringLiteral("1.0");

// The console always starts in English. A desktop run may ask for another of
// its UI languages (0 English, 1 simplified, 2 traditional Chinese) with
// VEVORO_LANGUAGE, to see or photograph the pages in it; anything else is
// ignored. The start logs the language it starts in either way.
void applyDesktopLanguage()
{
    static const char* const names[] = {"English", "simplified Chinese", "traditional Chinese"};
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("VEVORO_LANGUAGE", &ok);
    const bool fromEnvironment = ok && asked >= 0 && asked <= 2;
    if (fromEnvironment)
        comCon::SysData.language = asked;
    const int language = comCon::SysData.language;
    const char* name = language >= 0 && language <= 2 ? names[language] : "unknown";
    qCInfo(lcApp).noquote() << QStringLiteral("UI language %1 (%2)%3")
                                   .arg(language)
                                   .arg(QLatin1String(name))
                                   .arg(fromEnvironment ? QStringLiteral(", from VEVORO_LANGUAGE") : QString());
}

// The end of an update put another program in place of the one running: the
// console restarts once, before it reads a state the running program may not
// know; the journal is gone by then, so the next start goes on. True when
// the restart is under way.
bool restartForTheProgramInPlace()
{
    qCWarning(lcApp) << "the program in place is not the one running: restarting";
    if (comCon::restartConsole())
        return true;
    qCWarning(lcApp) << "the console did not restart: it runs on with another program than the one in place";
    return false;
}

} // namespace

CBridge::CBridge(int mode, QObject* parent)
    : QObject(parent), m_mode(mode)
{
    m_imageAttached = ShareBufCreate();
    if (!m_imageAttached)
        return;
    comCon::INITEND = false;
    comCon::SysData.productName = kProductName;
    comCon::SysData.version = kVersion;
    comCon::SysData.version2 = kSecondVersion;
    qCInfo(lcApp).noquote() << ">> " + kProductName + "(" + kVersion + "Version_1 2023-02-20)";

    // Before anything reads or writes the stored state, the splash picture
    // included: an update or a write cut short is finished or its leftovers
    // removed, at every start.
    if (comCon::finishInterruptedRun() == comCon::InterruptedRun::ProgramReplaced) {
        m_restarting = restartForTheProgramInPlace();
        if (m_restarting)
            return;
    }

    // A missing picture leaves the splash screen empty.
    m_splash = std::make_unique<QSplashScreen>(storedPicture(QStringLiteral("/Data/Logo.jpg")));
    m_splash->show();

    // The workers run before any state is loaded; what they decode meanwhile
    // reaches only the control core and the writer.
    createWorkers();
    connectWorkers();

    if (m_mode == QuickStart)
        quickDataStart();
    else
        normalDataStart();
    // After the stored settings, which start the console in English.
    applyDesktopLanguage();

    createWindow();
    connectWindow();
    // A USB disk already mounted at start is announced like a new one.
    emit sigHotplugData();

    createCaptureThread();
    connectCapture();
    startCapture();

    if (m_mode == QuickStart)
        quickWindowStart();
    else
        normalDeviceStart();

    displaysOn();
    QTimer::singleShot(StartStepDelayMs, Qt::CoarseTimer, this, &CBridge::startStep);

    // Echoes produced during the start must not block later messages.
    comCon::clearMsgUI();
    m_splash.reset();
}

CBridge::~CBridge()
{
    stopWorkers();
}

bool CBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (m_spuriousMoves.drops(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}

void CBridge::startStep()
{
    emit sigStart();
    m_frames.pack(CorePort::DspAndEffects, comCon::sendAllMuteData(0));

    const int udp = comCon::portDescriptor(CorePort::NetUdp);
    if (udp >= 0) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(Platform::udpPort());
        if (::inet_pton(AF_INET, Platform::broadcastAddress().toLatin1().constData(), &to.sin_addr) != 1)
            to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        const QByteArray answer = comCon::discoveryAnswer();
        if (::sendto(udp, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) < 0)
            std::fprintf(stderr, "set socket error...%s\n", std::strerror(errno));
        else
            qCDebug(lcApp) << "ok ";
    }
    m_startStepDone = true;
}

void CBridge::sendSignal_Type(QString send, int CTL, int type, int number, int value)
{
    const SendType origin(send);
    qCDebug(lcApp) << "CBridge::sendSignal" << send << CTL << type << number << value;
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(number));
    msg.value = value;
    if (comCon::SignalSend(msg))
        emit sigDataChange(origin, msg);
}

void CBridge::sendSignal_CH(QString send, int CTL, int index, int value)
{
    qCDebug(lcApp) << "CBridge::sendSignal" << send << CTL << index << value;
    const unionCH ch = ChDataToMsgData(index);
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = ch;
    msg.value = value;
    if (comCon::SignalSend(msg))
        emit sigDataChange(SendType(send), msg);
}

bool CBridge::ShareBufCreate()
{
    QString why;
    unsigned char* address = SharedImage::attachAlone(Platform::shmKey(), nullptr, &why);
    if (!address) {
        std::fprintf(stderr, "shmat failed\n");
        std::fprintf(stderr, "parameter image (key %d): %s\n", Platform::shmKey(), qPrintable(why));
        return false;
    }
    comCon::UserData = address;
    std::printf("Memory attached at %lX %d\n", static_cast<unsigned long>(reinterpret_cast<quintptr>(address)),
                comCon::IMAGE_SIZE);
    // At once, also into a pipe: whoever started the console learns it has its image.
    std::fflush(stdout);
    return true;
}

void CBridge::defaultData()
{
    comCon::applyRuntimeDefaults();
}
