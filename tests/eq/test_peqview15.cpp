// The fifteen-band EQ panel of the AUX buses: the band grid and parameter
// row, curve drags, the graphic faders, the mode switch with its question,
// the control core's reset and the mode files, and hostile numbers.

#include "hold_timer.h"
#include "log_capture.h"
#include "panel_gestures.h"

#include "curve_probe.h"
#include "pageharness.h"
#include "panel_page.h"

#include "eq/panels/peqview15.h"

#include <QDir>
#include <QRegularExpression>

#include <climits>
#include <memory>

namespace {

// The bus every test opens. Its mode flag lives at kAux2Index in comCon::isGeq, so the mode tests
// set and read slot 22.
const unionCH kAux2(CHANNEL_AUX, 1);
// Passed to open() as the console's current channel. A curve drag announces its CTL_EQ_SELECT with
// this channel, while button taps announce with kAux2.
const unionCH kConsoleCurrent(CHANNEL_INPUT, 4);
const int kAux2Index = 22;
// Style sheet of a selected band or parameter button. The tests compare it as a whole string, so
// any change in the panel's spacing or colour breaks them.
const char* const kBandSelected = "QToolButton {    color: rgb(0, 0, 0);    background-color: rgb(84, 169, 182);}";
// Fader centre frequencies in Hz, one per band index. After a confirmed switch to graphic mode,
// each band's stored freq must equal its entry here, e.g. index 8 gives 1000.
const int kGraphicFrequencies[] = {20, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000, 16000};

} // namespace

// Each test runs on one PeqView15 opened in init and closed in cleanup. The QObject base lets moc
// run the private slots as test functions.
class PeqView15Test : public QObject, private PanelFixture<PeqView15> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void curveDragSelectsTheBandAndAnnouncesItFirst();
    void bandAndCutButtons_data();
    void bandAndCutButtons();
    void parameterButtonWithACutSelectsBandOne();
    void faderMovesOnlyItsGain();
    void faderPressOnlySelects();
    void theGraphicPageIsDrawnWithoutComplaint();
    void faderLabels_data();
    void faderLabels();
    void switchToGraphicAnsweredNoChangesNothingButTheFile();
    void switchToGraphicResetsTheBusToTheFaderFrequencies();
    void switchBackIsSilent();
    void modeStaysSwitchedWhenTheFileCannotBeWritten();
    void bindingKeepsOnlyItsOwnBands();
    void setGQFKeepsGainAndQApart();
    void listOfBandsRewritesCaptionsAndTheLastRow();
    void touchAreasStayFive();
    void hostileNumbersStayInsideTheBlock();

};

// Opens AUX2 on a fifteen-band graphic block. LoadMode 3 and the two folders are set up because
// the switch tests read EqMode.txt back from both /Data/START and /Data/USER_3.
void PeqView15Test::init()
{
    QVERIFY(open(kAux2, eqblocks::graphic(15), kConsoleCurrent));
    comCon::LoadMode = 3;
    m_env->makeDir(QStringLiteral("/Data/START"));
    m_env->makeDir(QStringLiteral("/Data/USER_3"));
}

// Closing after every test lets the next init start from a freshly opened panel.
void PeqView15Test::cleanup()
{
    close();
}

// The first move of a drag must send CTL_EQ_SELECT for kConsoleCurrent before CTL_EQ for band
// index 2. It must then highlight button 3, show badge "03" and aim the encoder at (4, 2).
void PeqView15Test::curveDragSelectsTheBandAndAnnouncesItFirst()
{
    // Held delivery keeps the echoes of sent messages until deliver(), so the test can compare
    // what the panel shows before and after the echo.
    page::FakeEcho echo(m_page.get(), page::FakeEcho::Delivery::Held);
    // The dot is placed from band index 2's stored frequency and gain, so grabbing it picks that
    // band, displayed as band 3.
    const QPoint dot = panel::dotOf(curve(), eq().freq[2], eq().gain[2]);
    panel::grab(curve(), dot);
    panel::dragTo(curve(), dot + QPoint(30, -20));

    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ_SELECT, kConsoleCurrent, -1),
                                                      panel::sent(CTL_EQ, kAux2, 2)}));
    QCOMPARE(button("toolButton_3")->styleSheet(), QString::fromLatin1(kBandSelected));
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("03"));
    QCOMPARE(panel::encoderTarget(), qMakePair(4, 2));
    const QString rowAfterFirstStep = button("toolButton_GAIN")->text();
    QCOMPARE(rowAfterFirstStep, QStringLiteral("Gain\n") + PeqPanel::gainText(eq().gain[2]));

    // Delivering and then clearing makes the second step start settled. Only a CTL_EQ may follow,
    // with no second select.
    echo.deliver();
    echo.clear();
    panel::dragTo(curve(), dot + QPoint(50, -40));
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ, kAux2, 2)}));
    // The row of the band already shown waits for the echo.
    QCOMPARE(button("toolButton_GAIN")->text(), rowAfterFirstStep);
    echo.deliver();
    QCOMPARE(button("toolButton_GAIN")->text(), QStringLiteral("Gain\n") + PeqPanel::gainText(eq().gain[2]));
}

