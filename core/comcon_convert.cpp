/*
 * Turns raw parameter steps into the dB, percent, hertz and millisecond values and texts the pages
 * show, and writes the hex text of stored files. faderDb holds the one fader law behind
 * QString_Vol, SignalString_Vol and StringToIntGain, and signedValue and signedDb format around a
 * centre so that the centre reads as a bare 0. Each effect text checks the 0..127 range through
 * isEffectStep before converting and otherwise returns its fixed text. The tone and rate tables
 * are filled once by constexpr builders, and HEX_PAIRS lets the hex appenders add digits without
 * building a string per byte.
 */
#include "core/comcon_convert.h"

#include "core/comcon_state.h"
#include "core/image_field.h"
#include "core/language_text.h"

#include <array>
#include <cmath>

namespace {

// The fader law in dB. Each product is formed in single precision from the
// whole-number distance to the segment's anchor.
float faderDb(int step)
{
    // Seven segments run from -120 dB at step 0 to +10 dB at step 250: 2 dB per step up to -52 at
    // 34, 0.4 dB per step from -50 at 35 to -10.4 at 134, 0.2 dB per step from -10 at 135, 1/6 dB
    // per step from -5 at 160, exactly 0 at 190, 0.2 dB per step up to 4.8 at 214, and 1/7 dB per
    // step from 5 at 215.
    if (step <= 34)
        return -float(60 - step) * 2;
    if (step <= 134)
        return -float(160 - step) * 0.4f;
    if (step <= 159)
        return -(float(135 - step) * 5 / 25 + 10);
    if (step <= 189)
        return -(float(160 - step) * 5 / 30 + 5);
    if (step == 190)
        return 0;
    if (step <= 214)
        return float(step - 190) * 5 / 25;
    return float(step - 215) * 5 / 35 + 5;
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// A signed one-decimal text around a centre value: "-x.x", "0", "+x.x".
QString signedValue(double magnitude, int sign)
{
    // A zero sign gives a bare 0 whatever the magnitude, so a centre value never reads as +0.0 or
    // -0.0.
    if (sign == 0)
        return QStringLiteral("0");
    return (sign < 0 ? QStringLiteral("-") : QStringLiteral("+")) + oneDecimal(magnitude);
}

// The same with the unit: "-x.xdB", "0dB", "+x.xdB".
QString signedDb(double magnitude, int sign)
{
    return signedValue(magnitude, sign) + QStringLiteral("dB");
}

// The sign comes from the step rather than the dB value, so step 189 (about -0.17 dB) reads
// -0.2dB.
int faderSign(int step) { return step < 190 ? -1 : step > 190 ? 1 : 0; }

bool isEffectStep(int step) { return step >= 0 && step <= 127; }

} // namespace

QString QString_Vol(int step)
{
    return signedDb(std::fabs(faderDb(step)), faderSign(step));
}

QString SignalString_Vol(int step)
{
    return signedValue(std::fabs(faderDb(step)), faderSign(step));
}

QString QString_Pan(int pan)
{
    if (pan < 100)
        return QStringLiteral("L  %1%").arg(100 - pan);
    if (pan == 100)
        return QStringLiteral("L = R ");
    return QStringLiteral("R  %1%").arg(pan - 100);
}

float Int_Gain(int step)
{
    // Integer arithmetic truncates before the division by 10: step 1 gives 20 / 3 = 6, minus 320
    // is -314, so -31.4 dB; step 2 gives 13 - 320, so -30.7.
    return float(step * 20 / 3 - 320) / 10;
}

QString CompTH(int threshold)
{
    // The magnitude is the whole distance from 50, so raw 30 reads -20.0dB and raw 50 reads 0dB.
    return signedDb(std::abs(threshold - 50), threshold < 50 ? -1 : threshold > 50 ? 1 : 0);
}

namespace comCon {

int StringToIntGain(int step)
{
    // int() truncates toward zero, so step 134 (-10.4 dB) gives -10.
    return int(faderDb(step));
}

double GainToShowValue(unsigned char gain)
{
    // Gain 0 shows -12.0, 120 shows 0.0 and 240 shows 12.0.
    return float(gain - 120) / 10;
}

double QToShowValue(unsigned char q)
{
    return double(q) / 10;
}

float CompRatio(int ratio)
{
    if (ratio < 0 || ratio >= 100)
        return 0;
    // Raw 0 gives 1, raw 50 gives 100 / 50 = 2, raw 75 gives 4 and raw 99 gives 100.
    return 100.0f / float(100 - ratio);
}

int CompGainType(int knee)
{
    switch (knee) {
    case 1: return 20;
    case 2: return 50;
    default: return 0;
    }
}

int dbToLevel(int db)
{
    // Bar step at each corner of the meter scale.
    struct Corner {
        int db;
        float step;
    };
    static constexpr Corner corners[] = {
        {-60, 0.0f},          {-38, 100.0f / 7},    {-22, 200.0f / 7}, {-16, 300.0f / 7},
        {-7, 400.0f / 7},     {-4, 500.0f / 7},     {0, 100.0f},       {4, 112.5f},
        {10, 118.75f},        {15, 125.0f},
    };
    // Above 15 dB the bar is full at 127, though the top corner itself gives only 125.
    if (db > 15)
        return 127;
    if (db <= -59)
        return 0;
    // upper stops at the first corner above db, capped at 9 so 15 dB stays on the last segment;
    // for -10 dB it stops at index 4 (-7 dB), and 300/7 + 6 * (100/7) / 9, about 52.4, truncates
    // to 52.
    int upper = 1;
    while (db >= corners[upper].db && upper < 9)
        ++upper;
    const Corner& from = corners[upper - 1];
    const Corner& to = corners[upper];
    const float slope = (to.step - from.step) / float(to.db - from.db);
    return int(from.step + float(db - from.db) * slope);
}

// Switches of the image: the pages and the message thread's keys both switch
// them while the control core reads them.
void Shift_SW(unsigned char* value) { updateField(value, [](unsigned char v) { return v == 0 ? 127 : 0; }); }
void Shift_SW(int* value) { *value = *value == 0 ? 127 : 0; }
void Shift_SW_Main(unsigned char* value) { *value = *value == 0 ? 190 : 0; }

namespace {

// "000102...feff": the two digits of byte b start at 2b.
constexpr std::array<char, 512> HEX_PAIRS = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<char, 512> pairs{};
    for (int b = 0; b < 256; ++b) {
        // The high nibble gives the first digit: byte 127 puts '7' at 254 and 'f' at 255.
        pairs[2 * b] = digits[b >> 4];
        pairs[2 * b + 1] = digits[b & 0xF];
    }
    return pairs;
}();

// Masking keeps the index inside the table, so any int gives the pair of its low byte: -1 gives
// ff.
const char* hexPair(int byte) { return HEX_PAIRS.data() + 2 * (byte & 0xFF); }

} // namespace

QString ToHex_Char(int v)
{
    if (v >= 0 && v <= 0xFF)
        return QString(QLatin1String(hexPair(v), 2));
    // Values outside a byte are formatted by QString::arg with at least two digits, zero-padded:
    // 300 gives 12c.
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

void appendHexByte(QString& text, int value)
{
    const char* pair = hexPair(value);
    const QChar digits[2] = {QLatin1Char(pair[0]), QLatin1Char(pair[1])};
    text.append(digits, 2);
}

void appendHexWord(QString& text, int value)
{
    // Clamping comes first, so 70000 writes ffff and -5 writes 0000 rather than their low bits.
    const int word = qBound(0, value, 0xFFFF);
    appendHexByte(text, word >> 8);
    appendHexByte(text, word & 0xFF);
}

QString Percent_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 %");
    // The percentage is divided as whole numbers before formatting, so the decimals always read
    // .00: step 64 gives 6400 / 127 = 50, shown as 50.00 %.
    return twoDecimals(step * 100 / 127) + QStringLiteral(" %");
}

QString Tone_QString(int step)
{
    if (step < 52 || step > 76)
        return QStringLiteral("0");
    return QString::number(step - 64);
}

QString Filter_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 Hz");
    // Step 1 gives 8000 / 127 truncated to 62 Hz; step 127 gives 8000 Hz.
    return QString::number(step * 8000 / 127) + QStringLiteral(" Hz");
}

