#pragma once

// The magnitude response of a channel's EQ block, computed for drawing only
// (the DSP does the audio): band shapes and cut filters evaluated on a fixed
// logarithmic grid, in the plot's pixel coordinates. Plain code without a
// widget, so the numbers can be checked on their own; CTouchViewPEQ builds on
// it.

#include "core/comcon_image.h"

#include <array>

// Where a frequency and a level land on an EQ plot. The plot spans 18 Hz at
// its left edge to 22 kHz at its right and +15 dB at its top to -24 dB at its
// bottom.
struct EqPlot {
    int x0 = -1;                   // top-left corner of the plot; -1 until laid out
    int y0 = 0;
    int width = 0;
    int height = 0;
    double pixelsPerDb = 0;
    double pixelsPerLnUnit = 0;    // pixels per unit of ln(frequency)
    double zeroDbY = 0;
    int x20Hz = 0;
    int x20kHz = 0;

    // Full size leaves room for the scale texts; a miniature only a 2-pixel
    // margin.
    static EqPlot forWidget(int widgetWidth, int widgetHeight, bool brief);

    bool isSet() const { return x0 != -1; }
    // A frequency of 0 Hz or below (outside every range the editors allow)
    // lands on the left edge instead of at minus infinity.
    double x(double frequency) const;
    double y(double db) const;
    // The frequency drawn at column x, the inverse of x() with the base the
    // touch editing and the analyser bars have always used.
    double frequencyAt(double x) const;
};

class EqResponse {
public:
    static constexpr int kGridPoints = 255;
    static constexpr int kBandSlots = 32;    // rows 0..30 used
    static constexpr int kSections = 4;

    enum Shape { Peak = 0, LowShelfShape = 1, HighShelfShape = 2 };
    enum Cut { HighPass = 0, LowPass = 1 };

    struct Band {
        double frequency = 0;   // Hz
        double gain = 0;        // dB
        double q = 0;
        int shape = Peak;       // any other code contributes nothing
    };

    EqResponse();

    // Grid point k at n steps per octave from 15.625 Hz, capped at 22000 Hz.
    static double N24_F(int k, int n);

    // Band responses in dB at frequency f for a band at f0 with amplitude
    // factor A = 10^(gain/40). A Q of 0 or a band at 0 Hz or below gives 0 dB.
    static double Peaking(double f, double f0, double Q, double A);
    static double LowShelf(double f, double f0, double Q, double A);
    static double HighShelf(double f, double f0, double Q, double A);
    // One second-order cut section in dB; a cut-off at 0 Hz or below or a Q
    // of 0 gives 0 dB.
    static double General_2nd_Order_HP(double f, double fc, double Q);
    static double General_2nd_Order_LP(double f, double fc, double Q);

    // Sum in dB of every present high-pass and low-pass section at f.
    double Filter(double f) const;
    // Fills the four section Qs of one cut filter (which: 0 high-pass,
    // 1 low-pass) for cut type 0..9; anything else changes nothing.
    void Filter_Type_Sel(int type, int which);

    // Raw EQ values of StrPEQ and the values shown and computed with, in
    // double precision, so that an unchanged raw value survives the way there
    // and back.
    static double GainToShowValue(unsigned char gain);
    static double QToShowValue(unsigned char q);
    static int showToRealityGain(double gain);
    static int showToRealityQ(double q);

    // Loads the shown values of the first `count` bands (0..31) and of the
    // cut filters from the block; later bands keep what they held.
    void RealityToShow(int count);
    // Computes every band's curve and the overall curve on the grid.
    void AllPoint();

    // One band's response at f, by its shape.
    static double bandResponse(const Band& band, double f);
    // The same with the band's amplitude factor 10^(gain/40) worked out.
    static double bandResponse(const Band& band, double f, double A);
    // N24_F(k, 24) for every grid point k.
    static const std::array<double, kGridPoints>& gridFrequencies();

    StrPEQ& block() { return m_block; }
    const StrPEQ& block() const { return m_block; }
    Band& band(int i) { return m_bands[i]; }
    const Band& band(int i) const { return m_bands[i]; }
    int bandCount() const { return m_bandCount; }
    double cutFrequency(int which) const { return m_cutFrequency[which]; }
    void setCutFrequency(int which, double frequency) { m_cutFrequency[which] = frequency; }
    double cutType(int which) const { return m_cutType[which]; }
    void setCutType(int which, double type) { m_cutType[which] = type; }
    double sectionQ(int which, int slot) const { return m_sectionQ[which][slot]; }
    int eqSwitch() const { return m_eqSwitch; }
    void setEqSwitch(int on) { m_eqSwitch = on; }

    const EqPlot& plot() const { return m_plot; }
    void setPlot(const EqPlot& plot) { m_plot = plot; }

    // Curve points in plot pixels, index 0..254.
    const std::array<double, kGridPoints>& overallX() const { return m_overallX; }
    const std::array<double, kGridPoints>& overallY() const { return m_overallY; }
    const std::array<double, kGridPoints>& bandX(int i) const { return m_bandX[i]; }
    const std::array<double, kGridPoints>& bandY(int i) const { return m_bandY[i]; }

    // The overall level in dB at grid point k, as last computed.
    double overallDb(int k) const { return m_overallDb[k]; }

private:
    StrPEQ m_block;
    std::array<Band, kBandSlots> m_bands{};
    int m_bandCount = 0;
    double m_cutFrequency[2] = {0, 0};
    double m_cutType[2] = {0, 0};
    double m_sectionQ[2][kSections] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    int m_eqSwitch = 0;
    EqPlot m_plot;

    std::array<double, kGridPoints> m_overallX{};
    std::array<double, kGridPoints> m_overallY{};
    std::array<double, kGridPoints> m_overallDb{};
    std::array<std::array<double, kGridPoints>, kBandSlots> m_bandX{};
    std::array<std::array<double, kGridPoints>, kBandSlots> m_bandY{};
};
