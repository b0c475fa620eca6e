#pragma once

// The matrix page: sources, level, mute and PFL of the matrices.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class MatrixWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit MatrixWindows(QWidget* parent = nullptr);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void updateLevel();
};
