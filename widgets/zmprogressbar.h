#pragma once

#include <QColor>
#include <QWidget>

// A flat two-colour bar with round ends (the strips' send levels).
class ZMProgressbar : public QWidget {
    Q_OBJECT
public:
    explicit ZMProgressbar(QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }

    void setMargin(int margin);
    void setColor(const QColor& background, const QColor& bar);

public slots:
    // Keeps the value inside the new range.
    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setOrientation(Qt::Orientation orientation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 50;
    int m_margin = 0;
    // Unset until setColor(); the palette stands in meanwhile.
    QColor m_backgroundColor;
    QColor m_barColor;
};
