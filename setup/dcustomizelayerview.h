#pragma once

// The custom fader layer: which channel each of its 16 strips shows.
// Not built yet: this stand-in has the view's constructor, operations and
// signals as the system page uses them, shows its name and records what it
// is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class DCustomizeLayerView : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DCustomizeLayerView(QWidget* parent = nullptr);
    void init();
    void showExpand();
    void hideExpand();

signals:
    void sigCustomizeLayerChange();
};
