#pragma once

// The console's main window for tests of every folder: one opened for a
// case, or one kept for a whole test program (Session); and what the tests
// of the window's console-wide operations look at: the packets it hands to
// the write port, what it hands to its pages, the timed notice on screen and
// the busy overlay.

#include "pageharness.h"
#include "testenvironment.h"

#include "app/mainwindow.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/loadwindows.h"
#include "widgets/promptbox.h"

#include <QLabel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace window {

// Every page of the window built, as the idle time after the home page's
// first paint leaves them.
inline void buildEveryPage(MainWindow& window)
{
    for (const auto& page : window.hostedPages())
        page->build();
}

// Which pages a window opened for tests builds: every page at once, as the
// idle time after the home page's first paint leaves them; or each only when
// a case first needs it (shows it, hands it a message or asks the window
// for it), for a program that tests one page: building the pages it does
// not test takes longer than most of its cases.
enum class Pages { Every, OnDemand };

// The main window as the operator sees it: the console's base window, shown,
// with its meter timer stopped so no tick runs between a test's steps, and
// every page built (or each as needed). Wait for it to be exposed where a
// test needs that.
inline std::unique_ptr<MainWindow> openMainWindow(Pages pages = Pages::Every)
{
    auto shown = std::make_unique<MainWindow>();
    comCon::BaseWindows = shown.get();
    shown->meterTimer()->stop();
    if (pages == Pages::OnDemand)
        shown->setBuildingPagesWhenIdle(false);
    shown->show();
    if (pages == Pages::Every)
        buildEveryPage(*shown);
    return shown;
}

// Closes the notice so the next one is seen on its own.
inline void closeNotice()
{
    if (promptBox::box)
        delete promptBox::box;
}

// The main window for the cases of a test program, with the shared state
// returned to its start before each case. Make it a member of the test
// object after its TestEnvironment and call beginCase() in init().
//
// By default one window serves every case: a window costs more to build than
// most cases take to run. It keeps what it shows between cases (the selected
// channel, its page, the title button, an overlay a case left up); a case
// starts on the local layer's overview and selects what it needs. A case
// about the window's own state from its start (what it built, the expansion
// units it has seen, what it announced first, a busy screen an earlier case
// left up with its time-outs) calls renew(); a program made only of such
// cases opens a window per case instead.
class Session {
public:
    enum class Window { PerProgram, PerCase };

