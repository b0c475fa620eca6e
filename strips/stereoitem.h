#pragma once

// The strip of a stereo input (ST1, ST2).

#include "strips/stripitem.h"

class Ui_stereoItem;

class stereoItem : public StripItem {
    Q_OBJECT
public:
    explicit stereoItem(QWidget* parent = nullptr);
    ~stereoItem() override;

private:
    Ui_stereoItem* ui;
};
