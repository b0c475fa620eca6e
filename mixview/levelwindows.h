#pragma once

// The meter bridge: the meters of every channel at once.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class LevelWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit LevelWindows(QWidget* parent = nullptr);
    void init();
    void showExpand();

signals:
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    void updateLevel();
};
