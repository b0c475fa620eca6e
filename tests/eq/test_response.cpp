// The EQ response maths on its own: grid, band shapes, cut sections, the raw
// conversions and the curve points. Expected values were worked out by hand
// and hold to 0.005 dB.

#include "eq/curves/eq_response.h"

#include <QtTest>

#include <cmath>

namespace {

// Allowed difference in dB between computed and hand-worked values.
constexpr double kTolerance = 0.005;

// A +6 dB band's amplitude factor.
const double kSixDb = std::pow(10.0, 6.0 / 40);

// Picks which response function evaluate() calls.
enum class Curve { Grid, Peaking, LowShelf, HighShelf, HighPass, LowPass };

// One cut filter of the given type at 1 kHz, read at f.
double cutAt(EqResponse::Cut which, int type, double f)
{
    // A fresh EqResponse per call, so a cut type set for one row never carries into the next.
    EqResponse eq;
    eq.setCutFrequency(which, 1000);
    eq.Filter_Type_Sel(type, which);
    return eq.Filter(f);
}

double evaluate(Curve curve, int type, double f)
{
    switch (curve) {
    // The grid ignores f. With 24, index 0 is 15.625 Hz and every 24 steps double it, so 144 gives
    // 15.625 × 2^6 = 1000 Hz.
    case Curve::Grid: return EqResponse::N24_F(type, 24);
    case Curve::Peaking: return EqResponse::Peaking(f, 1000, 1, kSixDb);
    case Curve::LowShelf: return EqResponse::LowShelf(f, 1000, 0.7, kSixDb);
    case Curve::HighShelf: return EqResponse::HighShelf(f, 1000, 0.7, kSixDb);
    case Curve::HighPass: return cutAt(EqResponse::HighPass, type, f);
    case Curve::LowPass: return cutAt(EqResponse::LowPass, type, f);
    }
    // Reached only for a value outside the enum.
    return NAN;
}

StrPEQ flatBlock()
{
    // Value-initialised, so shape and cuts start at zero; each band is flat at raw gain 120, raw Q
    // 10 and 1000 Hz.
    StrPEQ peq{};
    for (int i = 0; i < EQ_BANDS; ++i) {
        peq.gain[i] = 120;
        peq.q[i] = 10;
        peq.freq[i] = 1000;
    }
    return peq;
}

} // namespace

Q_DECLARE_METATYPE(Curve)

class ResponseTest : public QObject {
    Q_OBJECT
private slots:
    void valuesByHand_data();
    void valuesByHand();
    void lowShelfFadesAboveItsCorner();
    void zeroGainIsFlatForEveryShape();
    void cutTypeOutsideTheTableChangesNothing();
    void everyRawGainAndQSurvivesTheWayThereAndBack();
    void bandsWithoutQOrFrequencyContributeNothing();
    void overallCurveSumsBandsAndCuts();
    void flatBlockGivesAFlatCurve();
    void gridEndsOnThreeEqualPoints();
    void loadingKeepsBandsBeyondTheCount();
};

void ResponseTest::valuesByHand_data()
{
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<int>("type");   // grid index for the grid, cut type for the cuts
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("expected");

    QTest::newRow("grid 0") << Curve::Grid << 0 << 0.0 << 15.625;
    QTest::newRow("grid 144") << Curve::Grid << 144 << 0.0 << 1000.0;
    QTest::newRow("grid 251") << Curve::Grid << 251 << 0.0 << 21983.26;
    // From index 252 on the grid stays at 22000 Hz.
    QTest::newRow("grid 252") << Curve::Grid << 252 << 0.0 << 22000.0;
    QTest::newRow("grid 253") << Curve::Grid << 253 << 0.0 << 22000.0;
    QTest::newRow("grid 254") << Curve::Grid << 254 << 0.0 << 22000.0;

    // +6 dB peaking at 1 kHz with Q 1 is symmetric: an octave either side gives the same 1.884 dB.
    QTest::newRow("peaking at f0") << Curve::Peaking << 0 << 1000.0 << 6.0;
    QTest::newRow("peaking octave below") << Curve::Peaking << 0 << 500.0 << 1.884;
    QTest::newRow("peaking octave above") << Curve::Peaking << 0 << 2000.0 << 1.884;

    QTest::newRow("low shelf at grid start") << Curve::LowShelf << 0 << 15.625 << 6.0;
    // Each shelf gives half its gain, 3 dB, at its corner and the full 6 dB at the far end.
    QTest::newRow("low shelf at f0") << Curve::LowShelf << 0 << 1000.0 << 3.0;
    QTest::newRow("high shelf far above") << Curve::HighShelf << 0 << 64000.0 << 6.0;
    QTest::newRow("high shelf at f0") << Curve::HighShelf << 0 << 1000.0 << 3.0;

    // Gain at the cut-off for cut types 1 to 9; high-pass and low-pass share them, and the octave
    // rows mirror each other.
    const double atCutOff[] = {-3.012, -4.776, -6.021, -3.014, -9.553, -6.023, -3.011, -19.106, -6.028};
    for (int type = 1; type <= 9; ++type) {
        QTest::addRow("high-pass type %d at cut-off", type) << Curve::HighPass << type << 1000.0 << atCutOff[type - 1];
        QTest::addRow("low-pass type %d at cut-off", type) << Curve::LowPass << type << 1000.0 << atCutOff[type - 1];
    }
    QTest::newRow("high-pass type 1 octave below") << Curve::HighPass << 1 << 500.0 << -12.305;
    QTest::newRow("high-pass type 1 octave above") << Curve::HighPass << 1 << 2000.0 << -0.264;
    QTest::newRow("low-pass type 1 octave above") << Curve::LowPass << 1 << 2000.0 << -12.305;
    QTest::newRow("low-pass type 1 octave below") << Curve::LowPass << 1 << 500.0 << -0.264;
    // Type 0 passes everything, 0 dB.
    QTest::newRow("bypass cut") << Curve::HighPass << 0 << 1000.0 << 0.0;
}

