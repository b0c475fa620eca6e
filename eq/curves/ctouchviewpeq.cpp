#include "eq/curves/ctouchviewpeq.h"

#include "eq/eq_log.h"

#include "core/spectrograph.h"
#include "widgets/paintedbeneath.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

const Rgb kBandColours[EQ_BANDS] = {
    {170, 0, 0},    {170, 0, 127},  {0, 0, 127},     {85, 0, 0},     {85, 0, 255},   {170, 85, 0},
    {170, 85, 127}, {255, 85, 0},   {0, 170, 127},   {85, 170, 0},   {85, 170, 127}, {129, 129, 0},
    {61, 91, 45},   {94, 62, 94},   {1, 70, 94},     {94, 100, 1},   {180, 62, 94},  {94, 62, 50},
    {100, 150, 100}, {94, 100, 100}, {1, 62, 100},   {95, 95, 10},   {32, 62, 3},    {50, 2, 32},
    {20, 100, 80},  {100, 5, 50},   {50, 70, 94},    {94, 200, 94},  {50, 62, 94},   {32, 62, 56},
    {80, 150, 125},
};

} // namespace

CTouchViewPEQ::CTouchViewPEQ(QWidget* parent)
    : QWidget(parent), m_longPressTimer(new QTimer(this)), m_moveTimer(new QTimer(this))
{
    m_longPressTimer->setObjectName(QStringLiteral("longPressTimer"));
    m_longPressTimer->setSingleShot(true);
    m_moveTimer->setObjectName(QStringLiteral("moveTimer"));
    m_moveTimer->setSingleShot(true);
    connect(m_longPressTimer, &QTimer::timeout, this, &CTouchViewPEQ::onLongPress);
    connect(m_moveTimer, &QTimer::timeout, this, &CTouchViewPEQ::onTimeMouve);
}

// Out of line: the bar model is only declared in the header.
CTouchViewPEQ::~CTouchViewPEQ() = default;

QColor CTouchViewPEQ::PICColor(int band, int alpha)
{
    if (band < 0 || band >= EQ_BANDS)
        return QColor(255, 255, 255, alpha);
    const Rgb& c = kBandColours[band];
    return QColor(c.r, c.g, c.b, alpha);
}

void CTouchViewPEQ::init()
{
    setPlot(EqPlot::forWidget(width(), height(), m_brief));
}

float CTouchViewPEQ::onGetFx(double f) const
{
    return float(plot().x(f));
}

void CTouchViewPEQ::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    init();
    m_dots.clear();
    m_bandPaths.clear();
    invalidateFillLayers();
    if (m_brief)
        drawAxisBrief();
    else
        drawAxis();
    spectrumBarsPosInit();
    if (m_blockLoaded)
        drawAll();
}

// Hidden, the view keeps only what showing it again and a new selection start
// from: the curve and the shown picture. The fills, the dots, the drag's
// layers and the pictures kept for the EQ switch are drawn again when needed.
void CTouchViewPEQ::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_fillsPicture = QPixmap();
    m_dotsPicture = QPixmap();
    m_layers = FillLayers();
    m_switchedPicture[0] = QPixmap();
    m_switchedPicture[1] = QPixmap();
}

void CTouchViewPEQ::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPixmap& picture = m_curveEnabled ? shownPicture() : m_axisPicture;
    const bool overBeneath = m_beneath != nullptr && m_beneath->paint(painter, event->rect(), picture);
    if (!overBeneath && !picture.isNull())
        painter.drawPixmap(0, 0, picture);
    drawSpectrum(painter, event->region());
}

void CTouchViewPEQ::setParam(StrPEQ& peq, int count)
{
    if (count < 0 || count > EQ_BANDS)
        qCWarning(lcEq, "setParam: band count %d outside 0..%d, clamped", count, EQ_BANDS);
    // Only what the block shows otherwise is drawn anew: a band's fill when
    // the band changed, the curve when anything did. The same block loaded
    // again (the page opened once more) draws the dots only.
    const int countBefore = m_blockLoaded ? bandCount() : -1;
    std::array<Band, EQ_BANDS> bandsBefore;
    for (int i = 0; i < qMin(countBefore, EQ_BANDS); ++i)
        bandsBefore[size_t(i)] = band(i);
    const double cutsBefore[] = {cutFrequency(HighPass), cutFrequency(LowPass), cutType(HighPass), cutType(LowPass)};
    const int switchBefore = eqSwitch();

    std::memcpy(&block(), &peq, sizeof(StrPEQ));
    m_blockLoaded = true;
    RealityToShow(count);
    m_qPressed = false;
    m_hits.clear();
    m_select = -1;
    Filter_Type_Sel(int(cutType(HighPass)), HighPass);
    Filter_Type_Sel(int(cutType(LowPass)), LowPass);

    bool curveChanged = bandCount() != countBefore || eqSwitch() != switchBefore
                        || cutFrequency(HighPass) != cutsBefore[0] || cutFrequency(LowPass) != cutsBefore[1]
                        || cutType(HighPass) != cutsBefore[2] || cutType(LowPass) != cutsBefore[3];
    if (bandCount() != countBefore) {
        m_bandPaths.clear();
        forgetFills();
    } else {
        for (int i = 0; i < bandCount(); ++i) {
            const Band& now = band(i);
            const Band& was = bandsBefore[size_t(i)];
            if (now.frequency != was.frequency || now.gain != was.gain || now.q != was.q || now.shape != was.shape) {
                m_bandPaths.remove(i);
                curveChanged = true;
            }
        }
    }
    m_dots.clear();
    if (curveChanged)
        drawAll();
    else
        drawSelection();
    update();
}