QString DelTime_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 ms");
    // Step 0 reads 0.66 ms and step 127 reads 19.34 + 0.66 = 20.00 ms.
    const float scaled = float(step) * 19.34f / 127;
    return twoDecimals(scaled + 0.66) + QStringLiteral(" ms");
}

QString PreHP_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 Hz");
    // Whole-number division again: step 1 reads 9.00 Hz, step 127 reads 1200.00 Hz.
    return twoDecimals(step * 1200 / 127) + QStringLiteral(" Hz");
}

QString Delay_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 ms");
    return QString::number(step) + QStringLiteral(" ms");
}

QString TimeRev_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 %");
    return QString::number(step * 200 / 127) + QStringLiteral(" %");
}

QString PreLP_QString(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("1500 Hz");
    // Step 0 reads 1500 Hz and step 127 reads 8000 Hz.
    return QString::number(step * 6500 / 127 + 1500) + QStringLiteral(" Hz");
}

int TimeDel_int(int step)
{
    if (!isEffectStep(step))
        return 18;
    // Step 0 gives 18 ms and step 127 gives 1182 + 18 = 1200 ms.
    return step * 1182 / 127 + 18;
}

QString TimeDel_QString(int step)
{
    return QString::number(TimeDel_int(step)) + QStringLiteral(" ms");
}

