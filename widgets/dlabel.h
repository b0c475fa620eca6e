#pragma once

#include <QColor>
#include <QLabel>

// A label that can draw its text embossed: a heavy black text with the inside
// colour drawn over it, one pixel left and two up.
class DLabel : public QLabel {
    Q_OBJECT
public:
    explicit DLabel(QWidget* parent = nullptr);

    void setInsideColor(const QColor& color, bool effect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_insideColor{255, 0, 0, 255};
    bool m_effect = false;
};
