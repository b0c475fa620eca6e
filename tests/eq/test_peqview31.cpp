// The thirty-one-band EQ panel of the main bus: what differs from the AUX
// buses' panel (a selection that always refreshes, no limit on a band left by
// another panel, two fader pages) and the form it is built from.

#include "hold_timer.h"
#include "panel_gestures.h"

#include "curve_probe.h"
#include "pageharness.h"
#include "panel_page.h"

#include "eq/panels/peqview31.h"

#include <memory>

namespace {

// The panel's own channel. The console's current channel is a different AUX channel, so each test
// can tell which channel a selection message names.
const unionCH kMain(CHANNEL_MAIN, 0);
const unionCH kConsoleCurrent(CHANNEL_AUX, 3);
// Index of the main bus both in comCon::isGeq and in the stored mode file. The mode-switch test
// expects a 34-byte file, so this is the file's last byte.
const int kMainIndex = 33;
// The selected band button's whole style sheet, compared character for character, so any change in
// its spacing changes what the tests see.
const char* const kBandSelected = "QToolButton {    color: rgb(0, 0, 0);    background-color: rgb(84, 169, 182);}";

} // namespace

// m_page, m_env, button(), fader(), label(), curve(), eq(), open() and close() used below come
// through the privately inherited PanelFixture.
class PeqView31Test : public QObject, private PanelFixture<PeqView31> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formOpensOnTheFirstFaderPageOfTheGraphicMode();
    void graphicBindingOpensFaderPageOne();
    void pageButtonsSwitchFaderPagesSilently();
    void curveDragRewritesTheRowAtEveryStep();
    void bindingSelectsABandOfAnyPanelSilently_data();
    void bindingSelectsABandOfAnyPanelSilently();
    void clearSelectShowsTheBandAgain();
    void lastFaderWritesItsGain();
    void setGQFOfTheLastBand();
    void switchToGraphicResetsWithTheMainBusQ();
    void hostileNumbersStayInsideTheBlock();

};

void PeqView31Test::init()
{
    // Binds the main bus with a 31-band graphic block while the console's current channel is an
    // AUX channel. LoadMode is reset and /Data/START is created so the mode switch can write its
    // file there.
    QVERIFY(open(kMain, eqblocks::graphic(31), kConsoleCurrent));
    comCon::LoadMode = 0;
    m_env->makeDir(QStringLiteral("/Data/START"));
}

void PeqView31Test::cleanup()
{
    close();
}

void PeqView31Test::formOpensOnTheFirstFaderPageOfTheGraphicMode()
{
    // Built outside the fixture, so it shows the form's own defaults before any binding.
    PeqView31 fresh;
    QCOMPARE(fresh.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 1);
    QCOMPARE(fresh.faderPage(), 0);
    for (int number = 1; number <= PeqView31::BANDS; ++number) {
        const CS_Slider* slider = fresh.findChild<CS_Slider*>(QStringLiteral("verticalSlider_F%1").arg(number));
        // Each fader runs over the raw gain scale 0..240 and starts at 60; its number label reads
        // 1 to 31.
        QCOMPARE(QList<int>({slider->minimum(), slider->maximum(), slider->value()}), QList<int>({0, 240, 60}));
        QCOMPARE(fresh.findChild<QLabel*>(QStringLiteral("label_F%1_2").arg(number))->text(), QString::number(number));
    }
    QCOMPARE(fresh.findChild<QLabel*>(QStringLiteral("label_F18"))->text(), QStringLiteral("1KHz"));
    QCOMPARE(fresh.findChild<QLabel*>(QStringLiteral("label_F31"))->text(), QStringLiteral("20KHz"));
    QCOMPARE(fresh.size(), QSize(1041, 714));
}

void PeqView31Test::graphicBindingOpensFaderPageOne()
{
    // Marking the main bus's entry with 127 makes init show the fader view. The second init shows
    // that a new binding returns to fader page 0 even after the operator moved to page 1.
    comCon::isGeq[kMainIndex] = 127;
    m_page->init(kMain);
    touch::tap(button("toolButton_Freq2"));
    QCOMPARE(m_page->faderPage(), 1);
    m_page->init(kMain);
    QCOMPARE(shownPage(), 1);
    QCOMPARE(m_page->faderPage(), 0);
}

