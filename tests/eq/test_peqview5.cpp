// The five-band EQ panel driven by the finger: curve drags, value buttons,
// shelf buttons, switch, type boxes and restore write the channel's EQ block
// and announce it; the echo redraws. Hostile echoes and selections from peers
// stay inside the block.

#include "panel_gestures.h"

#include "curve_probe.h"
#include "pageharness.h"
#include "panel_page.h"

#include "core/frequencyspectrum.h"
#include "eq/panels/peqview5.h"
#include "storage/channel_operations.h"
#include "widgets/switchbutton.h"
#include "widgets/zmcombobox.h"

#include <QLabel>
#include <QToolButton>

#include <climits>
#include <memory>

namespace {

// The panel binds input index 2. The console's current channel is input index 7, so messages show
// whether they name the panel's channel or the console's.
const unionCH kInput3(CHANNEL_INPUT, 2);
const unionCH kConsoleCurrent(CHANNEL_INPUT, 7);
// The selected value button's whole style sheet, compared exactly.
const char* const kSelectedBorder = "QToolButton{    border:1px solid rgb(0, 0, 255);    border-radius:6px;}";

QString selectionMessageFor(unionCH ch)
{
    // A selection carries no band, hence -1.
    return panel::sent(CTL_EQ_SELECT, ch, -1);
}

} // namespace

class PeqView5Test : public QObject, private PanelFixture<PeqView5> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void curveDragWritesTheBandAndAnnouncesTheSelectionFirst();
    void ownEditRedrawsOnlyOnTheEcho();
    void valueButtonsSelectTheirValue_data();
    void valueButtonsSelectTheirValue();
    void shelfButtonsToggleTheOuterShapes_data();
    void shelfButtonsToggleTheOuterShapes();
    void valueTexts_data();
    void valueTexts();
    void bindingClampsAWiderPanelsBand();
    void bindingWithoutBandShowsNoSelection();
    void clearSelectTakesBandOneSilently();
    void cutTypeBoxShowsTheRecordedRow();
    void switchTypeBoxAndRestoreEdits();
    void eachNamedSlotIsConnectedOnce();
    void analyserOverlayStaysOffAboveTheExpansionAuxBuses();
    void touchAreasStayFiveAndReachAboveTheCuts();
    void captionsInEveryLanguage_data();
    void captionsInEveryLanguage();
    void hostileNumbersStayInsideTheBlock();

};

void PeqView5Test::init()
{
    // Each test starts from a fresh five-band block on input index 2.
    QVERIFY(open(kInput3, eqblocks::fiveBands(), kConsoleCurrent));
}

void PeqView5Test::cleanup()
{
    close();
}

// Drags band index 2 right and up, so its frequency rises above 1000 Hz and its gain above flat
// (raw 120), while Q stays raw 10.
void PeqView5Test::curveDragWritesTheBandAndAnnouncesTheSelectionFirst()
{
    page::FakeEcho echo(m_page.get());
    const QPoint dot = panel::dotOf(curve(), eq().freq[2], eq().gain[2]);
    panel::grab(curve(), dot);
    panel::dragTo(curve(), dot + QPoint(40, -30));

    QVERIFY(eq().freq[2] > 1000);
    QVERIFY(eq().gain[2] > 120);
    QCOMPARE(eq().q[2], quint8(10));
    // The selection, naming the console's current channel, is sent before the band's CTL_EQ.
    QCOMPARE(describe(echo.sent),
             QStringList({selectionMessageFor(kConsoleCurrent), panel::sent(CTL_EQ, kInput3, 2)}));
    QCOMPARE(int(comCon::EQ_Band), 2);
    QCOMPARE(m_page->selectedButton(), 2);
    QCOMPARE(button("toolButton_G3")->styleSheet(), QString::fromLatin1(kSelectedBorder));
    QCOMPARE(label("label_Mid")->styleSheet(), QStringLiteral("color: rgb(0, 0, 255);"));
    QCOMPARE(panel::encoderTarget(), qMakePair(4, 2));

    // After the first step, later drag steps and the release send only CTL_EQ; the selection goes
    // out once per grab.
    echo.clear();
    panel::dragTo(curve(), dot + QPoint(60, -40));
    touch::release(curve(), dot + QPoint(60, -40));
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ, kInput3, 2)}));
}

