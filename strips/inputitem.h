#pragma once

// The strip of a local input (CH1-16) or of an expansion unit's input.

#include "strips/stripitem.h"

class Ui_inputItem;

class inputItem : public StripItem {
    Q_OBJECT
public:
    explicit inputItem(QWidget* parent = nullptr);
    ~inputItem() override;

private:
    Ui_inputItem* ui;
};
