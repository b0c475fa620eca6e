// The front-panel keys the main window carries out: the Mute Group and DCA
// Group user keys (and keys that must do nothing), the custom layer key with
// its question about links, the panel lock and its key filter, talkback
// switching, and the DCA key opening and closing its popup.

#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"

#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/messagebox.h"
#include "widgets/messageboxdca.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

// The peer that select() attributes its messages to. Only the name PC_FD is set; ip and port are
// left empty.
const SendType kPeer(QStringLiteral("PC_FD"));

// The KeyType values setKey stores in a CustomKeyRecord. One data row stores 9, a value outside
// this list, to check an unknown kind.
enum KeyKind { Null = 0, ScenesMode = 1, MuteGroup = 2, DcaGroup = 3 };

// What the window announced: control kind, channel and value of each message.
struct Sent {
    int ctl;
    unionCH ch;
    int value;
    // Compares all three fields, so QCOMPARE on QList<Sent> checks whole message sequences,
    // including their order.
    bool operator==(const Sent& o) const { return ctl == o.ctl && ch == o.ch && value == o.value; }
};

// Takes argument 1 of each recorded sigDataChange emission as a MessageCtl and keeps its CTL, CH
// and value, in emission order.
QList<Sent> sentMessages(const QSignalSpy& spy)
{
    QList<Sent> sent;
    for (const QList<QVariant>& args : spy) {
        const MessageCtl msg = args.at(1).value<MessageCtl>();
        sent << Sent{msg.CTL, msg.CH, msg.value};
    }
    return sent;
}

// QTest picks this overload when printing a Sent for a failed comparison. It formats the message
// through the message() notation helper.
char* toString(const Sent& s)
{
    return toString(message(s.ctl, s.ch, s.value));
}

// Answers the yes/no box once it is up, noting its text and whether the
// panel's input was closed while it asked.
std::unique_ptr<page::ModalAnswer> answerQuestion(bool yes, QString* question, bool* inputClosed)
{
    // The callback scans every widget for a visible MessageBox. It returns false while none is up;
    // otherwise it records the box's text and the input state, clicks YES or NO, and returns true.
    // question and inputClosed are captured as pointers, so both must outlive the returned object.
    return std::make_unique<page::ModalAnswer>([=] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* box = qobject_cast<MessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            *inputClosed = !comCon::INITEND;
            *question = box->findChild<QTextBrowser*>(QStringLiteral("show_data"))->toPlainText().trimmed();
            // The buttons are found by the object names toolButton_YES and toolButton_NO; the
            // box's text is read from its show_data browser.
            box->findChild<QToolButton*>(yes ? QStringLiteral("toolButton_YES") : QStringLiteral("toolButton_NO"))
                ->click();
            return true;
        }
        return false;
    });
}

// Stores a record for user-key slot key holding the kind, the target and the member channels,
// through comCon::setCustomKey. The member list defaults to empty.
void setKey(int key, int kind, unionCH target, const QList<unionCH>& members = {})
{
    CustomKeyRecord record;
    record.KeyType = kind;
    record.KeyTarget = target;
    record.KeyChannels = members;
    comCon::setCustomKey(key, record);
}

// Reads the mute field of the record at the channel's checked index, the value the key handlers
// store.
int muteOf(unionCH ch)
{
    return comCon::record(comCon::checkedChannelIndex(ch)).mute;
}

// Codes 50 to 67 (18 values) followed by seven more, 25 entries in all. This is the order the key
// filter must hold after one lock.
QList<int> lockCodes()
{
    QList<int> codes;
    for (int code = 50; code <= 67; ++code)
        codes << code;
    return codes << 108 << 109 << 444 << 107 << 1110 << 27 << 24;
}

} // namespace

class MainWindowUserKeysTest : public QObject {
    Q_OBJECT
private slots:
    // Waits until the window is exposed, because tests below check isVisible and answer modal
    // boxes that need a shown window.
    void init();

