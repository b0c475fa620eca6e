#pragma once

// The eight user-assignable front-panel keys: what each one does.
// Not built yet: this stand-in has the view's constructor, operations and
// signals as the system page uses them, shows its name and records what it
// is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

#include <QByteArray>

class DCustomKeyView : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DCustomKeyView(QWidget* parent = nullptr);
    void init();
    void showExpand();
    void hideExpand();

signals:
    void sigWrite(SendType send, QByteArray data);
};
