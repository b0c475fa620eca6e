// The eleven-band EQ panel on a shown window: the values and captions it
// shows, the band selection with its encoder focus and the console-wide band,
// edits on the curve and the buttons, the touch areas above the cut
// controls, and the changes a host page applies.

#include "panel_gestures.h"
#include "touch.h"

#include "curve_probe.h"
#include "gallery.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"

#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "eq/panels/peqview11.h"
#include "widgets/dcombobox.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"
#include "widgets/switchbutton.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QToolButton>

#include <memory>

namespace {

// The block belongs to CH5; the console's current channel is CH10.
const unionCH kBound(CHANNEL_INPUT, 4);
// The console's current channel differs from the bound one, so the expected messages, which sent()
// builds on kBound, show that the panel addresses its own block and not the current channel.
const unionCH kCurrent(CHANNEL_INPUT, 9);
// Style sheet the tests expect on a selected band button, and also on the parameter button that is
// chosen with band one.
const char* const kBandSelected = "QToolButton {    color: rgb(0, 0, 0);    background-color: rgb(84, 169, 182);}";

// Eleven bands at the form's frequencies, each with its own gain and Q so a
// swap of the two shows; cuts at 20 Hz and 16 kHz, clear of the bands' points.
StrPEQ elevenBands()
{
    // Band index n gets frequencies[n]. Index 5 is 400 Hz and index 6 is 630 Hz, which the drag
    // and caption checks below rely on.
    static const int frequencies[] = {40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000};
    // Starts from the five-band block, so any field the loop and the cut lines leave alone keeps
    // that block's value.
    StrPEQ peq = eqblocks::fiveBands();
    for (int band = 0; band < PeqView11::BANDS; ++band) {
        peq.freq[band] = frequencies[band];
        // Gains run from 100 to 140. The panel shows a gain as (gain - 120) tenths of a dB, so
        // index 3 holds 112 and shows "-0.8dB".
        peq.gain[band] = static_cast<unsigned char>(100 + 4 * band);
        // Q runs from 7 to 17, shown as tenths: 0.7 up to 1.7.
        peq.q[band] = static_cast<unsigned char>(7 + band);
    }
    peq.hpfFreq = 20;
    // initSelectsTheConsoleBand expects comboBox_H at index 4, and expects comboBox_L to show
    // "Bworth-12dB" for lpfType 1.
    peq.hpfType = 4;
    peq.lpfFreq = 16000;
    peq.lpfType = 1;
    // A nonzero switch shows the switch as checked. Tapping it writes 0, as switchAndRestore
    // checks.
    peq.sw = 127;
    return peq;
}

// Text of a message for the bound channel. Each expected list is compared with
// describe(echo->sent). Every select, cut and switch message uses value -1, while CTL_EQ carries
// the band index.
QString sent(int ctl, int value)
{
    return describe(message(ctl, kBound, value));
}

// Stands in for the page that would embed the panel: it relays the panel's
// messages, and applies their echoes back through the panel's setters from
// the record.
class HostPage : public QObject {
    Q_OBJECT
public:
    // The panel's signal is relayed as the page's own, so FakeEcho, built on this page, sees each
    // message the panel sends.
    HostPage(PeqView11* panel, StrPEQ* peq) : m_panel(panel), m_peq(peq)
    {
        connect(panel, &PeqView11::sigDataChange, this, &HostPage::sigDataChange);
    }

    // Only the control and, for CTL_EQ, the band index are read from the message. The values are
    // read again from the block, so the panel is shown what was stored. For example, CTL_EQ with
    // value 5 becomes setGQF(5, freq[5], gain[5], q[5]).
    void onHandleUI(const MessageCtl& msg)
    {
        switch (msg.CTL) {
        case CTL_EQ:
            m_panel->setGQF(msg.value, m_peq->freq[msg.value], m_peq->gain[msg.value], m_peq->q[msg.value]);
            break;
        // A cut carries only a frequency, so gain and Q go in as 0.
        case CTL_EQ_H_FREQ: m_panel->setGQF(CTouchViewPEQ::kHighPassKey, m_peq->hpfFreq, 0, 0); break;
        case CTL_EQ_L_FREQ: m_panel->setGQF(CTouchViewPEQ::kLowPassKey, m_peq->lpfFreq, 0, 0); break;
        case CTL_EQ_SW: m_panel->setSw(m_peq->sw); break;
        case CTL_EQ_H_TYPE: m_panel->setTyleHL(CTouchViewPEQ::kHighPassKey, m_peq->hpfType); break;
        case CTL_EQ_L_TYPE: m_panel->setTyleHL(CTouchViewPEQ::kLowPassKey, m_peq->lpfType); break;
        default: break;   // the selection came from the panel itself
        }
    }

signals:
    void sigDataChange(SendType send, MessageCtl ctl);

private:
    // Neither pointer is owned. The panel is deleted in cleanup, and the block lives in the
    // console record.
    PeqView11* m_panel;
    StrPEQ* m_peq;
};

} // namespace