    void aMuteGroupKeyTogglesItsMembers();
    void anEmptyMuteGroupTogglesOnlyItsState();
    void aDcaGroupKeySelectsItsDca();
    void aDcaGroupKeyIsRefusedOnTheCustomLayer();
    void keysThatDoNothing_data();
    void keysThatDoNothing();

    void theCustomLayerKeyTogglesTheLayer();
    void theCustomLayerKeyAsksBeforeDroppingLinks_data();
    void theCustomLayerKeyAsksBeforeDroppingLinks();

    void lockingAppendsTheLockCodesAndUnlockingEmptiesTheFilter();

    void talkbackSwitching_data();
    void talkbackSwitching();
    void theTalkbackPromptFollowsTheLanguage_data();
    void theTalkbackPromptFollowsTheLanguage();

    void theDcaKeyTogglesThePopup();
    void theDcaKeyIgnoresChannelsWithoutDcas_data();
    void theDcaKeyIgnoresChannelsWithoutDcas();

private:
    // Delivers a CTL_SELECT_CH message from kPeer as if it came from outside, then resets the
    // message gates so the next message in the test is handled too.
    void select(unionCH ch);

    // Declared before window, so the environment is built first and destroyed last.
    TestEnvironment env;
    window::Session window{env};
};

void MainWindowUserKeysTest::init()
{
    window.beginCase();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowUserKeysTest::select(unionCH ch)
{
    MessageCtl msg;
    msg.CTL = CTL_SELECT_CH;
    msg.CH = ch;
    window->onMessageHandle(kPeer, msg);
    comCon::resetMessageGates();
}

void MainWindowUserKeysTest::aMuteGroupKeyTogglesItsMembers()
{
    const unionCH in2(CHANNEL_INPUT, 1), aux4(CHANNEL_AUX, 3), dca1(CHANNEL_DCA, 0);
    // A slot of type 0 and a number beyond its type (a damaged file) are passed over.
    setKey(1, MuteGroup, unionCH(), {in2, unionCH(), aux4, unionCH(CHANNEL_INPUT, 200), dca1});
    // User-key codes run from 15 for slot 0 to 22 for slot 7. Slot 1 is therefore pressed with 16,
    // and 1016 is that key's second event.
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);

    // The first press sets KeyMuteState and each valid member's mute to 127, while the announced
    // value is 100. The empty and out-of-range members are skipped, leaving three messages in
    // member order.
    window->onCustomKey(16);
    QCOMPARE(comCon::customKey(1).KeyMuteState, 127);
    QCOMPARE(muteOf(in2), 127);
    QCOMPARE(muteOf(aux4), 127);
    QCOMPARE(muteOf(dca1), 127);
    QCOMPARE(sentMessages(sent),
             (QList<Sent>{{CTL_MUTE, in2, 100}, {CTL_MUTE, aux4, 100}, {CTL_MUTE, dca1, 100}}));

    // The key's second event leaves the group alone.
    window->onCustomKey(1016);
    QCOMPARE(comCon::customKey(1).KeyMuteState, 127);
    QCOMPARE(sent.count(), 3);

    // Without this reset, the second press of code 16 would not be handled, and the count check at
    // six could not be reached.
    comCon::resetMessageGates();
    window->onCustomKey(16);
    QCOMPARE(comCon::customKey(1).KeyMuteState, 0);
    QCOMPARE(muteOf(in2), 0);
    QCOMPARE(muteOf(dca1), 0);
    // The second press toggles everything back to 0 and sends three more messages. The last of
    // them, at index 5, is dca1, so member order is kept.
    QCOMPARE(sent.count(), 6);
    QCOMPARE(sent.at(5).at(1).value<MessageCtl>().CH, dca1);
}