void CTouchViewPEQ::forgetKey(int key)
{
    m_dots.remove(key);
    m_bandPaths.remove(key);
}

void CTouchViewPEQ::setGQF(int i, int F, int Q, int G)
{
    StrPEQ& peq = block();
    if (isBand(i)) {
        if (peq.gain[i] == G && peq.q[i] == Q && peq.freq[i] == F)
            return;
        peq.gain[i] = static_cast<unsigned char>(G);
        peq.q[i] = static_cast<unsigned char>(Q);
        peq.freq[i] = F;
        band(i).gain = GainToShowValue(peq.gain[i]);
        band(i).q = QToShowValue(peq.q[i]);
        band(i).frequency = F;
    } else if (i == kHighPassKey || i == kLowPassKey) {
        qint32& stored = i == kHighPassKey ? peq.hpfFreq : peq.lpfFreq;
        if (stored == F)
            return;
        stored = F;
        setCutFrequency(i == kHighPassKey ? HighPass : LowPass, F);
    } else {
        drawAll();
        update();
        return;
    }
    m_hits.clear();
    m_select = i;
    forgetKey(i);
    drawAll();
    update();
}

void CTouchViewPEQ::setGQF(StrPEQ& peq, QList<int>& bands)
{
    StrPEQ& own = block();
    bool changed = false;
    for (int b : bands) {
        if (!isBand(b))
            continue;
        if (own.gain[b] == peq.gain[b] && own.q[b] == peq.q[b] && own.freq[b] == peq.freq[b])
            continue;
        own.gain[b] = peq.gain[b];
        own.q[b] = peq.q[b];
        own.freq[b] = peq.freq[b];
        band(b).gain = GainToShowValue(own.gain[b]);
        band(b).q = QToShowValue(own.q[b]);
        band(b).frequency = own.freq[b];
        m_hits.clear();
        m_select = b;
        forgetKey(b);
        changed = true;
    }
    if (!changed)
        return;
    drawAll();
    update();
}

// Switching the EQ on and off without another change shows the picture kept
// from the last time the widget was in that state.
void CTouchViewPEQ::setBypass(int on)
{
    const bool wasOn = isOn();
    setEqSwitch(on);
    block().sw = static_cast<unsigned char>(on);
    const bool nowOn = on != 0;
    if (wasOn == nowOn) {
        drawAll();
    } else if (m_curveChanged || m_switchedPicture[nowOn].isNull()) {
        m_switchedPicture[wasOn] = shownPicture();
        drawAll();
        m_switchedPicture[nowOn] = shownPicture();
        m_curveChanged = false;
    } else {
        // The kept picture is whole: nothing asked for before applies to it.
        m_pending = Pending::Nothing;
        m_shownPicture = m_switchedPicture[nowOn];
        // Drawn under the other switch state: the next redraw starts afresh,
        // texts asked for next included.
        m_curvePicture = QPixmap();
        m_dotsPicture = QPixmap();
    }
    repaint();
}

void CTouchViewPEQ::setHLCutType(int which, int type)
{
    StrPEQ& peq = block();
    if (which == HighPass) {
        if (peq.hpfType == type)
            return;
        peq.hpfType = static_cast<unsigned char>(type);
        setCutType(HighPass, peq.hpfType);
    } else if (which == LowPass) {
        if (peq.lpfType == type)
            return;
        peq.lpfType = static_cast<unsigned char>(type);
        setCutType(LowPass, peq.lpfType);
    }
    Filter_Type_Sel(int(cutType(HighPass)), HighPass);
    Filter_Type_Sel(int(cutType(LowPass)), LowPass);
    drawAll();
    update();
}

void CTouchViewPEQ::setShelfHL(int b, int shape)
{
    // Only the outer bands of the five-band EQ can be shelves.
    if (b != 0 && b != 4)
        return;
    StrPEQ& peq = block();
    if (peq.shape[b] == shape)
        return;
    peq.shape[b] = static_cast<unsigned char>(shape);
    band(b).shape = peq.shape[b];
    forgetKey(b);
    drawAll();
    update();
}

// The curve stays as it is: only the dots and texts over it change.
void CTouchViewPEQ::setCurrentSelect(int i)
{
    m_select = i;
    drawSelection();
    update();
}

void CTouchViewPEQ::setBriefCurve(bool on)
{
    m_brief = on;
}

void CTouchViewPEQ::setTouch(bool on)
{
    m_touch = on;
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void CTouchViewPEQ::setCurveEnabled(bool on)
{
    m_curveEnabled = on;
    update();
}

void CTouchViewPEQ::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
}

void CTouchViewPEQ::setOpaqueOverBeneath(bool on)
{
    if (m_beneath == nullptr && on)
        m_beneath = new PaintedBeneath(this);
    if (m_beneath != nullptr)
        m_beneath->setEnabled(on);
}

void CTouchViewPEQ::setTableColor(const QColor& colour)
{
    m_tableColor = colour;
}

void CTouchViewPEQ::setFontColor(const QColor& colour)
{
    m_fontColor = colour;
}

void CTouchViewPEQ::setLineColor_ON(const QColor& colour)
{
    // What was asked for before is drawn in the colour of its time.
    paintPending();
    m_lineColorOn = colour;
    invalidateFillLayers();
    forgetFills();
}

void CTouchViewPEQ::setLineColor_OFF(const QColor& colour)
{
    // What was asked for before is drawn in the colour of its time.
    paintPending();
    m_lineColorOff = colour;
    invalidateFillLayers();
    forgetFills();
}
