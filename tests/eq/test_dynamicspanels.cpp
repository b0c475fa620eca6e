// The compressor and gate panels on a shown window, driven by a finger: what
// they show of a block, what an edit writes and announces, the encoder focus
// their presses give, the side-chain picker, the meters and the texts.

#include "touch.h"
#include "hold_timer.h"

#include "gallery.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"

#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "widgets/button_styles.h"
#include "core/metatypes.h"
#include "eq/curves/comp_view.h"
#include "eq/panels/compview.h"
#include "eq/curves/gate_view.h"
#include "eq/panels/gateview.h"
#include "widgets/chpopup.h"
#include "widgets/cs_slider.h"
#include "widgets/dlevelbarview.h"
#include "widgets/pageedits.h"
#include "widgets/switchbutton.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <memory>

namespace {

// Every test binds the compressor to AUX 1 (index 0) and the gate to input 3 (index 2).
const unionCH kAux1(CHANNEL_AUX, 0);
const unionCH kInput3(CHANNEL_INPUT, 2);
// bindBoth points each panel at these offsets in the channel record. Parameter i of a block lives
// at block offset + i, which valueTextsAndSliders subtracts to get the index an echo carries.
constexpr int kCompByte = 19;   // record offset of the compressor block
constexpr int kGateByte = 14;   // record offset of the gate block

// Fills the style option as QSlider would, so subControlRect returns the handle where the style
// actually draws it.
QRect handleRect(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    // A vertical slider that is not inverted is drawn upside down in Qt terms, with its maximum at
    // the top.
    option.upsideDown = slider->orientation() == Qt::Vertical;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Grabs the handle and drags it pixel by pixel until the slider shows
// `target`, then lifts the finger.
void dragTo(QSlider* slider, int target)
{
    // Keeps the long-press timer from firing for the whole drag and release, so a slow drag is
    // never taken as a hold (a hold on the gain slider jumps to 0 dB).
    const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(slider));
    QPoint at = handleRect(slider).center();
    touch::press(slider, at);
    // Moves one pixel along x per step, rechecking direction each time. It stops at the target or
    // after 600 moves, so a value the slider cannot reach still ends the loop.
    for (int i = 0; i < 600 && slider->value() != target; ++i) {
        at.rx() += target > slider->value() ? 1 : -1;
        touch::move(slider, at);
    }
    touch::release(slider, at);
}

template <class T>
T* child(QWidget* panel, const QString& name)
{
    // Logs the missing name and the panel so a nullptr dereference later can be traced to its
    // cause.
    T* found = panel->findChild<T*>(name);
    if (!found)
        qWarning() << "no" << name << "on" << panel->objectName();
    return found;
}

// Looks for a label first, then a button. A missing widget yields "<no name>", so a comparison
// failure shows which name was absent.
QString text(QWidget* panel, const QString& name)
{
    if (auto* label = panel->findChild<QLabel*>(name))
        return label->text();
    if (auto* button = panel->findChild<QAbstractButton*>(name))
        return button->text();
    return QStringLiteral("<no %1>").arg(name);
}

QByteArray recordCopy(unionCH ch)
{
    // Copies the whole channel record (sizeof StrCH bytes), so a before/after comparison catches a
    // write anywhere in it, not just in the dynamics block.
    return QByteArray(reinterpret_cast<const char*>(PageEdit::channelRecordBytes(ch)), int(sizeof(StrCH)));
}

QString sent(int ctl, unionCH ch, int value)
{
    // Text form of the message a panel should send; compared against describe() of what the echo
    // recorded.
    return describe(PageEdit::message(ctl, ch.type, ch.num, value));
}

QStringList litKnees(QWidget* panel)
{
    QStringList lit;
    for (const char* name : {"toolButton_CompType1", "toolButton_CompType2", "toolButton_CompType3"}) {
        // A knee button counts as lit only when its style sheet is exactly StyleOn; the list keeps
        // button order.
        if (child<QToolButton>(panel, QLatin1String(name))->styleSheet() == QLatin1String(comCon::StyleOn))
            lit << QLatin1String(name);
    }
    return lit;
}

QPoint globalOf(QWidget* panel, QPoint panelPos)
{
    return panel->mapToGlobal(panelPos);
}

} // namespace

class DynamicsPanelsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valueTextsAndSliders_data();
    void valueTextsAndSliders();
    void theCurveGetsKneeWidthAndWholeDbGain_data();
    void theCurveGetsKneeWidthAndWholeDbGain();
    void initWritesNothingAndSendsNothing();
    void editsWriteTheBlockAndShowOnlyOnTheEcho_data();
    void editsWriteTheBlockAndShowOnlyOnTheEcho();
    void theSwitchWritesOnAndOff_data();
    void theSwitchWritesOnAndOff();
    void aPendingStepIsNotSentAgainButAnotherSlidersIs_data();
    void aPendingStepIsNotSentAgainButAnotherSlidersIs();
    void tapsOnAHandleStepOrResend();
    void holdingTheGainSliderGoesToZeroDb();
    void holdingAnyOtherSliderOnlySelects_data();
    void holdingAnyOtherSliderOnlySelects();
    void aPressInTheCaptionLineSelectsTheSlider_data();
    void aPressInTheCaptionLineSelectsTheSlider();
    void touchAreasFollowThePanel();
    void selectionMovesAndClears();
    void sideChainPicker_data();
    void sideChainPicker();
    void aStoredSourceNamingNoChannelShowsClose_data();
    void aStoredSourceNamingNoChannelShowsClose();
    void metersOnlyOnABoundPanel();
    void setterIndexesOutsideTheTablesChangeNothing();
    void captionsInTraditionalChinese();
    void hostileEchoesLeaveThePanelsWhole();
    void screenshotsInTheThreeLanguages();

