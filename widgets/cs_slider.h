#pragma once

#include <QFont>
#include <QPixmap>
#include <QSlider>
#include <QString>
#include <QVector>

class QStyleOptionSlider;
class QTimer;

// The touch fader. The handle follows the finger relative to where it was
// grabbed and never jumps to the finger; a short tap beside the handle steps
// the value by one toward the tapped side; holding the finger still for 700 ms
// sends the value to the detent (0 dB), or to the minimum when the finger
// holds below both the handle and the detent.
//
// Every change made by the finger is announced with sliderMoved(int); a page's
// setValue() is silent, so applying a stored or incoming value is never taken
// for an edit.
class CS_Slider : public QSlider {
    Q_OBJECT
public:
    explicit CS_Slider(QWidget* parent = nullptr);
    ~CS_Slider() override;

    // Scale ticks drawn beside a vertical fader with ticks on both sides;
    // caption i belongs to value i. Takes effect at the next repaint. The
    // ticks are drawn into a cached picture, redrawn only when the captions,
    // the size, the range or the groove and handle geometry change.
    void addTickTextList(const QVector<int>& values, const QVector<QString>& captions);

    // Value text of the slider's law, chosen by its maximum: 250 the fader
    // law (0 "-∞", 190 "0dB"), 240 the EQ gain law (120 "0.0"); otherwise empty.
    QString QString_Vol(int value) const;

    int pixelPosToRangeValue(int pos) const;
    int rangeValueToPixelPos(QStyleOptionSlider& option, int value) const;

    int detentValue = 190;
    bool showBar = false;        // green bar between the handle and the detent
    bool showValueText = false;

protected slots:
    void onTimerLPress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry;
    Geometry styleGeometry() const;
    bool showsTicks() const;
    void refreshTickPicture(const Geometry& g);
    int along(const QPoint& point) const;
    void moveByFinger(int value);

    QTimer* m_timerLPress;
    int m_stepDirection = 0;
    QPoint m_pressPoint;
    int m_grabOffset = 0;
    QVector<int> m_tickValues;
    QVector<QString> m_tickCaptions;

    // What the tick picture was drawn for; any difference redraws it.
    struct TickLayout {
        QSize size;
        int minimum = 0;
        int maximum = 0;
        QRect groove;
        QSize handle;
        bool upsideDown = false;
        QFont font;
        qreal pixelRatio = 1;
        bool operator==(const TickLayout& o) const;
    };
    TickLayout m_tickLayout;
    bool m_ticksChanged = true;
    QPixmap m_tickPicture;
};
