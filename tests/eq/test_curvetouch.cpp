// Touch editing on a full-size EQ curve: gestures of press, move and release
// and the signals they give, as a table; then the cases that need a setup of
// their own (stacked dots, a stale handle, touch switched off).

#include "hold_timer.h"
#include "touch.h"

#include "curve_probe.h"

#include <memory>

namespace {

const QSize kFullSize(1020, 340);

// Where a gesture starts: a dot's key, the Q button, or the widget's origin.
constexpr int kAbsolute = -1;
constexpr int kQButton = -3;

// One step of a scripted gesture: a Press fixes the anchor, and every later Move or Release is
// placed by its offset from that anchor, so a whole drag reads as distances from where the finger
// went down.
struct Step {
    // Settle and Hold send no touch event at all; they only make the move timer or the long-press
    // timer run out at that point of the script.
    enum Kind { Press, Move, Release, Settle, Hold } kind;
    int anchor;        // Press only
    QPoint offset;     // from the anchor of the last press
};

// press(kAbsolute, 300, 60) goes down at (300, 60) of the widget; press(2) goes down on the centre
// of band 2's dot.
Step press(int anchor, int dx = 0, int dy = 0) { return {Step::Press, anchor, QPoint(dx, dy)}; }
// The offset is from the last press's anchor, not from the previous move: moveTo(0, -4) then
// moveTo(0, -16) ends 16 pixels above the press, not 20.
Step moveTo(int dx, int dy) { return {Step::Move, 0, QPoint(dx, dy)}; }
// With no offset the finger lifts where it went down, which is what makes a press and release a
// tap.
Step releaseAt(int dx = 0, int dy = 0) { return {Step::Release, 0, QPoint(dx, dy)}; }
// The move timer fires: the latest move is applied.
Step settle() { return {Step::Settle, 0, QPoint()}; }
// The finger rests until the long-press timer fires.
Step hold() { return {Step::Hold, 0, QPoint()}; }

using Steps = QVector<Step>;
// sigDataChange(i, F, Q, G) as a list.
using Changes = QList<QList<int>>;

// The five-band fixture with band 3 (3.3 kHz) boosted by 6 dB.
StrPEQ fixtureBlock()
{
    // Raw gain is 120 at 0 dB with 10 steps per dB (180 shows as 6.0 dB in the view tests), so 240
    // is +12 dB and 0 is -12 dB.
    StrPEQ peq = eqblocks::fiveBands();
    peq.gain[3] = 180;
    return peq;
}

// Replays a script of steps on one view and keeps what the view emitted; the spies start recording
// when the Gesture is built, so only signals from the script count.
class Gesture {
public:
    // The view must outlive the Gesture: it is held by reference and the spies watch its signals.
    explicit Gesture(ProbeView& view)
        : m_view(view),
          m_changes(&view, &CTouchViewPEQ::sigDataChange),
          m_selections(&view, &CTouchViewPEQ::sigCurrentSelectChange),
          m_clicks(&view, &CTouchViewPEQ::clicked)
    {
    }

    // A Move or Release before any Press is placed from the default QPoint, the widget's origin.
    void run(const Steps& steps)
    {
        QPoint anchor;
        for (const Step& step : steps) {
            // Each timer runs out where a step says so and nowhere else,
            // however long a loaded machine takes to deliver the steps.
            const touch::HoldTimerHeldOff settleHeldOff(step.kind == Step::Settle ? nullptr : m_view.moveTimer());
            const touch::HoldTimerHeldOff holdHeldOff(step.kind == Step::Hold ? nullptr : m_view.longPressTimer());
            switch (step.kind) {
            case Step::Press:
                anchor = anchorPoint(step.anchor);
                touch::press(&m_view, anchor + step.offset);
                break;
            case Step::Move: touch::move(&m_view, anchor + step.offset); break;
            case Step::Release: touch::release(&m_view, anchor + step.offset); break;
            case Step::Settle: touch::expireNow(m_view.moveTimer()); break;
            case Step::Hold: touch::expireNow(m_view.longPressTimer()); break;
            }
        }
        // A release away from the last move ends with a move of its own.
        const touch::HoldTimerHeldOff holdHeldOff(m_view.longPressTimer());
        // In "drag ending far from its last step", the settled move to 16 pixels up sends gain 140
        // (+2 dB at 8 pixels per dB) and this last expiry applies the release 40 pixels up as 170
        // (+5 dB).
        touch::expireNow(m_view.moveTimer());
    }

