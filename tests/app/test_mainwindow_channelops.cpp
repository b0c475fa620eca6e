// Copying a channel onto others (link partners, preamps, small displays and
// expansion units kept in step), resetting a channel after the question that
// names it, and naming channels within the displays' eight bytes.

#include "pageharness.h"
#include "testenvironment.h"

#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_expansion.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/audio/device_metatypes.h"
#include "strips/selectview.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

// The two origins a request can carry; the copy case checks that sigDataChange hands the origin it
// was given back as its first argument.
const SendType kPeer(QStringLiteral("PC_FD"));
const SendType kUi(QStringLiteral("SEND_UI"));

// Byte offsets inside a channel's record as TestEnvironment reads and writes them; the bus copy
// case finds AUX 4's send at kAuxSend1 + 3, so the AUX sends sit one byte apart from kAuxSend1
// upward.
constexpr int kGain = 3;
constexpr int kLink = 29;
constexpr int kAuxSend1 = 47;
constexpr int kPan = 81;
constexpr int kInputSource = 430;

// Turns the 1-based input number into unionCH's 0-based index, so input(3) is CHANNEL_INPUT index
// 2.
unionCH input(int number) { return unionCH(CHANNEL_INPUT, uchar(number - 1)); }

// Every local input is its own source, as after a factory start.
void giveInputsTheirOwnSources(TestEnvironment& env)
{
    // The groups are reset before each input's 16-bit source field is pointed at its own word, so
    // no input is left sharing a source from an earlier case.
    comCon::resetInputSourceGroups();
    for (int n = 1; n <= 16; ++n)
        env.setRecordField16(input(n), kInputSource, input(n).word());
}

void link(TestEnvironment& env, int group, const QList<unionCH>& members)
{
    // Registers the group with comCon and also writes group + 1 into each member's link byte, so
    // group 1 is stored as 2 (as the copy case checks) and group 0 as 1.
    comCon::setLinkGroup(group, members);
    for (const unionCH& member : members)
        env.setRecordByte(member, kLink, group + 1);
}

// The names of the ports the window wrote to, in order, from all three forms of sigWrite.
struct Writes {
    // Each spy records only from its construction on, so a Writes is built just before the call
    // whose output is checked.
    explicit Writes(MainWindow* window)
        : framed(window, qOverload<SendType, QByteArray, QByteArray>(&MainWindow::sigWrite)),
          packed(window, qOverload<SendType, SendPack>(&MainWindow::sigWrite))
    {
    }
    QStringList framedPorts() const { return ports(framed); }
    QStringList packedPorts() const { return ports(packed); }
    // Takes argument 0 of every recorded emission as a SendType and keeps its name, in emission
    // order.
    static QStringList ports(const QSignalSpy& spy)
    {
        QStringList names;
        for (const QList<QVariant>& args : spy)
            names << args.at(0).value<SendType>().name;
        return names;
    }
    QSignalSpy framed;
    QSignalSpy packed;
};

// Answers the yes/no box once it is up, noting its text and whether the
// panel's input was closed while it asked.
std::unique_ptr<page::ModalAnswer> answerQuestion(bool yes, QString* question, bool* inputClosed)
{
    // The callback returns false while no MessageBox is visible, so ModalAnswer can keep polling
    // it; on the first visible box it notes the state, reads the text from the show_data browser,
    // clicks YES or NO and returns true.
    return std::make_unique<page::ModalAnswer>([=] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* box = qobject_cast<MessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            *inputClosed = !comCon::INITEND;
            *question = box->findChild<QTextBrowser*>(QStringLiteral("show_data"))->toPlainText().trimmed();
            box->findChild<QToolButton*>(yes ? QStringLiteral("toolButton_YES") : QStringLiteral("toolButton_NO"))
                ->click();
            return true;
        }
        return false;
    });
}

} // namespace

class MainWindowChannelOpsTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void aCopyReachesTheTargetsLinkPartner();
    void aPartnerNamedAsTargetIsListedOnce();
    void copiesThatDoNothing_data();
    void copiesThatDoNothing();
    void aPeersStrayTargetsAreDropped();
    void expansionUnitsGetTheirPreampsWhenTheirInputsTookTheCopy_data();
    void expansionUnitsGetTheirPreampsWhenTheirInputsTookTheCopy();
    void aBusCopyCarriesTheSendsIntoTheBus();

    void theResetQuestionNamesTheChannel_data();
    void theResetQuestionNamesTheChannel();
    void aDeclinedResetChangesNothing();
    void anAcceptedResetRestoresTheChannel();

    void namesFitEightBytes_data();
    void namesFitEightBytes();
    void anEmptyNameRestoresTheDefault();
    void channelsWithoutARecordKeepNoName_data();
    void channelsWithoutARecordKeepNoName();

private:
    // Found by object name on each call, so it follows whatever page_select the current window
    // holds.
    SelectView* overview() const { return window->findChild<SelectView*>(QStringLiteral("page_select")); }

    // The environment is declared first because the session's initializer takes it, and members
    // are built in declaration order.
    TestEnvironment env;
    window::Session window{env};
};

void MainWindowChannelOpsTest::init()
{
    // Widget state read later, such as the overview's page, needs the window shown, so each case
    // waits until it is exposed.
    window.beginCase();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowChannelOpsTest::aCopyReachesTheTargetsLinkPartner()
{
    // Inputs 3 and 4 are linked as group 1, input 1 has send 33, pan 20 and gain 44, and input 4
    // has its own pan 180; only input 3 is named as the target.
    giveInputsTheirOwnSources(env);
    link(env, 1, {input(3), input(4)});
    env.setRecordByte(input(1), kAuxSend1, 33);
    env.setRecordByte(input(1), kPan, 20);
    env.setRecordByte(input(1), kGain, 44);
    env.setRecordByte(input(4), kPan, 180);
    // Layer 1 is selected here, and the page check at the end is made against it.
    comCon::global().faderBank = 1;
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    Writes writes(window.get());

    window->onCopy(kPeer, input(1), {input(3)});

    QCOMPARE(env.recordByte(input(3), kAuxSend1), 33);
    QCOMPARE(env.recordByte(input(3), kPan), 20);
    QCOMPARE(env.recordByte(input(3), kGain), 44);
    // The partner follows input 3 but keeps its own pan, and its link.
    QCOMPARE(env.recordByte(input(4), kAuxSend1), 33);
    QCOMPARE(env.recordByte(input(4), kPan), 180);
    QCOMPARE(env.recordByte(input(4), kGain), 44);
    QCOMPARE(env.recordByte(input(4), kLink), 2);
    // Input 2 is neither a target nor a partner, so its send stays 0.
    QCOMPARE(env.recordByte(input(2), kAuxSend1), 0);

    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).value<SendType>(), kPeer);
    const MessageCtl copy = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(copy.CTL, qint16(CTL_COPY));
    QCOMPARE(copy.CH, input(1));
    // The message's list holds the target and then the partner the window added, not just the one
    // target the caller named.
    QCOMPARE(copy.list, (QList<unionCH>{input(3), input(4)}));

    // A local copy writes the screen frame and then the gain frame; the gain payload must equal
    // what ChartoByteArray_Gain builds for (2, -1, false), and no SendPack is written.
    QCOMPARE(writes.framedPorts(), (QStringList{"SCREEN_FD", "GAIN_FD"}));
    QCOMPARE(writes.framed.at(1).at(1).toByteArray(), comCon::ChartoByteArray_Gain(2, -1, false));
    QCOMPARE(writes.packedPorts(), QStringList());
    // The overview shows the first page of the layer again.
    QCOMPARE(overview()->currentPage(), 7);
    // takePrompt hands back the prompt the copy raised, "Done" on success.
    QCOMPARE(page::takePrompt(), QStringLiteral("Done"));
}

