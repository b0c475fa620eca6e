#pragma once

#include <QPixmap>
#include <QWidget>

// A rotary knob that only shows a value: an amber pointer sweeping a 280°
// blue arc open at the bottom. The arcs, ticks and centre dot are drawn once
// per size into a cached background; a new value only redraws the pointer.
class CS_Dial : public QWidget {
    Q_OBJECT
public:
    explicit CS_Dial(QWidget* parent = nullptr);
    ~CS_Dial() override;

    // Callers pass min 0: the value is not offset by the minimum.
    void setMaxMin(int max, int min);
    void setvalue(int value);

signals:
    // A press and a release close together (pages usually make the dial
    // transparent for mouse events, so it is rarely emitted).
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_background;
    int m_side = 0;
    float m_scale = 280.f / 100;   // degrees per value step
    int m_pointerAngle = -230;     // the arc's lower-left end
    QPoint m_pressPoint;
};
