/*
 * Evaluates an EQ block's magnitude response for drawing. EqPlot maps frequency (log scale, 18 Hz
 * to 22 kHz) and level (+15 to -24 dB) to pixels. EqResponse holds a raw block, the shown band and
 * cut values loaded from it, and the computed curves. RealityToShow converts raw bytes into shown
 * values, and Filter_Type_Sel turns a cut type into section Qs. AllPoint then evaluates every band
 * and both cut filters on a fixed 255-point grid, storing per-band and overall points in the
 * coordinates of the plot last given to setPlot.
 */
#include "eq/curves/eq_response.h"

#include <cmath>
#include <complex>
#include <cstring>

namespace {

const double kLn18 = std::log(18.0);
// ln(22000 / 18): the plot's width in units of ln(frequency).
constexpr double kPlotLnSpan = 7.108425974444288;
// The inverse mapping has always used this truncated base; the dragged
// frequencies the console stores depend on it.
constexpr double kTouchBase = 2.71828;

constexpr double kEqTopDb = 15;
constexpr double kEqDbSpan = 39;   // +15 .. -24 dB

double magnitudeDb(std::complex<double> h)
{
    // This is 20·log10|h| written with natural logs; |h| = 0 gives minus infinity.
    return 20 * std::log(std::abs(h)) / std::log(10.0);
}

// Section Qs of the cut types; 0 leaves the slot without a section.
constexpr double kCutSections[10][EqResponse::kSections] = {
    {0, 0, 0, 0},                     // "Bypass"
    {0.707, 0, 0, 0},                 // "Bworth-12dB"
    {0.577, 0, 0, 0},                 // "Bessel-12dB"
    {0.5, 0, 0, 0},                   // "Lnkwtz-12dB"
    {1.306, 0.5412, 0, 0},            // "Bworth-24dB"
    {0.577, 0.577, 0, 0},             // "Bessel-24dB"
    {0.707, 0.707, 0, 0},             // "Lnkwtz-24dB"
    {2.563, 0.9, 0.601, 0.51},        // 48 dB/octave Butterworth
    {0.577, 0.577, 0.577, 0.577},     // 48 dB/octave, four Bessel sections
    {0.5412, 1.306, 0.5412, 1.306},   // two fourth-order Butterworth filters
};

// A shelf at normalised frequency x: the gain (|H| = A^2) lies below x = 1,
// half of it at x = 1.
double shelfDb(double x, double Q, double A)
{
    // At x = 1 the numerator and denominator have equal magnitude, so |H| = A and the level is
    // half the gain: 6 dB gives A ≈ 1.413 and 3 dB there; at x = 0, |H| = A², the full gain.
    const double slope = x * std::sqrt(A) / Q;
    return magnitudeDb(A * std::complex<double>(A - x * x, slope) / std::complex<double>(1 - A * x * x, slope));
}

// |H| of a second-order section with y the cut-off relative to f (high-pass)
// or f relative to the cut-off (low-pass).
double sectionDb(double y, double Q)
{
    // At y = 1 only the imaginary part y/Q is left, so the section reads 20·log10 Q there: Q =
    // 0.707 gives about -3 dB, and Q = 0.5 about -6 dB.
    return -magnitudeDb(std::complex<double>(1 - y * y, y / Q));
}

bool usable(double f0, double Q)
{
    // NaN also fails f0 > 0; isfinite rejects infinities.
    return f0 > 0 && Q != 0 && std::isfinite(f0) && std::isfinite(Q);
}

} // namespace