void PeqView31Test::pageButtonsSwitchFaderPagesSilently()
{
    comCon::isGeq[kMainIndex] = 127;
    m_page->init(kMain);
    touch::press(fader(3), fader(3)->rect().center());
    // The fader stays pressed through the page switch; on a slow machine its
    // long press must not fire meanwhile and reset the gain.
    touch::longPressTimer(fader(3))->stop();
    // Created after the press, so only what the page switch itself sends is recorded.
    page::FakeEcho echo(m_page.get());
    touch::tap(button("toolButton_Freq2"));
    QCOMPARE(m_page->faderPage(), 1);
    QVERIFY(button("toolButton_Freq2")->styleSheet().contains(QLatin1String("rgb(108, 216, 255)")));
    QVERIFY(button("toolButton_Freq1")->styleSheet().contains(QLatin1String("rgb(50, 50, 50)")));
    // The pressed fader keeps its pressed colour across the switch, and selectedFader reports 2,
    // the zero-based index of fader 3.
    QVERIFY(fader(3)->styleSheet().contains(QLatin1String("rgba(197, 115, 33, 255)")));
    QCOMPARE(m_page->selectedFader(), 2);
    // Turning the page sends nothing.
    QVERIFY(echo.sent.isEmpty());
    // Releasing here keeps the press from reaching cleanup.
    touch::release(fader(3), fader(3)->rect().center());
}

void PeqView31Test::curveDragRewritesTheRowAtEveryStep()
{
    // Held delivery keeps each echo until deliver(), so the checks after the first drag see the
    // panel before any answer comes back.
    page::FakeEcho echo(m_page.get(), page::FakeEcho::Delivery::Held);
    // Grabs band 21 (index 20) at its dot on the curve and drags it 20 pixels up.
    const QPoint dot = panel::dotOf(curve(), eq().freq[20], eq().gain[20]);
    panel::grab(curve(), dot);
    panel::dragTo(curve(), dot + QPoint(0, -20));
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("21"));
    QCOMPARE(button("toolButton_21")->styleSheet(), QString::fromLatin1(kBandSelected));
    echo.deliver();

    panel::dragTo(curve(), dot + QPoint(25, -45));
    // Without waiting for the echo: the row and the caption follow the record.
    QCOMPARE(button("toolButton_GAIN")->text(), QStringLiteral("Gain\n") + PeqPanel::gainText(eq().gain[20]));
    QCOMPARE(button("toolButton_21")->text(), QStringLiteral("21\n") + PeqPanel::frequencyText(eq().freq[20]));
    // The selection goes out once, naming the console's current channel with no band. Then one
    // CTL_EQ follows per drag step for band index 20, and the second step repeats no selection.
    QCOMPARE(describe(echo.sent),
             QStringList({panel::sent(CTL_EQ_SELECT, kConsoleCurrent, -1), panel::sent(CTL_EQ, kMain, 20),
                          panel::sent(CTL_EQ, kMain, 20)}));
    echo.deliver();
}

void PeqView31Test::bindingSelectsABandOfAnyPanelSilently_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("badge");
    // Rows give the band index stored in EQ_Band and the badge expected. Band index 3 shows
    // zero-padded as "04", and -1 shows "31" with no button selected.
    QTest::newRow("band 21, left by this panel") << 20 << "21";
    QTest::newRow("band 4, left by the five-band panel") << 3 << "04";
    QTest::newRow("none") << -1 << "31";
}

void PeqView31Test::bindingSelectsABandOfAnyPanelSilently()
{
    QFETCH(int, band);
    QFETCH(QString, badge);
    comCon::EQ_Band = band;
    page::FakeEcho echo(m_page.get());
    m_page->init(kMain);
    // Binding leaves EQ_Band as it found it, even for a band the five-band panel left behind.
    QCOMPARE(int(comCon::EQ_Band), band);
    QCOMPARE(m_page->grid()->currentBand(), band);
    QCOMPARE(label("label_BandNum")->text(), badge);
    for (int number = 1; number <= PeqView31::BANDS; ++number)
        QCOMPARE(button(QStringLiteral("toolButton_%1").arg(number))->styleSheet().isEmpty(), number != band + 1);
    QVERIFY(echo.sent.isEmpty());
}