void MainWindowChannelOpsTest::aPartnerNamedAsTargetIsListedOnce()
{
    link(env, 1, {input(3), input(4)});
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    // Both linked inputs are named, in reverse order; the list keeps that order and gets no
    // partner appended twice.
    window->onCopy(kUi, input(1), {input(4), input(3)});
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).value<MessageCtl>().list, (QList<unionCH>{input(4), input(3)}));
}

void MainWindowChannelOpsTest::copiesThatDoNothing_data()
{
    QTest::addColumn<unionCH>("source");
    QTest::addColumn<QList<unionCH>>("targets");

    // Each row is a copy that must be refused as a whole; input index 16 (input 17) lies past the
    // sixteen inputs that have records, and the last row has only out-of-range targets and a
    // default unionCH.
    QTest::newRow("no targets") << input(1) << QList<unionCH>{};
    QTest::newRow("from a stereo input") << unionCH(CHANNEL_STEREO, 0) << QList<unionCH>{{CHANNEL_STEREO, 1}};
    QTest::newRow("from the main bus") << unionCH(CHANNEL_MAIN, 0) << QList<unionCH>{{CHANNEL_AUX, 1}};
    QTest::newRow("from input 17") << unionCH(CHANNEL_INPUT, 16) << QList<unionCH>{input(2)};
    QTest::newRow("from expansion AUX 9") << unionCH(CHANNEL_SLAVE_A_AUX, 8) << QList<unionCH>{{CHANNEL_AUX, 0}};
    QTest::newRow("only stray targets") << input(1)
                                        << QList<unionCH>{{CHANNEL_INPUT, 16}, {CHANNEL_SLAVE_B_INPUT, 200}, {}};
}

void MainWindowChannelOpsTest::copiesThatDoNothing()
{
    QFETCH(unionCH, source);
    QFETCH(QList<unionCH>, targets);

    // The whole parameter image is copied as raw bytes before the call and compared byte for byte
    // afterwards, so any write, even to an unrelated channel, fails the row.
    const QByteArray before(reinterpret_cast<const char*>(comCon::UserData), sizeof(ParameterImage));
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    Writes writes(window.get());
    window->onCopy(kPeer, source, targets);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(writes.framed.count() + writes.packed.count(), 0);
    // An empty prompt shows that no message was raised either.
    QCOMPARE(page::takePrompt(), QString());
    QVERIFY(QByteArray(reinterpret_cast<const char*>(comCon::UserData), sizeof(ParameterImage)) == before);
}

void MainWindowChannelOpsTest::aPeersStrayTargetsAreDropped()
{
    env.setRecordByte(input(1), kAuxSend1, 33);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    // Input index 250 and DCA index 16 are dropped while input 6 among them is still copied to, so
    // one stray target does not stop the rest.
    window->onCopy(kPeer, input(1), {unionCH(CHANNEL_INPUT, 250), input(6), unionCH(CHANNEL_DCA, 16)});
    QCOMPARE(env.recordByte(input(6), kAuxSend1), 33);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).value<MessageCtl>().list, QList<unionCH>{input(6)});
}

void MainWindowChannelOpsTest::expansionUnitsGetTheirPreampsWhenTheirInputsTookTheCopy_data()
{
    QTest::addColumn<unionCH>("source");
    QTest::addColumn<QList<unionCH>>("targets");
    QTest::addColumn<int>("present");
    // present goes into Bit_SoundStatus, and units lists the values passed to AllExData whose
    // records must appear in each SendPack, in emission order.
    QTest::addColumn<QList<int>>("units");

    const unionCH exA2(CHANNEL_SLAVE_A_INPUT, 1), exA3(CHANNEL_SLAVE_A_INPUT, 2), exB5(CHANNEL_SLAVE_B_INPUT, 4);
    QTest::newRow("local to local") << input(1) << QList<unionCH>{input(2)} << 3 << QList<int>{};
    QTest::newRow("unit A to A, present") << exA2 << QList<unionCH>{exA3} << 1 << QList<int>{160};
    QTest::newRow("unit A to A, absent") << exA2 << QList<unionCH>{exA3} << 2 << QList<int>{};
    QTest::newRow("unit A to local") << exA2 << QList<unionCH>{input(5)} << 3 << QList<int>{};
    QTest::newRow("local to unit B") << input(1) << QList<unionCH>{exB5} << 2 << QList<int>{162};
    // By the rows, bit 0 of present stands for unit A (160) and bit 1 for unit B (162); with both
    // targets the packs come in A-then-B order, although unit B's input is named first.
    QTest::newRow("local to both") << input(1) << QList<unionCH>{exB5, exA3} << 3 << QList<int>{160, 162};
}

