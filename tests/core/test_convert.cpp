// Raw values to the texts and numbers shown: the fader, pan, gain, EQ,
// dynamics, meter and effect laws at their edges and rounding points.

#include "core/comcon.h"

#include <QTest>

using TextOf = QString (*)(int);
// Registering the function pointer type lets a converter be stored in a QTest column.
Q_DECLARE_METATYPE(TextOf)

class ConvertTest : public QObject {
    Q_OBJECT
private slots:
    void faderLaw_data();
    void faderLaw();
    void pan();
    void gainsAndEq();
    void compressor();
    void meterScale_data();
    void meterScale();
    void switches();
    void effectTexts_data();
    void effectTexts();
    void echoTimeAsNumber();
    void effectPresetNames();
};

// The law is linear in pieces: steps 0 to 35 give 2 dB each (35 is -50), up to 135 give 0.4 dB
// (-10), up to 160 give 0.2 dB (-5), up to 190 give 1/6 dB (0), up to 215 give 0.2 dB (+5), and
// above that 1/7 dB (250 is +10).
void ConvertTest::faderLaw_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");        // with the unit, as the faders show it
    QTest::addColumn<QString>("bareText");    // without it, as the gain captions show it
    QTest::addColumn<int>("wholeDb");
    QTest::newRow("0") << 0 << "-120.0dB" << "-120.0" << -120;
    QTest::newRow("34") << 34 << "-52.0dB" << "-52.0" << -52;
    QTest::newRow("35") << 35 << "-50.0dB" << "-50.0" << -50;
    QTest::newRow("134") << 134 << "-10.4dB" << "-10.4" << -10;
    QTest::newRow("135") << 135 << "-10.0dB" << "-10.0" << -10;
    QTest::newRow("159") << 159 << "-5.2dB" << "-5.2" << -5;
    QTest::newRow("160") << 160 << "-5.0dB" << "-5.0" << -5;
    // 160 + 1 step of 1/6 dB is -4.83, shown as -4.8. The whole-dB value truncates it to -4.
    QTest::newRow("161 (-4.83)") << 161 << "-4.8dB" << "-4.8" << -4;
    QTest::newRow("166 (-4 exactly)") << 166 << "-4.0dB" << "-4.0" << -4;
    // -0.17 shows as -0.2, but truncating toward zero gives a whole-dB value of 0.
    QTest::newRow("189 (-0.17)") << 189 << "-0.2dB" << "-0.2" << 0;
    // Exactly 0 dB is shown with no sign and no decimal. Positive values get a "+".
    QTest::newRow("190") << 190 << "0dB" << "0" << 0;
    QTest::newRow("191") << 191 << "+0.2dB" << "+0.2" << 0;
    QTest::newRow("214") << 214 << "+4.8dB" << "+4.8" << 4;
    QTest::newRow("215") << 215 << "+5.0dB" << "+5.0" << 5;
    QTest::newRow("218 (5.43)") << 218 << "+5.4dB" << "+5.4" << 5;
    QTest::newRow("222 (6.0)") << 222 << "+6.0dB" << "+6.0" << 6;
    QTest::newRow("250") << 250 << "+10.0dB" << "+10.0" << 10;
    // 255 lies beyond the top of the fader travel: 250 + 5/7 = 10.71 dB.
    QTest::newRow("255 beyond the fader (10.71)") << 255 << "+10.7dB" << "+10.7" << 10;
}

void ConvertTest::faderLaw()
{
    QFETCH(int, step);
    QFETCH(QString, text);
    QFETCH(QString, bareText);
    QFETCH(int, wholeDb);
    QCOMPARE(QString_Vol(step), text);
    QCOMPARE(SignalString_Vol(step), bareText);
    // The whole-dB value drops the fraction toward zero on both sides: -10.4 becomes -10 and 10.71
    // becomes 10.
    QCOMPARE(comCon::StringToIntGain(step), wholeDb);
}

void ConvertTest::pan()
{
    // Step 100 is the centre. Each step away from it is one percent to the left or right, and the
    // text keeps its double spaces.
    QCOMPARE(QString_Pan(0), QStringLiteral("L  100%"));
    QCOMPARE(QString_Pan(99), QStringLiteral("L  1%"));
    QCOMPARE(QString_Pan(100), QStringLiteral("L = R "));
    QCOMPARE(QString_Pan(101), QStringLiteral("R  1%"));
    QCOMPARE(QString_Pan(200), QStringLiteral("R  100%"));
}

