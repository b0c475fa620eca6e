#pragma once

// The digital-input page.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class FrequencySpectrum;

class digitalWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit digitalWindows(QWidget* parent = nullptr);
    void showExpand();

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);
    void sigClearCH(TypeNumCH ch);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void onHandleLevel(int level);
    void spectrumChanged(const FrequencySpectrum& spectrum);
};
