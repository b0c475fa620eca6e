#pragma once

// The response curve of a channel's EQ: full size with scale, band dots and
// touch editing in the EQ panels; as a miniature (brief mode) in the channel
// strips. It keeps its own copy of the channel's EQ block, computes the
// response from it and draws everything into cached pictures, so paintEvent
// only copies a picture. A change only notes what its pictures lack; they
// are drawn when the widget is next painted, so a burst of changes between
// two frames is drawn once, and a hidden view draws nothing.
//
// Touch edits change the widget's own copy and are announced with raw values
// through sigDataChange; the owning panel writes them into the channel record.

#include "eq/curves/eq_response.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

class FrequencySpectrum;
class PaintedBeneath;
class Spectrograph;
class QTimer;

class CTouchViewPEQ : public QWidget, protected EqResponse {
    Q_OBJECT
public:
    // Selection keys of the two cut filters; bands are 0..30.
    static constexpr int kHighPassKey = 100;
    static constexpr int kLowPassKey = 200;

    explicit CTouchViewPEQ(QWidget* parent = nullptr);
    ~CTouchViewPEQ() override;

    // The whole EQ block for its first `count` bands (5, 15 or 31); clears
    // the selection.
    void setParam(StrPEQ& peq, int count);
    // One band (i 0..30, raw Q and G) or a cut frequency (i 100 high-pass,
    // 200 low-pass; Q and G ignored), selecting it. Values already held
    // redraw nothing.
    void setGQF(int i, int F, int Q, int G);
    // G, Q and F of the listed bands from peq; bands outside 0..30 are
    // skipped, and nothing is redrawn when no listed band changed.
    void setGQF(StrPEQ& peq, QList<int>& bands);
    void setBypass(int on);
    // which 0 high-pass, 1 low-pass; type 0..9.
    void setHLCutType(int which, int type);
    // Shape of band 0 or 4 (0 peaking, 1 low shelf, 2 high shelf); the other
    // bands have no shelf and are left alone.
    void setShelfHL(int band, int shape);
    void setCurrentSelect(int i);

    // Take effect at the next resize: owners call it before the first show.
    void setBriefCurve(bool on);
    // Off makes the widget transparent for mouse events.
    void setTouch(bool on);
    void setCurveEnabled(bool on);

    // Colours take effect when the picture they belong to is next drawn.
    void setBackgroundColor(const QColor& colour);
    void setTableColor(const QColor& colour);
    void setFontColor(const QColor& colour);
    void setLineColor_ON(const QColor& colour);
    void setLineColor_OFF(const QColor& colour);
    // The view paints every one of its pixels, over a copy of what the
    // window paints beneath it, so an analyser frame repaints the bars it
    // moves and nothing under them (the EQ panels, the analyser page). Shown,
    // moved or restyled, it shows through for its first paint; the copy
    // follows on a later turn of the event loop (see PaintedBeneath).
    void setOpaqueOverBeneath(bool on);

    // Band colour; keys above 30 are white.
    static QColor PICColor(int band, int alpha);

    // The analyser overlay: bars spread from 18 Hz to 22 kHz over the plot,
    // each with a peak-hold marker, drawn over the curve. Never in brief mode.
    // Creates the bar model on first use; callers pass (90, 16, 24000).
    void setSpectrumParams(int count, double low, double high);
    void setSpectrumEnabled(bool on);
    // Shows from the next frame or repaint on.
    void setSpectrumHighlight(bool on);
    // One analyser frame; dropped while the overlay is off.
    void spectrumChanged(const FrequencySpectrum& spectrum);

    // Colour of the analyser bars in every curve view; the colour scheme of
    // the main window and the analyser page sets it.
    static QColor spectrumColor;
    // The operator's bar colour choice (1..3, as stored) into spectrumColor.
    // Any other number changes nothing and gives false.
    static bool setSpectrumColorNumber(int number);

signals:
    void sigDataChange(int i, int F, int Q, int G);
    void sigCurrentSelectChange(int i);
    void clicked();

protected slots:
    void onLongPress();
    void onTimeMouve();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Geometry and pictures.
    void init();
    float onGetFx(double f) const;
    void drawAxis();
    void drawAxisBrief();
    void drawAxisPicture(bool labelled);
    static constexpr int kGridLines = 14;   // +15 .. -24 dB, 3 dB apart
    std::array<int, kGridLines> gridRows() const;
    void drawGrid(QPainter& painter, bool withTwentyKilohertz);
    // Asks for the curve, the dots and the texts to be drawn anew at the next
    // paint; the dot positions the touch handling reads are placed at once.
    void drawAll();
    void bandLineNumPath(int i);
    void MainLinePath();
    void drawCurve();
    void AllDotPos();
    void drawDot();
    void DotNum(QPainter& painter, int key, QPointF centre, bool selected);
    // Asks for the Q button and the texts over the dots to be drawn anew.
    void drawSubjoin();
    void drawDotQ(QPainter& painter);
    void drawParam(QPainter& painter);
    void drawPass(QPainter& painter);
    // The parameter line of the selection, empty without one.
    QString parameterText() const;