    // Each sigDataChange becomes one list of ints in its argument order, so rows can state
    // expected changes as plain numbers.
    Changes changes() const
    {
        Changes all;
        for (const QList<QVariant>& signal : m_changes) {
            QList<int> values;
            for (const QVariant& v : signal)
                values.append(v.toInt());
            all.append(values);
        }
        return all;
    }
    // Only the first argument of each selection signal, the selected key, is kept.
    QList<int> selections() const
    {
        QList<int> all;
        for (const QList<QVariant>& signal : m_selections)
            all.append(signal.at(0).toInt());
        return all;
    }
    int clicks() const { return m_clicks.count(); }

private:
    // Any value other than the two negative markers goes to dotPoint as a dot key, such as 0 to 4
    // for bands or 100 and 200 for the cuts.
    QPoint anchorPoint(int anchor) const
    {
        if (anchor == kQButton)
            return m_view.qButton().center().toPoint();
        if (anchor == kAbsolute)
            return QPoint(0, 0);
        return m_view.dotPoint(anchor);
    }

    ProbeView& m_view;
    QSignalSpy m_changes;
    QSignalSpy m_selections;
    QSignalSpy m_clicks;
};

// Frequencies come from the inverse of the x mapping and may lose a hertz
// to truncation; Q and G must match exactly.
bool sameChanges(const Changes& actual, const Changes& expected)
{
    // A different count of changes fails before any values are compared.
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        const QList<int>& a = actual.at(i);
        const QList<int>& e = expected.at(i);
        // Index 1 is the frequency: 999 against 1000 passes, 998 does not; key, Q and gain must be
        // equal.
        if (a.at(0) != e.at(0) || qAbs(a.at(1) - e.at(1)) > 1 || a.at(2) != e.at(2) || a.at(3) != e.at(3))
            return false;
    }
    return true;
}

// Used only for the failure message, so a failing row shows every change actually sent, e.g. "(2,
// 1000, 10, 240) (2, 1000, 10, 230)".
QString describe(const Changes& changes)
{
    QStringList parts;
    for (const QList<int>& c : changes)
        parts << QStringLiteral("(%1, %2, %3, %4)").arg(c.at(0)).arg(c.at(1)).arg(c.at(2)).arg(c.at(3));
    return parts.join(QStringLiteral(" "));
}

// Returns null when the view cannot be shown, and callers QVERIFY it; the block is loaded after
// showing, since the view tests show values set before the first resize are only drawn once it
// happens.
std::unique_ptr<ProbeView> fixtureView(StrPEQ peq = fixtureBlock())
{
    auto view = std::make_unique<ProbeView>();
    view->setBackgroundColor(Qt::transparent);
    if (!touch::showAt(view.get(), kFullSize))
        return nullptr;
    view->setParam(peq, 5);
    return view;
}

} // namespace

// Needed so the QTest data columns below can hold Steps and Changes.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Changes)

class CurveTouchTest : public QObject {
    Q_OBJECT
private slots:
    void gestures_data();
    void gestures();
    void pressOnADotDrawsItsRingAndParameters();
    void tapsOnTheSelectedDotWalkThroughStackedDots();
    void staleHandleThatFindsNoDotKeepsTheSelection();
    void withTouchOffPressesReachTheWidgetBeneath();
};