void MainWindowChannelOpsTest::expansionUnitsGetTheirPreampsWhenTheirInputsTookTheCopy()
{
    QFETCH(unionCH, source);
    QFETCH(QList<unionCH>, targets);
    QFETCH(int, present);
    QFETCH(QList<int>, units);

    // Set before the copy, so a unit whose bit is clear gets no pack, even when its input took the
    // copy.
    comCon::Bit_SoundStatus = uchar(present);
    Writes writes(window.get());
    window->onCopy(kUi, source, targets);
    QCOMPARE(writes.packed.count(), units.size());
    for (int i = 0; i < units.size(); ++i) {
        // Packs for both units go out on the port named SLAVE_A.
        QCOMPARE(writes.packed.at(i).at(0).value<SendType>().name, QStringLiteral("SLAVE_A"));
        const SendPack pack = writes.packed.at(i).at(1).value<SendPack>();
        QVERIFY(pack.wait);
        // The frame carries the unit's preamp records.
        QVERIFY(pack.data.contains(comCon::AllExData(units[i])));
    }
}

void MainWindowChannelOpsTest::aBusCopyCarriesTheSendsIntoTheBus()
{
    const unionCH aux1(CHANNEL_AUX, 0), aux4(CHANNEL_AUX, 3);
    // Input 7's first AUX send is 77; copying AUX 1 onto AUX 4 has to carry it into input 7's send
    // to AUX 4.
    env.setRecordByte(input(7), kAuxSend1, 77);
    env.setRecordByte(aux1, kPan, 30);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    Writes writes(window.get());
    window->onCopy(kUi, aux1, {aux4, input(2)});
    QCOMPARE(env.recordByte(aux4, kPan), 30);
    // AUX 4 is index 3, so its send lies 3 bytes past kAuxSend1.
    QCOMPARE(env.recordByte(input(7), kAuxSend1 + 3), 77);
    // Input 2 is not a bus, so it takes nothing from the AUX copy (its pan stays 0), yet it stays
    // in the message's list.
    QCOMPARE(env.recordByte(input(2), kPan), 0);
    QCOMPARE(writes.framedPorts(), (QStringList{"SCREEN_FD", "GAIN_FD"}));
    QCOMPARE(writes.packed.count(), 0);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).value<MessageCtl>().list, (QList<unionCH>{aux4, input(2)}));
    QCOMPARE(overview()->currentPage(), 0);
}

void MainWindowChannelOpsTest::theResetQuestionNamesTheChannel_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("question");

    QTest::newRow("input 3") << 0 << input(3) << "Are you sure reset CH3?";
    QTest::newRow("digital") << 0 << unionCH(CHANNEL_DIGIT, 0) << "Are you sure reset DIG?";
    QTest::newRow("stereo 2") << 0 << unionCH(CHANNEL_STEREO, 1) << "Are you sure reset ST2?";
    QTest::newRow("effect 1") << 0 << unionCH(CHANNEL_FX, 0) << "Are you sure reset FX1?";
    QTest::newRow("AUX 12") << 0 << unionCH(CHANNEL_AUX, 11) << "Are you sure reset AUX12?";
    QTest::newRow("main") << 0 << unionCH(CHANNEL_MAIN, 0) << "Are you sure reset MAIN?";
    // An expansion input gets no name in the question, and an unknown language gives an empty
    // question.
    QTest::newRow("expansion input 3") << 0 << unionCH(CHANNEL_SLAVE_A_INPUT, 2) << "Are you sure reset ?";
    QTest::newRow("simplified") << 1 << input(16) << "是否要重置 通道16?";
    QTest::newRow("traditional") << 2 << unionCH(CHANNEL_AUX, 0) << "是否重置 輔助1?";
    QTest::newRow("unknown language") << 4 << input(1) << "";
}