void ConvertTest::gainsAndEq()
{
    // Steps count up from -32.0 dB at 0 in units of step × 20 / 3 tenths, so step 48 gives 320
    // tenths and lands on exactly 0.
    QCOMPARE(Int_Gain(48), 0.0f);
    QCOMPARE(Int_Gain(0), -32.0f);
    QCOMPARE(Int_Gain(1), -31.4f);      // 20 / 3 truncates to 6
    QCOMPARE(Int_Gain(49), 0.6f);       // 980 / 3 truncates to 326
    // The shown gain is (value - 120) / 10, so 0 gives -12 and 240 gives +12. The 121 case is
    // compared as a float to allow for binary rounding of 0.1.
    QCOMPARE(comCon::GainToShowValue(0), -12.0);
    QCOMPARE(comCon::GainToShowValue(120), 0.0);
    QCOMPARE(comCon::GainToShowValue(240), 12.0);
    QCOMPARE(float(comCon::GainToShowValue(121)), 0.1f);
    // Q is shown as value / 10.
    QCOMPARE(comCon::QToShowValue(7), 0.7);
    QCOMPARE(comCon::QToShowValue(150), 15.0);
}

void ConvertTest::compressor()
{
    // The threshold is step - 50 dB, with 0 dB shown bare as on the fader.
    QCOMPARE(CompTH(0), QStringLiteral("-50.0dB"));
    QCOMPARE(CompTH(49), QStringLiteral("-1.0dB"));
    QCOMPARE(CompTH(50), QStringLiteral("0dB"));
    QCOMPARE(CompTH(51), QStringLiteral("+1.0dB"));
    // Ratios run from 1 at step 0 to 100 at step 99. Steps outside 0 to 99 give 0.
    QCOMPARE(comCon::CompRatio(0), 1.0f);
    QCOMPARE(comCon::CompRatio(75), 4.0f);
    QCOMPARE(comCon::CompRatio(99), 100.0f);
    QCOMPARE(comCon::CompRatio(100), 0.0f);
    QCOMPARE(comCon::CompRatio(-1), 0.0f);
    // Only types 1 and 2 have a gain, 20 and 50. Every other type gives 0.
    QCOMPARE(comCon::CompGainType(1), 20);
    QCOMPARE(comCon::CompGainType(2), 50);
    QCOMPARE(comCon::CompGainType(0), 0);
    QCOMPARE(comCon::CompGainType(3), 0);
}

void ConvertTest::meterScale_data()
{
    // Results are truncated, so -59 dB (0.65) still gives 0 and 2 dB (106.25) gives 106.
    QTest::addColumn<int>("db");
    QTest::addColumn<int>("level");
    QTest::newRow("-100") << -100 << 0;
    QTest::newRow("-60") << -60 << 0;
    QTest::newRow("-59 (0.65)") << -59 << 0;
    QTest::newRow("-58 (1.30)") << -58 << 1;
    // Below 0 dB the levels fall on sevenths of 100, truncated: 100/7 gives 14.
    QTest::newRow("-38 (100/7)") << -38 << 14;
    QTest::newRow("-26 (25 exactly)") << -26 << 25;
    QTest::newRow("-22 (200/7)") << -22 << 28;
    QTest::newRow("-16 (300/7)") << -16 << 42;
    QTest::newRow("-7 (400/7)") << -7 << 57;
    QTest::newRow("-4 (500/7)") << -4 << 71;
    QTest::newRow("-2 (600/7)") << -2 << 85;
    QTest::newRow("-1 (650/7)") << -1 << 92;
    QTest::newRow("0") << 0 << 100;
    QTest::newRow("2 (106.25)") << 2 << 106;
    QTest::newRow("4") << 4 << 112;
    QTest::newRow("10") << 10 << 118;
    QTest::newRow("12 (121.25)") << 12 << 121;
    QTest::newRow("15") << 15 << 125;
    // 16 dB reaches 127, the top of the scale.
    QTest::newRow("16") << 16 << 127;
}

void ConvertTest::meterScale()
{
    QFETCH(int, db);
    QFETCH(int, level);
    QCOMPARE(comCon::dbToLevel(db), level);
}

