#pragma once

// The DCA page: group assignment, mute and level.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class DcaWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DcaWindows(QWidget* parent = nullptr);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);

public slots:
    void onHandleUI(const MessageCtl& msg);
};