class PeqView11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valueTexts_data();
    void valueTexts();
    void bandTab_data();
    void bandTab();
    void aSecondPressOnTheSelectedBandShowsItAgainSilently();
    void aParameterButtonWithoutABandSelectsBandOne_data();
    void aParameterButtonWithoutABandSelectsBandOne();
    void initSelectsTheConsoleBand_data();
    void initSelectsTheConsoleBand();
    void aNegativeSelectionSelectsNothing();
    void curveDragsAnnounceTheSelectionFirst_data();
    void curveDragsAnnounceTheSelectionFirst();
    void afterADragTheButtonsWaitForTheEcho();
    void pressesAboveTheCutControls_data();
    void pressesAboveTheCutControls();
    void typeBoxesAnnounceEveryPick();
    void switchAndRestore_data();
    void switchAndRestore();
    void incomingChanges();
    void bandListsKeepToTheBlock();
    void anUnboundPanelWritesAndAnnouncesNothing();
    void screenshotsInTheThreeLanguages();

private:
    // Looks up a child of the current panel by object name.
    template <class T>
    T* child(const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }
    QToolButton* button(const char* name) const { return child<QToolButton>(name); }
    // label_BandNum is a QLabel, and the other captions are button texts, so a label is tried
    // first.
    QString caption(const char* name) const
    {
        if (auto* label = child<QLabel>(name))
            return label->text();
        return button(name)->text();
    }
    // The bound channel's EQ in the console record. The panel writes through the pointer bind()
    // hands it, so this shows what the panel stored.
    StrPEQ& block() const { return comCon::record(MsgDataToChData(kBound)).eq; }
    // A second bind on the same panel re-reads the block and the console band. The tests that
    // change EQ_Band first depend on this.
    void bind() { panel->init(kBound, &block()); }
    // A page around the panel whose echoes arrive as `delivery` says.
    void hostPanel(page::FakeEcho::Delivery delivery);
    // Where a point of the bound block's curve lies on the panel's curve: a
    // probe of the same size and block draws the same points.
    QPoint dotOf(int key, const StrPEQ& peq);
    QPoint dotOf(int key) { return dotOf(key, block()); }
    // Presses a point of the curve, drags it by `by` until the curve takes
    // the step and lifts the finger there.
    void dragPoint(QPoint from, QPoint by);

    // host is shown once for the whole run at 1280x800. The panel is created in init and deleted
    // in cleanup for each test.
    TestEnvironment env;
    QWidget host;
    PeqView11* panel = nullptr;
    CTouchViewPEQ* curve = nullptr;
    // Declared before echo, so echo is destroyed first. cleanup and hostPanel reset them in that
    // same order.
    std::unique_ptr<HostPage> hostPage;
    std::unique_ptr<page::FakeEcho> echo;
};


// One shown window serves every test. comCon::BaseWindows points at it for the code that looks the
// window up there.
void PeqView11Test::initTestCase()
{
    registerMessageTypes();
    host.setStyleSheet(QStringLiteral("QWidget { color: rgb(255, 255, 255); }"));
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    comCon::BaseWindows = &host;
}

// Console globals are reset before each test: language 0 (English), band 0, spectrum off, no click
// target, and CH10 current. Then the block is refilled with elevenBands().
void PeqView11Test::init()
{
    comCon::SysData.language = 0;
    comCon::EQ_Band = 0;
    comCon::isSpectrumSw = false;
    comCon::setClickParam(-1, -1);
    env.clearImage();
    comCon::setCurrentCH(kCurrent);
    block() = elevenBands();
    panel = new PeqView11(&host);
    panel->move(100, 40);
    panel->show();
    curve = child<CTouchViewPEQ>("widget_EQ");
    // The page and echo exist before bind(), so a selection message that init sends is recorded
    // (see initSelectsTheConsoleBand).
    hostPanel(page::FakeEcho::Delivery::AtOnce);
    bind();
}

// The echo goes first because it watches the page, and the page goes before the panel whose
// pointer it holds.
void PeqView11Test::cleanup()
{
    echo.reset();
    hostPage.reset();
    delete panel;
}