EqPlot EqPlot::forWidget(int widgetWidth, int widgetHeight, bool brief)
{
    EqPlot plot;
    if (brief) {
        plot.x0 = 2;
        plot.y0 = 2;
        plot.width = widgetWidth - 4;
        plot.height = widgetHeight - 4;
    } else {
        // Full size leaves 27 pixels on the left, 10 on the right, 8 at the top and 20 at the
        // bottom.
        plot.x0 = 27;
        plot.y0 = 8;
        plot.width = widgetWidth - 37;
        plot.height = widgetHeight - 28;
    }
    // For example, a 400 x 228 full-size widget has height 200, so 200/39 ≈ 5.13 px/dB, and 0 dB
    // lies at y ≈ 8 + 76.9 = 84.9.
    plot.pixelsPerDb = float(plot.height) / float(kEqDbSpan);
    plot.zeroDbY = plot.y0 + kEqTopDb * plot.pixelsPerDb;
    plot.pixelsPerLnUnit = plot.width / kPlotLnSpan;
    // The result is truncated to a whole pixel: with width 363 (≈ 51.07 px per ln unit), 20 Hz
    // lands at 27 + 5.38, which is column 32.
    plot.x20Hz = int(plot.x0 + plot.pixelsPerLnUnit * std::log(20.0 / 18));
    plot.x20kHz = int(plot.x0 + plot.pixelsPerLnUnit * std::log(20000.0 / 18));
    return plot;
}

double EqPlot::x(double frequency) const
{
    if (!(frequency > 0))
        return x0;
    // 18 Hz maps to x0 and 22 kHz to x0 + width, since the ln difference between them is
    // kPlotLnSpan.
    return x0 + (std::log(frequency) - kLn18) * pixelsPerLnUnit;
}

double EqPlot::y(double db) const
{
    return y0 + (kEqTopDb - db) * pixelsPerDb;
}

double EqPlot::frequencyAt(double x) const
{
    // With the base just under e, results run a few parts per million below x()'s exact inverse;
    // the right edge, for example, gives about 21999.85 Hz.
    return std::pow(kTouchBase, (x - x0) / pixelsPerLnUnit + kLn18);
}

EqResponse::EqResponse()
{
    // Zeroes the raw block, so the fields RealityToShow reads are defined before a record is
    // copied in through block().
    std::memset(&m_block, 0, sizeof m_block);
}

double EqResponse::N24_F(int k, int n)
{
    // k / n is integer division (whole octaves) and k % n the step within an octave: k = 24 gives
    // 31.25 Hz, and k = 30 gives 15.625·2·2^(6/24) ≈ 37.2 Hz.
    const double f = 15.625 * std::pow(2.0, k / n) * std::pow(2.0, double(k % n) / n);
    // From k = 252 on (15.625·2^10.5 ≈ 22627 Hz) the values are capped, so the last three grid
    // points coincide at 22000 Hz.
    return f >= 22000 ? 22000 : f;
}

double EqResponse::Peaking(double f, double f0, double Q, double A)
{
    if (!usable(f0, Q))
        return 0;
    const double x = f / f0;
    const double real = 1 - x * x;
    // At f = f0 the real parts vanish and the ratio is A², which is the full gain; far from f0 the
    // ratio tends to 1, which is 0 dB.
    return magnitudeDb(std::complex<double>(real, x * A / Q) / std::complex<double>(real, x / (A * Q)));
}

double EqResponse::LowShelf(double f, double f0, double Q, double A)
{
    if (!usable(f0, Q))
        return 0;
    // f = 0 passes here: x = 0 gives the full shelf gain A².
    return shelfDb(f / f0, Q, A);
}

double EqResponse::HighShelf(double f, double f0, double Q, double A)
{
    // f must be positive because it is the divisor of f0 / f.
    if (!usable(f0, Q) || !(f > 0))
        return 0;
    return shelfDb(f0 / f, Q, A);
}

double EqResponse::General_2nd_Order_HP(double f, double fc, double Q)
{
    if (!usable(fc, Q) || !(f > 0))
        return 0;
    return sectionDb(fc / f, Q);
}

double EqResponse::General_2nd_Order_LP(double f, double fc, double Q)
{
    if (!usable(fc, Q))
        return 0;
    return sectionDb(f / fc, Q);
}

double EqResponse::Filter(double f) const
{
    double sum = 0;
    for (int slot = 0; slot < kSections; ++slot) {
        // A zero Q marks an empty slot. m_cutType is not read here, so a cut filter contributes
        // only through the Qs that Filter_Type_Sel wrote; type 0 writes four zeros and drops out.
        if (m_sectionQ[HighPass][slot] != 0)
            sum += General_2nd_Order_HP(f, m_cutFrequency[HighPass], m_sectionQ[HighPass][slot]);
        if (m_sectionQ[LowPass][slot] != 0)
            sum += General_2nd_Order_LP(f, m_cutFrequency[LowPass], m_sectionQ[LowPass][slot]);
    }
    return sum;
}