// Columns: button tapped, EQ_Band before, badge, the three parameter captions, encoder (kind,
// control), EQ_Band after, and whether a select is sent. Tapping the already selected band 10
// sends nothing. A cut sets the band to -1 and blanks the row, and it announces only when a band
// was selected before.
void PeqView15Test::bandAndCutButtons_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("bandBefore");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QStringList>("row");   // gain, Q, frequency buttons
    QTest::addColumn<int>("encoderKind");
    QTest::addColumn<int>("encoderControl");
    QTest::addColumn<int>("bandAfter");
    QTest::addColumn<bool>("announced");

    const StrPEQ block = eqblocks::graphic(15);
    // Band index 9 of the graphic block shows 1600Hz and Q 2.1. The same "Q\n2.1" appears for a
    // stored Q of 21 in setGQFKeepsGainAndQApart.
    const QStringList band10Row{"Gain\n" + PeqPanel::gainText(block.gain[9]), "Q\n2.1", "Freq\n1600Hz"};
    QTest::newRow("band 10") << "toolButton_10" << 0 << "10" << band10Row << 4 << 9 << 9 << true;
    QTest::newRow("band 10 again") << "toolButton_10" << 9 << "10" << band10Row << 4 << 9 << 9 << false;
    QTest::newRow("low-pass") << "toolButton_LPF_F" << 0 << "00" << QStringList{"Gain", "Q", "Freq"} << 7 << 1 << -1
                              << true;
    QTest::newRow("high-pass, no band") << "toolButton_HPF_F" << -1 << "00" << QStringList{"Gain", "Q", "Freq"} << 7
                                        << 0 << -1 << false;
}

void PeqView15Test::bandAndCutButtons()
{
    QFETCH(QString, pressed);
    QFETCH(int, bandBefore);
    QFETCH(QString, badge);
    QFETCH(QStringList, row);
    QFETCH(int, encoderKind);
    QFETCH(int, encoderControl);
    QFETCH(int, bandAfter);
    QFETCH(bool, announced);

    comCon::EQ_Band = bandBefore;
    page::FakeEcho echo(m_page.get());
    touch::tap(button(pressed));

    QCOMPARE(label("label_BandNum")->text(), badge);
    QCOMPARE(QStringList({button("toolButton_GAIN")->text(), button("toolButton_Q")->text(),
                          button("toolButton_FREQ")->text()}),
             row);
    QCOMPARE(panel::encoderTarget(), qMakePair(encoderKind, encoderControl));
    QCOMPARE(int(comCon::EQ_Band), bandAfter);
    QCOMPARE(describe(echo.sent),
             announced ? QStringList({panel::sent(CTL_EQ_SELECT, kAux2, -1)}) : QStringList());
    // Encoder kind 7 marks a cut. Then all three parameter buttons lose their sheets; otherwise
    // only Gain keeps one.
    const bool cut = encoderKind == 7;
    for (const char* parameter : {"toolButton_GAIN", "toolButton_Q", "toolButton_FREQ"})
        QCOMPARE(button(parameter)->styleSheet().isEmpty(), cut || QLatin1String(parameter) != "toolButton_GAIN");
}

// With a cut selected, tapping a parameter button falls back to band index 0. Button 1 and Q get
// the selected sheet, the encoder moves to (5, 0), and the band is announced again.
void PeqView15Test::parameterButtonWithACutSelectsBandOne()
{
    page::FakeEcho echo(m_page.get());
    touch::tap(button("toolButton_LPF_F"));
    // Clearing drops the cut's own announcement, so only the select caused by the Q tap is
    // counted.
    echo.clear();
    touch::tap(button("toolButton_Q"));
    QCOMPARE(button("toolButton_1")->styleSheet(), QString::fromLatin1(kBandSelected));
    QCOMPARE(button("toolButton_Q")->styleSheet(), QString::fromLatin1(kBandSelected));
    QVERIFY(button("toolButton_GAIN")->styleSheet().isEmpty());
    QCOMPARE(panel::encoderTarget(), qMakePair(5, 0));
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ_SELECT, kAux2, -1)}));
    QCOMPARE(int(comCon::EQ_Band), 0);
}

