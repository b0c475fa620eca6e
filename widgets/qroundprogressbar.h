#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

// A circular gauge on a 300° arc open at the bottom, its zero marked in blue.
// A positive value fills the ring clockwise from the zero mark, a negative one
// anticlockwise, and the value stands as a number in the centre.
//
// The range is set only with setRange(), once the widget has its size: the
// ring and zero mark are drawn then into a cached picture, and until then the
// gauge shows nothing.
class QRoundProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit QRoundProgressBar(QWidget* parent = nullptr);
    ~QRoundProgressBar() override;

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double value() const { return m_value; }

    // The two ends in either order; keeps the value inside.
    void setRange(double minimum, double maximum);
    // Only scales the text; negative counts are ignored.
    void setDecimals(int decimals);
    void setOutlinePenWidth(double width);
    void setDataPenWidth(double width);

    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

public slots:
    // The range changes only through setRange(); these leave it as it is.
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setValue(double value);
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void drawBackground(QPainter& painter, const QRectF& baseRect);
    virtual void drawBase(QPainter& painter, const QRectF& baseRect);
    // The band of a positive value, clockwise from the zero mark.
    virtual void drawValue(QPainter& painter, const QRectF& baseRect, double value, double arc);
    // The band of a value of zero or below, anticlockwise from the zero mark.
    virtual void drawValue2(QPainter& painter, const QRectF& baseRect, double value, double arc);
    virtual void calculateInnerRect(const QRectF& baseRect, double side, QRectF& innerRect, double& innerRadius);
    virtual void drawText(QPainter& painter, const QRectF& innerRect, double innerRadius, double value);

private:
    void drawBand(QPainter& painter, const QRectF& baseRect, double value, double sweep);

    double m_minimum = 0;
    double m_maximum = 100;
    double m_value = 25;
    double m_zeroOffset = 0;        // degrees along the arc from its start to 0
    static constexpr double kStartAngle = -120;
    double m_outlinePenWidth = 1;
    double m_dataPenWidth = 1;
    double m_side = 0;
    int m_decimals = 1;
    QPixmap m_basePicture;
    QRectF m_baseRect;
};