// The old echo is dropped before its page is replaced, so it never outlives the page it is
// connected to. The new page connects to the panel again.
void PeqView11Test::hostPanel(page::FakeEcho::Delivery delivery)
{
    echo.reset();
    hostPage = std::make_unique<HostPage>(panel, &block());
    echo = std::make_unique<page::FakeEcho>(hostPage.get(), delivery);
}

// A separate probe, sized like the curve and fed the same block, draws the points in the same
// places, so its dot gives the place to press on the real curve.
QPoint PeqView11Test::dotOf(int key, const StrPEQ& peq)
{
    ProbeView probe;
    probe.resize(curve->size());
    probe.show();
    // The probe works on a copy, so the block passed in stays as it was.
    StrPEQ copy = peq;
    probe.setParam(copy, PeqView11::BANDS);
    return probe.dotPoint(key);
}

// dragTo's result is checked, so a drag that the curve never took fails here rather than in a
// later comparison.
void PeqView11Test::dragPoint(QPoint from, QPoint by)
{
    panel::grab(curve, from);
    QVERIFY(panel::dragTo(curve, from + by));
    touch::release(curve, from + by);
}

// Gain is shown as (gain - 120) / 10 dB and Q as q / 10. So 107 becomes -1.3dB and 44 becomes 4.4,
// and stored values past 240 are shown unclamped: 250 becomes 13dB.
void PeqView11Test::valueTexts_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("q");
    QTest::addColumn<QString>("gainText");
    QTest::addColumn<QString>("qText");
    QTest::newRow("flat") << 120 << 7 << "Gain\n0dB" << "Q\n0.7";
    QTest::newRow("half a dB") << 125 << 150 << "Gain\n0.5dB" << "Q\n15.0";
    QTest::newRow("cut 2 dB") << 100 << 10 << "Gain\n-2dB" << "Q\n1.0";
    QTest::newRow("a tenth off") << 107 << 44 << "Gain\n-1.3dB" << "Q\n4.4";
    QTest::newRow("bottom") << 0 << 3 << "Gain\n-12dB" << "Q\n0.3";
    QTest::newRow("top") << 240 << 30 << "Gain\n12dB" << "Q\n3.0";
    QTest::newRow("stored beyond the range") << 250 << 255 << "Gain\n13dB" << "Q\n25.5";
}

void PeqView11Test::valueTexts()
{
    QFETCH(int, gain);
    QFETCH(int, q);
    QFETCH(QString, gainText);
    QFETCH(QString, qText);
    // Band index 2 is shown as tab "03". The message's 125 Hz reaches the Freq button but not band
    // 3's own caption.
    panel->setGQF(2, 125, gain, q);
    QCOMPARE(caption("toolButton_GAIN"), gainText);
    QCOMPARE(caption("toolButton_Q"), qText);
    QCOMPARE(caption("toolButton_FREQ"), QStringLiteral("Freq\n125Hz"));
    QCOMPARE(caption("toolButton_3"), QStringLiteral("3\n100Hz"));   // the block's, not the message's
    QCOMPARE(caption("label_BandNum"), QStringLiteral("03"));
}

// Pressing either cut frequency button moves the tab to "00", while a band button shows its number
// with two digits.
void PeqView11Test::bandTab_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("tab");
    QTest::newRow("ninth band") << "toolButton_9" << "09";
    QTest::newRow("tenth band") << "toolButton_10" << "10";
    QTest::newRow("eleventh band") << "toolButton_11" << "11";
    QTest::newRow("first band") << "toolButton_1" << "01";
    QTest::newRow("high-pass button") << "toolButton_HPF_F" << "00";
    QTest::newRow("low-pass button") << "toolButton_LPF_F" << "00";
}