// Setting isGeq to 127 before init shows the fader page (page 1). Band index 0 is given gain 131
// through setGQF, so one step up gives 132, displayed as (132-120)/10 = 1.2dB.
void PeqView15Test::faderMovesOnlyItsGain()
{
    comCon::isGeq[kAux2Index] = 127;
    m_page->init(kAux2);
    QCOMPARE(shownPage(), 1);
    const qint32 frequency = eq().freq[0];
    const int q = eq().q[0];
    m_page->setGQF(0, frequency, 131, q);
    page::FakeEcho echo(m_page.get());

    // A tap above the handle steps the fader up by one.
    CS_Slider* band1 = fader(1);
    touch::tapHeldOff(band1, QPoint(band1->width() / 2, 5), touch::longPressTimer(band1));
    QCOMPARE(band1->value(), 132);
    QCOMPARE(label("label_F1_V")->text(), QStringLiteral("1.2dB"));
    QCOMPARE(int(eq().gain[0]), 132);
    // The tap may change only the gain: frequency and Q must match what was read before, and the
    // single message is CTL_EQ for index 0.
    QCOMPARE(eq().freq[0], frequency);
    QCOMPARE(int(eq().q[0]), q);
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ, kAux2, 0)}));
}

// Pressing a fader only selects it. The held fader gets the orange sheet, the one selected before
// goes back to blue, selectedFader is the zero-based 5, and the encoder points at (4, 5).
void PeqView15Test::faderPressOnlySelects()
{
    comCon::isGeq[kAux2Index] = 127;
    m_page->init(kAux2);
    const auto pressCentre = [](CS_Slider* slider) {
        const QPoint centre = slider->rect().center();
        touch::press(slider, centre);
        return centre;
    };
    // Pressing and releasing fader 2 first leaves a previously selected fader, whose sheet is then
    // checked for the blue colour.
    touch::release(fader(2), pressCentre(fader(2)));
    page::FakeEcho echo(m_page.get());

    // The finger is down on band 6: it is selected, nothing is sent yet.
    const QPoint held = pressCentre(fader(6));
    QVERIFY(fader(6)->styleSheet().contains(QLatin1String("rgba(197, 115, 33, 255)")));
    QVERIFY(fader(2)->styleSheet().contains(QLatin1String("rgba(0, 170, 255, 255)")));
    QCOMPARE(m_page->selectedFader(), 5);
    QCOMPARE(panel::encoderTarget(), qMakePair(4, 5));
    QVERIFY(echo.sent.isEmpty());
    touch::release(fader(6), held);
}

// LogCapture counts "Could not create pixmap" messages during grab(), and no fader sheet may still
// name r.png.
void PeqView15Test::theGraphicPageIsDrawnWithoutComplaint()
{
    // The faders' sheets name a handle picture the resources do not hold;
    // drawing the fifteen faders says nothing about it.
    LogCapture log;
    comCon::isGeq[kAux2Index] = 127;
    m_page->init(kAux2);
    QCOMPARE(shownPage(), 1);
    m_page->grab();
    QCOMPARE(log.count(QStringLiteral("Could not create pixmap")), 0);
    for (int number = 1; number <= PeqView15::BANDS; ++number)
        QVERIFY(!fader(number)->styleSheet().contains(QLatin1String("r.png")));
}

// Gain bytes run from 0 to 240 around 120 in 0.1 dB steps: 119 shows -0.1dB and 0 shows -12.0dB.
void PeqView15Test::faderLabels_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 dB") << 120 << "0.0dB";
    QTest::newRow("+1.2 dB") << 132 << "1.2dB";
    QTest::newRow("-0.1 dB") << 119 << "-0.1dB";
    QTest::newRow("bottom") << 0 << "-12.0dB";
    QTest::newRow("top") << 240 << "12.0dB";
}

void PeqView15Test::faderLabels()
{
    QFETCH(int, gain);
    QFETCH(QString, shown);
    comCon::isGeq[kAux2Index] = 127;
    // Written before init so the panel reads it from the block. Band 15 is captioned 16KHz,
    // matching kGraphicFrequencies[14] = 16000.
    eq().gain[14] = static_cast<unsigned char>(gain);
    m_page->init(kAux2);
    QCOMPARE(label("label_F15_V")->text(), shown);
    QCOMPARE(fader(15)->value(), gain);
    QCOMPARE(label("label_F15")->text(), QStringLiteral("16KHz"));
}