    explicit Session(TestEnvironment& env, Window lifetime = Window::PerProgram, Pages pages = Pages::Every)
        : m_env(env), m_lifetime(lifetime), m_pages(pages)
    {
        registerMessageTypes();
        registerDeviceMessageTypes();
        prepareSharedState();
        if (m_lifetime == Window::PerProgram)
            m_window = openMainWindow(m_pages);
    }
    ~Session()
    {
        closeNotice();
        m_window.reset();
        comCon::BaseWindows = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    MainWindow* get() const { return m_window.get(); }
    page::NoticesHeldUp& notices() { return m_notices; }
    MainWindow* operator->() const { return m_window.get(); }

    // Before each case: every area of the shared state at its start with a
    // zero-filled image, English texts, no notice or prompt up and the meter
    // timer still; a window per case is new, a window per program back on
    // the local layer's overview with its first input selected, as the Home
    // button leaves it coming from another layer.
    void beginCase()
    {
        closeNotice();
        page::takePrompt();
        if (m_lifetime == Window::PerCase) {
            m_window.reset();
            prepareSharedState();
            m_window = openMainWindow(m_pages);
            return;
        }
        prepareSharedState();
        comCon::BaseWindows = m_window.get();
        comCon::global().faderBank = 1;
        m_window->ctlPageSwitch(MainWindow::TitleHome);
        if (!m_window->isOverviewActive())
            m_window->ctlPageSwitch(MainWindow::TitleHome);
        // What the layer change wrote and announced is not the case's.
        prepareSharedState();
        comCon::BaseWindows = m_window.get();
    }

    // A window built afresh for this case, on the shared state as the case
    // has set it so far; the next cases of a window per program keep it.
    MainWindow* renew()
    {
        closeNotice();
        m_window.reset();
        m_window = openMainWindow(m_pages);
        return m_window.get();
    }

private:
    void prepareSharedState()
    {
        m_env.resetSharedState();
        comCon::SysData.language = 0;
    }

    TestEnvironment& m_env;
    const Window m_lifetime;
    const Pages m_pages;
    page::NoticesHeldUp m_notices;
    std::unique_ptr<MainWindow> m_window;
};

struct Written {
    SendType target;
    SendPack pack;
};

// Every acknowledged or plain packet the window (or one of the operations
// it owns) emits through sigWrite(SendType, SendPack), in order.
class WriteRecorder : public QObject {
public:
    template <typename Sender>
    explicit WriteRecorder(Sender* sender)
    {
        connect(sender, qOverload<SendType, SendPack>(&Sender::sigWrite), this,
                [this](const SendType& target, const SendPack& pack) { written.append({target, pack}); });
    }
    QList<Written> written;
};

// What the main windows hand to their pages while this lives, in order:
// every echo, level, meter refresh, spectrum, title init and expansion
// call, under the page's name in the page table ("Input", "Overview" ...).
// Make it before the window to see the hand-offs of its construction.
class HandOffLog {
public:
    HandOffLog()
    {
        MainWindow::observeHandOffs([this](const pages::HandOff& handOff) { handed.append(handOff); });
    }
    ~HandOffLog() { MainWindow::observeHandOffs({}); }
    HandOffLog(const HandOffLog&) = delete;
    HandOffLog& operator=(const HandOffLog&) = delete;

    // The pages handed a call of that name, one entry per call, sorted.
    QStringList pages(const QByteArray& call) const
    {
        QStringList found;
        for (const pages::HandOff& handOff : handed) {
            if (handOff.call == call)
                found << handOff.page;
        }
        found.sort();
        return found;
    }
    // How many calls of that name the page was handed.
    int count(const QString& page, const QByteArray& call) const
    {
        int n = 0;
        for (const pages::HandOff& handOff : handed)
            n += handOff.page == page && handOff.call == call ? 1 : 0;
        return n;
    }
    // The last hand-off of that name to the page; an empty one when none.
    pages::HandOff last(const QString& page, const QByteArray& call) const
    {
        for (auto it = handed.crbegin(); it != handed.crend(); ++it) {
            if (it->page == page && it->call == call)
                return *it;
        }
        return {};
    }
    // The messages the page was handed, in order.
    QList<MessageCtl> echoes(const QString& page) const
    {
        QList<MessageCtl> messages;
        for (const pages::HandOff& handOff : handed) {
            if (handOff.page == page && handOff.call == "onHandleUI")
                messages << handOff.msg;
        }
        return messages;
    }
    void clear() { handed.clear(); }

    QList<pages::HandOff> handed;
};

// The timed notice on screen: its text and how long it stays (0: until
// replaced); an empty text and -1 when none is up.
struct Notice {
    QString text;
    int ms = -1;
};

inline Notice shownNotice()
{
    promptBox* box = promptBox::box;
    if (!box || box->isHidden())
        return {};
    const auto* label = box->findChild<QLabel*>(QStringLiteral("label"));
    const auto* timer = box->findChild<QTimer*>(QStringLiteral("closeTimer"));
    return {label ? label->text() : QString(), timer && timer->isActive() ? timer->interval() : 0};
}

// The busy overlay: whether it is up, and its text.
inline bool busyShown(MainWindow* window)
{
    return !window->loadWindows()->isHidden();
}

inline QString busyText(MainWindow* window)
{
    const auto* label = window->loadWindows()->findChild<QLabel*>(QStringLiteral("label"));
    return label ? label->text() : QString();
}

} // namespace window
