// The page family's shared mechanics on a small set-up page built the way
// the channel and bus pages build theirs: colour boxes, rename on the real
// keyboard page, default name and reset, the copy-target row, the caption
// table, focus looks and the send-fader scale; and on a detail page reduced
// to its log, the steps and echo rows every detail page shares.

#include "touch.h"
#include "hold_timer.h"
#include "record_notation.h"

#include "gallery.h"
#include "pageharness.h"
#include "testenvironment.h"

#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/frequencyspectrum.h"
#include "core/comcon_text.h"
#include "widgets/button_styles.h"
#include "core/metatypes.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/copytargets.h"
#include "widgets/cs_slider.h"
#include "widgets/dcheckbox.h"
#include "widgets/detailpage.h"
#include "widgets/detailviews.h"
#include "widgets/dwidgetmove.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"
#include "widgets/popupview.h"
#include "widgets/sendfaders.h"
#include "widgets/uiroutes.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/zmcombobox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

using Channels = QList<unionCH>;

class SetupPage : public QWidget {
    Q_OBJECT
public:
    // The channel shown, and the one every rename, reset, colour choice and copy acts on. Only
    // selectChannel sets it, from a CTL_SELECT_CH message.
    unionCH CurrentCH;
    QToolButton* toolButton_Key = new QToolButton(this);
    QToolButton* toolButton_CH_Name_default = new QToolButton(this);
    QToolButton* toolButton_CH_Clean = new QToolButton(this);
    QLabel* label_CH_Copy_title = new QLabel(this);
    // One check box per colour, where the list index is the colour number. Box 0 carries the "
    // Default" caption and has no swatch beside it.
    QList<QAbstractButton*> boxes;
    DWidgetMove* widgetCopy_Move = new DWidgetMove(this);
    // Sixteen copy buttons in order, where index k is the button named BUTTON_CH(k+1). target()
    // turns a 1-based button number into an index here.
    QList<QAbstractButton*> targets;
    QToolButton* BUTTON_Copy = new QToolButton(this);
    QTabWidget* tabWidget = new QTabWidget(this);
    // Added to tabWidget in the constructor, so the tab widget takes it as a child.
    QWidget* tab_ToAux = new QWidget;
    // Never added here: it stays unparented unless a test adds it, which is why the destructor
    // checks its parent.
    QWidget* tab_EXA_AUX = new QWidget;
    // Both helpers are created in the constructor, after the lists they wrap are filled, and are
    // children of the page.
    ColourBoxes* colours;
    CopyTargets* copy;

    // Lays out the widgets the way the channel and bus pages do, then builds the colour and copy
    // helpers over them and wires each control to its slot. The helpers need the boxes and targets
    // already in place, so they come last.
    explicit SetupPage(QWidget* parent = nullptr) : QWidget(parent)
    {
        setStyleSheet(QStringLiteral("QWidget { background-color: rgb(39, 39, 39); color: white; }"));
        toolButton_Key->setGeometry(20, 20, 200, 50);
        toolButton_CH_Name_default->setGeometry(240, 20, 100, 50);
        toolButton_CH_Clean->setGeometry(360, 20, 120, 50);
        // Collects one swatch label for every colour except 0, so it ends up with one entry fewer
        // than boxes.
        QList<QWidget*> swatches;
        for (int colour = 0; colour < ColourBoxes::COLOURS; ++colour) {
            // Colour 0 gets no swatch. For colour 2 the swatch spans x 220 to 310 at y 90, and its
            // box sits at x 220, y 100, on top of it.
            if (colour > 0) {
                auto* swatch = new QLabel(this);
                swatch->setGeometry(20 + 100 * colour, 90, 90, 50);
                swatches.append(swatch);
            }
            auto* box = new DCheckBox(this);
            box->setGeometry(20 + 100 * colour, 100, 30, 30);
            boxes.append(box);
        }
        label_CH_Copy_title->setGeometry(20, 160, 400, 40);
        widgetCopy_Move->setGeometry(20, 200, 880, 130);
        // Two rows of eight buttons inside the copy row. For k = 9: column 9 % 8 = 1 and row 9 / 8
        // = 1, so the button sits at (118, 70).
        for (int k = 0; k < 16; ++k) {
            auto* target = new QToolButton(widgetCopy_Move);
            // The object name carries the 1-based button number: BUTTON_CH1 through BUTTON_CH16.
            target->setObjectName(QStringLiteral("BUTTON_CH%1").arg(k + 1));
            target->setGeometry(10 + 108 * (k % 8), 10 + 60 * (k / 8), 100, 50);
            targets.append(target);
        }
        BUTTON_Copy->setGeometry(910, 210, 100, 50);
        tabWidget->setGeometry(20, 350, 500, 100);
        tabWidget->addTab(tab_ToAux, QStringLiteral("To AUX"));

        // ColourBoxes is given the boxes and the shorter swatch list. Its button group's idClicked
        // reports the box index, which is the colour number.
        colours = new ColourBoxes(boxes, swatches, this);
        // The copy row, its sixteen buttons and the default options go to CopyTargets. It keeps
        // the choice and styles the buttons; the page only asks it to copy.
        copy = new CopyTargets(widgetCopy_Move, targets, CopyTargets::defaultOptions(), this);
        connect(colours->group(), &QButtonGroup::idClicked, this,
                &SetupPage::allButtonSlot_Color);
        connect(toolButton_Key, &QToolButton::clicked, this, &SetupPage::on_toolButton_Key_clicked);
        connect(toolButton_CH_Name_default, &QToolButton::clicked, this,
                &SetupPage::on_toolButton_CH_Name_default_clicked);
        connect(toolButton_CH_Clean, &QToolButton::clicked, this, &SetupPage::on_toolButton_CH_Clean_clicked);
        connect(BUTTON_Copy, &QToolButton::clicked, this, &SetupPage::on_BUTTON_Copy_clicked);
    }

    // The expansion tab is added to the tab widget only by the tests that need
    // it; until then nothing else owns it.
    ~SetupPage() override
    {
        if (!tab_EXA_AUX->parent())
            delete tab_EXA_AUX;
    }

    // Takes a 1-based button number, so target(1) is targets[0]. Numbers outside 1 to 16 are not
    // checked.
    QAbstractButton* target(int number) const { return targets.at(number - 1); }

    // Hands each echo to the matching member through routeUi. A channel selection is taken for any
    // channel. Colour and name echoes are routed with the CurrentChannel scope and the page's
    // CurrentCH.
    void onHandleUI(const MessageCtl& msg)
    {
        static const UiRoute<SetupPage> routes[] = {
            {CTL_SELECT_CH, UiScope::AnyChannel, &SetupPage::selectChannel},
            {CTL_COLOR, UiScope::CurrentChannel, &SetupPage::showColour},
            {CTL_NAME, UiScope::CurrentChannel, &SetupPage::showName},
        };
        routeUi(this, routes, msg, CurrentCH);
    }