// Another bus's flag (index 33) is set first. Answering No still rewrites EqMode.txt in both
// folders as 34 bytes, one per flag: 0x7f at 33 and 0 at 22. The panel stays on the parametric
// page and sends nothing.
void PeqView15Test::switchToGraphicAnsweredNoChangesNothingButTheFile()
{
    comCon::isGeq[33] = 127;
    page::FakeEcho echo(m_page.get());
    QString asked;
    auto no = page::ModalAnswer::messageBox(false, &asked);
    touch::tap(button("Button_Mode"));
    QVERIFY(no->answered());
    QCOMPARE(asked, QStringLiteral("Switching the equalizer mode will restore equalizer data,Sure to switch?"));
    QVERIFY(echo.sent.isEmpty());
    QCOMPARE(int(comCon::isGeq[kAux2Index]), 0);
    QCOMPARE(shownPage(), 0);
    QByteArray expected(34, '\0');
    expected[33] = '\x7f';
    QCOMPARE(m_env->readFile(QStringLiteral("/Data/USER_3/EqMode.txt")), expected);
    QCOMPARE(m_env->readFile(QStringLiteral("/Data/START/EqMode.txt")), expected);
}

// Answering Yes sends exactly one CTL_EQ_RESET. The lambda records isGeq at send time, and it must
// already read 127, so the flag is set before the reset leaves. Afterwards every fader sits at 120
// (0 dB) with table frequencies and Q 21.
void PeqView15Test::switchToGraphicResetsTheBusToTheFaderFrequencies()
{
    page::FakeEcho echo(m_page.get());
    int modeWhenSent = -1;
    connect(m_page.get(), &PeqPanel::sigDataChange, this,
            [&modeWhenSent](SendType, MessageCtl) { modeWhenSent = comCon::isGeq[kAux2Index]; });
    auto yes = page::ModalAnswer::messageBox(true);
    touch::tap(button("Button_Mode"));
    QVERIFY(yes->answered());

    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ_RESET, kAux2, -1)}));
    QCOMPARE(modeWhenSent, 127);
    QCOMPARE(shownPage(), 1);
    QCOMPARE(button("Button_Mode")->text(), QStringLiteral("PEQ"));
    for (int band = 0; band < PeqView15::BANDS; ++band) {
        QCOMPARE(fader(band + 1)->value(), 120);
        QCOMPARE(eq().freq[band], kGraphicFrequencies[band]);
        QCOMPARE(int(eq().q[band]), 21);
    }
    QByteArray expected(34, '\0');
    expected[kAux2Index] = '\x7f';
    QCOMPARE(m_env->readFile(QStringLiteral("/Data/START/EqMode.txt")), expected);
    QCOMPARE(m_env->readFile(QStringLiteral("/Data/USER_3/EqMode.txt")), expected);
}

// Leaving graphic mode asks no question and sends nothing. The flag returns to 0, page 0 is shown,
// the button reads "GEQ", and the file is all zero bytes.
void PeqView15Test::switchBackIsSilent()
{
    comCon::isGeq[kAux2Index] = 127;
    m_page->init(kAux2);
    page::FakeEcho echo(m_page.get());
    touch::tap(button("Button_Mode"));
    QVERIFY(echo.sent.isEmpty());
    QCOMPARE(int(comCon::isGeq[kAux2Index]), 0);
    QCOMPARE(shownPage(), 0);
    QCOMPARE(button("Button_Mode")->text(), QStringLiteral("GEQ"));
    QCOMPARE(m_env->readFile(QStringLiteral("/Data/START/EqMode.txt")), QByteArray(34, '\0'));
}

// With /Data gone the write fails and the panel warns "EQ modes not stored", which ignoreMessage
// expects. The flag and the page still switch.
void PeqView15Test::modeStaysSwitchedWhenTheFileCannotBeWritten()
{
    // No scene folders to write into.
    QVERIFY(QDir(m_env->path(QStringLiteral("/Data"))).removeRecursively());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("EQ modes not stored")));
    auto yes = page::ModalAnswer::messageBox(true);
    touch::tap(button("Button_Mode"));
    QVERIFY(yes->answered());
    QCOMPARE(int(comCon::isGeq[kAux2Index]), 127);
    QCOMPARE(shownPage(), 1);
}

