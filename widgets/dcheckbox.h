#pragma once

#include <QCheckBox>

// A check box that reacts to a tap anywhere on it, not only on its box.
class DCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DCheckBox(QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
};