    // Writes every caption in comCon::SysData.language. The key button shows the channel's shown
    // name, and each copy button shows comCon::set_text(0) followed by its number.
    void SetText()
    {
        toolButton_Key->setText(ChannelNaming::shownName(CurrentCH));
        // Each row gives a widget and its captions in languages 0, 1 and 2. Rows that name
        // tabWidget set a tab's text instead of the widget's. The caption test below expects
        // language 3 to leave the captions as they were.
        PageCaptions::write(
            {
                {toolButton_CH_Name_default, "Default", "默认", "默認"},
                {toolButton_CH_Clean, "CH Reset", "通道重置", "通道重置"},
                {label_CH_Copy_title, "  Copy to :", "  通道复制 :", "  通道複製 :"},
                {BUTTON_Copy, "Copy", "复制", "複製"},
                {boxes.at(0), " Default", " 默认", " 默認"},
                {tab_ToAux, "To AUX", "到辅助输出", "到輔助輸出", tabWidget},
                {tab_EXA_AUX, "To Expand A", "到接口箱A", "到接口箱A", tabWidget},
            },
            comCon::SysData.language);
        for (int k = 0; k < targets.size(); ++k)
            targets.at(k)->setText(comCon::set_text(0) + QString::number(k + 1));
    }

signals:
    void sigDataChange(SendType send, MessageCtl ctl);
    void sigNameChChange(TypeNumCH CH, QString name);
    void sigClearCH(TypeNumCH CH);
    // Carries the send type, the source channel and the chosen targets, in the order they were
    // tapped.
    void sigCopy(SendType send, TypeNumCH source, QList<TypeNumCH> targets);

private:
    // Order matters here. CurrentCH must be set before the captions, the copy row and the colour
    // boxes are redrawn, because each of them reads it.
    void selectChannel(const MessageCtl& msg)
    {
        CurrentCH = msg.CH;
        SetText();
        // Tells the copy row the new source. The test below expects this to drop the previous
        // choice, restyle the buttons and disable the button of the channel's own number.
        copy->setCopy(CurrentCH);
        // A channel with no record index, such as input 16, is shown with colour -1, and the
        // colour test below expects no box checked for it.
        const int index = comCon::checkedChannelIndex(CurrentCH);
        colours->Transform(index < 0 ? -1 : int(comCon::channelColour(index)));
    }
    // Draws the colour stored for the current channel, whatever channel the echo named. The
    // route's CurrentChannel scope decides whether it runs at all.
    void showColour(const MessageCtl&) { colours->Transform(comCon::channelColour(MsgDataToChData(CurrentCH))); }
    void showName(const MessageCtl&) { toolButton_Key->setText(ChannelNaming::shownName(CurrentCH)); }

    // Runs when a colour box is clicked, with the box index as the colour. The test below expects
    // it to store the colour and announce CTL_COLOR once, with value -1. A second tap on the same
    // box sends nothing more.
    void allButtonSlot_Color(int colour)
    {
        if (colours->choose(CurrentCH, colour))
            PageEdit::announce(this, PageEdit::message(CTL_COLOR, CurrentCH.type, CurrentCH.num, -1));
    }
    // The key button's current text, the shown name, is handed to ChannelNaming as the starting
    // text for the keyboard.
    void on_toolButton_Key_clicked() { ChannelNaming::rename(this, CurrentCH, toolButton_Key->text()); }
    void on_toolButton_CH_Name_default_clicked() { ChannelNaming::restoreDefaultName(this, CurrentCH); }
    void on_toolButton_CH_Clean_clicked() { ChannelNaming::requestReset(this, CurrentCH); }
    void on_BUTTON_Copy_clicked() { copy->requestCopy(this); }
};

// A strip and editors reduced to their log: each call by what it draws
// ("mute"), into `asked`, and with its values ("mute 127"), into `drawn`.
class LoggedViews : public DetailViews {
public:
    LoggedViews(QStringList& asked, QStringList& drawn) : m_asked(asked), m_drawn(drawn) {}

    // Tests set this to decide what showsEq() reports. The detail page draws spectra only while it
    // is true.
    bool eqInFront = false;

    void showMute(int on) override { log("mute", {on}); }
    void showPfl(int on) override { log("PFL", {on}); }
    void showFader(int level) override { log("fader", {level}); }
    void showDca() override { log("DCA", {}); }
    void showLevel(int level) override { log("level", {level}); }
    void showEqSwitch(int sw) override { log("EQ switch", {sw}); }
    void showCutFrequency(bool high, qint32 hertz) override { log("cut frequency", {int(high), hertz}); }
    void showCutType(bool high, int type) override { log("cut type", {int(high), type}); }
    void showAnalyser(bool on, int highlight) override { log("analyser", {int(on), highlight}); }
    void selectBand(int band) override { log("EQ selection", {band}); }
    bool showsEq() const override { return eqInFront; }
    // Only the spectrum's count is logged: FrequencySpectrum(8) logs as "spectrum 8".
    void showSpectrum(const FrequencySpectrum& spectrum) override { log("spectrum", {spectrum.count()}); }
    void markSubPage(int code) override { log("strip sub-page", {code}); }

private:
    // Appends the bare name to asked, then appends the name followed by each value,
    // space-separated, to drawn. So log("cut frequency", {1, 120}) gives "cut frequency" and "cut
    // frequency 1 120".
    void log(const char* what, const QList<int>& values)
    {
        const QString name = QLatin1String(what);
        m_asked << name;
        QStringList line{name};
        for (int value : values)
            line << QString::number(value);
        m_drawn << line.join(QLatin1Char(' '));
    }

    QStringList& m_asked;
    QStringList& m_drawn;
};

// A detail page of the local inputs reduced to its log: what the shared steps
// and echo rows ask of its frame and its views, in the order asked ("text",
// "strip 1.2", "sub-page 1.2 3", "mute", ...).
class LoggedDetailPage : public DetailPage {
public:
    // Receives both the frame's own steps ("text", "strip ...", "sub-page ...") and the views'
    // names. drawn receives only the views' lines with their values.
    QStringList asked;
    QStringList drawn;
    // A borrowed pointer to the views that setViews takes over. Tests use it to switch eqInFront.
    LoggedViews* views;

    // The two pairs passed to DetailPage each name a member together with lcWidgets.
    explicit LoggedDetailPage(QWidget* parent)
        : DetailPage(parent, {"LoggedDetailPage::sendSignal", lcWidgets},
                     {"LoggedDetailPage::onHandleUI", lcWidgets})
    {
        // The views must exist before setViews so that a raw pointer can be kept. After the move,
        // the page holds the only owning pointer.
        auto logged = std::make_unique<LoggedViews>(asked, drawn);
        views = logged.get();
        setViews(std::move(logged));
    }