// Each row gives the script, the changes expected in order, the count of clicked signals and the
// keys selected in order.
void CurveTouchTest::gestures_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QList<int>>("selections");

    // No dot is hit, so the selection signal carries -1; the tap still counts as one click.
    QTest::newRow("tap on empty space keeps the selection")
        << Steps{press(kAbsolute, 300, 60), releaseAt(300, 60)} << Changes{} << 1 << QList<int>{-1};
    QTest::newRow("tap on a dot selects it")
        << Steps{press(2), releaseAt()} << Changes{} << 1 << QList<int>{2};
    // The first move after a press is dropped, so this 8-pixel move sends nothing even after the
    // move timer fires.
    QTest::newRow("first move after the press is ignored")
        << Steps{press(2), moveTo(0, -8), settle(), releaseAt(0, -8)} << Changes{} << 1 << QList<int>{2};
    // Band 2 starts at 1000 Hz, Q 10, gain 120. 110 pixels up would be +13.75 dB at 8 pixels per
    // dB, so it is held at +12 dB (240). The next move 8 pixels back down gives 230 straight away,
    // with no dead zone for the overshoot.
    QTest::newRow("band dragged up stops at +12 dB and comes back at once")
        << Steps{press(2), moveTo(0, -4), moveTo(0, -110), settle(), moveTo(0, -102), settle(), releaseAt(0, -102)}
        << Changes{{2, 1000, 10, 240}, {2, 1000, 10, 230}} << 1 << QList<int>{2};
    // 150 pixels down is far past -12 dB, so the gain sent is 0, the bottom of the raw range.
    QTest::newRow("band dragged down stops at -12 dB")
        << Steps{press(2), moveTo(0, 4), moveTo(0, 150), settle(), releaseAt(0, 150)}
        << Changes{{2, 1000, 10, 0}} << 1 << QList<int>{2};
    // Only the frequency is held at 20 Hz; Q 10 and gain 120 are sent unchanged.
    QTest::newRow("band dragged left of 20 Hz sits at 20 Hz")
        << Steps{press(0), moveTo(-4, 0), moveTo(-254, 0), settle(), releaseAt(-254, 0)}
        << Changes{{0, 20, 10, 120}} << 1 << QList<int>{0};
    QTest::newRow("band dragged right of 20 kHz sits at 20 kHz")
        << Steps{press(4), moveTo(4, 0), moveTo(110, 0), settle(), releaseAt(110, 0)}
        << Changes{{4, 20000, 10, 120}} << 1 << QList<int>{4};
    // Key 100 is the high-pass dot. Its change carries 0 for Q and gain, and the 60 pixels of
    // vertical travel are ignored.
    QTest::newRow("cut dragged right by frequency only")
        << Steps{press(CTouchViewPEQ::kHighPassKey), moveTo(4, 0), moveTo(222, -60), settle(), releaseAt(222, -60)}
        << Changes{{100, 100, 0, 0}} << 1 << QList<int>{100};
    // The cut is already at 20 Hz, so nothing is sent, and the gesture does not count as a click,
    // although the press still selects key 100.
    QTest::newRow("cut at 20 Hz pushed further left sends nothing")
        << Steps{press(CTouchViewPEQ::kHighPassKey), moveTo(-4, 0), moveTo(-22, 0), settle(), releaseAt(-22, 0)}
        << Changes{} << 0 << QList<int>{100};
    // The release lands 24 pixels from the last move, so there is no clicked signal, although a
    // change is still sent for it.
    QTest::newRow("drag ending far from its last step is no click")
        << Steps{press(2), moveTo(0, -4), moveTo(0, -16), settle(), releaseAt(0, -40)}
        << Changes{{2, 1000, 10, 140}, {2, 1000, 10, 170}} << 0 << QList<int>{2};
    // A first tap selects band 3 (one click). Then 20 pixels on the Q button, after the ignored
    // first move, takes raw Q from 10 to 20, so one pixel is 0.5 raw steps, and the unchanged gain
    // 180 goes with it.
    QTest::newRow("Q drag of 20 pixels raises Q by 1.0 and re-sends the gain")
        << Steps{press(3), releaseAt(), press(kQButton), moveTo(5, 0), moveTo(20, 0), settle(), releaseAt(20, 0)}
        << Changes{{3, 3300, 20, 180}} << 2 << QList<int>{3, 3};
    // 300 pixels would add 150 raw steps but Q is held at 150 (15.0); moving back to the press
    // point is held at 3 (0.3).
    QTest::newRow("Q stays within 0.3 and 15")
        << Steps{press(2), releaseAt(), press(kQButton), moveTo(5, 0), moveTo(300, 0), settle(), moveTo(0, 0),
                 settle(), releaseAt(0, 0)}
        << Changes{{2, 1000, 150, 120}, {2, 1000, 3, 120}} << 2 << QList<int>{2, 2};
    // For the low-pass key 200, a Q drag sends its frequency, 20000, with Q and gain as 0.
    QTest::newRow("Q drag of a cut re-sends its frequency")
        << Steps{press(CTouchViewPEQ::kLowPassKey), releaseAt(), press(kQButton), moveTo(5, 0), moveTo(40, 0),
                 settle(), releaseAt(40, 0)}
        << Changes{{200, 20000, 0, 0}} << 2 << QList<int>{200, 200};
    // The first hold resets band 3 from 180 to 120 (0 dB); the second hold finds the band at 0 dB
    // already and sends nothing.
    QTest::newRow("holding a boosted band resets its gain once")
        << Steps{press(3), hold(), releaseAt(), press(3), hold(), releaseAt()}
        << Changes{{3, 3300, 10, 120}} << 2 << QList<int>{3, 3};
    // The hold acts on the band selected by the earlier tap, even though the finger is on empty
    // space.
    QTest::newRow("holding empty space resets the band selected before")
        << Steps{press(3), releaseAt(), press(kAbsolute, 300, 60), hold(), releaseAt(300, 60)}
        << Changes{{3, 3300, 10, 120}} << 2 << QList<int>{3, 3};
    QTest::newRow("holding the high-pass dot does nothing")
        << Steps{press(CTouchViewPEQ::kHighPassKey), hold(), releaseAt()} << Changes{} << 1 << QList<int>{100};
    // Band 3 at gain 180 is dragged 8 pixels down, which is -1 dB and gives 170; the hold
    // afterwards does not reset the gain.
    QTest::newRow("a drag stops the long press")
        << Steps{press(3), moveTo(0, 4), moveTo(0, 8), settle(), hold(), releaseAt(0, 8)}
        << Changes{{3, 3300, 10, 170}} << 1 << QList<int>{3};
}

