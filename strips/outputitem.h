#pragma once

// The strip of an AUX bus (AUX1-12, EXA-AUX1-8, EXB-AUX1-8): its bars show
// the sends of CH1-CH7 into the bus.

#include "strips/stripitem.h"

class Ui_OutputItem;

class OutputItem : public StripItem {
    Q_OBJECT
public:
    explicit OutputItem(QWidget* parent = nullptr);
    ~OutputItem() override;

private:
    Ui_OutputItem* ui;
};
