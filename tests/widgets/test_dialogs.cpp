// The shared notices: the modal yes/no message box, the timed prompt box and
// the keyed busy overlay, each over a host standing in for the main window.

#include "touch.h"

#include "testenvironment.h"

#include "core/comcon_state.h"
#include "widgets/loadwindows.h"
#include "widgets/messagebox.h"
#include "widgets/promptbox.h"
#include "widgets/qprogressindicator.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>

namespace {

// Finds a button by object name among all descendants; returns null if none matches.
QToolButton* button(QWidget* box, const char* name)
{
    return box->findChild<QToolButton*>(QLatin1String(name));
}

void tapButton(QWidget* box, const char* name)
{
    // Taps 10 pixels in from the corner, inside any button big enough to hold that point.
    touch::tap(button(box, name), QPoint(10, 10));
}

// The newest message box over `host`.
MessageBox* openBox(QWidget* host)
{
    // findChildren lists children in the order they were added, so the last entry is the most
    // recent box. Null means no box is open.
    const QList<MessageBox*> boxes = host->findChildren<MessageBox*>(QString(), Qt::FindDirectChildrenOnly);
    return boxes.isEmpty() ? nullptr : boxes.last();
}

// Asks a question over `host`; the operator, played by `answer`, acts once
// the box is up.
bool ask(QWidget* host, const QString& text, int language, const std::function<void(MessageBox*)>& answer)
{
    // The zero-delay call runs only once an event loop turns, which is the loop inside
    // MessageBox::message while it waits. The operator therefore always sees the open box.
    QTimer::singleShot(0, [host, answer] { answer(openBox(host)); });
    return MessageBox::message(host, text, language);
}

QLabel* promptLabel()
{
    // Reads through the static promptBox::box, so a prompt must be up when this is called.
    return promptBox::box->findChild<QLabel*>(QStringLiteral("label"));
}

QTimer* promptTimer()
{
    return promptBox::box->findChild<QTimer*>(QStringLiteral("closeTimer"));
}

QString overlayText(LoadWindows& overlay)
{
    return overlay.findChild<QLabel*>(QStringLiteral("label"))->text();
}

bool spinnerRuns(LoadWindows& overlay)
{
    auto* spinner = overlay.findChild<QProgressIndicator*>(QStringLiteral("spinner"));
    // The spinner is running only if it is both animating and visible.
    return spinner->isAnimated() && spinner->isVisible();
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxShowsTheQuestionAsPlainText();
    void messageBoxIgnoresTapsOnTheDimmedScreen();
    void messageBoxesNest();

    void aSecondPromptReplacesTheTextAndRestartsTheCountdown();
    void aPromptShownAsTheLastOneClosesStaysUp();
    void aPromptWithoutTimeStaysUntilGivenOne();
    void aPromptWithoutTextShowsOnlyTheVeil();
    void aTapClosesTheRunningPrompt();
    void blockingPromptWaitsItsTimeEvenWhenTapped();
    void aClosedPromptIsBuiltAfreshOnTheNewParent();

    void overlayStaysWhileAnyKeyIsActive();
    void aTimeOutDropsItsKeyAndReopensInput_data();
    void aTimeOutDropsItsKeyAndReopensInput();
    void aKeyShownAgainForgetsItsOldTimeOut();
    void overlappingTimeOutsEndOneByOne();
    void hidingAnUnknownKeyChangesNothing();
    void overlayTextIsPlain();

private:
    TestEnvironment env;
    QWidget host;
};

void DialogsTest::initTestCase()
{
    // Shown once at 1280 x 800; every box, prompt and overlay in these tests is laid over it.
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
}

void DialogsTest::cleanup()
{
    // Removes any prompt a test left behind. Some tests clear INITEND, so it is set back to true
    // before the next test.
    delete promptBox::box;
    comCon::INITEND = true;
}

void DialogsTest::messageBoxAnswers_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yesCaption");
    QTest::addColumn<QString>("noCaption");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("English, Ok") << 0 << "Ok" << "Cancel" << "toolButton_YES" << true;
    QTest::newRow("English, Cancel") << 0 << "Ok" << "Cancel" << "toolButton_NO" << false;
    QTest::newRow("simplified Chinese") << 1 << "确认" << "取消" << "toolButton_YES" << true;
    QTest::newRow("traditional Chinese") << 2 << "確認" << "取消" << "toolButton_NO" << false;
    // A language number outside 0..2 falls back to the 是 / 否 captions.
    QTest::newRow("unknown language") << 7 << "是" << "否" << "toolButton_YES" << true;
}

