// The on-screen keyboard: the blocking entry call, its results, the keyboard
// page it drives and the front-panel key gate around it. The page runs for
// real (software Qt Quick, offscreen); the test plays the operator through
// the page's own items and functions.

#include "touch.h"

#include "testenvironment.h"

#include "core/comcon_state.h"
#include "widgets/virtualkeyboardqml.h"

#include <QQuickItem>
#include <QQuickWidget>

#include <functional>

namespace {

// Returns the root item of the page that the bridge's Qt Quick widget loaded; it needs init() to
// have run and the bridge to still exist.
QQuickItem* page()
{
    return VirtualKeyboardQml::virirtualKeyboard->quickWidget()->rootObject();
}

// Looks up a page item by objectName anywhere under the root. The tests use the names text, ok,
// cancel, label and vkb.
QQuickItem* pageItem(const char* name)
{
    return page()->findChild<QQuickItem*>(QLatin1String(name));
}

// Emits the item's clicked signal through the meta-object, which acts like the operator tapping
// it. If QVERIFY fails here, it returns only from this helper.
void pressButton(const char* name)
{
    QVERIFY(QMetaObject::invokeMethod(pageItem(name), "clicked"));
}

// Holds what one blocking entry returned, plus two facts read while the page was still open.
struct Entry {
    QString result;
    bool keysOffWhileOpen = false;
    bool pageWasShown = false;
};

// Opens an entry and, once the page is up, lets `operatorActs` work the page.
Entry runEntry(const QString& title, const QString& text, bool isPassword, int hints,
               const std::function<void()>& operatorActs)
{
    Entry entry;
    // The zero-delay timer is queued before the blocking call. It fires inside that call's own
    // event loop, so it sees the page open. The by-reference capture of entry holds because
    // SoftKeyboard does not return until the page closes. This means operatorActs must end by
    // pressing ok or cancel, or the call never returns.
    QTimer::singleShot(0, [&] {
        // EN_KEY is the front-panel key gate. It should be false only while the page is up, and
        // the tests then check that it is true again after the call.
        entry.keysOffWhileOpen = !comCon::EN_KEY;
        entry.pageWasShown = VirtualKeyboardQml::virirtualKeyboard->isVisible()
                             && VirtualKeyboardQml::virirtualKeyboard->quickWidget()->isVisible();
        operatorActs();
    });
    entry.result = VirtualKeyboardQml::SoftKeyboard(title, text, isPassword, hints);
    return entry;
}

} // namespace

// The slots share one host and one bridge. QtTest runs private slots in the order they are
// declared, so the slot that deletes the bridge has to stay last.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void okReturnsTheMarkedText();
    void okOnAnEmptiedFieldReturnsTheMarkerAlone();
    void cancelReturnsTheInitialText();
    void enterOnlyClosesTheInputPanel();
    void captionsFollowTheLanguage_data();
    void captionsFollowTheLanguage();
    void theTitleIsPlainText();
    void anAccessCodeIsHiddenAndNotPredicted();
    void digitHintsReachTheField();
    void initAgainMovesTheOneBridge();
    void withoutABridgeTheCallReturnsAtOnceWithKeysOn();

private:
    TestEnvironment env;
    // This is the widget the bridge is parented to. It is shown at 1280x800 before init() so the
    // page has a real window to appear over.
    QWidget host;
};

void KeyboardTest::initTestCase()
{
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    VirtualKeyboardQml::init(&host);
    QVERIFY(VirtualKeyboardQml::virirtualKeyboard);
    QVERIFY(page());
    // The bridge starts hidden. Only SoftKeyboard shows it.
    QVERIFY(!VirtualKeyboardQml::virirtualKeyboard->isVisible());
}

void KeyboardTest::okReturnsTheMarkedText()
{
    // Language 0 gives the English captions, as the caption rows below show.
    comCon::SysData.language = 0;
    QString shownText;
    const Entry entry = runEntry(QStringLiteral("Name"), QStringLiteral("CH1"), false, 0, [&] {
        shownText = pageItem("text")->property("text").toString();
        pageItem("text")->setProperty("text", QStringLiteral("KICK"));
        pressButton("ok");
    });
    QCOMPARE(shownText, QStringLiteral("CH1"));
    QVERIFY(entry.pageWasShown);
    QVERIFY(entry.keysOffWhileOpen);
    // OK returns the edited text with the marker prefixed, so "KICK" becomes "<<OK>>:KICK".
    QCOMPARE(entry.result, QStringLiteral("<<OK>>:KICK"));
    QVERIFY(comCon::EN_KEY);
    QVERIFY(!VirtualKeyboardQml::virirtualKeyboard->isVisible());
    // The field is cleared on close, so the next entry does not show this entry's text.
    QCOMPARE(pageItem("text")->property("text").toString(), QString());
}

void KeyboardTest::okOnAnEmptiedFieldReturnsTheMarkerAlone()
{
    const Entry entry = runEntry(QString(), QStringLiteral("CH1"), false, 0, [] {
        pageItem("text")->setProperty("text", QString());
        pressButton("ok");
    });
    // An emptied field still returns the marker, which separates it from a cancel with empty
    // initial text.
    QCOMPARE(entry.result, QStringLiteral("<<OK>>:"));
}

void KeyboardTest::cancelReturnsTheInitialText()
{
    const Entry entry = runEntry(QStringLiteral("Name"), QStringLiteral("CH1"), false, 0, [] {
        pageItem("text")->setProperty("text", QStringLiteral("KICK"));
        pressButton("cancel");
    });
    QVERIFY(entry.keysOffWhileOpen);
    // Cancel discards the edit and returns the text the entry was opened with.
    QCOMPARE(entry.result, QStringLiteral("CH1"));
    QVERIFY(comCon::EN_KEY);
    QVERIFY(!VirtualKeyboardQml::virirtualKeyboard->isVisible());
}

