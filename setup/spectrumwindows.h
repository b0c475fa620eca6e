#pragma once

// The real-time analyser: the spectrum of one channel as bars, its source,
// pick-off point, colour and peak highlight.
// Not built yet: this stand-in has the view's constructor, operations and
// signals as the system page uses them, shows its name and records what it
// is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

#include <QByteArray>

class FrequencySpectrum;

class SpectrumWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit SpectrumWindows(QWidget* parent = nullptr);
    void init();
    void updateSpectrum(const FrequencySpectrum& spectrum);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
};