void PeqView5Test::ownEditRedrawsOnlyOnTheEcho()
{
    // With the echo held, the record already holds the new gain but the button still reads "0dB";
    // only the delivered echo redraws it.
    page::FakeEcho echo(m_page.get(), page::FakeEcho::Delivery::Held);
    const QPoint dot = panel::dotOf(curve(), eq().freq[1], eq().gain[1]);
    panel::grab(curve(), dot);
    panel::dragTo(curve(), dot + QPoint(0, -40));
    touch::release(curve(), dot + QPoint(0, -40));
    QVERIFY(eq().gain[1] > 120);
    QCOMPARE(button("toolButton_G2")->text(), QStringLiteral("0dB"));

    echo.deliver();
    QCOMPARE(button("toolButton_G2")->text(), PeqPanel::gainText(eq().gain[1]));
}

void PeqView5Test::valueButtonsSelectTheirValue_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("bandBefore");
    QTest::addColumn<QString>("highlightedName");
    QTest::addColumn<int>("encoderKind");
    QTest::addColumn<int>("encoderControl");
    QTest::addColumn<int>("bandAfter");
    QTest::addColumn<bool>("announced");

    // A band button moves EQ_Band to its band and announces it, unless that band was already
    // selected.
    QTest::newRow("frequency of band 4") << "toolButton_F4" << 0 << "label_HiMid" << 6 << 3 << 3 << true;
    QTest::newRow("band 4 already selected") << "toolButton_F4" << 3 << "label_HiMid" << 6 << 3 << 3 << false;
    QTest::newRow("Q of band 1") << "toolButton_Q1" << 2 << "label_Low" << 5 << 0 << 0 << true;
    QTest::newRow("gain of band 5") << "toolButton_G5" << 0 << "label_Hi" << 4 << 4 << 4 << true;
    // The cut buttons set EQ_Band to -1 and colour no band label; they announce only when a band
    // was selected before (1 is, -1 is not).
    QTest::newRow("high-pass") << "toolButton_HPF_F" << 1 << "" << 7 << 0 << -1 << true;
    QTest::newRow("low-pass, no band before") << "toolButton_LPF_F" << -1 << "" << 7 << 1 << -1 << false;
}

void PeqView5Test::valueButtonsSelectTheirValue()
{
    QFETCH(QString, pressed);
    QFETCH(int, bandBefore);
    QFETCH(QString, highlightedName);
    QFETCH(int, encoderKind);
    QFETCH(int, encoderControl);
    QFETCH(int, bandAfter);
    QFETCH(bool, announced);

    comCon::EQ_Band = bandBefore;
    page::FakeEcho echo(m_page.get());
    QToolButton* target = button(pressed);
    touch::tap(target);

    QCOMPARE(target->styleSheet(), QString::fromLatin1(kSelectedBorder));
    for (const char* name : {"label_Low", "label_LowMid", "label_Mid", "label_HiMid", "label_Hi"}) {
        // An empty highlightedName leaves every band label uncoloured.
        const bool blue = highlightedName == QLatin1String(name);
        QCOMPARE(label(name)->styleSheet().isEmpty(), !blue);
    }
    QCOMPARE(panel::encoderTarget(), qMakePair(encoderKind, encoderControl));
    QCOMPARE(int(comCon::EQ_Band), bandAfter);
    // A button names the panel's own channel, whatever the console's is.
    QCOMPARE(describe(echo.sent),
             announced ? QStringList({selectionMessageFor(kInput3)}) : QStringList());
}

void PeqView5Test::shelfButtonsToggleTheOuterShapes_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("caption");

    // Shape 0 is PEQ, 1 the low shelf and 2 the high shelf, going by the captions.
    QTest::newRow("high shelf off") << "Button_H_Shelf" << 4 << 2 << 0 << "PEQ";
    // The high shelf button turns off any non-zero shape on band 4, including a low shelf written
    // elsewhere.
    QTest::newRow("high, low shelf written elsewhere") << "Button_H_Shelf" << 4 << 1 << 0 << "PEQ";
    QTest::newRow("high shelf on") << "Button_H_Shelf" << 4 << 0 << 2 << "HShelf";
    QTest::newRow("low shelf on") << "Button_L_Shelf" << 0 << 0 << 1 << "LShelf";
    QTest::newRow("low shelf off") << "Button_L_Shelf" << 0 << 1 << 0 << "PEQ";
}