void CurveTouchTest::gestures()
{
    QFETCH(Steps, steps);
    QFETCH(Changes, changes);
    QFETCH(int, clicks);
    QFETCH(QList<int>, selections);
    // A fresh view per row, so no row's selection or edits reach the next.
    auto view = fixtureView();
    QVERIFY(view);
    Gesture gesture(*view);
    gesture.run(steps);
    QVERIFY2(sameChanges(gesture.changes(), changes), qPrintable(describe(gesture.changes())));
    QCOMPARE(gesture.clicks(), clicks);
    QCOMPARE(gesture.selections(), selections);
    // What was sent is what the widget now holds.
    if (!changes.isEmpty()) {
        // The last change must be what the widget's own block now holds, checked field by field.
        const QList<int> last = gesture.changes().last();
        const StrPEQ& own = view->ownBlock();
        // Keys below EQ_BANDS are bands; any other key is a cut, where only the frequency is
        // stored.
        if (last.at(0) < EQ_BANDS) {
            QCOMPARE(own.freq[last.at(0)], last.at(1));
            QCOMPARE(int(own.q[last.at(0)]), last.at(2));
            QCOMPARE(int(own.gain[last.at(0)]), last.at(3));
        } else {
            // 100 is the high-pass key; any other key here is taken as the low-pass.
            QCOMPARE(last.at(0) == 100 ? own.hpfFreq : own.lpfFreq, last.at(1));
        }
    }
}

// A press alone selects and draws, and sends no change.
void CurveTouchTest::pressOnADotDrawsItsRingAndParameters()
{
    auto view = fixtureView();
    QVERIFY(view);
    QSignalSpy changes(view.get(), &CTouchViewPEQ::sigDataChange);
    const QPoint dot = view->dotPoint(1);
    touch::press(view.get(), dot);
    QCOMPARE(view->selection(), 1);
    // The handle is a 26 by 26 square centred on the dot, 13 pixels each way.
    QCOMPARE(view->handle(), QRectF(view->dot(1).x() - 13, view->dot(1).y() - 13, 26, 26));
    // Band 1 of the fixture: 330 Hz, gain 120 shown as 0.0 dB and raw Q 10 shown as 1.0.
    QCOMPARE(view->parameterLine(), QStringLiteral("F:330  G:0.0  Q:1.0"));
    // The green ring shows just outside the dot.
    const QColor ring = view->shownImage().pixelColor(int(view->dot(1).x()) + 17, int(view->dot(1).y()));
    // The pixel sampled is 17 pixels right of the dot's centre, outside the 13-pixel half-width of
    // the handle.
    QVERIFY2(ring.green() > 150 && ring.red() < 100, qPrintable(ring.name()));
    touch::release(view.get(), dot);
    // Press and release without a move send no change.
    QCOMPARE(changes.count(), 0);
}