// In parametric mode, init turns an EQ_Band of 20 into band 0 and highlights button 1. In graphic
// mode the same init leaves 20 untouched. Neither init sends anything.
void PeqView15Test::bindingKeepsOnlyItsOwnBands()
{
    page::FakeEcho echo(m_page.get());
    comCon::EQ_Band = 20;
    m_page->init(kAux2);
    QCOMPARE(int(comCon::EQ_Band), 0);
    QCOMPARE(button("toolButton_1")->styleSheet(), QString::fromLatin1(kBandSelected));
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("01"));

    comCon::isGeq[kAux2Index] = 127;
    comCon::EQ_Band = 20;
    m_page->init(kAux2);
    QCOMPARE(int(comCon::EQ_Band), 20);
    QVERIFY(echo.sent.isEmpty());
}

void PeqView15Test::setGQFKeepsGainAndQApart()
{
    // Graphic: only the fader moves.
    comCon::isGeq[kAux2Index] = 127;
    m_page->init(kAux2);
    // In graphic mode the gain argument 132 becomes fader 6's value for band index 5, displayed as
    // 1.2dB.
    m_page->setGQF(5, 1000, 132, 21);
    QCOMPARE(fader(6)->value(), 132);
    QCOMPARE(label("label_F6_V")->text(), QStringLiteral("1.2dB"));

    // Parametric: the row shows gain and Q where they belong, and the curve
    // takes them in its own order: holding the band's dot resets its gain
    // and reports the Q the curve was given.
    comCon::isGeq[kAux2Index] = 0;
    m_page->init(kAux2);
    // Band index 5 shows badge "06". Gain 132 reads 1.2dB, Q 21 reads 2.1, and freq 250 reads
    // 250Hz.
    m_page->setGQF(5, 250, 132, 21);
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("06"));
    QCOMPARE(button("toolButton_GAIN")->text(), QStringLiteral("Gain\n1.2dB"));
    QCOMPARE(button("toolButton_Q")->text(), QStringLiteral("Q\n2.1"));
    QCOMPARE(button("toolButton_FREQ")->text(), QStringLiteral("Freq\n250Hz"));
    QVERIFY(touch::hold(curve(), panel::dotOf(curve(), 250, 132), touch::longPressTimer(curve())));
    touch::release(curve(), panel::dotOf(curve(), 250, 132));
    QCOMPARE(int(eq().q[5]), 21);
    QCOMPARE(int(eq().gain[5]), 120);
}

// Passing a block with a band list rewrites each listed band's caption (number and frequency) and
// the parameter row for the last band listed. Band index 7 gives badge "08", and gain 150 shows as
// "3dB", i.e. (150-120)/10.
void PeqView15Test::listOfBandsRewritesCaptionsAndTheLastRow()
{
    touch::tap(button("toolButton_2"));
    eq().freq[3] = 170;
    eq().freq[7] = 700;
    StrPEQ fromFaders = eq();
    fromFaders.gain[7] = 150;
    QList<int> bands{3, 7};
    m_page->setGQF(fromFaders, bands);
    QCOMPARE(button("toolButton_4")->text(), QStringLiteral("4\n170Hz"));
    QCOMPARE(button("toolButton_8")->text(), QStringLiteral("8\n700Hz"));
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("08"));
    QCOMPARE(button("toolButton_GAIN")->text(), QStringLiteral("Gain\n3dB"));

    // A list holding only indexes outside 0..14 leaves the row alone, so the badge still reads
    // "08".
    QList<int> onlyStrays{-1, 15, 31, 150, INT_MAX};
    m_page->setGQF(fromFaders, onlyStrays);
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("08"));
}

// After four moves of the page, the count of touch areas must settle at five. QTRY polls for up to
// 30 s.
void PeqView15Test::touchAreasStayFive()
{
    for (int step = 1; step <= 4; ++step)
        m_page->move(m_page->pos() + QPoint(2, 3));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->touchAreas().count(), 5, 30000);
}

// Feeds numbers around and beyond the band range, then inits with a default channel, AUX 200 and
// channel type 99. For each it taps the mode button and fader 3, and none of this may send a
// message.
void PeqView15Test::hostileNumbersStayInsideTheBlock()
{
    page::FakeEcho echo(m_page.get());
    feedHostileNumbers(*m_page, kAux2, {-2, 15, 30, 31, 99, 101, 199, 201, 100000, INT_MAX, INT_MIN});
    for (const unionCH& stray : {unionCH(), unionCH(CHANNEL_AUX, 200), unionCH(99, 0)}) {
        m_page->init(stray);
        touch::tap(button("Button_Mode"));
        touch::tap(fader(3));
    }
    QVERIFY(echo.sent.isEmpty());
}

QTEST_MAIN(PeqView15Test)
#include "test_peqview15.moc"