    // Analyser overlay.
    void spectrumBarsPosInit();
    // The bars, markers and label over the region dirty (and wherever else
    // the painter's clip lets them).
    void drawSpectrum(QPainter& painter, const QRegion& dirty);
    void drawSpectrumTopF(QPainter* painter, float f, const QColor& colour);
    QRectF markerRect(const QRectF& bar, unsigned int marker) const;
    // The union of the areas in m_touched (none empty).
    QRegion touchedRegion();
    // Where the highlighted bars' label is centred, and the area its glyphs
    // may cover.
    QRectF labelBand() const;
    QRectF labelArea() const;
    // "998Hz", "1.23KHz": the label of a bar's upper edge.
    static QString spectrumLabel(float f);

    // Touch.
    void FindaddPos(QPointF p);
    void selectLastHit();
    void centreHandleOn(int key);
    void forgetKey(int key);

    static bool isBand(int key) { return key >= 0 && key < EQ_BANDS; }
    bool isOn() const { return eqSwitch() != 0; }
    bool blockLoaded() const { return m_blockLoaded; }

    // Colours.
    QColor m_backgroundColor{0, 0, 0};
    QColor m_tableColor{255, 255, 255};
    QColor m_lineColorOn{0, 255, 0};
    QColor m_lineColorOff{125, 125, 125};
    QColor m_fontColor{255, 255, 255};

    // Dot centres by key (bands, 100, 200) and band fill paths by band; a
    // missing entry is rebuilt at the next redraw.
    QMap<int, QPointF> m_dots;
    QMap<int, QPainterPath> m_bandPaths;
    QPainterPath m_overallPath;

    int m_select = -1;
    bool m_blockLoaded = false;

    // Touch state.
    QRectF m_qButton;
    QRectF m_handle;
    QPoint m_pressPos;
    QPoint m_movePos;
    QList<int> m_hits;
    int m_moveCount = 0;
    bool m_moved = false;
    bool m_handlePressed = false;
    bool m_qPressed = false;
    bool m_touch = true;
    QTimer* m_longPressTimer;
    QTimer* m_moveTimer;

    bool m_brief = false;
    bool m_curveEnabled = true;
    bool m_curveChanged = false;
    bool m_spectrumEnabled = false;
    bool m_spectrumHighlight = false;
    std::unique_ptr<Spectrograph> m_spectrograph;
    float m_barAreaWidth = 0;
    float m_barStep = 0;
    float m_barGap = 0;
    float m_barAreaHeight = 0;
    float m_peakHeight = 1.0f;
    QList<int> m_maxBars;   // the bars holding the frame's largest value
    // The highlighted bars as the last frame had them drawn: a frame that
    // changes them repaints their columns and the label.
    QList<int> m_highlightShown;
    // The areas a frame repaints, and the room for putting them into a
    // region, kept from frame to frame.
    std::vector<QRect> m_touched;
    std::vector<int> m_touchedEdges;
    std::vector<std::pair<int, int>> m_touchedSpans;
    std::vector<QRect> m_touchedBands;
    // By bar, the rows a repaint's region reaches in its column (none while
    // top > bottom); kept likewise.
    struct RowSpan {
        int top = std::numeric_limits<int>::max();
        int bottom = std::numeric_limits<int>::min();
    };
    std::vector<RowSpan> m_barRows;

    PaintedBeneath* m_beneath = nullptr;   // made when first switched on

    QPixmap m_axisPicture;
    QPixmap m_shownPicture;
    QPixmap m_dotsPicture;
    QPixmap m_switchedPicture[2];   // by EQ switch: [0] off, [1] on

private:
    // A drag reshapes one band's fill at a time. The fills of the bands below
    // it (over the axes) and of those above it are kept as two layers, so a
    // step paints one fill between them instead of every band's.
    struct FillLayers {
        int band = -1;      // the band between the layers; -1 none
        bool eqOn = false;
        QPixmap below;
        QPixmap above;
    };
    void paintFill(QPainter& painter, int band);
    void paintFills(int rebuilt, int lastRebuilt, const QRect& clip);
    void buildFillLayers(int band, const QRect& clip);
    void invalidateFillLayers() { m_layers.band = -1; }
    FillLayers m_layers;

    // The axes with every band's fill as last painted, without the overall
    // curve and the dots. While no band's fill is rebuilt and the EQ switch
    // is as it was, a redraw (a new selection, a cut moved, the same block
    // loaded again) starts from it instead of painting every fill anew.
    QPixmap m_fillsPicture;
    bool m_fillsEqOn = false;
    // The fills with the overall curve, without the dots and texts: a new
    // selection draws only those over it. Null while it may not match the
    // values held.
    QPixmap m_curvePicture;
    void forgetFills()
    {
        m_fillsPicture = QPixmap();
        m_curvePicture = QPixmap();
    }
    // Asks for the dots, the Q button and the texts over the curve picture
    // to be drawn anew.
    void drawSelection();

    // What the pictures lack of the values held, the most first: the curve
    // includes the selection, which includes the texts.
    enum class Pending { Nothing, Subjoin, Selection, Curve };
    Pending m_pending = Pending::Nothing;
    void ask(Pending what) { m_pending = std::max(m_pending, what); }
    // Asks for `what` and places at once what the touch handling reads: the
    // dots and the Q button.
    void askRedraw(Pending what);
    // Draws what was asked for since the last time.
    void paintPending();
    void paintCurve();
    void paintSelection();
    void paintSubjoin();
    QRectF qButtonRect() const;

protected:
    // The picture paintEvent copies, drawn up to date.
    const QPixmap& shownPicture();
};