void ResponseTest::valuesByHand()
{
    QFETCH(Curve, curve);
    QFETCH(int, type);
    QFETCH(double, frequency);
    QFETCH(double, expected);
    const double actual = evaluate(curve, type, frequency);
    QVERIFY2(std::abs(actual - expected) <= kTolerance,
             qPrintable(QStringLiteral("%1, expected %2").arg(actual, 0, 'f', 4).arg(expected)));
}

void ResponseTest::lowShelfFadesAboveItsCorner()
{
    // Each shelf fades to under 0.01 dB at the opposite end of the grid.
    QVERIFY(std::abs(EqResponse::LowShelf(22000, 1000, 0.7, kSixDb)) < 0.01);
    QVERIFY(std::abs(EqResponse::HighShelf(15.625, 1000, 0.7, kSixDb)) < 0.01);
}

void ResponseTest::zeroGainIsFlatForEveryShape()
{
    for (int shape = 0; shape <= 3; ++shape) {
        for (double q : {0.3, 0.7, 15.0}) {
            // Band fields in order: frequency, gain in dB, Q, shape.
            EqResponse::Band band{440, 0, q, shape};
            for (int k = 0; k < EqResponse::kGridPoints; ++k)
                QVERIFY(std::abs(EqResponse::bandResponse(band, EqResponse::N24_F(k, 24))) < 1e-12);
        }
    }
}

void ResponseTest::cutTypeOutsideTheTableChangesNothing()
{
    EqResponse eq;
    eq.Filter_Type_Sel(4, EqResponse::HighPass);
    // Type 12, type -1 and cut selector 2 all leave the sections set by type 4 for the high pass,
    // and the low pass untouched.
    eq.Filter_Type_Sel(12, EqResponse::HighPass);
    eq.Filter_Type_Sel(-1, EqResponse::HighPass);
    eq.Filter_Type_Sel(1, 2);
    const double expected[EqResponse::kSections] = {1.306, 0.5412, 0, 0};
    for (int slot = 0; slot < EqResponse::kSections; ++slot) {
        QCOMPARE(eq.sectionQ(EqResponse::HighPass, slot), expected[slot]);
        QCOMPARE(eq.sectionQ(EqResponse::LowPass, slot), 0.0);
    }
}

void ResponseTest::everyRawGainAndQSurvivesTheWayThereAndBack()
{
    // Every byte, including those above 240, converts to its shown value and back unchanged.
    for (int raw = 0; raw <= 255; ++raw) {
        const auto byte = static_cast<unsigned char>(raw);
        QCOMPARE(EqResponse::showToRealityGain(EqResponse::GainToShowValue(byte)), raw);
        QCOMPARE(EqResponse::showToRealityQ(EqResponse::QToShowValue(byte)), raw);
    }
    // 117 is three steps below 120, so -0.3 dB.
    QCOMPARE(EqResponse::GainToShowValue(117), -0.3);
    QCOMPARE(EqResponse::QToShowValue(7), 0.7);
    // Values between steps truncate toward zero.
    QCOMPARE(EqResponse::showToRealityGain(-0.35), 116);
    QCOMPARE(EqResponse::showToRealityQ(1.25), 12);
}

