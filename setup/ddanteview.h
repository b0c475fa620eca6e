#pragma once

// The routing grid of the audio-network card: which card channel feeds which
// mixer input, and which mixer source feeds which card channel.
// Not built yet: this stand-in has the view's constructor, operations and
// signals as the system page uses them, shows its name and records what it
// is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class DDanteView : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DDanteView(QWidget* parent = nullptr);
    void init();

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigWrite(SendType send, SendPack pack);

public slots:
    void onHandleUI(SendType send, const MessageCtl& msg);
};
