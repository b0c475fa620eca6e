#pragma once

// The AUX bus page: local and expansion AUX buses.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class FrequencySpectrum;

class OutputWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit OutputWindows(QWidget* parent = nullptr);
    void ClearSelect();
    void showExpand();
    void updatePEQ_G(StrPEQ& peq, QList<int>& bands);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);
    void sigClearCH(TypeNumCH ch);
    void sigCopy(SendType send, TypeNumCH ch, QList<TypeNumCH> targets);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void onHandleLevel(int level);
    void spectrumChanged(const FrequencySpectrum& spectrum);
};