void PeqView5Test::shelfButtonsToggleTheOuterShapes()
{
    QFETCH(QString, pressed);
    QFETCH(int, band);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, caption);

    eq().shape[band] = static_cast<unsigned char>(before);
    page::FakeEcho echo(m_page.get());
    touch::tap(button(pressed));
    QCOMPARE(int(eq().shape[band]), after);
    // Each press sends one CTL_EQ_SHELF for its band.
    QCOMPARE(describe(echo.sent), QStringList({panel::sent(CTL_EQ_SHELF, kInput3, band)}));
    QCOMPARE(button(pressed)->text(), caption);
}

void PeqView5Test::valueTexts_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("q");
    QTest::addColumn<QStringList>("shown");   // gain, frequency, Q

    // Gain is raw 120 for 0 dB at 0.1 dB per step: 125 gives 0.5, 107 gives -1.3, 0 gives -12 and
    // 240 gives 12, with whole values shown without a decimal. Q is raw / 10, so 7 gives 0.7 and
    // 150 gives 15.0.
    QTest::newRow("flat") << 1000 << 120 << 10 << QStringList{"0dB", "1000Hz", "1.0"};
    QTest::newRow("half a dB") << 330 << 125 << 7 << QStringList{"0.5dB", "330Hz", "0.7"};
    QTest::newRow("cut of 1.3 dB") << 20 << 107 << 150 << QStringList{"-1.3dB", "20Hz", "15.0"};
    QTest::newRow("bottom") << 20000 << 0 << 3 << QStringList{"-12dB", "20000Hz", "0.3"};
    QTest::newRow("top") << 10000 << 240 << 44 << QStringList{"12dB", "10000Hz", "4.4"};
}

void PeqView5Test::valueTexts()
{
    QFETCH(int, frequency);
    QFETCH(int, gain);
    QFETCH(int, q);
    QFETCH(QStringList, shown);

    m_page->setGQF(3, frequency, gain, q);
    QCOMPARE(QStringList({button("toolButton_G4")->text(), button("toolButton_F4")->text(),
                          button("toolButton_Q4")->text()}),
             shown);
    // The high-pass row shows only a frequency, so gain and Q are passed as 0 and only its text is
    // compared.
    m_page->setGQF(PeqPanel::HighPass, frequency, 0, 0);
    QCOMPARE(button("toolButton_HPF_F")->text(), shown.at(1));
}

void PeqView5Test::bindingClampsAWiderPanelsBand()
{
    // 12 is beyond the five bands, so init clamps EQ_Band to 0, selects the band 1 gain button and
    // aims the encoder there, all without announcing.
    comCon::EQ_Band = 12;
    page::FakeEcho echo(m_page.get());
    m_page->init(kInput3);
    QCOMPARE(int(comCon::EQ_Band), 0);
    QCOMPARE(m_page->selectedButton(), 0);
    QCOMPARE(button("toolButton_G1")->styleSheet(), QString::fromLatin1(kSelectedBorder));
    QCOMPARE(panel::encoderTarget(), qMakePair(4, 0));
    QVERIFY(echo.sent.isEmpty());
}

void PeqView5Test::bindingWithoutBandShowsNoSelection()
{
    // Selects band 2's gain first, then binds with no band: no band label is coloured, yet the
    // selected value button stays index 1.
    touch::tap(button("toolButton_G2"));
    comCon::EQ_Band = -1;
    m_page->init(kInput3);
    QCOMPARE(m_page->selectedBand(), -1);
    for (const char* name : {"label_Low", "label_LowMid", "label_Mid", "label_HiMid", "label_Hi"})
        QVERIFY(label(name)->styleSheet().isEmpty());
    // The value buttons keep their borders.
    QCOMPARE(m_page->selectedButton(), 1);
}

void PeqView5Test::clearSelectTakesBandOneSilently()
{
    // Starting from the low-pass selection makes ClearSelect's move to band 1 visible.
    touch::tap(button("toolButton_LPF_F"));
    page::FakeEcho echo(m_page.get());
    m_page->ClearSelect();
    QCOMPARE(int(comCon::EQ_Band), 0);
    QCOMPARE(m_page->selectedButton(), 0);
    QCOMPARE(panel::encoderTarget(), qMakePair(4, 0));
    QVERIFY(echo.sent.isEmpty());
}