void MainWindowUserKeysTest::anEmptyMuteGroupTogglesOnlyItsState()
{
    // No members at all: only the key's own state toggles, and no message is sent.
    setKey(7, MuteGroup, unionCH());
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onCustomKey(22);
    QCOMPARE(comCon::customKey(7).KeyMuteState, 127);
    QCOMPARE(sent.count(), 0);
}

void MainWindowUserKeysTest::aDcaGroupKeySelectsItsDca()
{
    const unionCH dca4(CHANNEL_DCA, 3);
    setKey(2, DcaGroup, dca4);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);

    // Slot 2 answers to code 17. Selecting a DCA from another layer sets rightBankMode to 2 and
    // sends a layer message then a select message, both with value -1.
    window->onCustomKey(17);
    QCOMPARE(comCon::global().rightBankMode, uchar(2));
    QCOMPARE(sentMessages(sent), (QList<Sent>{{CTL_LAYER, dca4, -1}, {CTL_SELECT_CH, dca4, -1}}));

    // Pressed again, and by its second event: the layer is there already.
    for (int code : {17, 1017}) {
        // Gates are reset and the spy cleared before each press, so each press is judged on its
        // own messages.
        comCon::resetMessageGates();
        sent.clear();
        window->onCustomKey(code);
        QCOMPARE(sentMessages(sent), (QList<Sent>{{CTL_SELECT_CH, dca4, -1}}));
    }
}

void MainWindowUserKeysTest::aDcaGroupKeyIsRefusedOnTheCustomLayer()
{
    setKey(0, DcaGroup, unionCH(CHANNEL_DCA, 0));
    // faderPage 10 is the custom layer, the value onCustomLayer switches to, as
    // theCustomLayerKeyTogglesTheLayer checks.
    comCon::global().faderPage = 10;
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onCustomKey(15);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(comCon::global().rightBankMode, uchar(0));
    // A refused DCA key leaves rightBankMode at 0, sends nothing, and leaves this prompt.
    QCOMPARE(page::takePrompt(), QStringLiteral("The current layer is prohibited!"));
}

void MainWindowUserKeysTest::keysThatDoNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<unionCH>("target");
    QTest::addColumn<int>("code");

    QTest::newRow("null key") << int(Null) << unionCH(CHANNEL_DCA, 0) << 15;
    QTest::newRow("unknown kind") << 9 << unionCH(CHANNEL_DCA, 0) << 15;
    // User keys are 15 to 22, so 14 and 23 fall outside them. For second events the range is 1015
    // to 1022, which excludes 1023.
    QTest::newRow("code below the user keys") << int(DcaGroup) << unionCH(CHANNEL_DCA, 0) << 14;
    QTest::newRow("code above the user keys") << int(DcaGroup) << unionCH(CHANNEL_DCA, 0) << 23;
    QTest::newRow("second code above the user keys") << int(DcaGroup) << unionCH(CHANNEL_DCA, 0) << 1023;
    QTest::newRow("DCA key naming an input") << int(DcaGroup) << unionCH(CHANNEL_INPUT, 0) << 15;
    // DCA index 16 names a 17th DCA, one past the valid indexes, and is ignored.
    QTest::newRow("DCA key naming DCA 17") << int(DcaGroup) << unionCH(CHANNEL_DCA, 16) << 15;
    QTest::newRow("scenes key naming a channel") << int(ScenesMode) << unionCH(CHANNEL_INPUT, 3) << 15;
    // Scenes keys with mode 0 or 101 are ignored. So is a scenes key's second event (code 1015).
    QTest::newRow("scenes key naming mode 0") << int(ScenesMode) << unionCH(CHANNEL_PSEUDO_17, 0) << 15;
    QTest::newRow("scenes key naming mode 101") << int(ScenesMode) << unionCH(CHANNEL_PSEUDO_17, 101) << 15;
    QTest::newRow("scenes key's second event") << int(ScenesMode) << unionCH(CHANNEL_PSEUDO_17, 3) << 1015;
}