QString Rate_list(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("0 Hz");
    return twoDecimals(P_Mode_Rate[step]) + QStringLiteral(" Hz");
}

QString Tone_list(int step)
{
    if (!isEffectStep(step))
        return QStringLiteral("-12 dB");
    return twoDecimals(P_Tone[step]) + QStringLiteral(" dB");
}

namespace {

// Whole-number quotient rounded toward minus infinity (C++ division rounds
// toward zero).
constexpr int floorDiv(int numerator, int denominator)
{
    // -7 / 2 gives -3 in C++; the remainder is nonzero and the signs differ, so 1 comes off,
    // giving -4.
    return numerator / denominator - (numerator % denominator != 0 && (numerator < 0) != (denominator < 0));
}

// Tone in tenths of a dB, rounded half up: -12 + 12 i / 64 up to 64, then
// 6 (i - 64) / 63.
constexpr std::array<float, 128> toneTable()
{
    std::array<float, 128> table{};
    for (int i = 0; i <= 64; ++i)
        table[i] = float(floorDiv(-960 + 15 * i + 4, 8)) / 10;          // (-120 + 15 i / 8) + 1/2
    for (int i = 65; i <= 127; ++i)
        table[i] = float(floorDiv(40 * (i - 64) + 21, 42)) / 10;        // 20 (i - 64) / 21 + 1/2
    return table;
}

// Modulation rate in hundredths of a hertz: 0.02 + 0.87 i / 64 rounded half
// up up to step 64, then the measured values of the upper range.
constexpr std::array<float, 128> rateTable()
{
    constexpr short upper[63] = {
        96, 104, 111, 119, 127, 135, 143, 150, 158, 166, 174, 182, 190, 197, 205, 213,
        221, 229, 236, 244, 252, 260, 268, 275, 283, 291, 299, 307, 314, 322, 330, 338,
        346, 354, 361, 369, 377, 385, 393, 400, 408, 416, 424, 432, 439, 447, 455, 463,
        471, 478, 486, 494, 502, 510, 518, 525, 533, 541, 549, 557, 564, 572, 580,
    };
    std::array<float, 128> table{};
    for (int i = 0; i <= 64; ++i)
        table[i] = float(floorDiv(128 + 87 * i + 32, 64)) / 100;        // 2 + 87 i / 64 + 1/2
    for (int i = 65; i <= 127; ++i)
        table[i] = float(upper[i - 65]) / 100;
    return table;
}

const LanguageText kPresetNames[20] = {
    {"Room 1", "房间1", "房間1"},
    {"Room 2", "房间2", "房間2"},
    {"Small Room 1", "小房间1", "小房間1"},
    {"Small Room 2", "小房间2", "小房間2"},
    {"Big Room", "大房间", "大房間"},
    {"Hall 1", "厅堂1", "廳堂1"},
    {"Hall 2", "厅堂2", "廳堂2"},
    {"Hall 3", "厅堂3", "廳堂3"},
    {"REV+Delay 1", "混响+延时1", "混響+延時1"},
    {"REV+Delay 2", "混响+延时2", "混響+延時2"},
    {"REV+Delay 3", "混响+延时3", "混響+延時3"},
    {"REV+Delay 4", "混响+延时4", "混響+延時4"},
    {"REV+Delay 5", "混响+延时5", "混響+延時5"},
    {"REV+Delay 6", "混响+延时6", "混響+延時6"},
    {"S Delay+REV 1", "双延时+混响1", "雙延時+混響1"},
    {"S Delay+REV 2", "双延时+混响2", "雙延時+混響2"},
    {"S Delay+REV 3", "双延时+混响3", "雙延時+混響3"},
    {"Professional", "专业", "專業"},
    {"Strength", "实力", "實力"},
    {"Meeting", "会议", "會議"},
};

} // namespace

const std::array<float, 128> P_Tone = toneTable();
const std::array<float, 128> P_Mode_Rate = rateTable();

QString FxUserModeName(int preset)
{
    // Preset 0 and numbers past 20 give an empty string; preset 1 reads kPresetNames[0].
    if (preset < 1 || preset > 20)
        return QString();
    return kPresetNames[preset - 1].current();
}

} // namespace comCon