void PeqView11Test::bandTab()
{
    QFETCH(QString, pressed);
    QFETCH(QString, tab);
    touch::tap(button(qPrintable(pressed)));
    QCOMPARE(caption("label_BandNum"), tab);

    // A cut chosen on the curve leaves the tab alone.
    panel->onCurrentSelectChange(CTouchViewPEQ::kLowPassKey);
    QCOMPARE(caption("label_BandNum"), tab);
    QCOMPARE(panel->highlightedButton(), PeqView11::LowPassButton);
    QCOMPARE(button("toolButton_LPF_F")->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
}

// The first tap selects band 4 (index 3), announces one select, and shows 112 as -0.8dB.
void PeqView11Test::aSecondPressOnTheSelectedBandShowsItAgainSilently()
{
    touch::tap(button("toolButton_4"));
    QCOMPARE(describe(echo->sent), QStringList{sent(CTL_EQ_SELECT, -1)});
    QCOMPARE(int(comCon::EQ_Band), 3);
    QCOMPARE(caption("toolButton_GAIN"), QStringLiteral("Gain\n-0.8dB"));
    QCOMPARE(button("toolButton_4")->styleSheet(), QLatin1String(kBandSelected));
    QCOMPARE(comCon::clickTarget().ClickType, 4);
    QCOMPARE(comCon::clickTarget().ClickControl, 3);

    // The block changes behind the panel and the click target is cleared before the second tap.
    // The second tap sends nothing more but reads gain 130 again as 1dB and sets the click target
    // once more.
    block().gain[3] = 130;
    comCon::setClickParam(-1, -1);
    touch::tap(button("toolButton_4"));
    QCOMPARE(echo->sent.size(), 1);
    QCOMPARE(caption("toolButton_GAIN"), QStringLiteral("Gain\n1dB"));
    QCOMPARE(comCon::clickTarget().ClickType, 4);
}

// In every row the parameter press ends with band one (index 0) selected. One select message is
// sent for each change of selection along the way.
void PeqView11Test::aParameterButtonWithoutABandSelectsBandOne_data()
{
    QTest::addColumn<int>("consoleBand");   // before init
    QTest::addColumn<QString>("first");     // pressed before the parameter button, or empty
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("clickType");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("nothing selected, Q") << -1 << "" << "toolButton_Q" << 5 << QStringList{sent(CTL_EQ_SELECT, -1)};
    QTest::newRow("nothing selected after a wider panel's band, frequency")
        << 20 << "" << "toolButton_FREQ" << 6 << QStringList{sent(CTL_EQ_SELECT, -1), sent(CTL_EQ_SELECT, -1)};
    // Band 3 is selected silently by bind(). Then the high-pass tap and the gain press each
    // announce one select.
    QTest::newRow("a cut selected, gain") << 3 << "toolButton_HPF_F" << "toolButton_GAIN" << 4
                                          << QStringList{sent(CTL_EQ_SELECT, -1), sent(CTL_EQ_SELECT, -1)};
}

void PeqView11Test::aParameterButtonWithoutABandSelectsBandOne()
{
    QFETCH(int, consoleBand);
    QFETCH(QString, first);
    QFETCH(QString, parameter);
    QFETCH(int, clickType);
    QFETCH(QStringList, messages);

    // Set before bind() because init selects from the console band.
    comCon::EQ_Band = consoleBand;
    bind();
    if (!first.isEmpty())
        touch::tap(button(qPrintable(first)));
    touch::tap(button(qPrintable(parameter)));

    QCOMPARE(panel->currentBand(), 0);
    QCOMPARE(panel->highlightedButton(), 0);
    QCOMPARE(int(comCon::EQ_Band), 0);
    QCOMPARE(button("toolButton_1")->styleSheet(), QLatin1String(kBandSelected));
    QCOMPARE(button(qPrintable(parameter))->styleSheet(), QLatin1String(kBandSelected));
    QCOMPARE(comCon::clickTarget().ClickType, clickType);
    QCOMPARE(comCon::clickTarget().ClickControl, 0);
    QCOMPARE(describe(echo->sent), messages);
}

// An out-of-range console band is cleared to -1 and announced once. -1 stays silent. An in-range
// band is kept silently and sets click type 4, the same as a band tap.
void PeqView11Test::initSelectsTheConsoleBand_data()
{
    QTest::addColumn<int>("consoleBand");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("consoleAfter");
    QTest::addColumn<int>("clickType");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a band of a wider panel") << 20 << -1 << -1 << -1 << QStringList{sent(CTL_EQ_SELECT, -1)};
    QTest::newRow("none") << -1 << -1 << -1 << -1 << QStringList{};
    QTest::newRow("band 5") << 4 << 4 << 4 << 4 << QStringList{};
    QTest::newRow("the last band") << 10 << 10 << 10 << 4 << QStringList{};
}

void PeqView11Test::initSelectsTheConsoleBand()
{
    QFETCH(int, consoleBand);
    QFETCH(int, selected);
    QFETCH(int, consoleAfter);
    QFETCH(int, clickType);
    QFETCH(QStringList, messages);

    // The panel is rebuilt without init's bind, so the first bind happens here under the row's
    // console band. The page is replaced right after the old panel is deleted.
    echo.reset();
    delete panel;
    panel = new PeqView11(&host);
    panel->show();
    hostPanel(page::FakeEcho::Delivery::AtOnce);
    comCon::setClickParam(-1, -1);
    comCon::EQ_Band = consoleBand;
    // A byte snapshot of the block shows that init only reads it.
    const QByteArray before(reinterpret_cast<const char*>(&block()), sizeof(StrPEQ));
    bind();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&block()), sizeof(StrPEQ)), before);
    QCOMPARE(panel->currentBand(), selected);
    QCOMPARE(int(comCon::EQ_Band), consoleAfter);
    QCOMPARE(comCon::clickTarget().ClickType, clickType);
    QCOMPARE(describe(echo->sent), messages);
    if (selected >= 0)
        QCOMPARE(caption("label_BandNum"), QStringLiteral("%1").arg(selected + 1, 2, 10, QLatin1Char('0')));
    // Everything shown comes from the block.
    QCOMPARE(caption("toolButton_HPF_F"), QStringLiteral("20Hz"));
    QCOMPARE(caption("toolButton_LPF_F"), QStringLiteral("16000Hz"));
    QCOMPARE(child<DComboBox>("comboBox_H")->currentIndex(), 4);
    QCOMPARE(child<DComboBox>("comboBox_L")->currentText(), QStringLiteral("Bworth-12dB"));
    QVERIFY(child<SwitchButton>("widget_EQ_SW")->isChecked());
    QCOMPARE(caption("toolButton_7"), QStringLiteral("7\n630Hz"));
}