void MainWindowUserKeysTest::keysThatDoNothing()
{
    QFETCH(int, kind);
    QFETCH(unionCH, target);
    QFETCH(int, code);

    // Every row gets one member channel, so a key that wrongly acted would have something to mute
    // or send.
    setKey(0, kind, target, {unionCH(CHANNEL_INPUT, 0)});
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    // qOverload selects the SendType/SendPack form of sigWrite. The three-argument form used for
    // fader frames is not watched here.
    QSignalSpy written(window.get(), qOverload<SendType, SendPack>(&MainWindow::sigWrite));
    window->onCustomKey(code);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(written.count(), 0);
    QCOMPARE(comCon::global().rightBankMode, uchar(0));
    // Staying at 0 shows that no row's key toggled slot 0's mute state.
    QCOMPARE(comCon::customKey(0).KeyMuteState, 0);
    QCOMPARE(page::takePrompt(), QString());
}

void MainWindowUserKeysTest::theCustomLayerKeyTogglesTheLayer()
{
    const unionCH in5(CHANNEL_INPUT, 4);
    // in5 is selected first, so both layer messages name it.
    select(in5);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onCustomLayer();
    // Each press toggles faderPage between 0 and 10. Both announcements are CTL_LAYER for in5 with
    // value 100.
    QCOMPARE(comCon::global().faderPage, uchar(10));
    comCon::resetMessageGates();
    window->onCustomLayer();
    QCOMPARE(comCon::global().faderPage, uchar(0));
    QCOMPARE(sentMessages(sent), (QList<Sent>{{CTL_LAYER, in5, 100}, {CTL_LAYER, in5, 100}}));
}

void MainWindowUserKeysTest::theCustomLayerKeyAsksBeforeDroppingLinks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("linkReload");
    QTest::addColumn<int>("faderFrames");

    QTest::newRow("declined") << false << 0 << 0;
    QTest::newRow("agreed") << true << 0 << 1;
    // With linkReload set, agreeing writes no fader frame. With it clear, one frame pair goes to
    // FADER_FD.
    QTest::newRow("agreed, faders reload themselves") << true << 1 << 0;
}

void MainWindowUserKeysTest::theCustomLayerKeyAsksBeforeDroppingLinks()
{
    QFETCH(bool, yes);
    QFETCH(int, linkReload);
    QFETCH(int, faderFrames);

    const unionCH in1(CHANNEL_INPUT, 0), in9(CHANNEL_INPUT, 8), in10(CHANNEL_INPUT, 9);
    select(in1);
    // in9 and in10 form link group 4, and both get 5 in their record byte at offset 29. Agreeing
    // must reset that byte to 0 while keeping the group list.
    comCon::setLinkGroup(4, {in9, in10});
    env.setRecordByte(in9, 29, 5);
    env.setRecordByte(in10, 29, 5);
    comCon::global().linkReload = uchar(linkReload);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    // This spy watches the three-argument sigWrite overload, which carries a fader frame pair.
    QSignalSpy frames(window.get(), qOverload<SendType, QByteArray, QByteArray>(&MainWindow::sigWrite));

    QString question;
    bool inputClosed = false;
    // Created before onCustomLayer because that call opens the modal question while it runs.
    const auto answer = answerQuestion(yes, &question, &inputClosed);
    window->onCustomLayer();

    QVERIFY(answer->answered());
    QCOMPARE(question, QStringLiteral("Clear all the Linked？"));
    // The input was closed while the question was up and is open again afterwards.
    QVERIFY(inputClosed);
    QVERIFY(comCon::INITEND);
    QCOMPARE(env.recordByte(in9, 29), yes ? 0 : 5);
    QCOMPARE(env.recordByte(in10, 29), yes ? 0 : 5);
    // The groups themselves are kept for the next link.
    QCOMPARE(comCon::linkGroup(4), (QList<unionCH>{in9, in10}));
    QCOMPARE(comCon::global().faderPage, uchar(yes ? 10 : 0));
    QCOMPARE(frames.count(), faderFrames);
    if (faderFrames) {
        QCOMPARE(frames.at(0).at(0).value<SendType>().name, QStringLiteral("FADER_FD"));
        // The frame pair is FaderCtl(0, 240, false) followed by FaderCtl(0, 240, true).
        QCOMPARE(frames.at(0).at(1).toByteArray(), comCon::FaderCtl(0, 240, false));
        QCOMPARE(frames.at(0).at(2).toByteArray(), comCon::FaderCtl(0, 240, true));
    }
    // Agreeing announces the link change, then the layer, both for the selected in1. Declining
    // announces nothing.
    const QList<Sent> expected = yes ? QList<Sent>{{CTL_LINK, in1, 100}, {CTL_LAYER, in1, 100}} : QList<Sent>{};
    QCOMPARE(sentMessages(sent), expected);
}

