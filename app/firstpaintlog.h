#pragma once

// One debug line of the app's category when a widget is painted for the
// first time, e.g. "home page painted after 850 ms", counted from the start
// of the process. Start-up timings (how long a quick start takes to show its
// first picture) are read from it.

#include <QtGlobal>

class QWidget;

// Watches widget until its first paint, logs "<what> painted after N ms" and
// stops watching. The watcher is a child of widget.
void logFirstPaint(QWidget* widget, const char* what);

// Milliseconds since the process started (as the system counts it, so the
// time to load the program counts too); since this library's first use when
// the system does not say.
qint64 msSinceProcessStart();
