#include "app/cbridge.h"
#include "app/programsetup.h"
#include "app/stopsignalnotifier.h"
#include "resources/resources.h"
#include "widgets/virtualkeyboardqml.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    // A FIFO, socket or line whose far end has gone makes a write fail with
    // EPIPE, which the writer reports; the signal would end the console.
    // Before any thread exists, so every thread inherits it.
    std::signal(SIGPIPE, SIG_IGN);
    VirtualKeyboardQml::selectInputMethod();
    QApplication app(argc, argv);
    initResources();
    setUpProgram(app);

    // SIGTERM and SIGINT leave the event loop; the bridge, made after it and
    // so destroyed before it, then stops every worker and closes the ports.
    const StopSignalNotifier stopSignals;

    // Any argument at all selects the quick start.
    CBridge bridge(argc > 1 ? CBridge::QuickStart : CBridge::NormalStart);
    // Nothing can work without the parameter image; the bridge said why.
    if (!bridge.imageAttached())
        return 1;
    // The console restarts with the program an update put in place.
    if (bridge.restarting())
        return 0;
    // A stop read while the start ran its own event loops.
    if (stopSignals.stopRequested())
        return 0;
    app.installEventFilter(&bridge);

    return app.exec();
}