void ConvertTest::switches()
{
    unsigned char byte = 0;
    // Toggling gives 0 to 127 and 127 to 0. Any other non-zero byte, such as 5, goes to 0.
    comCon::Shift_SW(&byte);
    QCOMPARE(int(byte), 127);
    comCon::Shift_SW(&byte);
    QCOMPARE(int(byte), 0);
    byte = 5;
    comCon::Shift_SW(&byte);
    QCOMPARE(int(byte), 0);

    // The int overload treats -3 as on, so it goes to 0, and the next call turns it on again as
    // 127.
    int value = -3;
    comCon::Shift_SW(&value);
    QCOMPARE(value, 0);
    comCon::Shift_SW(&value);
    QCOMPARE(value, 127);

    unsigned char toMain = 0;
    // The main switch turns on to 190, the 0 dB fader step, and any non-zero value turns it off to
    // 0.
    comCon::Shift_SW_Main(&toMain);
    QCOMPARE(int(toMain), 190);
    toMain = 1;
    comCon::Shift_SW_Main(&toMain);
    QCOMPARE(int(toMain), 0);
}

void ConvertTest::effectTexts_data()
{
    QTest::addColumn<TextOf>("convert");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    // Steps outside 0 to 127 give "0" with the unit and no decimals, not a formatted 0.00.
    QTest::newRow("percent 0") << TextOf(comCon::Percent_QString) << 0 << "0.00 %";
    QTest::newRow("percent 64") << TextOf(comCon::Percent_QString) << 64 << "50.00 %";
    QTest::newRow("percent 127") << TextOf(comCon::Percent_QString) << 127 << "100.00 %";
    QTest::newRow("percent 128") << TextOf(comCon::Percent_QString) << 128 << "0 %";
    QTest::newRow("percent -1") << TextOf(comCon::Percent_QString) << -1 << "0 %";
    // Tone steps 52 to 76 show step - 64, from -12 to 12. Steps outside that range show "0".
    QTest::newRow("tone 52") << TextOf(comCon::Tone_QString) << 52 << "-12";
    QTest::newRow("tone 76") << TextOf(comCon::Tone_QString) << 76 << "12";
    QTest::newRow("tone 51") << TextOf(comCon::Tone_QString) << 51 << "0";
    QTest::newRow("tone 77") << TextOf(comCon::Tone_QString) << 77 << "0";
    QTest::newRow("filter 64") << TextOf(comCon::Filter_QString) << 64 << "4031 Hz";
    QTest::newRow("filter 127") << TextOf(comCon::Filter_QString) << 127 << "8000 Hz";
    QTest::newRow("filter 128") << TextOf(comCon::Filter_QString) << 128 << "0 Hz";
    QTest::newRow("delay time 0") << TextOf(comCon::DelTime_QString) << 0 << "0.66 ms";
    QTest::newRow("delay time 64") << TextOf(comCon::DelTime_QString) << 64 << "10.41 ms";
    QTest::newRow("delay time 127") << TextOf(comCon::DelTime_QString) << 127 << "20.00 ms";
    QTest::newRow("delay time -1") << TextOf(comCon::DelTime_QString) << -1 << "0 ms";
    QTest::newRow("pre high-pass 1") << TextOf(comCon::PreHP_QString) << 1 << "9.00 Hz";
    QTest::newRow("pre high-pass 127") << TextOf(comCon::PreHP_QString) << 127 << "1200.00 Hz";
    QTest::newRow("pre high-pass 200") << TextOf(comCon::PreHP_QString) << 200 << "0 Hz";
    QTest::newRow("delay 5") << TextOf(comCon::Delay_QString) << 5 << "5 ms";
    QTest::newRow("delay 128") << TextOf(comCon::Delay_QString) << 128 << "0 ms";
    QTest::newRow("reverb time 65") << TextOf(comCon::TimeRev_QString) << 65 << "102 %";
    QTest::newRow("reverb time 127") << TextOf(comCon::TimeRev_QString) << 127 << "200 %";
    QTest::newRow("reverb time 128") << TextOf(comCon::TimeRev_QString) << 128 << "0 %";
    // Out-of-range steps here give the bottom value (1500 Hz), not 0. Echo time does the same with
    // 18 ms.
    QTest::newRow("pre low-pass 0") << TextOf(comCon::PreLP_QString) << 0 << "1500 Hz";
    QTest::newRow("pre low-pass 1") << TextOf(comCon::PreLP_QString) << 1 << "1551 Hz";
    QTest::newRow("pre low-pass 127") << TextOf(comCon::PreLP_QString) << 127 << "8000 Hz";
    QTest::newRow("pre low-pass -1") << TextOf(comCon::PreLP_QString) << -1 << "1500 Hz";
    QTest::newRow("echo time 0") << TextOf(comCon::TimeDel_QString) << 0 << "18 ms";
    QTest::newRow("echo time 64") << TextOf(comCon::TimeDel_QString) << 64 << "613 ms";
    QTest::newRow("echo time 127") << TextOf(comCon::TimeDel_QString) << 127 << "1200 ms";
    QTest::newRow("echo time 200") << TextOf(comCon::TimeDel_QString) << 200 << "18 ms";
    QTest::newRow("rate 0") << TextOf(comCon::Rate_list) << 0 << "0.02 Hz";
    // Rate values are rounded half up to two decimals.
    QTest::newRow("rate 32 (half up)") << TextOf(comCon::Rate_list) << 32 << "0.46 Hz";
    QTest::newRow("rate 64") << TextOf(comCon::Rate_list) << 64 << "0.89 Hz";
    QTest::newRow("rate 65") << TextOf(comCon::Rate_list) << 65 << "0.96 Hz";
    QTest::newRow("rate 104") << TextOf(comCon::Rate_list) << 104 << "4.00 Hz";
    QTest::newRow("rate 127") << TextOf(comCon::Rate_list) << 127 << "5.80 Hz";
    QTest::newRow("rate 128") << TextOf(comCon::Rate_list) << 128 << "0 Hz";
    QTest::newRow("tone list 0") << TextOf(comCon::Tone_list) << 0 << "-12.00 dB";
    // Below step 64 each step adds 12/64 dB, above it 6/63 dB. Each value is rounded to a tenth,
    // half up, then printed with two decimals, so -11.8125 shows as -11.80 and -11.25 as -11.20.
    QTest::newRow("tone list 1 (-11.81)") << TextOf(comCon::Tone_list) << 1 << "-11.80 dB";
    QTest::newRow("tone list 4 (half up)") << TextOf(comCon::Tone_list) << 4 << "-11.20 dB";
    QTest::newRow("tone list 64") << TextOf(comCon::Tone_list) << 64 << "0.00 dB";
    QTest::newRow("tone list 65 (0.095)") << TextOf(comCon::Tone_list) << 65 << "0.10 dB";
    QTest::newRow("tone list 100") << TextOf(comCon::Tone_list) << 100 << "3.40 dB";
    QTest::newRow("tone list 127") << TextOf(comCon::Tone_list) << 127 << "6.00 dB";
    // Out-of-range tone steps give "-12 dB" with no decimals.
    QTest::newRow("tone list -1") << TextOf(comCon::Tone_list) << -1 << "-12 dB";
}

