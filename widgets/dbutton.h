#pragma once

#include <QToolButton>

// A tool button whose mouse events stay unaccepted unless the tool button
// takes them, so they may reach the parent too.
class DButton : public QToolButton {
    Q_OBJECT
public:
    explicit DButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