    void onHandleUI(const MessageCtl& msg)
    {
        // Shared routing, with a check that decides whether an echo names the channel shown
        // (CurrentCH).
        routeDetailUi(msg, [this](const MessageCtl& m) { return namesShownChannel(m, CurrentCH); });
    }
    void SetText() override { asked << QStringLiteral("text"); }
    // Also sets the global comCon::CurrentIterface to the code. The "sub-page stored" rows below
    // then find the last code shown there.
    void SelectWidget(unionCH ch, int code) override
    {
        comCon::CurrentIterface = code;
        asked << QStringLiteral("sub-page %1 %2").arg(describe(ch)).arg(code);
    }

protected:
    // Accepts only local inputs that have a record index. The rows for an AUX channel and for
    // input 16 are therefore ignored, and CH1 stays shown.
    bool showsOwnKind(unionCH ch) const override
    {
        return ch.type == CHANNEL_INPUT && comCon::checkedChannelIndex(ch) >= 0;
    }
    void initStrip(unionCH ch) override { asked << QStringLiteral("strip ") + describe(ch); }
    void onName(const MessageCtl&) override { asked << QStringLiteral("name"); }
    void onEqBand(const MessageCtl&) override { asked << QStringLiteral("EQ band"); }
    void onEqReload(const MessageCtl&) override { asked << QStringLiteral("EQ"); }
    void onCompressor(const MessageCtl&) override { asked << QStringLiteral("compressor"); }
};

// Returns the indexes of the checked boxes, which are the checked colour numbers. The colour box
// at index 3 checked alone gives {3}.
QList<int> checkedBoxes(const SetupPage& page)
{
    QList<int> checked;
    for (int colour = 0; colour < page.boxes.size(); ++colour) {
        if (page.boxes.at(colour)->isChecked())
            checked << colour;
    }
    return checked;
}

// Turns channels into 1-based button numbers and sorts them, so a choice compares without regard
// to tap order. Channel nums 3 and 1 give {2, 4}.
QList<int> sortedNumbers(const Channels& chosen)
{
    QList<int> numbers;
    for (const unionCH& ch : chosen)
        numbers << ch.num + 1;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Returns the button numbers 1 to 16 without self. allBut(1) is {2, ..., 16}, fifteen numbers.
QList<int> allBut(int self)
{
    QList<int> numbers;
    for (int n = 1; n <= 16; ++n) {
        if (n != self)
            numbers << n;
    }
    return numbers;
}

} // namespace

class PageSupportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theOwnTargetIsDisabledAndFreedOnTheNextChannel();
    void copySelection_data();
    void copySelection();
    void aHoldOnAnExpansionBusWalksOnlyItsEightBuses();
    void copyingNothingPromptsInTheLanguage_data();
    void copyingNothingPromptsInTheLanguage();
    void copyingHandsTheChoiceToTheMainWindow();

    void choosingAColourStoresAndAnnouncesItOnce();
    void aColourOutsideTheNineChecksNoBox_data();
    void aColourOutsideTheNineChecksNoBox();

    void renameOnTheKeyboard_data();
    void renameOnTheKeyboard();
    void theDefaultNameOnlyAsksTheMainWindow();
    void resetAsksTheMainWindow();
    void withoutAChannelNothingIsAskedOrOpened();

    void captionsFollowLanguagesZeroToTwoOnly();
    void focusMovesBetweenControls();
    void sendFadersShowThePagesScale();
    void sendFadersShowLevelsAndReportOnlyTheOperatorsMoves();
    void aPickerRowIsChosenByTap();
    void aDetailPageTakesTheSharedEchoesForItsChannel_data();
    void aDetailPageTakesTheSharedEchoesForItsChannel();
    void theSharedRedrawsDrawTheRecordOfTheChannelShown_data();
    void theSharedRedrawsDrawTheRecordOfTheChannelShown();
    void levelsAlwaysAndSpectraOnlyWithTheEqInFront();
    void hostileEchoesLeaveThePageWhole();
    void screenshotsInTheThreeLanguages();

private:
    // Drives a selection through the page's own routing, as an echo from the main window would,
    // with value -1.
    void select(unionCH ch) { page->onHandleUI(PageEdit::message(CTL_SELECT_CH, ch.type, ch.num, -1)); }
    void holdAndRelease(QAbstractButton* button);
    void tapTarget(QAbstractButton* button);

    // Declared before the page members, so it is constructed before them and destroyed after them.
    TestEnvironment env;
    page::NoticesHeldUp prompts;   // up until read, however loaded the machine
    // The top-level window, 1280 by 800. It is also comCon::BaseWindows and the parent of every
    // page, popup and keyboard in these tests.
    QWidget host;
    // A new page for each test, created in init and deleted in cleanup.
    SetupPage* page = nullptr;
    // Created on the page in init. cleanup drops it before deleting the page, so it never outlives
    // the page.
    std::unique_ptr<page::FakeEcho> echo;
};

// Runs once. It registers the message types for QSignalSpy and QFETCH, shows the host, and
// installs the on-screen keyboard on it.
void PageSupportTest::initTestCase()
{
    registerMessageTypes();
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    comCon::BaseWindows = &host;
    VirtualKeyboardQml::init(&host);
}

void PageSupportTest::init()
{
    // Tests change the language, so each test starts again from language 0.
    comCon::SysData.language = 0;
    page = new SetupPage(&host);
    page->setGeometry(0, 0, 1100, 480);
    page->show();
    echo = std::make_unique<page::FakeEcho>(page);
    // Every test starts with CH1 (local input 0) shown, unless it selects another channel.
    select(unionCH(CHANNEL_INPUT, 0));
}

void PageSupportTest::cleanup()
{
    echo.reset();
    delete page;
    // Reads and discards any prompt a test left behind, so the next test's takePrompt sees only
    // its own.
    page::takePrompt();
    // Channel names and colours are global records shared by all tests, so they are cleared here.
    comCon::clearChannelNames();
    for (int c = 0; c < CHANNEL_RECORDS; ++c)
        comCon::setChannelColour(c, 0);
}

// A short tap on a copy button at (20, 20). The row's long-press timer is passed along so that the
// tap and the hold below are measured by the same timer.
void PageSupportTest::tapTarget(QAbstractButton* button)
{
    touch::tapHeldOff(button, QPoint(20, 20), touch::longPressTimer(page->widgetCopy_Move));
}

// Waits out the row's long-press timer while pressed, then releases at the same point. The check
// fails if the hold never took.
void PageSupportTest::holdAndRelease(QAbstractButton* button)
{
    QVERIFY(touch::hold(button, QPoint(20, 20), touch::longPressTimer(page->widgetCopy_Move)));
    touch::release(button, QPoint(20, 20));
}