void EqResponse::Filter_Type_Sel(int type, int which)
{
    if (type < 0 || type > 9 || (which != HighPass && which != LowPass))
        return;
    for (int slot = 0; slot < kSections; ++slot)
        m_sectionQ[which][slot] = kCutSections[type][slot];
}

double EqResponse::GainToShowValue(unsigned char gain)
{
    // Raw 120 is 0 dB and each step is 0.1 dB: 150 gives 3.0, 0 gives -12.0.
    return (gain - 120) / 10.0;
}

double EqResponse::QToShowValue(unsigned char q)
{
    return q / 10.0;
}

int EqResponse::showToRealityGain(double gain)
{
    // int() truncates, which rounds down for the non-negative sums of the raw range, so 0.25 dB
    // gives 122.
    return int(120 + 10 * gain);
}

int EqResponse::showToRealityQ(double q)
{
    return int(10 * q);
}

void EqResponse::RealityToShow(int count)
{
    // Cut types are copied but section Qs are not, so Filter keeps the old cut shapes until
    // Filter_Type_Sel is called.
    m_cutFrequency[HighPass] = m_block.hpfFreq;
    m_cutFrequency[LowPass] = m_block.lpfFreq;
    m_cutType[HighPass] = m_block.hpfType;
    m_cutType[LowPass] = m_block.lpfType;
    m_eqSwitch = m_block.sw;
    m_bandCount = qBound(0, count, EQ_BANDS);
    for (int i = 0; i < m_bandCount; ++i) {
        Band& band = m_bands[i];
        band.frequency = m_block.freq[i];
        band.gain = GainToShowValue(m_block.gain[i]);
        band.q = QToShowValue(m_block.q[i]);
        band.shape = m_block.shape[i];
    }
}

double EqResponse::bandResponse(const Band& band, double f)
{
    // A = 10^(gain/40) is the square root of the linear gain; the formulas square it again.
    return bandResponse(band, f, std::pow(10.0, band.gain / 40));
}

double EqResponse::bandResponse(const Band& band, double f, double A)
{
    switch (band.shape) {
    case Peak: return Peaking(f, band.frequency, band.q, A);
    case LowShelfShape: return LowShelf(f, band.frequency, band.q, A);
    case HighShelfShape: return HighShelf(f, band.frequency, band.q, A);
    default: return 0;
    }
}

void EqResponse::AllPoint()
{
    // Per band once instead of per point: the amplitude factor, and whether
    // it is a peaking band without gain, which is 0 dB everywhere (most bands
    // of a console in use are).
    std::array<double, kBandSlots> amplitude{};
    std::array<bool, kBandSlots> flat{};
    for (int i = 0; i < m_bandCount; ++i) {
        amplitude[i] = std::pow(10.0, m_bands[i].gain / 40);
        flat[i] = m_bands[i].shape == Peak && m_bands[i].gain == 0;
    }
    const std::array<double, kGridPoints>& frequencies = gridFrequencies();
    for (int k = 0; k < kGridPoints; ++k) {
        const double f = frequencies[k];
        const double x = m_plot.x(f);
        double sum = 0;
        // Bands from m_bandCount on keep the point arrays they held.
        for (int i = 0; i < m_bandCount; ++i) {
            // Band curves hold only the band's own response; the cut filters enter the overall
            // curve alone.
            const double db = flat[i] ? 0 : bandResponse(m_bands[i], f, amplitude[i]);
            m_bandX[i][k] = x;
            m_bandY[i][k] = m_plot.y(db);
            sum += db;
        }
        const double total = sum + Filter(f);
        m_overallDb[k] = total;
        m_overallX[k] = x;
        m_overallY[k] = m_plot.y(total);
    }
}

const std::array<double, EqResponse::kGridPoints>& EqResponse::gridFrequencies()
{
    // Built once, on first use; a function-local static is initialised only once, even across
    // threads.
    static const std::array<double, kGridPoints> table = [] {
        std::array<double, kGridPoints> frequencies{};
        for (int k = 0; k < kGridPoints; ++k)
            frequencies[k] = N24_F(k, 24);
        return frequencies;
    }();
    return table;
}