// A negative selection clears the highlight, the band button style and the console band. It sends
// one select message.
void PeqView11Test::aNegativeSelectionSelectsNothing()
{
    touch::tap(button("toolButton_6"));
    echo->clear();
    panel->setSelectBand(-3);
    QCOMPARE(panel->currentBand(), -1);
    QCOMPARE(panel->highlightedButton(), -1);
    QCOMPARE(int(comCon::EQ_Band), -1);
    QCOMPARE(button("toolButton_6")->styleSheet(), QString());
    QCOMPARE(describe(echo->sent), QStringList{sent(CTL_EQ_SELECT, -1)});

    // And ClearSelect comes back to the console's band.
    comCon::EQ_Band = 7;
    // ClearSelect reads the console band again: 7 selects index 7, shown as tab "08".
    panel->ClearSelect();
    QCOMPARE(panel->currentBand(), 7);
    QCOMPARE(caption("label_BandNum"), QStringLiteral("08"));
}

// The select message, when there is one, comes before the value message. A band drag leaves the
// console band on that band, while a cut drag leaves it at -1.
void PeqView11Test::curveDragsAnnounceTheSelectionFirst_data()
{
    QTest::addColumn<QString>("selectedFirst");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("consoleBand");
    QTest::newRow("another band") << "toolButton_2" << 5
                                  << QStringList{sent(CTL_EQ_SELECT, -1), sent(CTL_EQ, 5)} << 5;
    QTest::newRow("the band already selected") << "toolButton_6" << 5 << QStringList{sent(CTL_EQ, 5)} << 5;
    QTest::newRow("the high-pass point while a band is selected")
        << "toolButton_2" << CTouchViewPEQ::kHighPassKey
        << QStringList{sent(CTL_EQ_SELECT, -1), sent(CTL_EQ_H_FREQ, -1)} << -1;
    QTest::newRow("the low-pass point") << "toolButton_2" << CTouchViewPEQ::kLowPassKey
                                        << QStringList{sent(CTL_EQ_SELECT, -1), sent(CTL_EQ_L_FREQ, -1)} << -1;
}

void PeqView11Test::curveDragsAnnounceTheSelectionFirst()
{
    QFETCH(QString, selectedFirst);
    QFETCH(int, key);
    QFETCH(QStringList, messages);
    QFETCH(int, consoleBand);

    touch::tap(button(qPrintable(selectedFirst)));
    echo->clear();
    // The curve's signal carries frequency, Q and gain as arguments 1, 2 and 3. This differs from
    // setGQF's order of frequency, gain, Q.
    QSignalSpy steps(curve, &CTouchViewPEQ::sigDataChange);
    dragPoint(dotOf(key), QPoint(40, -30));
    QCOMPARE(steps.size(), 1);
    QCOMPARE(describe(echo->sent), messages);
    QCOMPARE(int(comCon::EQ_Band), consoleBand);

    // The block holds what the curve announced.
    const QList<QVariant> step = steps.first();
    const int frequency = step.at(1).toInt();
    if (key == CTouchViewPEQ::kHighPassKey) {
        QCOMPARE(block().hpfFreq, frequency);
        QCOMPARE(panel->highlightedButton(), PeqView11::HighPassButton);
    } else if (key == CTouchViewPEQ::kLowPassKey) {
        QCOMPARE(block().lpfFreq, frequency);
        QCOMPARE(panel->highlightedButton(), PeqView11::LowPassButton);
    } else {
        QCOMPARE(block().freq[key], frequency);
        QCOMPARE(int(block().q[key]), step.at(2).toInt());
        QCOMPARE(int(block().gain[key]), step.at(3).toInt());
        // The drag goes 30 up, which raises the gain above elevenBands()' 100 + 4 * key.
        QVERIFY(block().gain[key] > 100 + 4 * key);
    }
}