void DialogsTest::messageBoxAnswers()
{
    QFETCH(int, language);
    QFETCH(QString, pressed);
    QString yesCaption;
    QString noCaption;
    bool shownOverHost = false;
    const bool answer = ask(&host, QStringLiteral("Save the scene?"), language, [&](MessageBox* box) {
        // The box must be visible and cover the host's whole rectangle.
        shownOverHost = box->isVisible() && box->geometry() == QRect(0, 0, 1280, 800);
        yesCaption = button(box, "toolButton_YES")->text();
        noCaption = button(box, "toolButton_NO")->text();
        tapButton(box, qPrintable(pressed));
    });
    QVERIFY(shownOverHost);
    QTEST(yesCaption, "yesCaption");
    QTEST(noCaption, "noCaption");
    QTEST(answer, "answer");
    // Once answered, the box is no longer a child of the host.
    QVERIFY(!openBox(&host));
}

void DialogsTest::messageBoxShowsTheQuestionAsPlainText()
{
    QString shown;
    ask(&host, QStringLiteral("Delete <b>song</b>.mp3?"), 0, [&](MessageBox* box) {
        shown = box->findChild<QTextBrowser*>(QStringLiteral("show_data"))->toPlainText();
        tapButton(box, "toolButton_NO");
    });
    // Markup shows literally, after three leading spaces.
    QCOMPARE(shown, QStringLiteral("   Delete <b>song</b>.mp3?"));
}

void DialogsTest::messageBoxIgnoresTapsOnTheDimmedScreen()
{
    bool stillOpen = false;
    const bool answer = ask(&host, QStringLiteral("Reset?"), 0, [&](MessageBox* box) {
        touch::press(box, QPoint(20, 20));
        touch::release(box, QPoint(20, 20));
        // Delivers anything the tap on the dimmed area queued before checking that the box is
        // still open.
        QCoreApplication::processEvents();
        stillOpen = box->isVisible();
        tapButton(box, "toolButton_YES");
    });
    QVERIFY(stillOpen);
    QVERIFY(answer);
}

void DialogsTest::messageBoxesNest()
{
    bool innerAnswer = true;
    bool innerWasOnTop = false;
    const bool outerAnswer = ask(&host, QStringLiteral("Outer"), 0, [&](MessageBox* outer) {
        // Asked from inside the outer box's wait, so a second wait nests within the first and must
        // return before the outer box can be answered.
        innerAnswer = ask(&host, QStringLiteral("Inner"), 0, [&](MessageBox* inner) {
            // The widget at the host's centre must belong to the inner box, meaning the newer box
            // lies on top.
            innerWasOnTop = inner != outer && host.childAt(QPoint(640, 400)) != nullptr
                            && inner->isAncestorOf(host.childAt(QPoint(640, 400)));
            tapButton(inner, "toolButton_NO");
        });
        tapButton(outer, "toolButton_YES");
    });
    QVERIFY(innerWasOnTop);
    QVERIFY(!innerAnswer);
    QVERIFY(outerAnswer);
}

void DialogsTest::aSecondPromptReplacesTheTextAndRestartsTheCountdown()
{
    promptBox::showPromptBox(&host, QStringLiteral("A"), 3000, 0);
    QPointer<promptBox> first = promptBox::box;
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->geometry(), QRect(0, 0, 1280, 800));

    promptBox::showPromptBox(&host, QStringLiteral("B"), 3000, 0);
    // A second call reuses the same box, replaces its text and restarts the countdown from its
    // full 3000 ms.
    QCOMPARE(promptBox::box, first.data());
    QCOMPARE(promptLabel()->text(), QStringLiteral("B"));
    QVERIFY(promptTimer()->isActive());
    QVERIFY(promptTimer()->remainingTime() > 2500);

    QVERIFY(touch::expireNow(promptTimer()));
    // The box goes away through a deferred deletion, so the event loop must run before the
    // QPointer reads null.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 30000);
    QCOMPARE(promptBox::box, nullptr);
}

void DialogsTest::aPromptShownAsTheLastOneClosesStaysUp()
{
    promptBox::showPromptBox(&host, QStringLiteral("Communication error!"), 3000, 0);
    QPointer<promptBox> closing = promptBox::box;
    QVERIFY(touch::expireNow(promptTimer()));
    // Expired but not yet deleted; a new prompt arriving in this window must not be lost with the
    // old box.
    QVERIFY(closing);   // closed, its deletion still to come

    promptBox::showPromptBox(&host, QStringLiteral("connection failed"), 5000, 0);
    // Delivers the pending deferred deletions now, so the old box goes while the new prompt is up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
    QVERIFY(promptBox::box && promptBox::box->isVisible());
    QCOMPARE(promptLabel()->text(), QStringLiteral("connection failed"));
    QVERIFY(promptTimer()->isActive());
}

