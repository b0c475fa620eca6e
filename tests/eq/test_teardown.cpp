// The curve views and the dynamics panels going away: in every state they
// can be in (never shown, drawn, with and without the analyser's bar model,
// under a finger with their timers running), through every kind of pointer
// they are deleted by, they leave nothing behind (the leak checker would
// report it at exit) and no timer of theirs outlives them.

#include "touch.h"
#include "hold_timer.h"

#include "curve_probe.h"
#include "testenvironment.h"

#include "core/metatypes.h"
#include "core/frequencyspectrum.h"
#include "eq/curves/comp_view.h"
#include "eq/panels/compview.h"
#include "eq/curves/gate_view.h"
#include "eq/panels/gateview.h"
#include "widgets/cs_slider.h"
#include "widgets/pageedits.h"

#include <QPointer>

#if defined(__SANITIZE_ADDRESS__)
#define VEVORO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEVORO_ASAN 1
#endif
#endif
#ifdef VEVORO_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

enum class DeleteBy { Itself, Widget, PaintDevice, Parent };

// Deletes `view` the way its owner would: through its own type, through a
// QWidget or QPaintDevice pointer, or by deleting the form it is part of.
template <class View>
void destroy(View* view, DeleteBy how)
{
    switch (how) {
    case DeleteBy::Itself: delete view; break;
    case DeleteBy::Widget: delete static_cast<QWidget*>(view); break;
    case DeleteBy::PaintDevice: delete static_cast<QPaintDevice*>(view); break;
    case DeleteBy::Parent: delete view->parentWidget(); break;
    }
}

// A view to be destroyed, alone or inside a form of its own.
template <class View>
View* makeView(DeleteBy how)
{
    if (how != DeleteBy::Parent)
        return new View;
    auto* form = new QWidget;
    form->resize(1100, 500);
    return new View(form);
}

template <class View>
bool showView(View* view, QSize size)
{
    QWidget* top = view->window();
    view->resize(size);
    if (top != view)
        top->resize(size + QSize(20, 20));
    top->show();
    return QTest::qWaitForWindowExposed(top);
}

// True once the memory at `address` has been given back: the address
// sanitizer keeps freed memory poisoned for a while. Without it there is no
// way to tell, and the caller skips the check.
bool released(const void* address)
{
#ifdef VEVORO_ASAN
    return __asan_address_is_poisoned(address) != 0;
#else
    Q_UNUSED(address);
    return true;
#endif
}

const char* deletedAs(DeleteBy how)
{
    switch (how) {
    case DeleteBy::Itself: return "deleted as itself";
    case DeleteBy::Widget: return "deleted as a widget";
    case DeleteBy::PaintDevice: return "deleted as a paint device";
    case DeleteBy::Parent: return "deleted with its form";
    }
    return "";
}

const DeleteBy kEveryWay[] = {DeleteBy::Itself, DeleteBy::Widget, DeleteBy::PaintDevice, DeleteBy::Parent};

void addDeleteColumns()
{
    QTest::addColumn<DeleteBy>("how");
}

// Rows of a view never shown (`hidden`) or drawn (`shown`), in every way.
void addShownRows(const char* hidden, const char* shown)
{
    QTest::addColumn<DeleteBy>("how");
    QTest::addColumn<bool>("shown");
    for (bool drawn : {false, true}) {
        for (DeleteBy how : kEveryWay)
            QTest::addRow("%s, %s", drawn ? shown : hidden, deletedAs(how)) << how << drawn;
    }
}

void addDeleteRows(const char* state)
{
    for (DeleteBy how : kEveryWay)
        QTest::addRow("%s, %s", state, deletedAs(how)) << how;
}

} // namespace

Q_DECLARE_METATYPE(DeleteBy)

class TeardownTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void dynamicsCurvesNeverShown_data();
    void dynamicsCurvesNeverShown();
    void dynamicsCurvesDrawn_data();
    void dynamicsCurvesDrawn();
    void eqCurveWithoutAnalyser_data();
    void eqCurveWithoutAnalyser();
    void eqCurveWithAnalyserLeavesNoBarModel_data();
    void eqCurveWithAnalyserLeavesNoBarModel();
    void eqCurveTimersGoWithTheView_data();
    void eqCurveTimersGoWithTheView();
    void panelsGoWithTheirSliderTimers_data();
    void panelsGoWithTheirSliderTimers();

private:
    // Lifts a finger left down on a view that is gone, so the next test's
    // press starts clean.
    void liftFinger() { touch::release(&spare, QPoint(5, 5)); }

    TestEnvironment env;
    QWidget spare;
};

void TeardownTest::initTestCase()
{
    registerMessageTypes();
    QVERIFY(touch::showAt(&spare, QSize(50, 50)));
}

void TeardownTest::dynamicsCurvesNeverShown_data()
{
    addDeleteColumns();
    addDeleteRows("never shown");
}

void TeardownTest::dynamicsCurvesNeverShown()
{
    QFETCH(DeleteBy, how);
    COMP_VIEW* comp = makeView<COMP_VIEW>(how);
    comp->setParam(40, 50, 127, 20, 3);   // no picture yet: nothing is drawn
    destroy(comp, how);
    GATE_VIEW* gate = makeView<GATE_VIEW>(how);
    gate->setParam(16, 100, 127);
    destroy(gate, how);
}

void TeardownTest::dynamicsCurvesDrawn_data()
{
    addDeleteColumns();
    addDeleteRows("drawn");
}