void PeqView5Test::cutTypeBoxShowsTheRecordedRow()
{
    // The record holds type 5 while 3 is passed, and the expected caption is the one for the
    // recorded row.
    eq().hpfType = 5;
    m_page->setTyleHL(PeqPanel::HighPass, 3);
    QCOMPARE(m_page->findChild<ZMComboBox*>(QStringLiteral("toolButton_H_Type"))->text(),
             QStringLiteral("Bessel-24dB"));
}

void PeqView5Test::switchTypeBoxAndRestoreEdits()
{
    page::FakeEcho echo(m_page.get());
    // 127 marks the switch as on, so the tap writes 0.
    eq().sw = 127;
    m_page->setSw(127);
    touch::tap(m_page->findChild<SwitchButton*>(QStringLiteral("widget_EQ_SW")));
    QCOMPARE(int(eq().sw), 0);

    // What the operator's pick in the shared list announces.
    emit m_page->findChild<ZMComboBox*>(QStringLiteral("toolButton_L_Type"))->sigCurrentIndexChange(4);
    // The picked index is written straight into lpfType.
    QCOMPARE(int(eq().lpfType), 4);

    {
        // The refused restore captures the question and sends nothing, as the message list below
        // confirms.
        QString asked;
        auto no = page::ModalAnswer::messageBox(false, &asked);
        touch::tap(button("Button_Restore"));
        QVERIFY(no->answered());
        QCOMPARE(asked, QStringLiteral("Restore equalizer data?"));
    }
    // A changed gain makes the reset's effect visible.
    eq().gain[0] = 200;
    auto yes = page::ModalAnswer::messageBox(true);
    touch::tap(button("Button_Restore"));
    QVERIFY(yes->answered());

    QCOMPARE(describe(echo.sent),
             QStringList({panel::sent(CTL_EQ_SW, kInput3, -1), panel::sent(CTL_EQ_L_TYPE, kInput3, -1),
                          panel::sent(CTL_EQ_RESET, kInput3, -1)}));
    // The control core reset the bands; the echo loaded them again.
    QCOMPARE(int(eq().gain[0]), 120);
    // After the reset, band 5 is back at 10000 Hz and band 1's Q shows 0.6, but lpfType keeps the
    // 4 picked earlier.
    QCOMPARE(eq().freq[4], 10000);
    QCOMPARE(int(eq().lpfType), 4);
    QCOMPARE(button("toolButton_G1")->text(), QStringLiteral("0dB"));
    QCOMPARE(button("toolButton_Q1")->text(), QStringLiteral("0.6"));
}

void PeqView5Test::eachNamedSlotIsConnectedOnce()
{
    // The echo opens the gate at once, so a second connection would announce twice.
    page::FakeEcho echo(m_page.get());
    touch::tap(m_page->findChild<SwitchButton*>(QStringLiteral("widget_EQ_SW")));
    emit m_page->findChild<ZMComboBox*>(QStringLiteral("toolButton_H_Type"))->sigCurrentIndexChange(2);
    touch::tap(button("Button_L_Shelf"));
    auto yes = page::ModalAnswer::messageBox(true);
    touch::tap(button("Button_Restore"));
    // Four actions must give exactly four messages.
    QCOMPARE(echo.sent.size(), 4);
}

void PeqView5Test::analyserOverlayStaysOffAboveTheExpansionAuxBuses()
{
    // Binds ch with the overlay flag set as given. It feeds five identical frames of 400 points at
    // amplitude 0.9, from 20 Hz in 50 Hz steps, then grabs the drawn curve.
    const auto frameAfter = [this](unionCH ch, bool overlay) {
        comCon::isSpectrumSw = overlay;
        m_page->init(ch);
        FrequencySpectrum loud(400);
        for (int i = 0; i < 400; ++i) {
            loud[i].frequency = 20 + 50 * i;
            loud[i].amplitude = 0.9;
        }
        for (int frame = 0; frame < 5; ++frame)
            m_page->spectrumChanged(loud);
        return curve()->grab().toImage();
    };
    const unionCH matrix1(CHANNEL_MATRIX, 0);
    // The matrix channel gets a five-band block, so the only difference between frames can come
    // from the overlay.
    comCon::record(MsgDataToChData(matrix1)).eq = eqblocks::fiveBands();
    const QImage withoutBars = frameAfter(matrix1, false);
    // For the matrix channel, neither the flag nor setSpectrumSW(true) draws any bars; on input 3
    // the overlay changes the picture.
    QCOMPARE(frameAfter(matrix1, true), withoutBars);
    m_page->setSpectrumSW(true);
    QCOMPARE(curve()->grab().toImage(), withoutBars);

    comCon::record(MsgDataToChData(kInput3)).eq = eqblocks::fiveBands();
    QVERIFY(frameAfter(kInput3, true) != frameAfter(kInput3, false));
}

