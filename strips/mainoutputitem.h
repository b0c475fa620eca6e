#pragma once

// The strip of the main bus. A tap on its header selects the main bus, or
// opens its set-up when the main bus is already the current channel.

#include "strips/stripitem.h"

#include <QPoint>

class Ui_MainoutputItem;

class MainoutputItem : public StripItem {
    Q_OBJECT
public:
    explicit MainoutputItem(QWidget* parent = nullptr);
    ~MainoutputItem() override;

protected:
    void initOwn(const StrCH& rec, const StrCH* live) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint m_headerPress;
    Ui_MainoutputItem* ui;
};
