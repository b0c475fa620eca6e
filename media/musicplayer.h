#pragma once

// The USB player and recorder page.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class MusicPlayer : public PlaceholderPage {
    Q_OBJECT
public:
    explicit MusicPlayer(QWidget* parent = nullptr);
    void init();

signals:
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void Hotplug(int flag);
    void LoadMp3();
};