// Two bands on one spot and the high-pass dot near enough: the first tap
// takes the last key found, each further tap on the selected dot the next.
void CurveTouchTest::tapsOnTheSelectedDotWalkThroughStackedDots()
{
    StrPEQ peq = fixtureBlock();
    peq.freq[0] = 30;
    peq.freq[1] = 30;
    peq.gain[0] = peq.gain[1] = 0;   // -12 dB: the cut dots' line
    // The high-pass dot at 28 Hz sits on the same -12 dB line, close enough to the two bands at 30
    // Hz to be hit by the same tap.
    peq.hpfFreq = 28;
    auto view = fixtureView(peq);
    QVERIFY(view);
    QSignalSpy selections(view.get(), &CTouchViewPEQ::sigCurrentSelectChange);
    const QPoint spot = view->dotPoint(0);
    QList<int> picked;
    // The taps go 100, 1, 0 and then back to 100, so the walk wraps around the stacked keys.
    for (int tap = 0; tap < 4; ++tap) {
        // Held as long as a loaded machine takes, a tap stays a tap.
        touch::tapHeldOff(view.get(), spot, view->longPressTimer());
        picked << view->selection();
    }
    QCOMPARE(picked, (QList<int>{100, 1, 0, 100}));
    // Each tap emits a selection, including the last one that returns to 100.
    QCOMPARE(selections.count(), 4);
}

void CurveTouchTest::staleHandleThatFindsNoDotKeepsTheSelection()
{
    auto view = fixtureView();
    QVERIFY(view);
    const QPoint oldSpot = view->dotPoint(2);
    touch::press(view.get(), oldSpot);
    touch::release(view.get(), oldSpot);
    // The block moves every dot away; the handle square stays behind.
    StrPEQ moved = fixtureBlock();
    // Gain 230 is +11 dB, which lifts every band dot 88 pixels at 8 pixels per dB, away from the
    // old spot.
    for (int i = 0; i < 5; ++i)
        moved.gain[i] = 230;
    view->setParam(moved, 5);
    // The selection is moved elsewhere while the handle square is left at band 2's old place.
    view->setCurrentSelect(4);
    QSignalSpy selections(view.get(), &CTouchViewPEQ::sigCurrentSelectChange);
    // The tap falls inside the old handle but finds no dot there, so selection 4 stays and is
    // emitted once again with 4.
    touch::tapHeldOff(view.get(), oldSpot, view->longPressTimer());
    QCOMPARE(view->selection(), 4);
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).toInt(), 4);
}

void CurveTouchTest::withTouchOffPressesReachTheWidgetBeneath()
{
    QWidget page;
    auto* view = new ProbeView(&page);
    // With touch off the view lets presses through, and widgetAt shows that the page, not the
    // view, is under the dot.
    view->setTouch(false);
    view->setGeometry(0, 0, kFullSize.width(), kFullSize.height());
    StrPEQ peq = fixtureBlock();
    view->setParam(peq, 5);
    QVERIFY(touch::showAt(&page, kFullSize));
    QSignalSpy changes(view, &CTouchViewPEQ::sigDataChange);
    QSignalSpy selections(view, &CTouchViewPEQ::sigCurrentSelectChange);
    QSignalSpy clicks(view, &CTouchViewPEQ::clicked);

    const QPoint dot = view->dotPoint(3);
    QCOMPARE(QApplication::widgetAt(page.mapToGlobal(dot)), &page);
    touch::press(&page, dot);
    touch::move(&page, dot + QPoint(0, 4));
    touch::move(&page, dot + QPoint(0, 40));
    // Gives any timer the view might have started a chance to fire, so no change can be pending
    // when the spies are read.
    QTest::qWait(30);
    touch::release(&page, dot + QPoint(0, 40));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(selections.count(), 0);
    QCOMPARE(clicks.count(), 0);
    // -1 is the selection of a view that was never selected.
    QCOMPARE(view->selection(), -1);
}

// Builds the test application and runs every private slot of CurveTouchTest.
QTEST_MAIN(CurveTouchTest)
#include "test_curvetouch.moc"