void PeqView5Test::touchAreasStayFiveAndReachAboveTheCuts()
{
    // Each move makes the panel recompute its touch areas later, so the count is polled for up to
    // 30 seconds and must settle at 5.
    for (int step = 1; step <= 4; ++step)
        m_page->move(m_page->pos() + QPoint(3, 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->touchAreas().count(), 5, 30000);

    QToolButton* highPass = button("toolButton_HPF_F");
    // A point 10 pixels above the high-pass button still lies in that button's touch area.
    const QPoint above = highPass->mapToGlobal(QPoint(highPass->width() / 2, -10));
    touch::pressAt(m_page.get(), above);
    touch::releaseAt(m_page.get(), above);
    QCOMPARE(m_page->selectedButton(), int(PeqView5::HighPassButton));
    QCOMPARE(panel::encoderTarget(), qMakePair(7, 0));
}

void PeqView5Test::captionsInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");   // title, restore, gain row, band 1, band 4, HPF frequency

    QTest::newRow("English") << 0 << QStringList{"EQ", "Reset", "Gain(dB)", "LOW", "HI-MID", "HPF Freq(Hz)"};
    QTest::newRow("simplified") << 1 << QStringList{"均衡器", "重置", "增益(dB)", "低音", "中高音", "高通频率(Hz)"};
    QTest::newRow("traditional") << 2 << QStringList{"均衡器", "重置", "增益(dB)", "低音", "中高音", "高通頻率(Hz)"};
    // The band names stay as they were; the shared texts are empty.
    QTest::newRow("unknown") << 7 << QStringList{"", "", "(dB)", "LOW", "HI-MID", "(Hz)"};
}

void PeqView5Test::captionsInEveryLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);

    comCon::SysData.language = language;
    m_page->setText();
    QCOMPARE(QStringList({label("label_title")->text(), button("Button_Restore")->text(),
                          label("label_PEQ_G")->text(), label("label_Low")->text(), label("label_HiMid")->text(),
                          label("label_HF")->text()}),
             captions);
    // Restores English so later tests see the default captions.
    comCon::SysData.language = 0;
}

void PeqView5Test::hostileNumbersStayInsideTheBlock()
{
    page::FakeEcho echo(m_page.get());
    // Malformed echoes for the panel's own channel go through the normal handler.
    for (const MessageCtl& msg : page::hostileEchoes(kInput3))
        m_page->onHandleUI(msg);

    // Numbers around each edge: 5 is one past the last band index 4, and the list also holds
    // 14/15, 30/31, values around the raw ranges and the int extremes.
    const int numbers[] = {-2, 5, 14, 15, 30, 31, 99, 101, 199, 201, 100000, INT_MAX, INT_MIN};
    for (int n : numbers) {
        m_page->setGQF(n, 1000, 200, 30);
        m_page->setShelfHL(n, 2);
        m_page->setTyleHL(n, 3);
        m_page->setTyleHL(PeqPanel::HighPass, n);
        m_page->setSelectBand(n);
        comCon::EQ_Band = n;
        m_page->init(kInput3);
        m_page->ClearSelect();
    }
    // A number the panel has no band for selects nothing.
    comCon::EQ_Band = 3;
    // The panel has no band 7, so nothing is selected and EQ_Band keeps its 3.
    m_page->setSelectBand(7);
    QCOMPARE(m_page->selectedBand(), -1);
    QCOMPARE(int(comCon::EQ_Band), 3);

    // A default channel, an input index of 200 and a channel type of 99: controls tapped while
    // bound to any of them must send nothing.
    for (const unionCH& stray : {unionCH(), unionCH(CHANNEL_INPUT, 200), unionCH(99, 0)}) {
        m_page->init(stray);
        touch::tap(button("Button_H_Shelf"));
        touch::tap(m_page->findChild<SwitchButton*>(QStringLiteral("widget_EQ_SW")));
    }
    QVERIFY(echo.sent.isEmpty());
}

QTEST_MAIN(PeqView5Test)
#include "test_peqview5.moc"