void DialogsTest::aPromptWithoutTimeStaysUntilGivenOne()
{
    // A time of -1 starts no countdown, and a tap does not close the prompt either.
    promptBox::showPromptBox(&host, QStringLiteral("Please restart the console"), -1, 0);
    QPointer<promptBox> box = promptBox::box;
    QVERIFY(!promptTimer()->isActive());
    touch::press(box, QPoint(20, 20));
    touch::release(box, QPoint(20, 20));
    QVERIFY(box && box->isVisible());

    // A timed call reuses the waiting box and gives it a countdown.
    promptBox::showPromptBox(&host, QStringLiteral("Done"), 3000, 0);
    QCOMPARE(promptBox::box, box.data());
    QCOMPARE(promptLabel()->text(), QStringLiteral("Done"));
    QVERIFY(touch::expireNow(promptTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(!box, 30000);
}

void DialogsTest::aPromptWithoutTextShowsOnlyTheVeil()
{
    promptBox::showPromptBox(&host, QString(), 3000, 0);
    QPointer<promptBox> box = promptBox::box;
    QVERIFY(box->isVisible());
    // An empty text shows only the veil and hides the label.
    QVERIFY(!promptLabel()->isVisible());

    // A text for the same box brings the panel back.
    promptBox::showPromptBox(&host, QStringLiteral("USB disk removed"), 3000, 0);
    QVERIFY(promptLabel()->isVisible());
    QVERIFY(touch::expireNow(promptTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(!box, 30000);
}

void DialogsTest::aTapClosesTheRunningPrompt()
{
    promptBox::showPromptBox(&host, QStringLiteral("Saved"), 3000, 0);
    QPointer<promptBox> box = promptBox::box;
    // Plain text, so markup in a prompt is never interpreted.
    QVERIFY(promptLabel()->textFormat() == Qt::PlainText);
    touch::press(promptLabel(), QPoint(5, 5));
    touch::release(promptLabel(), QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(!box, 30000);
    QCOMPARE(promptBox::box, nullptr);
}

void DialogsTest::blockingPromptWaitsItsTimeEvenWhenTapped()
{
    QPointer<promptBox> box;
    // Posted before the blocking call, so it runs inside that call's wait and taps the box while
    // it counts down.
    QTimer::singleShot(0, [&] {
        box = promptBox::box;
        touch::press(box, QPoint(20, 20));
        touch::release(box, QPoint(20, 20));
    });
    QElapsedTimer waited;
    waited.start();
    // The last argument 1 makes the call return only after the full 300 ms; the tap does not cut
    // this short, and the box is gone on return.
    promptBox::showPromptBox(&host, QStringLiteral("Scene saved"), 300, 1);
    QVERIFY(waited.elapsed() >= 300);
    QVERIFY(!box);
}

void DialogsTest::aClosedPromptIsBuiltAfreshOnTheNewParent()
{
    promptBox::showPromptBox(&host, QStringLiteral("A"), 3000, 0);
    QPointer<promptBox> first = promptBox::box;
    QVERIFY(touch::expireNow(promptTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(!first, 30000);

    // A child of the host that covers it, standing in for another page; the new prompt must be
    // built on it, not on the host.
    QWidget otherPage(&host);
    otherPage.setGeometry(host.rect());
    otherPage.show();
    promptBox::showPromptBox(&otherPage, QStringLiteral("B"), 3000, 0);
    QVERIFY(promptBox::box);
    QCOMPARE(promptBox::box->parentWidget(), &otherPage);
    QCOMPARE(promptLabel()->text(), QStringLiteral("B"));
}

void DialogsTest::overlayStaysWhileAnyKeyIsActive()
{
    LoadWindows overlay(&host);
    QVERIFY(overlay.isHidden());

    // The arguments are the key, the time-out in ms (-1 for none), the failure text and the shown
    // text.
    overlay.showLoadind(QStringLiteral("A"), 10000, QStringLiteral("FA"), QStringLiteral("TA"));
    QVERIFY(overlay.isVisible());
    QVERIFY(spinnerRuns(overlay));
    overlay.showLoadind(QStringLiteral("B"), -1, QString(), QStringLiteral("TB"));
    overlay.hideLoadind(QStringLiteral("A"));
    QVERIFY(overlay.isVisible());
    // With only B still active, the label shows B's text.
    QCOMPARE(overlayText(overlay), QStringLiteral("TB"));

    overlay.hideLoadind(QStringLiteral("B"));
    QVERIFY(overlay.isHidden());
    QVERIFY(!spinnerRuns(overlay));
}

void DialogsTest::aTimeOutDropsItsKeyAndReopensInput_data()
{
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<int>("reports");
    QTest::newRow("with a failure text") << "connection failed" << 1;
    // A recall's overlay carries no failure text: its time-out must still
    // give the operator the console back.
    QTest::newRow("without a failure text") << "" << 0;
}

void DialogsTest::aTimeOutDropsItsKeyAndReopensInput()
{
    QFETCH(QString, failureText);
    LoadWindows overlay(&host);
    QSignalSpy timedOut(&overlay, &LoadWindows::sigLoadTimerout);
    // Cleared here so the test can see the time-out set it back to true.
    comCon::INITEND = false;

    overlay.showLoadind(QStringLiteral("DSP_LOAD"), 20, failureText, QStringLiteral("Loading"));
    // A 20 ms time-out hides the overlay on its own once the loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(overlay.isHidden(), 30000);
    QVERIFY(!spinnerRuns(overlay));
    QVERIFY(comCon::INITEND);
    // Lets any queued emission arrive before counting.
    QCoreApplication::processEvents();
    // The signal is emitted only when a failure text was given, and it carries the key and that
    // text.
    QTEST(int(timedOut.count()), "reports");
    if (!timedOut.isEmpty())
        QCOMPARE(timedOut.at(0), (QList<QVariant>{QStringLiteral("DSP_LOAD"), failureText}));
}

void DialogsTest::aKeyShownAgainForgetsItsOldTimeOut()
{
    LoadWindows overlay(&host);
    QSignalSpy timedOut(&overlay, &LoadWindows::sigLoadTimerout);
    overlay.showLoadind(QStringLiteral("MS_LOAD"), 20, QStringLiteral("connection failed"), QStringLiteral("Connecting"));
    // Showing the same key again with -1 cancels its earlier 20 ms time-out; the 200 ms wait
    // proves nothing fires.
    overlay.showLoadind(QStringLiteral("MS_LOAD"), -1, QStringLiteral("Data update failed"), QStringLiteral("Updating"));
    QTest::qWait(200);
    QVERIFY(overlay.isVisible());
    QCOMPARE(timedOut.count(), 0);
}

void DialogsTest::overlappingTimeOutsEndOneByOne()
{
    LoadWindows overlay(&host);
    QSignalSpy timedOut(&overlay, &LoadWindows::sigLoadTimerout);
    comCon::INITEND = false;
    // B's time lies far enough beyond A's that a pause of this thread
    // cannot let both end in one pass of the event loop.
    overlay.showLoadind(QStringLiteral("A"), 20, QStringLiteral("FA"), QStringLiteral("TA"));
    overlay.showLoadind(QStringLiteral("B"), 10000, QStringLiteral("FB"), QStringLiteral("TB"));

    QVERIFY(timedOut.wait(30000));
    QCOMPARE(timedOut.count(), 1);
    QCOMPARE(timedOut.last().at(0).toString(), QStringLiteral("A"));
    QVERIFY(overlay.isVisible());
    // While B is still pending, the overlay stays up and input stays closed.
    QVERIFY(!comCon::INITEND);   // B still waits

    QVERIFY(timedOut.wait(30000));
    QCOMPARE(timedOut.count(), 2);
    QCOMPARE(timedOut.last().at(0).toString(), QStringLiteral("B"));
    QVERIFY(overlay.isHidden());
    QVERIFY(comCon::INITEND);
    // Checked again so a late extra emission for either key would be caught.
    QCOMPARE(timedOut.count(), 2);
}

void DialogsTest::hidingAnUnknownKeyChangesNothing()
{
    LoadWindows overlay(&host);
    overlay.hideLoadind(QStringLiteral("UDISK_LOAD"));
    QVERIFY(overlay.isHidden());
    overlay.showLoadind(QStringLiteral("DSP_UPDATE"), -1, QString(), QStringLiteral("Updating"));
    // On a visible overlay, hiding a key that was never shown leaves it and its spinner running.
    overlay.hideLoadind(QStringLiteral("UDISK_LOAD"));
    QVERIFY(overlay.isVisible());
    QVERIFY(spinnerRuns(overlay));
}

void DialogsTest::overlayTextIsPlain()
{
    LoadWindows overlay(&host);
    overlay.showLoadind(QStringLiteral("MS_LOAD"), -1, QString(), QStringLiteral("<i>Stage-L</i>"));
    // Plain text, so the tags in the shown text appear literally.
    QCOMPARE(overlay.findChild<QLabel*>(QStringLiteral("label"))->textFormat(), Qt::PlainText);
}

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