private:
    // Maps the "comp"/"gate" value of a data column to the panel it names.
    DynamicsPanel* panel(const QString& which) const
    {
        return which == QLatin1String("comp") ? static_cast<DynamicsPanel*>(comp) : gate;
    }
    void bindBoth()
    {
        // Called again after tests change record bytes, so the panels re-read their blocks.
        comp->init(kAux1, PageEdit::channelRecordBytes(kAux1) + kCompByte);
        gate->init(kInput3, PageEdit::channelRecordBytes(kInput3) + kGateByte);
    }
    unionCH boundOf(const QString& which) const { return which == QLatin1String("comp") ? kAux1 : kInput3; }
    QList<MessageCtl> sentBy(const QString& which) const
    {
        return which == QLatin1String("comp") ? compEcho->sent : gateEcho->sent;
    }
    void deliver(const QString& which) { (which == QLatin1String("comp") ? compEcho : gateEcho)->deliver(); }
    // Replaces both echoes. init uses AtOnce; tests that check a change shows only after its echo
    // switch to Held and call deliver().
    void echoes(page::FakeEcho::Delivery delivery)
    {
        compEcho = std::make_unique<page::FakeEcho>(comp, delivery);
        gateEcho = std::make_unique<page::FakeEcho>(gate, delivery);
    }
    // Factory-like blocks: compressor -18 dB, 2.5:1, 106 ms, 944 ms, off,
    // 0 dB, hard knee, no side-chain; gate -105 dB, 60 ms each, off.
    void factoryBlocks()
    {
        // Bytes from offset 19: threshold, ratio, attack, release, switch, gain, knee, side-chain
        // type and number. Gate bytes from offset 14: threshold, attack, hold, release, switch.
        const int compBytes[] = {32, 60, 27, 60, 0, 190, 0, 0, 0};
        for (int i = 0; i < 9; ++i)
            env.setRecordByte(kAux1, kCompByte + i, compBytes[i]);
        const int gateBytes[] = {10, 60, 60, 60, 0};
        for (int i = 0; i < 5; ++i)
            env.setRecordByte(kInput3, kGateByte + i, gateBytes[i]);
    }

    TestEnvironment env;
    // Shown top-level window shared by all tests; the panels are recreated inside it for each
    // test.
    QWidget host;
    CompView* comp = nullptr;
    GateView* gate = nullptr;
    // Reset before the panels are deleted, since each echo is built with a panel pointer.
    std::unique_ptr<page::FakeEcho> compEcho;
    std::unique_ptr<page::FakeEcho> gateEcho;
};

void DynamicsPanelsTest::initTestCase()
{
    registerMessageTypes();
    // The embedding pages give the panels their text colour.
    host.setStyleSheet(QStringLiteral("QWidget { color: rgb(255, 255, 255); }"));
    // One 1280 by 800 window for the whole run; panels placed at (120, 40) inside it get global
    // positions from it.
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    // Publishes the host as the console's base window for code that reaches it through comCon.
    comCon::BaseWindows = &host;
}

void DynamicsPanelsTest::init()
{
    // Resets the globals tests change: language, click target (-1 means none), compressor meter
    // levels and the record image, then restores the factory bytes.
    comCon::SysData.language = 0;
    comCon::setClickParam(-1, -1);
    std::fill(std::begin(comCon::CompLevel), std::end(comCon::CompLevel), 0);
    env.clearImage();
    factoryBlocks();
    // The console's current channel is neither panel's channel.
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 9));
    comp = new CompView(&host);
    gate = new GateView(&host);
    comp->move(120, 40);
    // Both panels sit at the same spot; tests that press by position show or raise only the one
    // they use.
    gate->move(120, 40);
    echoes(page::FakeEcho::Delivery::AtOnce);
    bindBoth();
}

void DynamicsPanelsTest::cleanup()
{
    compEcho.reset();
    gateEcho.reset();
    delete comp;
    delete gate;
}

void DynamicsPanelsTest::valueTextsAndSliders_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("offset");       // record byte
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<QString>("shown");

    struct Row {
        const char* name;
        const char* which;
        int offset;
        int raw;
        const char* slider;
        int value;
        const char* label;
        const char* shown;
    };
    // Compressor threshold labels show raw − 50 dB (32 → -18.0dB); gate thresholds show −135 +
    // 3·raw (10 → -105dB). A raw byte outside a slider's range clamps the slider (80 → 70, 200 →
    // 100, gain 100 → 190, gate 40 → 32, attack 200 → 127), while the label still shows the raw
    // value.
    const Row rows[] = {
        {"threshold lowest", "comp", 19, 0, "TH", 0, "TH_V", "-50.0dB"},
        {"threshold -18", "comp", 19, 32, "TH", 32, "TH_V", "-18.0dB"},
        {"threshold 0", "comp", 19, 50, "TH", 50, "TH_V", "0dB"},
        {"threshold +20", "comp", 19, 70, "TH", 70, "TH_V", "+20.0dB"},
        {"threshold beyond the slider", "comp", 19, 80, "TH", 70, "TH_V", "+30.0dB"},
        {"ratio 1:1", "comp", 20, 0, "Ratio", 0, "Ratio_V", "1.00 : 1"},
        {"ratio 2.5", "comp", 20, 60, "Ratio", 60, "Ratio_V", "2.50 : 1"},
        {"ratio 100", "comp", 20, 99, "Ratio", 99, "Ratio_V", "100.00 : 1"},
        {"ratio infinite", "comp", 20, 100, "Ratio", 100, "Ratio_V", "INF : 1"},
        {"ratio beyond", "comp", 20, 200, "Ratio", 100, "Ratio_V", "INF : 1"},
        {"attack shortest step", "comp", 21, 1, "Attack", 1, "Attack_V", "3ms"},
        {"attack 106", "comp", 21, 27, "Attack", 27, "Attack_V", "106ms"},
        {"attack longest", "comp", 21, 127, "Attack", 127, "Attack_V", "500ms"},
        {"release 944", "comp", 22, 60, "Release", 60, "Release_V", "944ms"},
        {"release shortest step", "comp", 22, 1, "Release", 1, "Release_V", "15ms"},
        {"release longest", "comp", 22, 127, "Release", 127, "Release_V", "2000ms"},
        {"gain 0 dB", "comp", 24, 190, "Gain", 190, "Gain_V", "0dB"},
        {"gain one step", "comp", 24, 191, "Gain", 191, "Gain_V", "+0.2dB"},
        {"gain +5", "comp", 24, 215, "Gain", 215, "Gain_V", "+5.0dB"},
        {"gain +10", "comp", 24, 250, "Gain", 250, "Gain_V", "+10.0dB"},
        {"gain below the slider", "comp", 24, 100, "Gain", 190, "Gain_V", "-24.0dB"},
        {"gate threshold lowest", "gate", 14, 0, "TH", 0, "TH_V", "-135dB"},
        {"gate threshold -105", "gate", 14, 10, "TH", 10, "TH_V", "-105dB"},
        {"gate threshold highest", "gate", 14, 32, "TH", 32, "TH_V", "-39dB"},
        {"gate threshold beyond", "gate", 14, 40, "TH", 32, "TH_V", "-15dB"},
        {"gate attack 0", "gate", 15, 0, "Attack", 0, "Attack_V", "0ms"},
        {"gate attack 60", "gate", 15, 60, "Attack", 60, "Attack_V", "60ms"},
        {"gate attack beyond", "gate", 15, 200, "Attack", 127, "Attack_V", "200ms"},
        {"gate hold", "gate", 16, 127, "Hold", 127, "Hold_V", "127ms"},
        {"gate release", "gate", 17, 5, "Release", 5, "Release_V", "5ms"},
    };
    for (const Row& row : rows) {
        // Builds object names such as "verticalSlider_COMP_TH" and "label_COMP_TH_V" from the
        // short names in the rows.
        const QString prefix = QLatin1String(row.which) == QLatin1String("comp") ? QStringLiteral("COMP_")
                                                                                 : QStringLiteral("GATE_");
        QTest::newRow(row.name) << QString::fromLatin1(row.which) << row.offset << row.raw
                                << QStringLiteral("verticalSlider_") + prefix + QLatin1String(row.slider) << row.value
                                << QStringLiteral("label_") + prefix + QLatin1String(row.label)
                                << QString::fromLatin1(row.shown);
    }
}