void PeqView31Test::clearSelectShowsTheBandAgain()
{
    touch::tap(button("toolButton_8"));
    touch::tap(button("toolButton_Q"));
    // Blanking the Q caption shows that ClearSelect rebuilds it from the record: raw 44 is shown
    // as 4.4.
    button("toolButton_Q")->setText(QString());
    comCon::setClickParam(-1, -1);
    page::FakeEcho echo(m_page.get());
    m_page->ClearSelect();
    QCOMPARE(panel::encoderTarget(), qMakePair(5, 7));
    QCOMPARE(button("toolButton_Q")->text(), QStringLiteral("Q\n4.4"));
    QVERIFY(echo.sent.isEmpty());
}

void PeqView31Test::lastFaderWritesItsGain()
{
    comCon::isGeq[kMainIndex] = 127;
    m_page->init(kMain);
    touch::tap(button("toolButton_Freq2"));
    const qint32 frequency = eq().freq[30];
    page::FakeEcho echo(m_page.get());
    // Taps 3 pixels below the top of fader 31 while its long-press timer is held off. The fader's
    // new value must land only in gain index 30, with the frequency unchanged, Q at 44 and a
    // single CTL_EQ.
    touch::tapHeldOff(fader(31), QPoint(fader(31)->width() / 2, 3), touch::longPressTimer(fader(31)));
    QCOMPARE(int(eq().gain[30]), fader(31)->value());
    QCOMPARE(eq().freq[30], frequency);
    QCOMPARE(int(eq().q[30]), 44);
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ, kMain, 30)}));
}

void PeqView31Test::setGQFOfTheLastBand()
{
    comCon::isGeq[kMainIndex] = 127;
    m_page->init(kMain);
    // In the fader view, raw gain 240 moves fader 31 to its top and its label reads "12.0dB" with
    // one decimal.
    m_page->setGQF(30, 20000, 240, 44);
    QCOMPARE(fader(31)->value(), 240);
    QCOMPARE(label("label_F31_V")->text(), QStringLiteral("12.0dB"));

    // In the parametric view the same call selects band 31 and fills the value buttons instead;
    // the gain button drops the decimal.
    comCon::isGeq[kMainIndex] = 0;
    m_page->init(kMain);
    m_page->setGQF(30, 20000, 240, 44);
    QCOMPARE(label("label_BandNum")->text(), QStringLiteral("31"));
    QCOMPARE(button("toolButton_GAIN")->text(), QStringLiteral("Gain\n12dB"));
    QCOMPARE(button("toolButton_Q")->text(), QStringLiteral("Q\n4.4"));
}

void PeqView31Test::switchToGraphicResetsWithTheMainBusQ()
{
    // A second flagged entry shows that the mode file holds every entry, not just the main bus.
    comCon::isGeq[22] = 127;
    page::FakeEcho echo(m_page.get());
    auto yes = page::ModalAnswer::messageBox(true);
    touch::tap(button("Button_Mode"));
    QVERIFY(yes->answered());
    // The mode switch sends only a reset of the main bus.
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ_RESET, kMain, -1)}));
    QCOMPARE(m_page->faderPage(), 0);
    // All 31 faders return flat at 120 with Q 44, and index 17 sits at 1000 Hz, matching the
    // "1KHz" label checked on the form.
    for (int band = 0; band < PeqView31::BANDS; ++band) {
        QCOMPARE(fader(band + 1)->value(), 120);
        QCOMPARE(int(eq().q[band]), 44);
    }
    QCOMPARE(eq().freq[17], 1000);
    // The current state's file, which is also the user mode last recalled.
    QByteArray expected(34, '\0');
    expected[22] = '\x7f';
    expected[kMainIndex] = '\x7f';
    const QByteArray stored = m_env->readFile(QStringLiteral("/Data/START/EqMode.txt"));
    QCOMPARE(stored, expected);
    QVERIFY(!stored.endsWith('\n'));
}

void PeqView31Test::hostileNumbersStayInsideTheBlock()
{
    page::FakeEcho echo(m_page.get());
    // Band numbers around the last index 30, 31 and 32 among them, and the int extremes must
    // neither fault nor send anything.
    feedHostileNumbers(*m_page, kMain, {-2, 31, 32, 99, 101, 199, 201, 100000, INT_MAX, INT_MIN});
    QVERIFY(echo.sent.isEmpty());
}

QTEST_MAIN(PeqView31Test)
#include "test_peqview31.moc"