// Selecting input 4 disables and marks button 5, the channel's own. Selecting input 5 then frees
// button 5, disables button 6, and drops the earlier tap on button 3.
void PageSupportTest::theOwnTargetIsDisabledAndFreedOnTheNextChannel()
{
    select(unionCH(CHANNEL_INPUT, 4));
    QVERIFY(!page->target(5)->isEnabled());
    QCOMPARE(page->target(5)->styleSheet(), QLatin1String(comCon::StyleTaken));
    // CopySelf reports the source's channel num, not its button number.
    QCOMPARE(page->copy->CopySelf(), 4);

    // Taps the centre of button 3 so that the choice the next selection must drop is not empty.
    touch::tapHeldOff(page->target(3), page->target(3)->rect().center(), touch::longPressTimer(page->widgetCopy_Move));
    select(unionCH(CHANNEL_INPUT, 5));
    QVERIFY(page->target(5)->isEnabled());
    QCOMPARE(page->target(5)->styleSheet(), QLatin1String(comCon::StyleOff));
    QCOMPARE(page->target(3)->styleSheet(), QLatin1String(comCon::StyleOff));
    QVERIFY(!page->target(6)->isEnabled());
    QVERIFY(page->copy->CopyList().isEmpty());
}

// Each row lists gestures as "tap N" or "hold N" on button N, and the sorted button numbers
// expected in the copy list afterwards.
void PageSupportTest::copySelection_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QStringList>("gestures");   // "tap 3", "hold 3": button CH3
    QTest::addColumn<QList<int>>("chosen");       // button numbers, sorted
    const unionCH ch1(CHANNEL_INPUT, 0);
    QTest::newRow("a tap chooses") << ch1 << QStringList{"tap 3"} << QList<int>{3};
    QTest::newRow("a second tap drops") << ch1 << QStringList{"tap 3", "tap 3"} << QList<int>{};
    // A hold on a free button chooses every button except the own one. The release then adds the
    // held button too, which gives allBut(1).
    QTest::newRow("a hold on a free button chooses all others, its release adds it")
        << ch1 << QStringList{"hold 3"} << allBut(1);
    QTest::newRow("a hold on a chosen button clears the choice")
        << ch1 << QStringList{"tap 2", "tap 3", "hold 2"} << QList<int>{};
    // Buttons 2 and 5 were already chosen before the hold. They must appear only once in the
    // result, which stays allBut(1).
    QTest::newRow("a hold lists earlier choices once") << ch1 << QStringList{"tap 2", "tap 5", "hold 7"} << allBut(1);
    // Input num 3 of expansion A. Button 9 maps to num 8 of the same kind.
    QTest::newRow("expansion input chooses its own kind")
        << unionCH(CHANNEL_SLAVE_A_INPUT, 3) << QStringList{"tap 9"} << QList<int>{9};
    // Input num 6 owns button 7. A tap on it changes nothing, because the button is disabled.
    QTest::newRow("the own button takes no taps") << unionCH(CHANNEL_INPUT, 6) << QStringList{"tap 7"}
                                                  << QList<int>{};
}

// Replays the gestures, then checks four things: the chosen numbers, that nothing is listed twice,
// that every target has the source's kind, and that each button apart from the own one is styled
// StyleOn exactly when it is chosen.
void PageSupportTest::copySelection()
{
    QFETCH(unionCH, channel);
    QFETCH(QStringList, gestures);
    QFETCH(QList<int>, chosen);
    select(channel);
    for (const QString& gesture : gestures) {
        const QStringList words = gesture.split(QLatin1Char(' '));
        QAbstractButton* button = page->target(words[1].toInt());
        if (words[0] == QLatin1String("hold"))
            holdAndRelease(button);
        else
            tapTarget(button);
    }
    const Channels list = page->copy->CopyList();
    QCOMPARE(sortedNumbers(list), chosen);
    // Comparing the set size with the list size catches a channel listed twice.
    QCOMPARE(QSet<unionCH>(list.begin(), list.end()).size(), list.size());
    for (const unionCH& target : list)
        QCOMPARE(target.type, channel.type);
    for (int n = 1; n <= 16; ++n) {
        if (n != channel.num + 1)
            QCOMPARE(page->target(n)->styleSheet() == QLatin1String(comCon::StyleOn), chosen.contains(n));
    }
}

// The row is given directly, without a page, to a CopyTargets built with expansionCount 8.
void PageSupportTest::aHoldOnAnExpansionBusWalksOnlyItsEightBuses()
{
    // A bus page's row: twelve buttons, eight buses on an expansion unit.
    QWidget busPage;
    auto* row = new DWidgetMove(&busPage);
    QList<QAbstractButton*> buttons;
    for (int k = 0; k < 12; ++k) {
        auto* button = new QToolButton(row);
        button->setGeometry(10 + 70 * k, 10, 60, 40);
        buttons << button;
    }
    CopyTargets::Options options = CopyTargets::defaultOptions();
    options.expansionCount = 8;
    CopyTargets busTargets(row, buttons, options);
    // Expansion A bus num 2 owns button 3. The press is therefore on button 4, with 1 to 8 in
    // play.
    busTargets.setCopy(unionCH(CHANNEL_SLAVE_A_AUX, 2));
    // onLPress and allButtonPointSlot are called directly, in place of the hold and release
    // gestures.
    busTargets.onLPress(4);
    busTargets.allButtonPointSlot(4);   // the release
    // The hold chooses 1, 2 and 5 to 8, skipping the own button 3 and the held button 4. The
    // release adds 4, giving seven buttons. Buttons 9 to 12 stay out.
    QCOMPARE(sortedNumbers(busTargets.CopyList()), (QList<int>{1, 2, 4, 5, 6, 7, 8}));

    // A local bus uses all twelve buttons. Only the hold is made here, so the held button is not
    // added.
    busTargets.setCopy(unionCH(CHANNEL_AUX, 2));
    busTargets.onLPress(4);
    QCOMPARE(busTargets.CopyList().size(), 10);   // twelve buses less the held and the own one
}

void PageSupportTest::copyingNothingPromptsInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("English") << 0 << "Please select channel !";
    QTest::newRow("simplified") << 1 << "请选择通道 !";
    QTest::newRow("traditional") << 2 << "請選擇通道 !";
    QTest::newRow("another language") << 3 << "";
}

// With nothing chosen, a copy tap must raise the prompt in the current language and emit no
// sigCopy.
void PageSupportTest::copyingNothingPromptsInTheLanguage()
{
    QFETCH(int, language);
    comCon::SysData.language = language;
    QSignalSpy copied(page, &SetupPage::sigCopy);
    touch::tap(page->BUTTON_Copy);
    // QTEST compares the prompt with this row's "prompt" column.
    QTEST(page::takePrompt(), "prompt");
    QCOMPARE(copied.count(), 0);
}

