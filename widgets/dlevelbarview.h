#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;
class QTransform;

// The level meter: one bar, or a left and a right bar, lit from the foot up to
// a level in dB in three colour zones (green, yellow, red) over a dimmed
// picture of the same zones. A level becomes a percentage of the bar through
// the piecewise-linear table given with setList(). The bar is continuous, or
// made of segments when the bar size is 2 or more; it can be turned by 90° or
// 180° and can carry scale labels between the two bars.
//
// The unlit picture is drawn once, into a cached background, whenever the
// size, the table or a setting changes. A paint draws that background and
// lights the bars over it; a new level asks for a repaint of only the rows
// between the old and the new lit top, so the meters can be fed every few
// milliseconds.
//
// The bar rectangles follow margins, level size and orientation only from the
// next resize on: set them right after construction.
class DLevelBarView : public QWidget {
    Q_OBJECT
public:
    explicit DLevelBarView(QWidget* parent = nullptr);
    ~DLevelBarView() override;

    // Breakpoints in dB (ascending), their positions in percent and the scale
    // label of each; the three lists have the same length.
    void setList(const QList<double>& levels, const QList<int>& positions, const QList<QString>& labels);
    // Repaints only what a changed level changes on the screen.
    void setValue(double left, double right);
    // The levels shown, in dB.
    double leftLevel() const { return m_leftLevel; }
    double rightLevel() const { return m_rightLevel; }
    // The percentage (low 8 bits) of the bar's length for a level.
    quint8 valueFromLevel(double level) const;

    // Percent where green and yellow end; ignored unless
    // 0 <= green <= yellow < 100. Shows at the next redraw.
    void setDistributionColor(int green, int yellow);
    void setMargin(unsigned char left, unsigned char top, unsigned char right, unsigned char bottom);
    void setLevelSize(unsigned char size);          // bar thickness less one
    void setBarTransparent(unsigned char alpha);    // alpha of the unlit zones
    void setBarSize(unsigned int size);             // segment length; below 2 continuous
    void setBarSpace(unsigned int space);           // gap between segments
    void setDrawText(bool on);
    // The meter paints every one of its pixels, over `backdrop` (the colour
    // of what lies behind it), so a changed level repaints the meter's own
    // rows and nothing under it: pages with many meters fed every few
    // milliseconds need that. An invalid colour makes it transparent again.
    void setOpaqueBackground(const QColor& backdrop);
    // The meter paints every one of its pixels over a copy of what its
    // parent paints beneath it, taken whenever the meter is laid out or
    // restyled, so a changed level repaints nothing under it. For a parent
    // that paints its whole area itself and looks the same under the meter
    // while the meter shows (a strip's header, the title bar).
    void setOpaqueOverParent(bool on);
    void setDrawR(bool on);
    // 0 or 2 upright, 1 turned 90° clockwise (growing to the right),
    // 3 turned 180° (hanging from the top).
    void setOrientation(unsigned char orientation);

    // Redraws the cached unlit picture.
    void DrawBackgroundPix();
    // Asks for a repaint of the whole meter.
    void DrawValue();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Look { Unlit, Lit };
    struct BarFill;

    QTransform turn() const;
    QTransform barToWidget(const QRect& bar) const;
    qreal litTop(int percent) const;
    void updateChangedRows(const QRect& bar, int oldPercent, int newPercent);
    int barLength() const;
    float percentUnit() const;
    int segmentStep() const;
    bool segmented() const;
    int segmentsFor(int percent) const;
    QColor zoneColor(Qt::GlobalColor zone, Look look) const;

    void drawUnlitBar(BarFill& fill) const;
    void drawLitBar(BarFill& fill, int percent) const;
    void drawLabels(QPainter& painter) const;
    void fillPercent(BarFill& fill, int from, int to, const QColor& color) const;
    void fillSegments(BarFill& fill, int first, int count, const QColor& color) const;
    void fillTopPiece(BarFill& fill, int lastSegment, const QColor& color) const;
    void drawUnlitPicture();
    void copyParentBeneath();

    qint8 m_topMargin = 1;
    qint8 m_leftMargin = 1;
    qint8 m_rightMargin = 1;
    qint8 m_bottomMargin = 1;
    quint8 m_labelWidth = 30;
    quint8 m_levelSize = 5;
    quint8 m_barSpace = 2;
    quint8 m_barSize = 3;
    quint8 m_transparency = 100;
    quint8 m_orientation = 2;
    quint8 m_greenLimit = 60;
    quint8 m_yellowLimit = 90;
    static constexpr quint8 kTopLimit = 100;
    bool m_drawText = false;
    bool m_drawRight = false;

    double m_leftLevel = 0;
    double m_rightLevel = 0;
    quint8 m_leftPercent = 0;
    quint8 m_rightPercent = 0;

    QColor m_backdrop;   // invalid: transparent around the bars
    bool m_overParent = false;
    bool m_backgroundStale = false;   // the parent's copy is taken at the next paint

    QList<double> m_levels;
    QList<int> m_positions;
    QList<QString> m_labels;

    QRect m_leftBar;
    QRect m_rightBar;
    QPixmap m_background;
};