void DynamicsPanelsTest::valueTextsAndSliders()
{
    QFETCH(QString, which);
    QFETCH(int, offset);
    QFETCH(int, raw);
    QFETCH(QString, sliderName);
    QFETCH(int, sliderValue);
    QFETCH(QString, labelName);
    QFETCH(QString, shown);

    env.setRecordByte(boundOf(which), offset, raw);
    bindBoth();
    QCOMPARE(child<CS_Slider>(panel(which), sliderName)->value(), sliderValue);
    QCOMPARE(text(panel(which), labelName), shown);

    // An incoming change of that one parameter shows the same.
    env.setRecordByte(boundOf(which), offset, 1);
    bindBoth();
    env.setRecordByte(boundOf(which), offset, raw);
    const int index = offset - (which == QLatin1String("comp") ? kCompByte : kGateByte);
    if (which == QLatin1String("comp"))
        comp->onHandleUI(PageEdit::message(CTL_COMP, kAux1.type, kAux1.num, index));
    else
        gate->onHandleUI(PageEdit::message(CTL_GATE, kInput3.type, kInput3.num, index));
    QCOMPARE(child<CS_Slider>(panel(which), sliderName)->value(), sliderValue);
    QCOMPARE(text(panel(which), labelName), shown);
}

void DynamicsPanelsTest::theCurveGetsKneeWidthAndWholeDbGain_data()
{
    QTest::addColumn<int>("kneeByte");
    QTest::addColumn<int>("gainByte");
    QTest::addColumn<bool>("gainGroupShown");
    QTest::addColumn<int>("kneeWidth");
    QTest::addColumn<int>("gainDb");
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<QString>("gainText");

    // Knee bytes 0, 1 and 2 give widths 0, 20 and 50 and light buttons 1 to 3. Byte 3 lights
    // nothing and draws hard. Gain reaches the curve in whole dB (+7.1 → 7, +0.2 → 0). With the
    // gain group hidden the curve gets neither knee nor gain, though button and label still show
    // them.
    QTest::newRow("soft knee, +7.1 dB") << 2 << 230 << true << 50 << 7 << QStringList{"toolButton_CompType3"}
                                        << "+7.1dB";
    QTest::newRow("hard knee, one gain step is still 0 dB")
        << 0 << 191 << true << 0 << 0 << QStringList{"toolButton_CompType1"} << "+0.2dB";
    QTest::newRow("medium knee, +5 dB") << 1 << 215 << true << 20 << 5 << QStringList{"toolButton_CompType2"}
                                        << "+5.0dB";
    QTest::newRow("a knee byte of no button: hard, nothing lit") << 3 << 250 << true << 0 << 10 << QStringList{}
                                                                 << "+10.0dB";
    QTest::newRow("without the gain group: hard knee, no gain")
        << 2 << 230 << false << 0 << 0 << QStringList{"toolButton_CompType3"} << "+7.1dB";
}

void DynamicsPanelsTest::theCurveGetsKneeWidthAndWholeDbGain()
{
    QFETCH(int, kneeByte);
    QFETCH(int, gainByte);
    QFETCH(bool, gainGroupShown);
    QFETCH(int, kneeWidth);
    QFETCH(int, gainDb);
    QFETCH(QStringList, lit);
    QFETCH(QString, gainText);

    // Shown first so the curve widget has its laid-out size before binding draws it.
    comp->show();
    comp->setCompGain(gainGroupShown);
    // Threshold 35, ratio 60 and switch 127: the same first three setParam arguments the reference
    // curve uses below.
    env.setRecordByte(kAux1, 19, 35);
    env.setRecordByte(kAux1, 20, 60);
    env.setRecordByte(kAux1, 23, 127);
    env.setRecordByte(kAux1, 25, kneeByte);
    env.setRecordByte(kAux1, 24, gainByte);
    bindBoth();

    QCOMPARE(litKnees(comp), lit);
    QCOMPARE(text(comp, "label_COMP_Gain_V"), gainText);
    auto* shown = child<COMP_VIEW>(comp, "widget_COMP_2");
    // Reference curve of the same size and style, drawn with the expected knee and gain; equal
    // grabs show what the panel passed to its curve.
    COMP_VIEW expected(&host);
    expected.setGeometry(0, 0, shown->width(), shown->height());
    expected.setStyleSheet(shown->styleSheet());
    expected.setBackgroundColor(Qt::transparent);
    expected.show();
    expected.setParam(35, 60, 127, kneeWidth, gainDb);
    QCOMPARE(shown->grab().toImage(), expected.grab().toImage());
    // A curve a dB of gain apart is told apart.
    expected.setParam(35, 60, 127, kneeWidth, gainDb + 1);
    QVERIFY(shown->grab().toImage() != expected.grab().toImage());
}