void MainWindowUserKeysTest::lockingAppendsTheLockCodesAndUnlockingEmptiesTheFilter()
{
    // A click target is set first, so the checks below show that locking resets both of its fields
    // to -1.
    comCon::setClickParam(3, 7);
    comCon::Adjust_Lock = true;
    window->onLock();
    QCOMPARE(comCon::keyFilter(), lockCodes());
    QVERIFY(window->lockPicture()->isVisible());
    QCOMPARE(comCon::clickTarget().ClickType, -1);
    QCOMPARE(comCon::clickTarget().ClickControl, -1);

    // Adjust_Lock is still true, so a second lock appends another copy of the codes, 50 entries in
    // all.
    window->onLock();
    QCOMPARE(comCon::keyFilter(), lockCodes() + lockCodes());

    // With Adjust_Lock false, onLock unlocks: it empties the filter and hides the lock picture.
    comCon::Adjust_Lock = false;
    window->onLock();
    QVERIFY(comCon::keyFilter().isEmpty());
    QVERIFY(window->lockPicture()->isHidden());
}

void MainWindowUserKeysTest::talkbackSwitching_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<unionCH>("input");
    QTest::addColumn<unionCH>("output");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<QString>("prompt");

    // A default unionCH is "not chosen". Switching on needs both an input and an output; switching
    // off needs neither.
    const unionCH in1(CHANNEL_INPUT, 0), aux2(CHANNEL_AUX, 1), none;
    const QString choose = QStringLiteral("Please select Input/Output !");
    QTest::newRow("on with both chosen") << 0 << in1 << aux2 << 127 << true << QString();
    QTest::newRow("only the input chosen") << 0 << in1 << none << 0 << false << choose;
    QTest::newRow("only the output chosen") << 0 << none << aux2 << 0 << false << choose;
    QTest::newRow("off with both chosen") << 127 << in1 << aux2 << 0 << true << QString();
    QTest::newRow("off needs no route") << 127 << none << none << 0 << true << QString();
}

void MainWindowUserKeysTest::talkbackSwitching()
{
    QFETCH(int, on);
    QFETCH(unionCH, input);
    QFETCH(unionCH, output);
    QFETCH(int, after);
    QFETCH(bool, announced);
    QFETCH(QString, prompt);

    // A reference into the shared tail, so the settings reach onTalSw and the check reads what it
    // left.
    StrTail& tail = comCon::tail();
    tail.talkbackOn = on;
    tail.talkbackSource = input;
    tail.talkbackDest = output;
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onTalSw();
    QCOMPARE(tail.talkbackOn, after);
    const QList<Sent> expected =
        announced ? QList<Sent>{{CTL_TALKBACK_SW, unionCH(CHANNEL_TALKBACK, 3), -1}} : QList<Sent>{};
    QCOMPARE(sentMessages(sent), expected);
    QCOMPARE(page::takePrompt(), prompt);
}