void PageSupportTest::copyingHandsTheChoiceToTheMainWindow()
{
    // Expansion B input num 0 owns button 1. Buttons 4 and 2 are then tapped in that order.
    select(unionCH(CHANNEL_SLAVE_B_INPUT, 0));
    tapTarget(page->target(4));
    tapTarget(page->target(2));
    QSignalSpy copied(page, &SetupPage::sigCopy);
    touch::tap(page->BUTTON_Copy);
    QCOMPARE(copied.count(), 1);
    QCOMPARE(copied.at(0).at(0).value<SendType>().name, QStringLiteral("SEND_UI"));
    QCOMPARE(copied.at(0).at(1).value<unionCH>(), unionCH(CHANNEL_SLAVE_B_INPUT, 0));
    // The targets arrive in tap order: button 4 (num 3) before button 2 (num 1).
    QCOMPARE(copied.at(0).at(2).value<Channels>(),
             (Channels{unionCH(CHANNEL_SLAVE_B_INPUT, 3), unionCH(CHANNEL_SLAVE_B_INPUT, 1)}));
    // Sending the copy does not clear the choice.
    QCOMPARE(page->copy->CopyList().size(), 2);   // kept until the echo reloads the page
    QVERIFY(page::takePrompt().isEmpty());
}

// A tap stores the colour in the channel's record, checks only that box, and announces one
// CTL_COLOR for the current channel. Repeating the tap adds no second message.
void PageSupportTest::choosingAColourStoresAndAnnouncesItOnce()
{
    select(unionCH(CHANNEL_INPUT, 2));
    touch::tap(page->boxes.at(3));
    QCOMPARE(comCon::channelColour(2), 3);
    QCOMPARE(checkedBoxes(*page), QList<int>{3});
    QCOMPARE(echo->sent.size(), 1);
    QCOMPARE(int(echo->sent.at(0).CTL), int(CTL_COLOR));
    QCOMPARE(echo->sent.at(0).CH, unionCH(CHANNEL_INPUT, 2));
    QCOMPARE(echo->sent.at(0).value, -1);
    touch::tap(page->boxes.at(3));
    QCOMPARE(echo->sent.size(), 1);
}

void PageSupportTest::aColourOutsideTheNineChecksNoBox_data()
{
    QTest::addColumn<int>("colour");
    QTest::newRow("-1") << -1;
    QTest::newRow("9") << 9;
    QTest::newRow("255 from a file") << 255;
}

// Shows colour 5 first so that a box is checked. An out-of-range stored colour must then uncheck
// every box, and the boxes must still work afterwards.
void PageSupportTest::aColourOutsideTheNineChecksNoBox()
{
    QFETCH(int, colour);
    page->colours->Transform(5);
    // Writes the odd colour straight into CH1's record. The CTL_COLOR echo below makes showColour
    // read it back.
    comCon::setChannelColour(0, colour);
    page->onHandleUI(PageEdit::message(CTL_COLOR, CHANNEL_INPUT, 0, -1));
    QCOMPARE(checkedBoxes(*page), QList<int>{});
    // Transform with a valid colour checks that box alone again: colour 0 gives {0}.
    page->colours->Transform(0);
    QCOMPARE(checkedBoxes(*page), QList<int>{0});
}

// Each row sets the language, whether the keyboard is confirmed or cancelled, the text typed, the
// title the keyboard is expected to show, and the names expected in sigNameChChange.
void PageSupportTest::renameOnTheKeyboard_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");   // what reaches the main window
    QTest::newRow("OK") << 0 << true << "KICK" << " Channel name modification" << QStringList{"KICK"};
    QTest::newRow("OK, simplified") << 1 << true << "鼓" << " 通道名称修改" << QStringList{"鼓"};
    // Confirming an emptied field sends no rename.
    QTest::newRow("OK on an emptied field") << 2 << true << "" << " 通道名稱修改" << QStringList{};
    // Cancelling sends no rename, and the title is not checked.
    QTest::newRow("cancel") << 0 << false << "" << "" << QStringList{};
}

// Opens the keyboard from the key button of input 1, stored as "SNARE". It checks that the
// keyboard starts on that name, shows the right title, and that only the confirmed non-empty text
// reaches the main window. No echo is sent.
void PageSupportTest::renameOnTheKeyboard()
{
    QFETCH(int, language);
    QFETCH(bool, confirm);
    QFETCH(QString, typed);
    comCon::SysData.language = language;
    comCon::setChannelName(1, QStringLiteral("SNARE"));
    select(unionCH(CHANNEL_INPUT, 1));

    QSignalSpy renamed(page, &SetupPage::sigNameChChange);
    QString shown;
    QString title;
    // The prepared answer waits for the keyboard to open, records the text it starts with (and,
    // for OK, its title), then confirms or cancels.
    auto answer = confirm ? page::ModalAnswer::keyboardOk(typed, &shown, &title) : page::ModalAnswer::keyboardCancel(&shown);
    touch::tap(page->toolButton_Key);
    QVERIFY(answer->answered());
    QCOMPARE(shown, QStringLiteral("SNARE"));
    if (confirm)
        QTEST(title, "title");
    QStringList names;
    for (const QList<QVariant>& emitted : renamed) {
        QCOMPARE(emitted.at(0).value<unionCH>(), unionCH(CHANNEL_INPUT, 1));
        names << emitted.at(1).toString();
    }
    QTEST(names, "names");
    QVERIFY(echo->sent.isEmpty());
}

// The default-name button emits sigNameChChange for the channel shown, with an empty name, and
// sends no page message itself.
void PageSupportTest::theDefaultNameOnlyAsksTheMainWindow()
{
    select(unionCH(CHANNEL_SLAVE_A_INPUT, 5));
    QSignalSpy renamed(page, &SetupPage::sigNameChChange);
    touch::tap(page->toolButton_CH_Name_default);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).value<unionCH>(), unionCH(CHANNEL_SLAVE_A_INPUT, 5));
    QCOMPARE(renamed.at(0).at(1).toString(), QString(""));
    QVERIFY(echo->sent.isEmpty());
}

// The reset button asks the main window, through sigClearCH, to clear CH1, the channel init
// selected.
void PageSupportTest::resetAsksTheMainWindow()
{
    QSignalSpy reset(page, &SetupPage::sigClearCH);
    touch::tap(page->toolButton_CH_Clean);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.at(0).at(0).value<unionCH>(), unionCH(CHANNEL_INPUT, 0));
}

// With input 16 selected, which has no record, no button may open the keyboard, emit a signal,
// send a message, choose a copy target or raise a prompt.
void PageSupportTest::withoutAChannelNothingIsAskedOrOpened()
{
    select(unionCH(CHANNEL_INPUT, 16));   // beyond the sixteen inputs
    QSignalSpy renamed(page, &SetupPage::sigNameChChange);
    QSignalSpy reset(page, &SetupPage::sigClearCH);
    QSignalSpy copied(page, &SetupPage::sigCopy);
    // The answer is prepared so that a keyboard opened by mistake would be seen. answered() stays
    // false when none opens.
    auto answer = page::ModalAnswer::keyboardOk(QStringLiteral("X"));
    const QList<QAbstractButton*> buttons{page->toolButton_Key, page->toolButton_CH_Name_default,
                                          page->toolButton_CH_Clean, page->target(2), page->BUTTON_Copy};
    for (QAbstractButton* button : buttons)
        touch::tap(button, QPoint(10, 10));
    touch::tap(page->boxes.at(4));
    // Lets any queued work run before the checks.
    QCoreApplication::processEvents();
    QVERIFY(!answer->answered());
    QCOMPARE(renamed.count() + reset.count() + copied.count(), 0);
    QVERIFY(echo->sent.isEmpty());
    QVERIFY(page->copy->CopyList().isEmpty());
    QVERIFY(page::takePrompt().isEmpty());
}