void MainWindowChannelOpsTest::theResetQuestionNamesTheChannel()
{
    QFETCH(int, language);
    QFETCH(unionCH, channel);
    QFETCH(QString, question);

    comCon::SysData.language = language;
    // Another channel is selected: the question names the one being reset.
    MessageCtl select;
    select.CTL = CTL_SELECT_CH;
    select.CH = unionCH(CHANNEL_AUX, 5);
    // The select message goes through onMessageHandle with the peer origin, as a request from
    // elsewhere would.
    window->onMessageHandle(kPeer, select);

    QString asked;
    bool inputClosed = false;
    // The answerer must exist before onClearCH, which shows the box modally and returns only after
    // it is answered.
    const auto answer = answerQuestion(false, &asked, &inputClosed);
    window->onClearCH(channel);
    QVERIFY(answer->answered());
    QCOMPARE(asked, question);
    QVERIFY(inputClosed);
    QVERIFY(comCon::INITEND);
}

void MainWindowChannelOpsTest::aDeclinedResetChangesNothing()
{
    giveInputsTheirOwnSources(env);
    // Group 0 is stored as link byte 1, so inputs 1 and 2 are linked before the reset.
    link(env, 0, {input(1), input(2)});
    env.setRecordByte(input(2), kPan, 7);
    // Name and colour slot 1 is input 2's 0-based index, the channel being reset.
    comCon::setChannelName(1, QStringLiteral("Vox"));
    comCon::setChannelColour(1, 4);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    QString asked;
    bool inputClosed = false;
    const auto answer = answerQuestion(false, &asked, &inputClosed);
    window->onClearCH(input(2));
    QVERIFY(answer->answered());
    QCOMPARE(env.recordByte(input(2), kPan), 7);
    QCOMPARE(comCon::channelName(1), QStringLiteral("Vox"));
    QCOMPARE(comCon::channelColour(1), 4);
    QCOMPARE(sent.count(), 0);
    QVERIFY(comCon::INITEND);
}

void MainWindowChannelOpsTest::anAcceptedResetRestoresTheChannel()
{
    giveInputsTheirOwnSources(env);
    link(env, 0, {input(1), input(2)});
    env.setRecordByte(input(2), kPan, 7);
    env.setRecordByte(input(2), kAuxSend1, 3);
    comCon::setChannelName(1, QStringLiteral("Vox"));
    comCon::setChannelColour(1, 4);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    QString asked;
    bool inputClosed = false;
    const auto answer = answerQuestion(true, &asked, &inputClosed);
    window->onClearCH(input(2));
    QVERIFY(answer->answered());
    // After an accepted reset both pan and the first send read 100, the name is gone and the
    // colour is 0.
    QCOMPARE(env.recordByte(input(2), kPan), 100);
    QCOMPARE(env.recordByte(input(2), kAuxSend1), 100);
    QVERIFY(!comCon::hasChannelName(1));
    QCOMPARE(comCon::channelColour(1), 0);
    QVERIFY(comCon::INITEND);

    // The channel first leaves its link (CTL_LINK with value -1) and is then cleared
    // (CTL_CLEAR_CH); both messages name input 2.
    QCOMPARE(sent.count(), 2);
    const MessageCtl leave = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(leave.CTL, qint16(CTL_LINK));
    QCOMPARE(leave.CH, input(2));
    QCOMPARE(leave.value, -1);
    const MessageCtl reset = sent.at(1).at(1).value<MessageCtl>();
    QCOMPARE(reset.CTL, qint16(CTL_CLEAR_CH));
    QCOMPARE(reset.CH, input(2));
    QCOMPARE(reset.value, -1);
}