void DynamicsPanelsTest::initWritesNothingAndSendsNothing()
{
    // Switch bytes of 1 rather than 127 (offset 23 for the compressor, 18 for the gate), plus a
    // soft knee.
    env.setRecordByte(kAux1, 23, 1);
    env.setRecordByte(kAux1, 25, 2);
    env.setRecordByte(kInput3, 18, 1);
    const QByteArray aux = recordCopy(kAux1);
    const QByteArray input = recordCopy(kInput3);
    bindBoth();
    QCOMPARE(recordCopy(kAux1), aux);
    QCOMPARE(recordCopy(kInput3), input);
    QVERIFY(compEcho->sent.isEmpty());
    QVERIFY(gateEcho->sent.isEmpty());
    // Any non-zero switch byte reads as on.
    QVERIFY(child<SwitchButton>(comp, "widget_COMP_SW")->isChecked());
    QVERIFY(child<SwitchButton>(gate, "widget_GATE_SW")->isChecked());
    env.setRecordByte(kInput3, 18, 0);
    bindBoth();
    QVERIFY(!child<SwitchButton>(gate, "widget_GATE_SW")->isChecked());
}

void DynamicsPanelsTest::editsWriteTheBlockAndShowOnlyOnTheEcho_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("gesture");   // "drag <slider> <value>" or "tap <button>"
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // Message values are the parameter's index in its block: threshold 0, ratio 1, gain 5, knee 6,
    // gate hold 2. Gate threshold 12 shows −135 + 36 = -99dB once echoed.
    QTest::newRow("ratio to 75") << "comp" << "drag verticalSlider_COMP_Ratio 75" << 20 << 75
                                 << sent(CTL_COMP, kAux1, 1) << "label_COMP_Ratio_V" << "2.50 : 1" << "4.00 : 1";
    QTest::newRow("threshold to 40") << "comp" << "drag verticalSlider_COMP_TH 40" << 19 << 40
                                     << sent(CTL_COMP, kAux1, 0) << "label_COMP_TH_V" << "-18.0dB" << "-10.0dB";
    QTest::newRow("make-up gain to 215") << "comp" << "drag verticalSlider_COMP_Gain 215" << 24 << 215
                                         << sent(CTL_COMP, kAux1, 5) << "label_COMP_Gain_V" << "0dB" << "+5.0dB";
    QTest::newRow("Med knee") << "comp" << "tap toolButton_CompType2" << 25 << 1 << sent(CTL_COMP, kAux1, 6)
                              << "knees" << "toolButton_CompType1" << "toolButton_CompType2";
    QTest::newRow("gate threshold to 12") << "gate" << "drag verticalSlider_GATE_TH 12" << 14 << 12
                                          << sent(CTL_GATE, kInput3, 0) << "label_GATE_TH_V" << "-105dB" << "-99dB";
    QTest::newRow("gate hold to 70") << "gate" << "drag verticalSlider_GATE_Hold 70" << 16 << 70
                                     << sent(CTL_GATE, kInput3, 2) << "label_GATE_Hold_V" << "60ms" << "70ms";
}

void DynamicsPanelsTest::editsWriteTheBlockAndShowOnlyOnTheEcho()
{
    QFETCH(QString, which);
    QFETCH(QString, gesture);
    QFETCH(int, offset);
    QFETCH(int, written);
    QFETCH(QString, message);
    QFETCH(QString, shownName);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // Held echoes let the test see the state between the write and the echo.
    echoes(page::FakeEcho::Delivery::Held);
    DynamicsPanel* edited = panel(which);
    edited->show();
    // For the knee row, the shown state is the space-joined names of the lit buttons.
    const auto shown = [&] { return shownName == QLatin1String("knees") ? litKnees(edited).join(' ') : text(edited, shownName); };
    const QStringList words = gesture.split(' ');
    if (words[0] == QLatin1String("drag"))
        dragTo(child<CS_Slider>(edited, words[1]), words[2].toInt());
    else
        touch::tap(child<QAbstractButton>(edited, words[1]));

    // The record byte is written at once, before any echo arrives.
    QCOMPARE(env.recordByte(boundOf(which), offset), written);
    QCOMPARE(describe(sentBy(which)), QStringList{message});
    const auto& echo = which == QLatin1String("comp") ? compEcho : gateEcho;
    // The first send is tagged as coming from the UI.
    QCOMPARE(echo->origins.first(), SendType(QStringLiteral("SEND_UI"), QString(), QString()));
    // The display still shows the old value until the echo is delivered.
    QCOMPARE(shown(), before);
    deliver(which);
    QCOMPARE(shown(), after);
}

void DynamicsPanelsTest::theSwitchWritesOnAndOff_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("switchName");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("message");
    QTest::newRow("compressor") << "comp" << "widget_COMP_SW" << 23 << sent(CTL_COMP_SW, kAux1, -1);
    QTest::newRow("gate") << "gate" << "widget_GATE_SW" << 18 << sent(CTL_GATE_SW, kInput3, -1);
}

void DynamicsPanelsTest::theSwitchWritesOnAndOff()
{
    QFETCH(QString, which);
    QFETCH(QString, switchName);
    QFETCH(int, offset);
    QFETCH(QString, message);

    panel(which)->show();
    auto* onSwitch = child<SwitchButton>(panel(which), switchName);
    // The first tap turns the factory "off" switch on, writing 127; the second writes 0. Each tap
    // sends the switch message with value -1 rather than a parameter index.
    touch::tap(onSwitch);
    QCOMPARE(env.recordByte(boundOf(which), offset), 127);
    touch::tap(onSwitch);
    QCOMPARE(env.recordByte(boundOf(which), offset), 0);
    QCOMPARE(describe(sentBy(which)), (QStringList{message, message}));
}

void DynamicsPanelsTest::aPendingStepIsNotSentAgainButAnotherSlidersIs_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstOffset");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("messages");
    // Attack is index 2 for the compressor and 1 for the gate; release is index 3 for both.
    QTest::newRow("compressor") << "comp" << "verticalSlider_COMP_Attack" << 21 << "verticalSlider_COMP_Release"
                                << QStringList{sent(CTL_COMP, kAux1, 2), sent(CTL_COMP, kAux1, 3)};
    QTest::newRow("gate") << "gate" << "verticalSlider_GATE_Attack" << 15 << "verticalSlider_GATE_Release"
                          << QStringList{sent(CTL_GATE, kInput3, 1), sent(CTL_GATE, kInput3, 3)};
}