// With held echoes, the drag writes the block at once (index 5 leaves 400 Hz), but the captions
// wait for the echo.
void PeqView11Test::afterADragTheButtonsWaitForTheEcho()
{
    hostPanel(page::FakeEcho::Delivery::Held);
    touch::tap(button("toolButton_6"));
    const QString gain = caption("toolButton_GAIN");
    const QString bandCaption = caption("toolButton_6");
    dragPoint(dotOf(5), QPoint(60, -40));
    QVERIFY(block().freq[5] != 400);
    QCOMPARE(caption("toolButton_GAIN"), gain);
    QCOMPARE(caption("toolButton_6"), bandCaption);

    echo->deliver();
    // After delivery, HostPage hands the block's values back through setGQF, so band 6's caption
    // shows the stored frequency.
    QCOMPARE(caption("toolButton_6"), QStringLiteral("6\n%1Hz").arg(block().freq[5]));
    QVERIFY(caption("toolButton_GAIN") != gain);
}

// Points are in panel coordinates and are mapped to global for the press. The highlight is
// expected to stay 0, band one's, except on a cut frequency caption.
void PeqView11Test::pressesAboveTheCutControls_data()
{
    QTest::addColumn<QPoint>("press");   // panel coordinates
    QTest::addColumn<QString>("opened");  // the box whose list opens, or empty
    QTest::addColumn<int>("highlighted");
    QTest::newRow("on the high-pass type caption") << QPoint(90, 515) << "comboBox_H" << 0;
    QTest::newRow("in the gap below the low-pass type caption") << QPoint(950, 526) << "comboBox_L" << 0;
    QTest::newRow("above the area of the type box") << QPoint(90, 505) << "" << 0;
    QTest::newRow("on the high-pass frequency caption") << QPoint(90, 630) << "" << PeqView11::HighPassButton;
    QTest::newRow("on the low-pass frequency caption") << QPoint(950, 625) << "" << PeqView11::LowPassButton;
    QTest::newRow("above the frequency area") << QPoint(90, 615) << "" << 0;
    QTest::newRow("beside the cut controls") << QPoint(176, 650) << "" << 0;
}

void PeqView11Test::pressesAboveTheCutControls()
{
    QFETCH(QPoint, press);
    QFETCH(QString, opened);
    QFETCH(int, highlighted);

    // Band one is selected first, so any highlight other than 0 comes from the press.
    touch::tap(button("toolButton_1"));
    touch::pressAt(panel, panel->mapToGlobal(press));
    for (const char* name : {"comboBox_H", "comboBox_L"}) {
        DComboBox* box = child<DComboBox>(name);
        QCOMPARE(box->view()->isVisible(), opened == QLatin1String(name));
        // Each list is closed again, so a box opened here does not affect the next row.
        box->hidePopup();
    }
    touch::releaseAt(panel, panel->mapToGlobal(press));
    QCOMPARE(panel->highlightedButton(), highlighted);
}

// The same index is picked twice and announced twice, so a pick is sent even when it changes
// nothing.
void PeqView11Test::typeBoxesAnnounceEveryPick()
{
    DComboBox* box = child<DComboBox>("comboBox_H");
    for (int pick : {2, 2}) {
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 30000);
        touch::tap(list->viewport(), list->visualRect(list->model()->index(pick, 0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 30000);
    }
    QCOMPARE(int(block().hpfType), 2);
    QCOMPARE(describe(echo->sent), (QStringList{sent(CTL_EQ_H_TYPE, -1), sent(CTL_EQ_H_TYPE, -1)}));

    // The echo moves the box silently.
    echo->clear();
    // Echoes go through setTyleHL without sending. An index past the list, 9, leaves the low-pass
    // box with no current item (-1).
    panel->setTyleHL(CTouchViewPEQ::kLowPassKey, 5);
    QCOMPARE(child<DComboBox>("comboBox_L")->currentIndex(), 5);
    panel->setTyleHL(CTouchViewPEQ::kLowPassKey, 9);
    QCOMPARE(child<DComboBox>("comboBox_L")->currentIndex(), -1);
    // Key 7 leaves the high-pass box at the 2 picked above.
    panel->setTyleHL(7, 3);
    QCOMPARE(box->currentIndex(), 2);
    QVERIFY(echo->sent.isEmpty());
}

// Languages 0, 1 and 2 each have their own question. Language 5 gets an empty one.
void PeqView11Test::switchAndRestore_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::newRow("English, yes") << 0 << true << "Restore equalizer data?";
    QTest::newRow("English, no") << 0 << false << "Restore equalizer data?";
    QTest::newRow("simplified Chinese") << 1 << true << "恢复均衡器数据?";
    QTest::newRow("traditional Chinese") << 2 << true << "恢復均衡器數據?";
    QTest::newRow("another language") << 5 << false << "";
}

