#pragma once

// What the tests of the main window's console-wide operations share: the
// packets the window hands to the write port, the timed notice on screen and
// the busy overlay.

#include "app/mainwindow.h"
#include "core/comcon_surface_state.h"
#include "widgets/loadwindows.h"
#include "widgets/promptbox.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

namespace window {

// The main window as the operator sees it: the console's base window, shown,
// with its meter timer stopped so no tick runs between a test's steps. Wait
// for it to be exposed where a test needs that.
inline std::unique_ptr<MainWindow> openMainWindow()
{
    auto shown = std::make_unique<MainWindow>();
    comCon::BaseWindows = shown.get();
    shown->meterTimer()->stop();
    shown->show();
    return shown;
}

struct Written {
    SendType target;
    SendPack pack;
};

// Every acknowledged or plain packet the window emits through
// sigWrite(SendType, SendPack), in order.
class WriteRecorder : public QObject {
public:
    explicit WriteRecorder(MainWindow* window)
    {
        connect(window, qOverload<SendType, SendPack>(&MainWindow::sigWrite), this,
                [this](const SendType& target, const SendPack& pack) { written.append({target, pack}); });
    }
    QList<Written> written;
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

// Closes the notice so the next one is seen on its own.
inline void closeNotice()
{
    if (promptBox::box)
        delete promptBox::box;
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