void DynamicsPanelsTest::aPendingStepIsNotSentAgainButAnotherSlidersIs()
{
    QFETCH(QString, which);
    QFETCH(QString, first);
    QFETCH(int, firstOffset);
    QFETCH(QString, second);
    QFETCH(QStringList, messages);

    // With the echo held, the four-step drag writes every step but sends one message for that
    // slider; the drag of a second slider then sends its own.
    echoes(page::FakeEcho::Delivery::Held);
    panel(which)->show();
    auto* slider = child<CS_Slider>(panel(which), first);
    dragTo(slider, slider->value() + 4);
    // The record follows the slider to its final value even though only one message went out.
    QCOMPARE(env.recordByte(boundOf(which), firstOffset), slider->value());
    auto* other = child<CS_Slider>(panel(which), second);
    dragTo(other, other->value() - 2);
    QCOMPARE(describe(sentBy(which)), messages);
}

void DynamicsPanelsTest::tapsOnAHandleStepOrResend()
{
    gate->show();
    auto* attack = child<CS_Slider>(gate, "verticalSlider_GATE_Attack");
    // A tap on the handle keeps the value (60) but sends it again. A tap 30 px to its left steps
    // down once (60 → 59). Both send attack index 1.
    touch::tapHeldOff(attack, handleRect(attack).center(), touch::longPressTimer(attack));
    QCOMPARE(env.recordByte(kInput3, 15), 60);
    touch::tapHeldOff(attack, handleRect(attack).center() - QPoint(30, 0), touch::longPressTimer(attack));
    QCOMPARE(env.recordByte(kInput3, 15), 59);
    QCOMPARE(describe(gateEcho->sent), (QStringList{sent(CTL_GATE, kInput3, 1), sent(CTL_GATE, kInput3, 1)}));

    // Not below the bottom of the range.
    env.setRecordByte(kInput3, 14, 0);
    bindBoth();
    auto* threshold = child<CS_Slider>(gate, "verticalSlider_GATE_TH");
    // With the threshold at 0, a tap near the left edge neither moves below 0 nor writes.
    touch::tapHeldOff(threshold, QPoint(2, threshold->height() / 2), touch::longPressTimer(threshold));
    QCOMPARE(threshold->value(), 0);
    QCOMPARE(env.recordByte(kInput3, 14), 0);
}

void DynamicsPanelsTest::holdingTheGainSliderGoesToZeroDb()
{
    // Gain 230 (+7.1 dB). A hold on the handle resets it to 190, i.e. 0 dB, writes and sends index
    // 5, and makes it the console's click target (type 3, control 5).
    env.setRecordByte(kAux1, 24, 230);
    bindBoth();
    comp->show();
    auto* gain = child<CS_Slider>(comp, "verticalSlider_COMP_Gain");
    QVERIFY(touch::hold(gain, handleRect(gain).center(), touch::longPressTimer(gain)));
    touch::release(gain, handleRect(gain).center());
    QCOMPARE(gain->value(), 190);
    QCOMPARE(env.recordByte(kAux1, 24), 190);
    QCOMPARE(describe(compEcho->sent), QStringList{sent(CTL_COMP, kAux1, 5)});
    QCOMPARE(comCon::clickTarget().ClickType, 3);
    QCOMPARE(comCon::clickTarget().ClickControl, 5);
}

void DynamicsPanelsTest::holdingAnyOtherSliderOnlySelects_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<int>("clickType");
    QTest::addColumn<int>("index");
    // Click type 3 marks compressor sliders and 9 gate sliders; the control is the slider's
    // parameter index.
    QTest::newRow("threshold") << "comp" << "verticalSlider_COMP_TH" << 3 << 0;
    QTest::newRow("ratio") << "comp" << "verticalSlider_COMP_Ratio" << 3 << 1;
    QTest::newRow("attack") << "comp" << "verticalSlider_COMP_Attack" << 3 << 2;
    QTest::newRow("release") << "comp" << "verticalSlider_COMP_Release" << 3 << 3;
    QTest::newRow("gate threshold") << "gate" << "verticalSlider_GATE_TH" << 9 << 0;
    QTest::newRow("gate hold") << "gate" << "verticalSlider_GATE_Hold" << 9 << 2;
}

void DynamicsPanelsTest::holdingAnyOtherSliderOnlySelects()
{
    QFETCH(QString, which);
    QFETCH(QString, sliderName);
    QFETCH(int, clickType);
    QFETCH(int, index);

    panel(which)->show();
    const QByteArray record = recordCopy(boundOf(which));
    auto* slider = child<CS_Slider>(panel(which), sliderName);
    const int value = slider->value();
    // A hold on any other slider changes no value, writes nothing and sends nothing; it only marks
    // the slider selected, both in its style and in the global click target.
    QVERIFY(touch::hold(slider, handleRect(slider).center(), touch::longPressTimer(slider)));
    touch::release(slider, handleRect(slider).center());
    QCOMPARE(slider->value(), value);
    QCOMPARE(recordCopy(boundOf(which)), record);
    QVERIFY(sentBy(which).isEmpty());
    QCOMPARE(panel(which)->selectedSlider(), index);
    QCOMPARE(slider->styleSheet(), QLatin1String(DynamicsPanel::SliderSelected));
    QCOMPARE(comCon::clickTarget().ClickType, clickType);
    QCOMPARE(comCon::clickTarget().ClickControl, index);
}

void DynamicsPanelsTest::aPressInTheCaptionLineSelectsTheSlider_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QPoint>("press");   // panel coordinates
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clickType");

    // Points in panel coordinates. A point counts when it lies in the 20 px band above a slider,
    // which touchAreasFollowThePanel measures. Rows with -1 expect nothing selected, the state
    // init leaves.
    QTest::newRow("20 px line above the release slider") << "comp" << QPoint(700, 565) << 3 << 3;
    QTest::newRow("just above the release slider") << "comp" << QPoint(950, 574) << 3 << 3;
    QTest::newRow("the top row of the line above the threshold slider") << "comp" << QPoint(760, 210) << 0 << 3;
    QTest::newRow("above the make-up gain slider") << "comp" << QPoint(200, 115) << 5 << 3;
    QTest::newRow("further up than the line") << "comp" << QPoint(700, 545) << -1 << -1;
    QTest::newRow("the curve keeps its presses") << "comp" << QPoint(300, 400) << -1 << -1;
    QTest::newRow("an empty part of the panel") << "comp" << QPoint(600, 150) << -1 << -1;
    QTest::newRow("a meter") << "comp" << QPoint(40, 400) << -1 << -1;
    QTest::newRow("above the gate's hold slider") << "gate" << QPoint(760, 450) << 2 << 9;
    QTest::newRow("above the gate's threshold value") << "gate" << QPoint(950, 220) << 0 << 9;
    QTest::newRow("the gate curve") << "gate" << QPoint(300, 400) << -1 << -1;
    QTest::newRow("the gate's title") << "gate" << QPoint(300, 40) << -1 << -1;
}

