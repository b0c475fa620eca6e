#pragma once

// The effects page: the two effect returns with their effect blocks, modes
// and preset library.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class FrequencySpectrum;

class FxWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit FxWindows(QWidget* parent = nullptr);
    void ClearSelect();
    void showExpand();

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);
    void sigClearCH(TypeNumCH ch);
    void sigLoadFxMode(SendType send, TypeNumCH ch, int block);
    void sigLoadFxUserMode(SendType send, TypeNumCH ch, int preset);
    void sigSaveFxUserMode(SendType send, TypeNumCH ch, int preset);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void onHandleLevel(int level);
    void spectrumChanged(const FrequencySpectrum& spectrum);
};