void ResponseTest::bandsWithoutQOrFrequencyContributeNothing()
{
    // A zero Q, or a frequency at or below 0 Hz, must give exactly 0, never NaN or infinity.
    for (int shape = 0; shape <= 2; ++shape) {
        const EqResponse::Band noQ{1000, 6, 0, shape};
        const EqResponse::Band atZeroHz{0, 6, 1, shape};
        const EqResponse::Band belowZeroHz{-50, 6, 1, shape};
        for (int k = 0; k < EqResponse::kGridPoints; ++k) {
            const double f = EqResponse::N24_F(k, 24);
            QCOMPARE(EqResponse::bandResponse(noQ, f), 0.0);
            QCOMPARE(EqResponse::bandResponse(atZeroHz, f), 0.0);
            QCOMPARE(EqResponse::bandResponse(belowZeroHz, f), 0.0);
        }
    }
    for (int which : {EqResponse::HighPass, EqResponse::LowPass}) {
        EqResponse eq;
        eq.setCutFrequency(which, 0);
        // Same for a cut at 0 Hz or below: exactly 0 even with a type set.
        eq.Filter_Type_Sel(7, which);
        QCOMPARE(eq.Filter(1000), 0.0);
        eq.setCutFrequency(which, -20);
        QCOMPARE(eq.Filter(1000), 0.0);
    }
}

void ResponseTest::overallCurveSumsBandsAndCuts()
{
    EqResponse eq;
    StrPEQ peq = flatBlock();
    peq.gain[0] = 180;   // +6 dB peaking at 1 kHz, Q 1
    peq.gain[1] = 60;    // -6 dB low shelf at 100 Hz, Q 0.7
    peq.q[1] = 7;
    peq.freq[1] = 100;
    peq.shape[1] = EqResponse::LowShelfShape;
    peq.hpfFreq = 1000;
    peq.hpfType = 1;
    eq.block() = peq;
    // Converts the five bands' raw values for display; the high-pass type is then taken from the
    // block.
    eq.RealityToShow(5);
    eq.Filter_Type_Sel(int(eq.cutType(EqResponse::HighPass)), EqResponse::HighPass);
    eq.setPlot(EqPlot::forWidget(1020, 340, false));
    eq.AllPoint();

    const double lowShelfAt1k = EqResponse::LowShelf(1000, 100, 0.7, std::pow(10.0, -6.0 / 40));
    // At grid point 144 (1 kHz): +6 from the peaking band, plus the low shelf's value at 1 kHz,
    // plus -3.012 from the type 1 high pass at its cut-off.
    QVERIFY(std::abs(eq.overallDb(144) - (6.0 + lowShelfAt1k - 3.012)) < kTolerance);
    // Every band's own curve holds only that band.
    QVERIFY(std::abs(eq.bandY(0)[144] - eq.plot().y(6)) < 1e-9);
    QCOMPARE(eq.overallX()[144], eq.plot().x(1000));
    QCOMPARE(eq.overallY()[144], eq.plot().y(eq.overallDb(144)));
}

void ResponseTest::flatBlockGivesAFlatCurve()
{
    EqResponse eq;
    eq.block() = flatBlock();
    eq.block().shape[0] = EqResponse::LowShelfShape;
    eq.block().shape[4] = EqResponse::HighShelfShape;
    // Loads 31 flat bands with shelves at both ends; the sum must be zero everywhere and every y
    // finite.
    eq.RealityToShow(31);
    eq.setPlot(EqPlot::forWidget(1020, 340, false));
    eq.AllPoint();
    for (int k = 0; k < EqResponse::kGridPoints; ++k) {
        QVERIFY(std::abs(eq.overallDb(k)) < 1e-12);
        QVERIFY(std::isfinite(eq.overallY()[k]));
    }
}

void ResponseTest::gridEndsOnThreeEqualPoints()
{
    EqResponse eq;
    eq.block() = flatBlock();
    // Band 3 at +12 dB and 20 kHz lifts the top of the grid, so the repeated end points are not
    // trivially equal.
    eq.block().gain[2] = 240;
    eq.block().freq[2] = 20000;
    eq.RealityToShow(5);
    eq.setPlot(EqPlot::forWidget(1020, 340, false));
    eq.AllPoint();
    for (int k : {253, 254}) {
        QCOMPARE(eq.overallX()[k], eq.overallX()[252]);
        QCOMPARE(eq.overallY()[k], eq.overallY()[252]);
    }
}

void ResponseTest::loadingKeepsBandsBeyondTheCount()
{
    EqResponse eq;
    eq.block() = flatBlock();
    eq.RealityToShow(31);
    eq.block().gain[10] = 200;
    eq.block().gain[3] = 140;
    // Only the first five bands are reloaded: band 3 shows raw 140 as +2.0 dB, while band 10 keeps
    // the 0 dB from the 31-band load.
    eq.RealityToShow(5);
    QCOMPARE(eq.bandCount(), 5);
    QCOMPARE(eq.band(3).gain, 2.0);
    QCOMPARE(eq.band(10).gain, 0.0);
    // A count above EQ_BANDS is held at EQ_BANDS.
    eq.RealityToShow(40);   // more bands than the block holds
    QCOMPARE(eq.bandCount(), EQ_BANDS);
}

QTEST_APPLESS_MAIN(ResponseTest)
#include "test_response.moc"
