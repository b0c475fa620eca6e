#pragma once

#include <QScrollArea>

// A scroll area that scrolls horizontally with the finger, one pixel per
// pixel, on the objects it is installed on as an event filter.
class DscrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit DscrollArea(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_pressX = 0;
    int m_pressScrollValue = 0;
};