void DynamicsPanelsTest::aPressInTheCaptionLineSelectsTheSlider()
{
    QFETCH(QString, which);
    QFETCH(QPoint, press);
    QFETCH(int, selected);
    QFETCH(int, clickType);

    DynamicsPanel* pressed = panel(which);
    pressed->show();
    // Raised because both panels share a position; the exposure wait makes the global press land
    // on a shown window.
    pressed->raise();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QByteArray record = recordCopy(boundOf(which));
    const QList<CS_Slider*> sliders = pressed->findChildren<CS_Slider*>();
    QList<int> values;
    for (CS_Slider* slider : sliders)
        values << slider->value();

    // Pressed and released at the same global point, so only a selection can result, not a drag.
    touch::pressAt(pressed, globalOf(pressed, press));
    touch::releaseAt(pressed, globalOf(pressed, press));

    QCOMPARE(pressed->selectedSlider(), selected);
    QCOMPARE(comCon::clickTarget().ClickType, clickType);
    QCOMPARE(comCon::clickTarget().ClickControl, selected);
    // No slider value, record byte or message may change from a caption press.
    for (int i = 0; i < sliders.size(); ++i)
        QCOMPARE(sliders.at(i)->value(), values.at(i));
    QCOMPARE(recordCopy(boundOf(which)), record);
    QVERIFY(sentBy(which).isEmpty());
}

void DynamicsPanelsTest::touchAreasFollowThePanel()
{
    // Sliders from construction, the knee buttons from the first move.
    CompView fresh;
    // An unbound, unshown panel has an area for each slider only: five for the compressor, four
    // for the gate.
    QCOMPARE(fresh.touchAreas().count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fresh.touchAreas().method(i), QStringLiteral("sliderPressed"));
    GateView freshGate;
    QCOMPARE(freshGate.touchAreas().count(), 4);

    comp->show();
    gate->show();
    // Once shown, the compressor adds its three knee buttons (eight areas), the last with method
    // "click"; the gate stays at four.
    QCOMPARE(comp->touchAreas().count(), 8);
    QCOMPARE(comp->touchAreas().control(7)->objectName(), QStringLiteral("toolButton_CompType3"));
    QCOMPARE(comp->touchAreas().method(7), QStringLiteral("click"));
    QCOMPARE(gate->touchAreas().count(), 4);

    gate->move(200, 60);
    auto* release = child<CS_Slider>(gate, "verticalSlider_GATE_Release");
    const QRect area = gate->touchAreas().rect(3);
    // After a move, the release slider's area is its global rectangle extended 20 px upward, and
    // the count stays four, so moving does not add areas.
    QCOMPARE(area.topLeft(), release->mapToGlobal(QPoint(0, -20)));
    QCOMPARE(area.size(), release->size() + QSize(0, 20));
    QCOMPARE(gate->touchAreas().count(), 4);
}

void DynamicsPanelsTest::selectionMovesAndClears()
{
    gate->ClearSelect();   // nothing selected: nothing to clear
    QCOMPARE(gate->selectedSlider(), -1);

    auto* threshold = child<CS_Slider>(gate, "verticalSlider_GATE_TH");
    auto* hold = child<CS_Slider>(gate, "verticalSlider_GATE_Hold");
    // Emitted directly, without touch; the second press moves the selection from threshold to
    // hold.
    emit threshold->sliderPressed();
    emit hold->sliderPressed();
    QCOMPARE(threshold->styleSheet(), QLatin1String(DynamicsPanel::SliderPlain));
    QCOMPARE(hold->styleSheet(), QLatin1String(DynamicsPanel::SliderSelected));

    // A new binding drops the look, not the selection; a press brings it back.
    bindBoth();
    QCOMPARE(hold->styleSheet(), QLatin1String(DynamicsPanel::SliderPlain));
    QCOMPARE(gate->selectedSlider(), 2);
    emit hold->sliderPressed();
    QCOMPARE(hold->styleSheet(), QLatin1String(DynamicsPanel::SliderSelected));

    // A click target set by the console must survive ClearSelect, which clears only the panel's
    // selection and look.
    comCon::setClickParam(9, 2);
    gate->ClearSelect();
    QCOMPARE(gate->selectedSlider(), -1);
    QCOMPARE(hold->styleSheet(), QLatin1String(DynamicsPanel::SliderPlain));
    QCOMPARE(comCon::clickTarget().ClickType, 9);   // the caller's to clear
}