void MainWindowChannelOpsTest::namesFitEightBytes_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("prompt");

    // Rows are traced against an eight-byte limit: eight ASCII letters fit and nine do not, four
    // Chinese characters fit and five do not, and "DJ" plus three characters fills exactly eight;
    // the NUL row keeps only what comes before the NUL, and a line break or a character with no
    // GBK form is refused like an over-long name.
    const QString tooLong = QStringLiteral("Word count out of range !");
    QTest::newRow("8 letters") << 0 << "KICKDRUM" << "KICKDRUM" << "";
    QTest::newRow("9 letters") << 0 << "KICKDRUMS" << "Old" << tooLong;
    QTest::newRow("4 Chinese characters") << 0 << "主唱话筒" << "主唱话筒" << "";
    QTest::newRow("5 Chinese characters") << 0 << "主唱话筒二" << "Old" << tooLong;
    QTest::newRow("mixed, 8 bytes") << 0 << "DJ主唱琴" << "DJ主唱琴" << "";
    QTest::newRow("cut at a NUL") << 0 << QString::fromUtf8("Bass\0Guitar", 11) << "Bass" << "";
    QTest::newRow("line break") << 0 << "Bass\nDI" << "Old" << tooLong;
    QTest::newRow("no GBK form") << 0 << "Bass😀" << "Old" << tooLong;
    QTest::newRow("simplified refusal") << 1 << "KICKDRUMS" << "Old" << "字数超出范围 !";
    QTest::newRow("traditional refusal") << 2 << "KICKDRUMS" << "Old" << "字數超出範圍 !";
    // An unknown language still refuses the name but shows an empty prompt.
    QTest::newRow("refusal in an unknown language") << 5 << "KICKDRUMS" << "Old" << "";
}

void MainWindowChannelOpsTest::namesFitEightBytes()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, prompt);

    comCon::SysData.language = language;
    const unionCH aux3(CHANNEL_AUX, 2);
    // The name slot is looked up from the channel rather than written as a number, so the AUX rows
    // follow however AUX 3 maps to its slot.
    const int index = comCon::checkedChannelIndex(aux3);
    comCon::setChannelName(index, QStringLiteral("Old"));
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onNameCHChange(aux3, name);
    QCOMPARE(comCon::channelName(index), stored);
    QCOMPARE(page::takePrompt(), prompt);
    // A message is expected exactly when the stored name changed from "Old"; a refused name sends
    // none.
    QCOMPARE(sent.count(), stored == QLatin1String("Old") ? 0 : 1);
    if (!sent.isEmpty()) {
        const MessageCtl named = sent.at(0).at(1).value<MessageCtl>();
        QCOMPARE(named.CTL, qint16(CTL_NAME));
        QCOMPARE(named.CH, aux3);
        QCOMPARE(named.value, -1);
    }
}

void MainWindowChannelOpsTest::anEmptyNameRestoresTheDefault()
{
    // This case depends on slot 90 being the slot that onNameCHChange clears for DCA index 0.
    comCon::setChannelName(90, QStringLiteral("Drums"));
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onNameCHChange(unionCH(CHANNEL_DCA, 0), QString());
    QVERIFY(!comCon::hasChannelName(90));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).value<MessageCtl>().CTL, qint16(CTL_NAME));
}

void MainWindowChannelOpsTest::channelsWithoutARecordKeepNoName_data()
{
    QTest::addColumn<unionCH>("channel");
    // Channels with no name slot: a name sent to them is stored nowhere, but a message naming the
    // channel still goes out once.
    QTest::newRow("routing grid") << unionCH(CHANNEL_DANTE, 2);
    QTest::newRow("input 17") << unionCH(CHANNEL_INPUT, 16);
    QTest::newRow("player") << unionCH(CHANNEL_PLAYER, 0);
}

void MainWindowChannelOpsTest::channelsWithoutARecordKeepNoName()
{
    QFETCH(unionCH, channel);
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    window->onNameCHChange(channel, QStringLiteral("Name"));
    QVERIFY(comCon::channelNames().isEmpty());
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).value<MessageCtl>().CH, channel);
}

QTEST_MAIN(MainWindowChannelOpsTest)
#include "test_mainwindow_channelops.moc"