// Captions follow language 1. Language 3 then leaves the earlier captions in place. The tab helper
// reports whether the widget it was given is a page in the tab widget.
void PageSupportTest::captionsFollowLanguagesZeroToTwoOnly()
{
    comCon::SysData.language = 1;
    page->SetText();
    QCOMPARE(page->BUTTON_Copy->text(), QStringLiteral("复制"));
    QCOMPARE(page->tabWidget->tabText(0), QStringLiteral("到辅助输出"));
    // The expansion caption row names tabWidget, but its page was never added. Setting its caption
    // must not add it.
    QCOMPARE(page->tabWidget->count(), 1);   // the expansion tab is out and stays out

    comCon::SysData.language = 3;
    page->SetText();
    QCOMPARE(page->BUTTON_Copy->text(), QStringLiteral("复制"));
    QCOMPARE(page->boxes.at(0)->text(), QStringLiteral(" 默认"));
    QCOMPARE(page->tabWidget->tabText(0), QStringLiteral("到辅助输出"));
    // Each copy button still reads comCon::set_text(0) plus its number, and the test expects "1"
    // for button 1 in language 3.
    QCOMPARE(page->target(1)->text(), QStringLiteral("1"));   // the text table gives nothing

    // Adds the expansion tab with no title, so setTabItemText has a page to find at index 1.
    page->tabWidget->addTab(page->tab_EXA_AUX, QString());
    QVERIFY(PageCaptions::setTabItemText(page->tabWidget, page->tab_EXA_AUX, QStringLiteral("To EXA-AUX")));
    QCOMPARE(page->tabWidget->tabText(1), QStringLiteral("To EXA-AUX"));
    // The key button is not a page of the tab widget, so the call returns false.
    QVERIFY(!PageCaptions::setTabItemText(page->tabWidget, page->toolButton_Key, QStringLiteral("x")));
}