void DynamicsPanelsTest::sideChainPicker_data()
{
    QTest::addColumn<unionCH>("bound");
    QTest::addColumn<unionCH>("stored");
    QTest::addColumn<QString>("tapped");      // the picker button the operator takes
    QTest::addColumn<unionCH>("storedAfter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("hidden");

    const unionCH ch3(CHANNEL_INPUT, 2);
    const unionCH ch6(CHANNEL_INPUT, 5);
    const QStringList inputOffers{"CH1", "CH16"};
    const QStringList inputHides{"AUX1", "DIG", "ST1", "Fx1", "MAIN", "EXA_CH1", "EXA_AUX1", "EXB_CH1", "EXB_AUX1"};
    // Inputs may key from inputs only. "Null" or the channel itself stores the bound channel and
    // shows "close". Closing by the title keeps the stored source, unless none was stored.
    // Expansion channels show with a hyphen ("EXB-CH2") though their buttons use an underscore.
    QTest::newRow("input: another input") << ch3 << ch6 << "CH5" << unionCH(CHANNEL_INPUT, 4) << "CH5" << inputOffers
                                          << inputHides;
    QTest::newRow("input: the no-channel button stores the channel itself")
        << ch3 << ch6 << "Null" << ch3 << "close" << inputOffers << inputHides;
    QTest::newRow("input: closed without a choice stores nothing")
        << ch3 << ch6 << "InOut_Title" << ch6 << "CH6" << inputOffers << inputHides;
    QTest::newRow("input: the channel itself") << ch3 << ch6 << "CH3" << ch3 << "close" << inputOffers << inputHides;
    QTest::newRow("input: none stored, closed, stores the channel itself")
        << ch3 << unionCH() << "InOut_Title" << ch3 << "close" << inputOffers << inputHides;
    QTest::newRow("AUX bus: a stereo input") << unionCH(CHANNEL_AUX, 0) << unionCH() << "ST1"
                                             << unionCH(CHANNEL_STEREO, 0) << "ST1"
                                             << QStringList{"DIG", "ST2", "AUX12", "MAIN", "EXA_AUX1", "EXB_AUX8"}
                                             << QStringList{"CH1", "Fx1", "EXA_CH1", "EXB_CH16"};
    QTest::newRow("stereo input: an AUX bus") << unionCH(CHANNEL_STEREO, 1) << unionCH() << "AUX2"
                                              << unionCH(CHANNEL_AUX, 1) << "AUX2"
                                              << QStringList{"CH1", "DIG", "ST1", "Fx2", "AUX1", "MAIN", "EXA_AUX1"}
                                              << QStringList{"EXA_CH1", "EXB_CH1"};
    QTest::newRow("expansion input: the other unit's input")
        << unionCH(CHANNEL_SLAVE_A_INPUT, 0) << unionCH() << "EXB_CH2" << unionCH(CHANNEL_SLAVE_B_INPUT, 1)
        << "EXB-CH2" << QStringList{"EXA_CH3", "EXB_CH16"}
        << QStringList{"CH1", "AUX1", "Fx1", "DIG", "MAIN", "ST1", "EXA_AUX1", "EXB_AUX1"};
    QTest::newRow("main bus: an expansion bus") << unionCH(CHANNEL_MAIN, 0) << unionCH() << "EXA_AUX1"
                                                << unionCH(CHANNEL_SLAVE_A_AUX, 0) << "EXA-AUX1"
                                                << QStringList{"AUX1", "DIG", "ST1", "MAIN"}
                                                << QStringList{"CH1", "Fx1", "EXA_CH1"};
}

void DynamicsPanelsTest::sideChainPicker()
{
    QFETCH(unionCH, bound);
    QFETCH(unionCH, stored);
    QFETCH(QString, tapped);
    QFETCH(unionCH, storedAfter);
    QFETCH(QString, shown);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, hidden);

    const unionCH current = comCon::getCurrentCH();
    const QByteArray currentRecord = recordCopy(current);
    // The stored source's type and number go into compressor bytes 26 and 27.
    env.setRecordByte(bound, 26, stored.type);
    env.setRecordByte(bound, 27, stored.num);
    // Bound directly, since the channel varies by row instead of being kAux1.
    comp->init(bound, PageEdit::channelRecordBytes(bound) + kCompByte);
    comp->show();

    QString title;
    QStringList wronglyShown;
    bool storedDisabled = false;
    // Returns false while no picker is visible; once one is, it records the title and any button
    // shown or hidden wrongly, then clicks `tapped` and returns true.
    const auto answer = std::make_unique<page::ModalAnswer>([&] {
        CHPopup* picker = CHPopup::view;
        if (!picker || !picker->isVisible())
            return false;
        const auto button = [picker](const QString& name) {
            return picker->findChild<QToolButton*>(QStringLiteral("toolButton_") + name);
        };
        title = button("InOut_Title")->text();
        for (const QString& name : offered) {
            if (button(name)->isHidden())
                wronglyShown << name + " hidden";
        }
        for (const QString& name : hidden) {
            if (!button(name)->isHidden())
                wronglyShown << name + " offered";
        }
        // A stored input's own button is disabled; buttons are one-based, so num 5 is "CH6".
        if (stored.type == CHANNEL_INPUT)
            storedDisabled = !button(QStringLiteral("CH%1").arg(stored.num + 1))->isEnabled();
        button(tapped)->click();
        return true;
    });
    touch::tap(child<QToolButton>(comp, "toolButton_SideChain"));

    QVERIFY(answer->answered());
    QCOMPARE(title, QStringLiteral("SideChain"));
    QCOMPARE(wronglyShown, QStringList{});
    QCOMPARE(storedDisabled, stored.type == CHANNEL_INPUT);
    QCOMPARE(env.recordByte(bound, 26), int(storedAfter.type));
    QCOMPARE(env.recordByte(bound, 27), int(storedAfter.num));
    QCOMPARE(text(comp, "toolButton_SideChain"), shown);
    // One side-chain message (index 7) for every row, even when the picker closes without a
    // choice.
    QCOMPARE(describe(compEcho->sent), QStringList{sent(CTL_COMP_SIDECHAIN, bound, 7)});
    QCOMPARE(recordCopy(current), currentRecord);

    // The echo shows the stored source the same way.
    comp->onHandleUI(PageEdit::message(CTL_COMP_SIDECHAIN, bound.type, bound.num, 7));
    QCOMPARE(text(comp, "toolButton_SideChain"), shown);
}

void DynamicsPanelsTest::aStoredSourceNamingNoChannelShowsClose_data()
{
    QTest::addColumn<unionCH>("stored");
    QTest::addColumn<QString>("shown");
    // Any type and number naming no channel, including the bound channel itself, shows "close";
    // DIG 0 shows "DIG".
    QTest::newRow("none") << unionCH() << "close";
    QTest::newRow("type 0 with a number") << unionCH(0, 7) << "close";
    QTest::newRow("an AUX bus beyond the twelve") << unionCH(CHANNEL_AUX, 200) << "close";
    QTest::newRow("a type without channels") << unionCH(99, 0) << "close";
    QTest::newRow("the channel itself") << kAux1 << "close";
    QTest::newRow("a channel") << unionCH(CHANNEL_DIGIT, 0) << "DIG";
}

void DynamicsPanelsTest::aStoredSourceNamingNoChannelShowsClose()
{
    QFETCH(unionCH, stored);
    QFETCH(QString, shown);
    env.setRecordByte(kAux1, 26, stored.type);
    env.setRecordByte(kAux1, 27, stored.num);
    bindBoth();
    QCOMPARE(text(comp, "toolButton_SideChain"), shown);
}

