#include "app/cbridge.h"
#include "app/stopsignalnotifier.h"
#include "core/metatypes.h"
#include "devices/device_metatypes.h"
#include "resources/resources.h"
#include "widgets/virtualkeyboardqml.h"

#include <QApplication>
#include <QTextCodec>

#include <csignal>

namespace {

const char* const kScrollBarStyle =
    "QScrollBar:vertical{width:60px;border:none;border-left:1px solid rgba(74, 75, 67, 255);"
    "border-radius:0px;background:rgb(33, 33, 33);padding:3px;}"
    "QScrollBar:horizontal{height:60px;border:none;border-top:1px solid rgba(74, 75, 67, 255);"
    "border-radius:0px;background:rgb(33, 33, 33);padding:3px;}"
    "QScrollBar::add-page, QScrollBar::sub-page{background:none;}"
    "QScrollBar::handle{margin:1px;border-radius:2px;background:rgb(100, 100, 100);}"
    "QScrollBar::handle:vertical{min-height:40px;}"
    "QScrollBar::handle:horizontal{min-width:40px;}"
    "QScrollBar::handle:pressed{background:rgb(80, 80, 80);}"
    "QScrollBar::add-line, QScrollBar::sub-line{width:0px;height:0px;}";

} // namespace

int main(int argc, char** argv)
{
    // A FIFO, socket or line whose far end has gone makes a write fail with
    // EPIPE, which the writer reports; the signal would end the console.
    // Before any thread exists, so every thread inherits it.
    std::signal(SIGPIPE, SIG_IGN);
    VirtualKeyboardQml::selectInputMethod();
    QApplication app(argc, argv);
    initResources();
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    registerMessageTypes();
    registerDeviceMessageTypes();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
    app.setStyleSheet(QString::fromLatin1(kScrollBarStyle));

    // SIGTERM and SIGINT leave the event loop; the bridge, made after it and
    // so destroyed before it, then stops every worker and closes the ports.
    const StopSignalNotifier stopSignals;

    // Any argument at all selects the quick start.
    CBridge bridge(argc > 1 ? CBridge::QuickStart : CBridge::NormalStart);
    // Nothing can work without the parameter image; the bridge said why.
    if (!bridge.imageAttached())
        return 1;
    // A stop read while the start ran its own event loops.
    if (stopSignals.stopRequested())
        return 0;
    app.installEventFilter(&bridge);

    return app.exec();
}