void PeqView11Test::switchAndRestore()
{
    QFETCH(int, language);
    QFETCH(bool, yes);
    QFETCH(QString, question);

    // The switch tap writes 0 over elevenBands()' 127 and announces CTL_EQ_SW.
    touch::tap(child<SwitchButton>("widget_EQ_SW"));
    QCOMPARE(int(block().sw), 0);
    QCOMPARE(describe(echo->sent), QStringList{sent(CTL_EQ_SW, -1)});
    echo->clear();

    comCon::SysData.language = language;
    // Whatever the answer, the panel leaves the block byte for byte as it was. Only a yes sends
    // CTL_EQ_RESET.
    const QByteArray before(reinterpret_cast<const char*>(&block()), sizeof(StrPEQ));
    QString asked;
    const auto answer = page::ModalAnswer::messageBox(yes, &asked);
    touch::tap(button("Button_Restore"));
    QVERIFY(answer->answered());
    QCOMPARE(asked, question);
    QCOMPARE(describe(echo->sent), yes ? QStringList{sent(CTL_EQ_RESET, -1)} : QStringList{});
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&block()), sizeof(StrPEQ)), before);
}

void PeqView11Test::incomingChanges()
{
    touch::tap(button("toolButton_3"));
    echo->clear();
    const QImage before = curve->grab().toImage();

    // Gain and Q arrive in the panel's order and reach the curve in its own:
    // a sideways drag of the band then hands back the Q and gain it was given.
    panel->setGQF(2, 110, 150, 20);
    // 150 becomes (150 - 120) / 10 = 3dB, and Q 20 becomes 2.0.
    QCOMPARE(caption("toolButton_GAIN"), QStringLiteral("Gain\n3dB"));
    QCOMPARE(caption("toolButton_Q"), QStringLiteral("Q\n2.0"));
    QVERIFY(curve->grab().toImage() != before);
    // The probe gets a copy with the shown values set, so the dot is found where the curve now
    // draws band 3, whatever the block holds.
    StrPEQ shown = block();
    shown.freq[2] = 110;
    shown.gain[2] = 150;
    shown.q[2] = 20;
    dragPoint(dotOf(2, shown), QPoint(30, 0));
    // After a sideways drag, the Q comes back as exactly 20 and the gain comes back within 2 of
    // 150.
    QCOMPARE(int(block().q[2]), 20);
    QVERIFY(qAbs(block().gain[2] - 150) <= 2);
    echo->clear();

    panel->setGQF(CTouchViewPEQ::kHighPassKey, 63, 0, 0);
    QCOMPARE(caption("toolButton_HPF_F"), QStringLiteral("63Hz"));
    panel->setGQF(CTouchViewPEQ::kLowPassKey, 12000, 0, 0);
    QCOMPARE(caption("toolButton_LPF_F"), QStringLiteral("12000Hz"));

    // A band beyond the eleven reaches only the curve.
    const QString gain = caption("toolButton_GAIN");
    const QString tab = caption("label_BandNum");
    // Keys past the eleven, negative keys and 1000 all leave the parameter captions and the tab
    // unchanged.
    for (int stray : {12, 30, 31, -5, 1000})
        panel->setGQF(stray, 500, 130, 10);
    QCOMPARE(caption("toolButton_GAIN"), gain);
    QCOMPARE(caption("label_BandNum"), tab);

    // setSw only moves the switch shown: the block's switch stays nonzero.
    panel->setSw(0);
    QVERIFY(!child<SwitchButton>("widget_EQ_SW")->isChecked());
    // Selecting the high-pass key highlights its button, sets click type 7 with control 0, and
    // announces one select.
    panel->setSelectBand(CTouchViewPEQ::kHighPassKey);
    QCOMPARE(panel->highlightedButton(), PeqView11::HighPassButton);
    QCOMPARE(comCon::clickTarget().ClickType, 7);
    QCOMPARE(comCon::clickTarget().ClickControl, 0);
    QCOMPARE(describe(echo->sent), QStringList{sent(CTL_EQ_SELECT, -1)});   // the band went to -1
    QVERIFY(block().sw != 0);   // the switch shown was not written
}

