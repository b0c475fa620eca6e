#pragma once

// Output of the PCM capture read (overruns); switch it with QT_LOGGING_RULES,
// e.g. "vevoro.pcm.warning=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPcm)