void TeardownTest::dynamicsCurvesDrawn()
{
    QFETCH(DeleteBy, how);
    COMP_VIEW* comp = makeView<COMP_VIEW>(how);
    QVERIFY(showView(comp, QSize(450, 450)));
    comp->setParam(40, 50, 127, 20, 3);
    QVERIFY(!comp->grab().isNull());
    destroy(comp, how);

    GATE_VIEW* gate = makeView<GATE_VIEW>(how);
    QVERIFY(showView(gate, QSize(450, 450)));
    gate->setParam(16, 100, 127);
    QVERIFY(!gate->grab().isNull());
    destroy(gate, how);
}

void TeardownTest::eqCurveWithoutAnalyser_data()
{
    addShownRows("never shown", "drawn");
}

void TeardownTest::eqCurveWithoutAnalyser()
{
    QFETCH(DeleteBy, how);
    QFETCH(bool, shown);
    ProbeView* view = makeView<ProbeView>(how);
    if (shown) {
        QVERIFY(showView(view, QSize(1020, 340)));
        StrPEQ peq = eqblocks::graphic(31);
        view->setParam(peq, 31);
        QVERIFY(!view->grab().isNull());
    }
    QVERIFY(!view->spectrograph());
    destroy(view, how);
}

void TeardownTest::eqCurveWithAnalyserLeavesNoBarModel_data()
{
    addShownRows("set up, never shown", "with frames");
}

void TeardownTest::eqCurveWithAnalyserLeavesNoBarModel()
{
    QFETCH(DeleteBy, how);
    QFETCH(bool, shown);
    ProbeView* view = makeView<ProbeView>(how);
    view->setSpectrumParams(90, 16, 24000);
    if (shown) {
        QVERIFY(showView(view, QSize(1020, 340)));
        StrPEQ peq = eqblocks::fiveBands();
        view->setParam(peq, 5);
        view->setSpectrumEnabled(true);
        view->setSpectrumHighlight(true);
        FrequencySpectrum frame(64);
        for (int i = 0; i < frame.count(); ++i) {
            frame[i].frequency = 20.0 * (i + 1) * (i + 1);
            frame[i].amplitude = 0.5;
        }
        view->spectrumChanged(frame);
        QVERIFY(!view->grab().isNull());
    }
    const Spectrograph* model = view->spectrograph();
    QVERIFY(model);
    const void* bars = model->bars.constData();
    destroy(view, how);
    QVERIFY(released(model));
    QVERIFY(released(bars));
}

void TeardownTest::eqCurveTimersGoWithTheView_data()
{
    addDeleteColumns();
    QTest::addColumn<bool>("dragging");
    for (bool dragging : {false, true}) {
        for (DeleteBy how : {DeleteBy::Itself, DeleteBy::Parent})
            QTest::addRow("%s, %s", dragging ? "long press and drag timers running" : "long press running",
                          deletedAs(how))
                << how << dragging;
    }
}

void TeardownTest::eqCurveTimersGoWithTheView()
{
    QFETCH(DeleteBy, how);
    QFETCH(bool, dragging);
    ProbeView* view = makeView<ProbeView>(how);
    QVERIFY(showView(view, QSize(1020, 340)));
    StrPEQ peq = eqblocks::fiveBands();
    view->setParam(peq, 5);
    QSignalSpy edits(view, &CTouchViewPEQ::sigDataChange);

    const QPoint dot = view->dotPoint(2);
    // The finger is still down when the view goes, however slowly the
    // machine delivers the press and moves.
    const touch::HoldTimerHeldOff longPressHeldOff(view->longPressTimer());
    const touch::HoldTimerHeldOff settleHeldOff(view->moveTimer());
    touch::press(view, dot);
    if (dragging) {
        touch::move(view, dot + QPoint(2, 0));
        touch::move(view, dot + QPoint(6, 0));
    }
    QPointer<QTimer> longPress = view->longPressTimer();
    QPointer<QTimer> settle = view->moveTimer();
    QVERIFY(longPress && longPress->isActive());
    QCOMPARE(settle && settle->isActive(), dragging);

    destroy(view, how);
    liftFinger();
    QVERIFY(!longPress);
    QVERIFY(!settle);
    QCoreApplication::processEvents();
    QVERIFY(edits.isEmpty());
}

void TeardownTest::panelsGoWithTheirSliderTimers_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("compressor") << "comp";
    QTest::newRow("gate") << "gate";
}

void TeardownTest::panelsGoWithTheirSliderTimers()
{
    QFETCH(QString, panel);
    const unionCH ch(CHANNEL_INPUT, 0);
    unsigned char* record = PageEdit::channelRecordBytes(ch);
    auto* form = new QWidget;
    DynamicsPanel* view = nullptr;
    if (panel == QLatin1String("comp")) {
        auto* comp = new CompView(form);
        comp->init(ch, record + 19);
        view = comp;
    } else {
        auto* gate = new GateView(form);
        gate->init(ch, record + 14);
        view = gate;
    }
    QVERIFY(touch::showAt(form, QSize(1100, 750)));
    QSignalSpy edits(view, &DynamicsPanel::sigDataChange);
    CS_Slider* slider = view->findChildren<CS_Slider*>().first();
    const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(slider));
    touch::press(slider, QPoint(5, slider->height() / 2));
    QPointer<QTimer> hold = touch::longPressTimer(slider);
    QVERIFY(hold && hold->isActive());

    delete form;
    liftFinger();
    QVERIFY(!hold);
    QCoreApplication::processEvents();
    QCOMPARE(edits.count(), 0);
}

QTEST_MAIN(TeardownTest)
#include "test_teardown.moc"