void PeqView11Test::bandListsKeepToTheBlock()
{
    // Band 2 is selected first, so the tab reads "02" until a list names an in-range band.
    touch::tap(button("toolButton_2"));
    const QImage before = curve->grab().toImage();
    StrPEQ incoming = block();
    incoming.freq[6] = 700;
    incoming.gain[6] = 140;
    incoming.q[6] = 30;
    incoming.freq[9] = 2000;
    // The band 10 caption is taken from the record, so the record gets the same 2000 Hz as the
    // incoming block.
    block().freq[9] = 2000;   // the record already holds the change

    QList<int> none;
    // An empty list, or one holding only out-of-range entries, leaves both the curve image and the
    // tab unchanged.
    panel->setGQF(incoming, none);
    QCOMPARE(curve->grab().toImage(), before);
    QList<int> strays{-1, 31, 99, 101, 1000};
    panel->setGQF(incoming, strays);
    QCOMPARE(curve->grab().toImage(), before);
    QCOMPARE(caption("label_BandNum"), QStringLiteral("02"));

    QList<int> bands{9, -7, 6, 250};
    // The panel ends on band 7 and shows index 6's incoming values: gain 140 becomes 2dB, with 700
    // Hz.
    panel->setGQF(incoming, bands);
    QCOMPARE(caption("toolButton_10"), QStringLiteral("10\n2000Hz"));
    QCOMPARE(caption("label_BandNum"), QStringLiteral("07"));
    QCOMPARE(caption("toolButton_GAIN"), QStringLiteral("Gain\n2dB"));
    QCOMPARE(caption("toolButton_FREQ"), QStringLiteral("Freq\n700Hz"));
    QVERIFY(curve->grab().toImage() != before);
    QCOMPARE(bands, (QList<int>{9, -7, 6, 250}));   // the caller's list is left as it was

    // A cut key in the list updates the low-pass caption from the incoming lpfFreq.
    QList<int> cut{6, CTouchViewPEQ::kLowPassKey};
    incoming.lpfFreq = 9000;
    panel->setGQF(incoming, cut);
    QCOMPARE(caption("toolButton_LPF_F"), QStringLiteral("9000Hz"));
}

// The panel is never bound to a block. Its selection still follows the console band, but no
// message is sent and no byte of comCon::UserData changes.
void PeqView11Test::anUnboundPanelWritesAndAnnouncesNothing()
{
    PeqView11 unbound(&host);
    StrPEQ nowhere{};
    HostPage unboundPage(&unbound, &nowhere);
    page::FakeEcho unboundEcho(&unboundPage, page::FakeEcho::Delivery::Held);
    unbound.show();
    // Snapshot of the whole parameter image, compared after every kind of edit below.
    const QByteArray image(reinterpret_cast<const char*>(comCon::UserData), int(sizeof(ParameterImage)));
    touch::tap(unbound.findChild<QToolButton*>(QStringLiteral("toolButton_5")));
    QCOMPARE(unbound.currentBand(), 4);
    QCOMPARE(int(comCon::EQ_Band), 4);   // still kept in step
    touch::tap(unbound.findChild<SwitchButton*>(QStringLiteral("widget_EQ_SW")));
    unbound.onEQDataChange(3, 500, 10, 130);
    unbound.on_comboBox_H_activated(3);
    unbound.setGQF(3, 500, 130, 10);
    QList<int> bands{3};
    StrPEQ peq = elevenBands();
    unbound.setGQF(peq, bands);
    QVERIFY(unboundEcho.sent.isEmpty());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::UserData), int(sizeof(ParameterImage))), image);
}

// Spectrum is switched on before bind, so the shots are taken with it on. Band 8 and the Freq
// button are selected before shooting.
void PeqView11Test::screenshotsInTheThreeLanguages()
{
    comCon::isSpectrumSw = true;
    bind();
    touch::tap(button("toolButton_8"));
    touch::tap(button("toolButton_FREQ"));
    // The callback calls setText and then ClearSelect. ClearSelect reads the console band, which
    // is 7 after the band 8 tap.
    QVERIFY(gallery::shootInLanguages(panel, QStringLiteral("panel_eq_eleven_bands"), [this] {
        panel->setText();
        panel->ClearSelect();
    }));
}

QTEST_MAIN(PeqView11Test)
#include "test_peqview11.moc"