void ConvertTest::effectTexts()
{
    QFETCH(TextOf, convert);
    QFETCH(int, step);
    QFETCH(QString, text);
    QCOMPARE(convert(step), text);
}

void ConvertTest::echoTimeAsNumber()
{
    // The numeric echo time matches the text, and an out-of-range step gives the bottom 18 ms.
    QCOMPARE(comCon::TimeDel_int(64), 613);
    QCOMPARE(comCon::TimeDel_int(127), 1200);
    QCOMPARE(comCon::TimeDel_int(-1), 18);
}

void ConvertTest::effectPresetNames()
{
    // Presets are numbered 1 to 20, so 0 and 21 give an empty name.
    QCOMPARE(comCon::FxUserModeName(1), QStringLiteral("Room 1"));
    QCOMPARE(comCon::FxUserModeName(0), QString());
    QCOMPARE(comCon::FxUserModeName(21), QString());
    comCon::SysData.language = 1;
    QCOMPARE(comCon::FxUserModeName(20), QString::fromUtf8("会议"));
    comCon::SysData.language = 2;
    QCOMPARE(comCon::FxUserModeName(15), QString::fromUtf8("雙延時+混響1"));
    // Language 3 has no preset names, so even preset 1 is empty.
    comCon::SysData.language = 3;
    QCOMPARE(comCon::FxUserModeName(1), QString());
    // `SysData.language` is shared state, so it is reset to 0 for the tests that follow.
    comCon::SysData.language = 0;
}

QTEST_MAIN(ConvertTest)
#include "test_convert.moc"
