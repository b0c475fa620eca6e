#pragma once

#include <QRect>
#include <QVector>
#include <QWidget>

// Shows a pan or balance position (0..200, 100 = centre) on eleven bar
// segments that grow taller toward both ends: at the centre all are lit blue,
// toward 0 the right-hand ones go dark, toward 200 the left-hand ones. It only
// displays: a touch on it is taken and goes nowhere.
class PanWin : public QWidget {
    Q_OBJECT
public:
    explicit PanWin(QWidget* parent = nullptr);
    ~PanWin() override;

    // Stored always; drawn once the widget has been sized.
    void setValue(int value);
    // Gap between segments; shapes them from the next resize on.
    void setSpac(int spacing);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawSegments(QPainter& painter, const QColor& fill, int fromX, int toX) const;

    int m_value = 0;
    int m_spacing = 2;
    int m_leftEnd = 0;   // left edge of the leftmost segment
    int m_rightEnd = 0;  // just right of the rightmost segment
    int m_middleX = 0;   // left edge of the middle segment
    QVector<QRect> m_segments;
};
