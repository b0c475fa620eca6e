#pragma once

// The system page and its sub-pages: signal generator, language, network,
// firmware update, factory reset, routing grid, talkback, user keys, custom
// layer, auto-mixer and real-time analyser.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

#include <QByteArray>

class FrequencySpectrum;

class SystemWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit SystemWindows(QWidget* parent = nullptr);
    void init();
    void showExpand();

signals:
    void sigWrite(SendType send, QByteArray data);
    void sigWrite(SendType send, QByteArray data, QByteArray checkout);
    void sigWrite(SendType send, SendPack pack);
    void sigDataChange(SendType send, MessageCtl msg);
    void sigRestoreFactory(int flag);
    void sigDspUpdate(int flag);

public slots:
    void onHandleUI(SendType send, const MessageCtl& msg);
    void spectrumChanged(const FrequencySpectrum& spectrum);
};
