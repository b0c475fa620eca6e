#pragma once

// The auto-mixer page: the two auto-mix groups, their members, priorities and gain
// compensation.
// Not built yet: this stand-in has the view's constructor, operations and
// signals as the system page uses them, shows its name and records what it
// is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class DRecordControlView : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DRecordControlView(QWidget* parent = nullptr);
    void init();
    void showExpand();
    void hideExpand();

signals:
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    void onHandleUI(const MessageCtl& msg);
};
