#pragma once

// What the compressor and gate transfer-curve views share: a square dB scale
// with input level along x and output level along y, drawn once per resize
// into the axes picture; the curve is drawn onto a copy of it when the view
// is next painted after a change of values (a burst of changes between two
// frames draws once, a hidden view not at all), and paintEvent only copies
// the result. Full size the scale is
// labelled; a miniature (brief mode) keeps a 2-pixel margin and no labels.
// A tap is reported with clicked(); presses stay with the view.

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class DynamicsCurveView : public QWidget {
    Q_OBJECT
public:
    // Takes effect at the next resize: owners call it before the first show.
    void setBriefCurve(bool on);
    // Colours take effect when the picture they belong to is next drawn.
    void setBackgroundColor(const QColor& colour);
    void setTableColor(const QColor& colour);
    void setLineColor_ON(const QColor& colour);
    void setLineColor_OFF(const QColor& colour);
    void setFontColor(const QColor& colour);

signals:
    void clicked();

protected:
    // The scale runs from `topDb` down by `spanDb` on both axes, with a grid
    // line every `stepDb`.
    DynamicsCurveView(QWidget* parent, int topDb, int spanDb, int stepDb);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Draws the scale into the axes picture; the shown picture becomes a copy.
    void ShowRect();
    // Draws the curve onto a fresh copy of the axes picture.
    virtual void painterLine() = 0;
    // The values changed: the curve is drawn at the next paint.
    void askCurve();
    // The picture paintEvent copies, drawn up to date.
    const QPixmap& shownPicture();

    int plotWidth() const { return m_width - m_left - m_right; }
    int plotHeight() const { return m_height - m_top - m_bottom; }
    QColor lineColour(int sw) const { return sw != 0 ? m_lineColorOn : m_lineColorOff; }
    // Ends a curve: the shown picture becomes `picture`.
    void showCurve(const QPixmap& picture);

    int m_width = 0;
    int m_height = 0;
    int m_top = 34;
    int m_bottom = 25;
    int m_left = 37;
    int m_right = 20;
    int m_x0 = 37;
    int m_y0 = 34;
    double m_verticalScale = 0;     // pixels per dB
    double m_horizontalScale = 0;
    bool m_brief = false;

    QColor m_backgroundColor{0, 0, 0};
    QColor m_tableColor{255, 255, 255};
    QColor m_lineColorOn{0, 255, 0};
    QColor m_lineColorOff{125, 125, 125};
    QColor m_fontColor{255, 255, 255};

    QPoint m_pressPos{0, 0};
    QPixmap m_axisPicture;
    QPixmap m_shownPicture;

private:
    bool m_curvePending = false;
    int m_topDb;
    int m_spanDb;
    int m_stepDb;
};