// FocusHighlight gives one registered control the focus style and the rest the plain style. select
// returns true only when the focus actually moves.
void PageSupportTest::focusMovesBetweenControls()
{
    QToolButton pan;
    QToolButton delay;
    FocusHighlight focus(PageStyle::SetupButtonPlain, PageStyle::SetupButtonFocus);
    focus.add(9, &pan);
    focus.add(10, &delay);
    QVERIFY(focus.select(9));
    // Selecting the focused id again, or -1, changes nothing and returns false.
    QVERIFY(!focus.select(9));
    QVERIFY(!focus.select(-1));
    QCOMPARE(pan.styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
    QVERIFY(focus.select(10));
    QCOMPARE(pan.styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
    QCOMPARE(delay.styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
    // Id 11 was never added, so no control's style changes.
    focus.setStyle(11, QStringLiteral("x"));   // no control: nothing
    focus.clear();
    QCOMPARE(focus.selected(), -1);
    QCOMPARE(delay.styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
}

// A send fader with the page's look and scale is drawn on black and captured for the gallery. The
// white tick lines at its right edge are then counted.
void PageSupportTest::sendFadersShowThePagesScale()
{
    QWidget holder;   // black behind the fader, which draws no background
    QPalette black = holder.palette();
    black.setColor(QPalette::Window, Qt::black);
    holder.setPalette(black);
    holder.setAutoFillBackground(true);
    auto* faderOnPage = new CS_Slider(&holder);
    CS_Slider& fader = *faderOnPage;
    fader.setGeometry(0, 0, 80, 410);
    fader.setOrientation(Qt::Vertical);
    // The same 0 to 250 range the send faders use below.
    fader.setRange(0, 250);
    fader.setTickPosition(QSlider::TicksBothSides);
    fader.setStyleSheet(QLatin1String(PageStyle::SendFaderPlain)
                        + QStringLiteral("QSlider::groove:vertical { width: 20px; }"
                                         "QSlider::handle:vertical { margin: 0px -9px; height: 78px; }"));
    // The scale is applied after the style sheet, range and tick position are set.
    PageStyle::setSendFaderScale(&fader);
    QVERIFY(touch::showAt(&holder, QSize(80, 410)));
    QVERIFY(gallery::shoot(&holder, QStringLiteral("page_send_fader")));

    // Every tick is a white line across the fader (grey where it falls between
    // two pixel rows); count them at its right edge.
    const QImage image = holder.grab().toImage();
    // Counts runs of white rows rather than white rows. A tick two pixels thick still counts as
    // one line.
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        // A red channel above 60 counts as white. This also catches the grey of a tick that falls
        // between two rows.
        const bool white = qRed(image.pixel(fader.width() - 2, y)) > 60;
        lines += white && !inLine;
        inLine = white;
    }
    QCOMPARE(lines, 9);
}

// A bank of two faders, ids 3 and 82. Levels shown from echoes must not count as moves. Pressing a
// fader must move the focus to it, and only the operator's drag may report a value.
void PageSupportTest::sendFadersShowLevelsAndReportOnlyTheOperatorsMoves()
{
    QWidget holder(&host);
    holder.setGeometry(0, 0, 300, 500);
    SendFaders bank;
    QList<CS_Slider*> faders;
    QList<QLabel*> labels;
    // The fader for id 3 sits at x 10, and the one for 82 at x 130.
    for (int id : {3, 82}) {
        auto* fader = new CS_Slider(&holder);
        fader->setGeometry(10 + 120 * faders.size(), 50, 80, 420);
        fader->setOrientation(Qt::Vertical);
        fader->setRange(0, 250);
        auto* label = new QLabel(&holder);
        bank.add(id, fader, label);
        faders << fader;
        labels << label;
    }
    holder.show();
    QSignalSpy moved(&bank, &SendFaders::sigFaderMoved);
    QSignalSpy pressed(&bank, &SendFaders::sigFaderPressed);

    // Showing 190 on id 3 sets both the fader and its label. The label reads "0dB" for 190.
    bank.show(3, 190);
    // An id the bank does not hold is ignored, and value() returns 0 for it.
    bank.show(5, 190);   // no such fader
    QCOMPARE(faders[0]->value(), 190);
    QCOMPARE(labels[0]->text(), QStringLiteral("0dB"));
    QCOMPARE(bank.value(3), 190);
    QCOMPARE(bank.value(5), 0);
    QCOMPARE(moved.count(), 0);   // a shown level is no edit

    // Pressing one fader, then the other: only the last wears the focus.
    const QPoint handle(40, faders[1]->height() / 2);
    // Taps the middle of fader 82, then presses fader 3 near its top and drags it 100 pixels down,
    // which lowers the value below 190.
    touch::tap(faders[1], handle);
    QCOMPARE(bank.pressed(), 82);
    touch::press(faders[0], QPoint(40, 60));
    touch::drag(faders[0], QPoint(40, 60), QPoint(40, 160));
    touch::release(faders[0], QPoint(40, 160));
    QCOMPARE(bank.pressed(), 3);
    QCOMPARE(faders[0]->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(faders[1]->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
    // One press signal for each fader, the second for id 3.
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(pressed.at(1).at(0).toInt(), 3);
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(0).toInt(), 3);
    QCOMPARE(moved.last().at(1).toInt(), faders[0]->value());
    QVERIFY(faders[0]->value() < 190);
    // A drag does not rewrite the label. It still shows the level the last show() wrote.
    QCOMPARE(labels[0]->text(), QStringLiteral("0dB"));   // the page's echo writes it, not the move

    // Clearing removes the focus: pressed() becomes -1 and fader 3 goes back to the plain style.
    bank.clearPressed();
    QCOMPARE(bank.pressed(), -1);
    QCOMPARE(faders[0]->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
}

// Opens a three-row picker through the shared popup view. It checks that page::pickPopupRow
// refuses when nothing is open or the row does not exist, and picks row 2 otherwise.
void PageSupportTest::aPickerRowIsChosenByTap()
{
    // PopupView::popupView is a shared instance that is created here if no test has made it yet.
    // It is then stretched over the host.
    if (!PopupView::popupView)
        PopupView::popupView = new PopupView;
    PopupView::popupView->setParent(&host);
    PopupView::popupView->setGeometry(host.rect());
    ZMComboBox source(&host);
    source.setGeometry(600, 500, 140, 50);
    source.setViewItemVaule({QStringLiteral("ST3"), QStringLiteral("Sound card"), QStringLiteral("Bluetooth")});
    source.setViewItemHeight(70);
    PopupView::addSignalWidget(&source);
    source.show();
    QSignalSpy picked(&source, &ZMComboBox::sigCurrentIndexChange);
    QVERIFY(!page::pickPopupRow(1));   // nothing open yet
    source.onShowPopup();
    // The picker has rows 0 to 2, so row 3 is refused.
    QVERIFY(!page::pickPopupRow(3));
    QVERIFY(page::pickPopupRow(2));
    // The pick is waited for with a timeout rather than assumed to have already arrived.
    QTRY_COMPARE_WITH_TIMEOUT(picked.count(), 1, 30000);
    QCOMPARE(picked.at(0).at(0).toInt(), 2);
    QCOMPARE(source.text(), QStringLiteral("Bluetooth"));
    // Hides the popup so that later tests start with none open.
    PopupView::viewHide();
}

// Each row gives the sub-page code stored when the echo arrives, the echo itself, the frame steps
// expected in order, and the channel shown afterwards. The page starts on CH1.
void PageSupportTest::aDetailPageTakesTheSharedEchoesForItsChannel_data()
{
    QTest::addColumn<int>("stored");   // the sub-page code stored when the echo comes
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<unionCH>("shownAfter");

    // The page shows CH1.
    const unionCH ch1(CHANNEL_INPUT, 0);
    const unionCH ch2(CHANNEL_INPUT, 1);
    const QStringList nothing;
    // With value -1 the selection keeps the sub-page code stored; with value 4 it moves to 4. Both
    // redraw the text and the strip before the sub-page.
    QTest::newRow("a selection, on the sub-page stored")
        << 3 << message(CTL_SELECT_CH, ch2, -1) << QStringList{"text", "strip 1.1", "sub-page 1.1 3"} << ch2;
    QTest::newRow("a selection with its sub-page")
        << 3 << message(CTL_SELECT_CH, ch2, 4) << QStringList{"text", "strip 1.1", "sub-page 1.1 4"} << ch2;
    // An AUX channel and input 16 fail showsOwnKind, so nothing is redrawn and CH1 stays shown.
    QTest::newRow("a selection of another kind") << 3 << message(CTL_SELECT_CH, unionCH(CHANNEL_AUX, 0), -1)
                                                 << nothing << ch1;
    QTest::newRow("a selection beyond the inputs") << 3 << message(CTL_SELECT_CH, unionCH(CHANNEL_INPUT, 16), -1)
                                                   << nothing << ch1;
    // An update of the channel shown redraws it exactly as a selection does.
    QTest::newRow("an update of the channel shown")
        << 3 << message(CTL_ALL_UPDATE, ch1, -1) << QStringList{"text", "strip 1.0", "sub-page 1.0 3"} << ch1;
    QTest::newRow("a reset of another channel") << 3 << message(CTL_CLEAR_CH, ch2, -1) << nothing << ch1;
    // CTL_COPY is left to each page's own routing, so the shared steps ask for nothing.
    QTest::newRow("a copy, which a page routes itself") << 3 << message(CTL_COPY, ch1, -1) << nothing << ch1;
    QTest::newRow("another sub-page") << 3 << message(CTL_SUB_PAGE, ch1, 4) << QStringList{"sub-page 1.0 4"} << ch1;
    QTest::newRow("the sub-page stored, again") << 3 << message(CTL_SUB_PAGE, ch1, -1) << QStringList{"sub-page 1.0 3"}
                                                << ch1;
    // A sub-page echo for the code already shown asks for no redraw.
    QTest::newRow("the sub-page shown") << 3 << message(CTL_SUB_PAGE, ch1, 3) << nothing << ch1;
    // With -1 stored, a -1 echo has no sub-page to go back to, so nothing is asked.
    QTest::newRow("the sub-page stored, with none stored") << -1 << message(CTL_SUB_PAGE, ch1, -1) << nothing << ch1;
    QTest::newRow("a sub-page of another channel") << 3 << message(CTL_SUB_PAGE, ch2, 4) << nothing << ch1;
    QTest::newRow("the language") << 3 << message(CTL_LANGUAGE, ch1, -1) << QStringList{"text"} << ch1;
    QTest::newRow("a mute") << 3 << message(CTL_MUTE, ch1, -1) << QStringList{"mute"} << ch1;
    QTest::newRow("a mute of another channel") << 3 << message(CTL_MUTE, ch2, -1) << nothing << ch1;
    QTest::newRow("an EQ gain") << 3 << message(CTL_EQ_GAIN, ch1, 2) << QStringList{"EQ band"} << ch1;
    QTest::newRow("a low-cut type") << 3 << message(CTL_EQ_L_TYPE, ch1, -1) << QStringList{"cut type"} << ch1;
    QTest::newRow("a side-chain source") << 3 << message(CTL_COMP_SIDECHAIN, ch1, 7) << QStringList{"compressor"}
                                         << ch1;
    QTest::newRow("expansion B's DCAs cleared") << 3 << message(CTL_DCA_CLEAR_EXB, ch1, -1) << QStringList{"DCA"}
                                                << ch1;
    // CTL_GATE is left to the frame's own routing.
    QTest::newRow("a kind a frame routes itself") << 3 << message(CTL_GATE, ch1, -1) << nothing << ch1;
}

// Selects CH1 with the stored code and sets CurrentIterface to it, then clears the log so that
// only the echo's steps are compared. CurrentIterface is global, so it is set back to 0
// afterwards.
void PageSupportTest::aDetailPageTakesTheSharedEchoesForItsChannel()
{
    QFETCH(int, stored);
    QFETCH(MessageCtl, echo);
    QFETCH(QStringList, asked);
    QFETCH(unionCH, shownAfter);

    LoggedDetailPage detail(&host);
    detail.onHandleUI(message(CTL_SELECT_CH, unionCH(CHANNEL_INPUT, 0), stored));
    comCon::CurrentIterface = stored;
    detail.asked.clear();
    detail.onHandleUI(echo);
    QCOMPARE(detail.asked, asked);
    QCOMPARE(detail.currentChannel(), shownAfter);
    comCon::CurrentIterface = 0;
}

// Each row gives an echo for CH3 and the views' line expected from it. The values come from the
// record the test fills, never from the echo.
void PageSupportTest::theSharedRedrawsDrawTheRecordOfTheChannelShown_data()
{
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QStringList>("drawn");

    // The page shows CH3, whose record the test fills; the message's own
    // value is never drawn.
    const unionCH ch3(CHANNEL_INPUT, 2);
    QTest::newRow("mute") << message(CTL_MUTE, ch3, 0) << QStringList{"mute 127"};
    QTest::newRow("PFL") << message(CTL_PFL, ch3, 0) << QStringList{"PFL 127"};
    QTest::newRow("fader") << message(CTL_FADER, ch3, 0) << QStringList{"fader 190"};
    QTest::newRow("DCA assigned") << message(CTL_DCA_ASSIGN, ch3, 5) << QStringList{"DCA"};
    QTest::newRow("EQ switch") << message(CTL_EQ_SW, ch3, 0) << QStringList{"EQ switch 127"};
    QTest::newRow("high-pass frequency") << message(CTL_EQ_H_FREQ, ch3, 0) << QStringList{"cut frequency 1 120"};
    QTest::newRow("low-pass frequency") << message(CTL_EQ_L_FREQ, ch3, 0) << QStringList{"cut frequency 0 15000"};
    QTest::newRow("high-pass type") << message(CTL_EQ_H_TYPE, ch3, 0) << QStringList{"cut type 1 2"};
    QTest::newRow("low-pass type") << message(CTL_EQ_L_TYPE, ch3, 0) << QStringList{"cut type 0 5"};
    QTest::newRow("analyser") << message(CTL_RTA_SW, ch3, 0) << QStringList{"analyser 0 2"};
    QTest::newRow("EQ selection") << message(CTL_EQ_SELECT, ch3, 0) << QStringList{"EQ selection 3"};
    // An echo for input 3 is not for the channel shown, so nothing is drawn.
    QTest::newRow("another channel's mute") << message(CTL_MUTE, unionCH(CHANNEL_INPUT, 3), 0) << QStringList{};
}

// Fills CH3's record and the shared analyser and band globals with known values, shows CH3, then
// handles one echo. The record and globals are restored at the end, because other tests read them.
void PageSupportTest::theSharedRedrawsDrawTheRecordOfTheChannelShown()
{
    QFETCH(MessageCtl, echo);
    QFETCH(QStringList, drawn);

    const unionCH ch3(CHANNEL_INPUT, 2);
    StrCH& record = *PageEdit::channelRecord(ch3);
    // A copy of the whole record, so every field changed below can be put back in one assignment.
    const StrCH kept = record;
    record.mute = 127;
    record.pfl = 127;
    record.fader = 190;
    record.eq.sw = 127;
    record.eq.hpfFreq = 120;
    record.eq.lpfFreq = 15000;
    record.eq.hpfType = 2;
    record.eq.lpfType = 5;
    const bool analyser = comCon::isSpectrumSw;
    const int highlight = comCon::isSpectrumHighlight;
    const int band = comCon::EQ_Band;
    comCon::isSpectrumSw = false;
    comCon::isSpectrumHighlight = 2;
    comCon::EQ_Band = 3;

    LoggedDetailPage detail(&host);
    // Selecting CH3 draws its strip, so drawn is cleared before the echo.
    detail.onHandleUI(message(CTL_SELECT_CH, ch3, 2));
    detail.drawn.clear();
    detail.onHandleUI(echo);
    QCOMPARE(detail.drawn, drawn);

    record = kept;
    comCon::isSpectrumSw = analyser;
    comCon::isSpectrumHighlight = highlight;
    comCon::EQ_Band = band;
}

// Levels are drawn whatever is in front, while a spectrum is drawn only once the views report the
// EQ in front. Of the two spectra sent here, only the second is logged.
void PageSupportTest::levelsAlwaysAndSpectraOnlyWithTheEqInFront()
{
    LoggedDetailPage detail(&host);
    detail.onHandleLevel(-20);
    detail.spectrumChanged(FrequencySpectrum(8));
    QVERIFY(!detail.showsSpectrum());
    detail.views->eqInFront = true;
    QVERIFY(detail.showsSpectrum());
    detail.spectrumChanged(FrequencySpectrum(8));
    QCOMPARE(detail.drawn, (QStringList{"level -20", "spectrum 8"}));
}

// Handles every echo page::hostileEchoes builds for expansion B input 15, the page's last. The
// only check is that the page is still there and visible afterwards.
void PageSupportTest::hostileEchoesLeaveThePageWhole()
{
    const unionCH shown(CHANNEL_SLAVE_B_INPUT, 15);
    select(shown);
    for (const MessageCtl& msg : page::hostileEchoes(shown))
        page->onHandleUI(msg);
    QVERIFY(page->isVisible());
}

// Shows input 3 with colour 4 and one copy button chosen. It then shoots the page in each
// language, calling SetText before each shot.
void PageSupportTest::screenshotsInTheThreeLanguages()
{
    select(unionCH(CHANNEL_INPUT, 3));
    // Both the stored colour and the boxes are set, so the record and the picture agree.
    comCon::setChannelColour(3, 4);
    page->colours->Transform(4);
    tapTarget(page->target(2));
    QVERIFY(gallery::shootInLanguages(page, QStringLiteral("page_setup_support"), [this] { page->SetText(); }));
}

QTEST_MAIN(PageSupportTest)
#include "test_pagesupport.moc"
