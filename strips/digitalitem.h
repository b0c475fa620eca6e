#pragma once

// The strip of the digital input, with the Bluetooth mark of its source.

#include "strips/stripitem.h"

class Ui_DigitalItem;

class DigitalItem : public StripItem {
    Q_OBJECT
public:
    explicit DigitalItem(QWidget* parent = nullptr);
    ~DigitalItem() override;

    // The mark shows exactly while the digital input's source is Bluetooth.
    void setBlueTooch();

protected:
    void initOwn(const StrCH& rec, const StrCH* live) override;

private:
    Ui_DigitalItem* ui;
};