void DynamicsPanelsTest::metersOnlyOnABoundPanel()
{
    comCon::CompLevel[0] = -20;
    comCon::CompLevel[1] = -26;
    comCon::CompLevel[2] = 6;
    const auto levels = [](CompView* view) {
        // Returns input, gain-reduction and output bar levels, in that order.
        return QList<double>{child<DLevelBarView>(view, "widget_level_input")->leftLevel(),
                             child<DLevelBarView>(view, "widget_level_GR")->leftLevel(),
                             child<DLevelBarView>(view, "widget_level_output")->leftLevel()};
    };
    CompView unbound(&host);
    unbound.updateLevelValue();
    // A panel never given a channel leaves all three bars at 0.
    QCOMPARE(levels(&unbound), (QList<double>{0, 0, 0}));

    comp->updateLevelValue();
    // CompLevel[0] feeds input, [2] gain reduction and [1] output, giving (-20, 6, -26).
    QCOMPARE(levels(comp), (QList<double>{-20, 6, -26}));
}

void DynamicsPanelsTest::setterIndexesOutsideTheTablesChangeNothing()
{
    const auto everything = [](QWidget* view) {
        QStringList state;
        for (CS_Slider* slider : view->findChildren<CS_Slider*>())
            state << slider->objectName() + '=' + QString::number(slider->value());
        for (QLabel* label : view->findChildren<QLabel*>())
            state << label->objectName() + '=' + label->text();
        for (QToolButton* button : view->findChildren<QToolButton*>())
            state << button->objectName() + '=' + button->styleSheet();
        return state;
    };
    const QStringList compBefore = everything(comp);
    // Indexes 4, 6, 7, -1 and 99 to the compressor setter, and 4, -1 and 99 to the gate's, change
    // no slider, label or button.
    for (int param : {4, 6, 7, -1, 99})
        comp->setCompSliderValue(param, 10);
    QCOMPARE(everything(comp), compBefore);
    const QStringList gateBefore = everything(gate);
    for (int param : {4, -1, 99})
        gate->setGateSliderValue(param, 10);
    QCOMPARE(everything(gate), gateBefore);

    comp->setCompGainType(1);
    QCOMPARE(litKnees(comp), QStringList{"toolButton_CompType2"});
    // Type 1 lights the second knee button; type 3 lights none.
    comp->setCompGainType(3);
    QCOMPARE(litKnees(comp), QStringList{});

    // An echo of the knee passes the slider step and only lights the button.
    env.setRecordByte(kAux1, 25, 2);
    const QStringList sliders = everything(comp).filter(QStringLiteral("verticalSlider"));
    // Index 6 is the knee byte at 19 + 6 = 25.
    comp->onHandleUI(PageEdit::message(CTL_COMP, kAux1.type, kAux1.num, 6));
    QCOMPARE(litKnees(comp), QStringList{"toolButton_CompType3"});
    QCOMPARE(everything(comp).filter(QStringLiteral("verticalSlider")), sliders);
}

void DynamicsPanelsTest::captionsInTraditionalChinese()
{
    comCon::SysData.language = 2;
    // The numeric label is kept so the test can show setText leaves values untouched.
    const QString ratio = text(comp, "label_COMP_Ratio_V");
    comp->setText();
    gate->setText();
    QCOMPARE(text(comp, "toolButton_CompType1"), QStringLiteral("硬壓"));
    QCOMPARE(text(comp, "toolButton_CompType2"), QStringLiteral("中等"));
    QCOMPARE(text(comp, "toolButton_CompType3"), QStringLiteral("軟壓"));
    QCOMPARE(text(comp, "label_CH_SideChain"), QStringLiteral("側鏈通道"));
    QCOMPARE(text(comp, "toolButton_SideChain"), QStringLiteral("關閉"));
    QCOMPARE(text(comp, "label_COMP_Ratio_V"), ratio);
    QCOMPARE(text(gate, "label_GATE"), QStringLiteral("噪聲門"));
    QCOMPARE(text(gate, "label_GATE_Hold"), QStringLiteral("保持時間"));
    QCOMPARE(text(gate, "label_GATE_TH_V"), QStringLiteral("-105dB"));

    // A language the console does not have leaves the fixed captions.
    comCon::SysData.language = 7;
    comp->setText();
    QCOMPARE(text(comp, "toolButton_CompType1"), QStringLiteral("硬壓"));
}

void DynamicsPanelsTest::hostileEchoesLeaveThePanelsWhole()
{
    const QByteArray aux = recordCopy(kAux1);
    const QByteArray input = recordCopy(kInput3);
    // Every message from page::hostileEchoes goes to its panel; neither record changes and nothing
    // is sent.
    for (const MessageCtl& msg : page::hostileEchoes(kAux1))
        comp->onHandleUI(msg);
    for (const MessageCtl& msg : page::hostileEchoes(kInput3))
        gate->onHandleUI(msg);
    QCOMPARE(recordCopy(kAux1), aux);
    QCOMPARE(recordCopy(kInput3), input);
    QVERIFY(compEcho->sent.isEmpty());
    QVERIFY(gateEcho->sent.isEmpty());
}

void DynamicsPanelsTest::screenshotsInTheThreeLanguages()
{
    // A compressing bus keyed from a stereo input, its release slider
    // selected; a gate opening at -75 dB.
    const int compBytes[] = {35, 60, 40, 80, 127, 215, 2, CHANNEL_STEREO, 0};
    for (int i = 0; i < 9; ++i)
        env.setRecordByte(kAux1, kCompByte + i, compBytes[i]);
    const int gateBytes[] = {20, 5, 80, 30, 127};
    for (int i = 0; i < 5; ++i)
        env.setRecordByte(kInput3, kGateByte + i, gateBytes[i]);
    comCon::CompLevel[0] = -8;
    comCon::CompLevel[1] = -14;
    comCon::CompLevel[2] = 6;
    bindBoth();
    comp->updateLevelValue();
    // Selects the compressor's release slider and the gate's threshold slider, as a press would.
    comp->all_Slider_slot(CompView::Release);
    gate->all_Slider_slot(GateView::Threshold);

    // shootInLanguages calls the lambda for each language so captions are redone before each shot.
    QVERIFY(gallery::shootInLanguages(comp, QStringLiteral("panel_compressor"), [this] { comp->setText(); }));
    // Hidden because the gate sits at the same spot and would otherwise be covered.
    comp->hide();
    QVERIFY(gallery::shootInLanguages(gate, QStringLiteral("panel_gate"), [this] { gate->setText(); }));
}

QTEST_MAIN(DynamicsPanelsTest)
#include "test_dynamicspanels.moc"