void MainWindowUserKeysTest::theTalkbackPromptFollowsTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("switchPrompt");
    QTest::addColumn<QString>("dialogPrompt");

    QTest::newRow("simplified") << 1 << QStringLiteral("请选择输入/输出!") << QStringLiteral("请先打开对讲功能开关！");
    QTest::newRow("traditional") << 2 << QStringLiteral("請選擇輸入/輸出!") << QStringLiteral("請先打開對講功能開關！");
    // Language 3 has no text, so neither slot leaves a prompt.
    QTest::newRow("unknown: none") << 3 << QString() << QString();
}

void MainWindowUserKeysTest::theTalkbackPromptFollowsTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, switchPrompt);
    QFETCH(QString, dialogPrompt);

    // The tail is left at its defaults, with no route chosen. In languages 1 and 2 each slot
    // leaves its own prompt, in the language set here.
    comCon::SysData.language = language;
    window->onTalSw();
    QCOMPARE(page::takePrompt(), switchPrompt);
    window->onTalDialog();
    QCOMPARE(page::takePrompt(), dialogPrompt);
}

void MainWindowUserKeysTest::theDcaKeyTogglesThePopup()
{
    const unionCH aux3(CHANNEL_AUX, 2);
    select(aux3);
    QSignalSpy lamp(window.get(), &MainWindow::sigLedHandle);

    // The first press shows the popup, narrows the key filter to code 14 alone, and sends one lamp
    // signal (18, 127).
    window->onToDcaMessageBox();
    QVERIFY(window->dcaPopup()->isVisible());
    QCOMPARE(comCon::keyFilter(), QList<int>{14});
    QCOMPARE(lamp.count(), 1);
    QCOMPARE(lamp.at(0), (QList<QVariant>{18, 127}));
    // It shows the selected channel and lies above everything else.
    QCOMPARE(window->children().last(), window->dcaPopup());
    QSignalSpy assigned(window.get(), &MainWindow::sigDataChange);
    // Clicking DCA switch 1 in the popup sends one message, and it names aux3, the selected
    // channel.
    window->dcaPopup()->onButtonDCA_SW(1);
    QCOMPARE(assigned.count(), 1);
    QCOMPARE(assigned.at(0).at(1).value<MessageCtl>().CH, aux3);

    // The second press hides the popup, empties the filter and turns the lamp off with (18, 0).
    window->onToDcaMessageBox();
    QVERIFY(window->dcaPopup()->isHidden());
    QVERIFY(comCon::keyFilter().isEmpty());
    QCOMPARE(lamp.count(), 2);
    QCOMPARE(lamp.at(1), (QList<QVariant>{18, 0}));
}

void MainWindowUserKeysTest::theDcaKeyIgnoresChannelsWithoutDcas_data()
{
    QTest::addColumn<unionCH>("selected");
    // None of these selections leads to a DCA popup. Nothing selected, a matrix, a DCA and a
    // player all leave the popup hidden.
    QTest::newRow("nothing selected") << unionCH();
    QTest::newRow("matrix") << unionCH(CHANNEL_MATRIX, 0);
    QTest::newRow("DCA") << unionCH(CHANNEL_DCA, 1);
    QTest::newRow("player") << unionCH(CHANNEL_PLAYER, 0);
}

void MainWindowUserKeysTest::theDcaKeyIgnoresChannelsWithoutDcas()
{
    QFETCH(unionCH, selected);
    select(selected);
    QSignalSpy lamp(window.get(), &MainWindow::sigLedHandle);
    window->onToDcaMessageBox();
    QVERIFY(window->dcaPopup()->isHidden());
    QVERIFY(comCon::keyFilter().isEmpty());
    // No lamp signal at all, not even an "off".
    QCOMPARE(lamp.count(), 0);
}

QTEST_MAIN(MainWindowUserKeysTest)
#include "test_mainwindow_userkeys.moc"