// A TextField accepted, the Enter key, only drops focus and deactivates the "vkb" input panel. The
// page stays open until ok or cancel is pressed.
void KeyboardTest::enterOnlyClosesTheInputPanel()
{
    bool panelWasOpen = false;
    bool panelClosed = false;
    bool stillOpen = false;
    const Entry entry = runEntry(QStringLiteral("Name"), QStringLiteral("CH1"), false, 0, [&] {
        QQuickItem* field = pageItem("text");
        panelWasOpen = field->hasActiveFocus() && pageItem("vkb")->property("active").toBool();
        QMetaObject::invokeMethod(field, "accepted");
        // Lets the focus and active changes settle before they are read back.
        QCoreApplication::processEvents();
        panelClosed = !field->hasActiveFocus() && !pageItem("vkb")->property("active").toBool();
        stillOpen = VirtualKeyboardQml::virirtualKeyboard->isVisible();
        pressButton("cancel");
    });
    QVERIFY(panelWasOpen);
    QVERIFY(panelClosed);
    QVERIFY(stillOpen);
    QCOMPARE(entry.result, QStringLiteral("CH1"));
}

void KeyboardTest::captionsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << 0 << "Ok" << "Cancel";
    QTest::newRow("simplified Chinese") << 1 << "确认" << "取消";
    QTest::newRow("traditional Chinese") << 2 << "確認" << "取消";
    // An unknown language keeps the captions of the entry before.
    QTest::newRow("unknown after traditional") << 9 << "確認" << "取消";
}

void KeyboardTest::captionsFollowTheLanguage()
{
    QFETCH(int, language);
    comCon::SysData.language = language;
    QString okCaption;
    QString cancelCaption;
    runEntry(QString(), QString(), false, 0, [&] {
        okCaption = pageItem("ok")->property("text").toString();
        cancelCaption = pageItem("cancel")->property("text").toString();
        pressButton("cancel");
    });
    // Reset before the QTEST comparisons, which return early on failure, so later slots always get
    // English.
    comCon::SysData.language = 0;
    QTEST(okCaption, "ok");
    QTEST(cancelCaption, "cancel");
}

void KeyboardTest::theTitleIsPlainText()
{
    QString shownTitle;
    int format = -1;
    runEntry(QStringLiteral("<b>USB</b>"), QString(), false, 0, [&] {
        shownTitle = pageItem("label")->property("text").toString();
        format = pageItem("label")->property("textFormat").toInt();
        pressButton("cancel");
    });
    QCOMPARE(shownTitle, QStringLiteral("<b>USB</b>"));
    // The title is shown as plain text, so markup is displayed literally and not rendered.
    QCOMPARE(format, 0);   // Text.PlainText
}

void KeyboardTest::anAccessCodeIsHiddenAndNotPredicted()
{
    int echoMode = -1;
    int hints = 0;
    const Entry entry = runEntry(QStringLiteral("Code"), QString(), true, 0, [&] {
        QQuickItem* field = pageItem("text");
        echoMode = field->property("echoMode").toInt();
        hints = field->property("inputMethodHints").toInt();
        field->setProperty("text", QStringLiteral("4711"));
        pressButton("ok");
    });
    QCOMPARE(echoMode, 2);   // TextInput.Password
    QVERIFY(hints & Qt::ImhHiddenText);
    QVERIFY(hints & Qt::ImhNoPredictiveText);
    QCOMPARE(entry.result, QStringLiteral("<<OK>>:4711"));

    // The next free-text entry shows its text again.
    runEntry(QString(), QString(), false, 0, [&] {
        echoMode = pageItem("text")->property("echoMode").toInt();
        pressButton("cancel");
    });
    // 0 is the normal echo mode. A password entry must not leave the field masked for the next
    // entry.
    QCOMPARE(echoMode, 0);
}

void KeyboardTest::digitHintsReachTheField()
{
    int hints = 0;
    runEntry(QString(), QStringLiteral("192.168.1.10"), false, Qt::ImhDigitsOnly, [&] {
        hints = pageItem("text")->property("inputMethodHints").toInt();
        pressButton("cancel");
    });
    // The hints reach the field unchanged: exactly ImhDigitsOnly, with no password hints added.
    QCOMPARE(hints, int(Qt::ImhDigitsOnly));
}

void KeyboardTest::initAgainMovesTheOneBridge()
{
    VirtualKeyboardQml* bridge = VirtualKeyboardQml::virirtualKeyboard;
    QWidget otherHost;
    // A second init() keeps the same bridge object, reparents it to the new host and hides it.
    VirtualKeyboardQml::init(&otherHost);
    QCOMPARE(VirtualKeyboardQml::virirtualKeyboard, bridge);
    QCOMPARE(bridge->parentWidget(), &otherHost);
    QVERIFY(bridge->isHidden());
    // Moves the bridge back so later slots open the page over the shown host.
    VirtualKeyboardQml::init(&host);
}

void KeyboardTest::withoutABridgeTheCallReturnsAtOnceWithKeysOn()
{
    delete VirtualKeyboardQml::virirtualKeyboard;
    // The static pointer goes null once the bridge is deleted.
    QVERIFY(!VirtualKeyboardQml::virirtualKeyboard);
    comCon::EN_KEY = true;
    // With no bridge, the call returns an empty string at once and leaves the key gate on.
    QCOMPARE(VirtualKeyboardQml::SoftKeyboard(QStringLiteral("Name"), QStringLiteral("CH1"), false, 0), QString());
    QVERIFY(comCon::EN_KEY);
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
