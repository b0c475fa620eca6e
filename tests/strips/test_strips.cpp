// The six channel strip kinds: their forms before a channel is filled in,
// what they show of a record and of the live image, their send bars by
// target, their lamps, flashes, highlights and taps, the effect library
// names and the main strip's header tap.

#include "strip_fixture.h"

#include "testenvironment.h"

#include "core/comcon_convert.h"
#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/metatypes.h"
#include "widgets/button_styles.h"
#include "widgets/dlevelbarview.h"
#include "widgets/qroundprogressbar.h"

#include <QHBoxLayout>
#include <QSignalSpy>

using strips::child;
using strips::sheet;
using strips::text;

namespace {

// Sheet an area carries while it is highlighted; a pressed area must match it exactly for
// tapsOnAreas to count it as lit.
const QString kLit = QString::fromLatin1(StripItem::AreaHighlight);
// Sheet an area falls back to once another area is highlighted or a lit press is released, as
// opposed to the form look some areas keep.
const QString kPlain = QString::fromLatin1(StripItem::AreaNormal);

// Returns a reference into the shared records, so a test can write a field here and have a strip
// read it during init. inputPreampFromItsSource checks that the index is not negative before
// writing a source record through it.
StrCH& recordOf(unionCH ch)
{
    return comCon::record(comCon::checkedChannelIndex(ch));
}

// Fills a strip from the shared record of the channel, splitting the channel into the type and
// number that init takes.
void initFrom(StripItem* strip, unionCH ch)
{
    strip->init(ch.type, ch.num, recordOf(ch));
}

} // namespace

// Qt Test class: each private slot is a test, and a slot ending in _data supplies the named rows
// that the slot of the same name fetches with QFETCH.
class StripsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so the registered types are ready for the unionCH data columns
    // and for values read back from signal spies.
    void initTestCase();
    void init();

    void formsBeforeAChannelIsShown_data();
    void formsBeforeAChannelIsShown();
    void onlyTheMainStripStretches();
    void inputPreampFromItsSource_data();
    void inputPreampFromItsSource();
    void dcaLampShowsTheLowestGroup_data();
    void dcaLampShowsTheLowestGroup();
    void autoMixLamps_data();
    void autoMixLamps();
    void sendBarsByTarget_data();
    void sendBarsByTarget();
    void sendBarsFilledFromTheLiveImage_data();
    void sendBarsFilledFromTheLiveImage();
    void buttonLooks();
    void subPageHighlight_data();
    void subPageHighlight();
    void effectLibraryNames_data();
    void effectLibraryNames();
    void captionsInThreeLanguages_data();
    void captionsInThreeLanguages();
    void faderFlashRestoresTheName();
    void namesArePlainText();
    void tapsOnAreas_data();
    void tapsOnAreas();
    void mainHeaderTap_data();
    void mainHeaderTap();
    void buttonsReportTheirChannel();

private:
    // Holds the process-wide state that the strips read; tests write records, languages and
    // switches into it, so init resets it before every row.
    TestEnvironment env;
};

void StripsTest::initTestCase()
{
    registerMessageTypes();
}

// Runs before every row. The language goes back to 0 because several tests change it, and most
// expected captions are the language-0 texts.
void StripsTest::init()
{
    env.resetSharedState();
    comCon::SysData.language = 0;
}

// kind is the object name strips::make builds, objects are child names that must exist, header is
// the colour frame_CH must carry, and sendCaptions are the expected texts of label_A1, label_A2
// and so on, in order.
void StripsTest::formsBeforeAChannelIsShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("sendCaptions");

    // Children that all six kinds have; each row adds the ones only its kind has.
    const QStringList common{"widget", "frame_CH", "widget_level_L", "label_Title", "label_name", "widget_CH_1",
                             "label_DCA", "label_CHSet", "widget_PEQ", "label_EQ", "widget_COMP", "label_COMP",
                             "widget_CH_5", "toolButton_MUTE", "toolButton_PFL"};
    // The input strip labels its seven send rows Fx1, Fx2, then A1 to A5, so label_A1 reads "Fx1"
    // here. The effect return and main rows give no captions, so the caption loop does not run for
    // them.
    QTest::newRow("input") << "inputItem"
                           << common + QStringList{"label_48V", "widget_GAIN", "label_AutoMix_X", "label_AutoMix_Y",
                                                   "widget_GATE", "toolButton_L", "progressBar_F1", "progressBar_A5"}
                           << "rgb(255, 255, 255)" << QStringList{"Fx1", "Fx2", "A1", "A2", "A3", "A4", "A5"};
    QTest::newRow("stereo") << "stereoItem"
                            << common + QStringList{"widget_GAIN", "widget_GATE", "toolButton_R", "progressBar_A7"}
                            << "rgb(244, 237, 132)" << QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7"};
    QTest::newRow("digital") << "DigitalItem" << common + QStringList{"label_blueTooch", "label", "widget_CH_2"}
                             << "rgb(170, 255, 255)" << QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7"};
    QTest::newRow("effect return") << "FxItem" << common + QStringList{"label_FXMode", "progressBar_Main", "label_60"}
                                   << "rgb(255, 170, 255)" << QStringList();
    QTest::newRow("AUX") << "OutputItem" << common + QStringList{"label_SOURCE", "label_Pan_L", "progressBar_CH7"}
                         << "rgb(230, 0, 230)" << QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7"};
    QTest::newRow("main") << "MainoutputItem" << common + QStringList{"widget_PAN", "label_70", "progressBar_A8"}
                          << "rgb(255, 255, 255)" << QStringList();
}

// Checks a strip straight from strips::make, before any init: its names, children, header colour,
// a default channel and the texts the form was built with.
void StripsTest::formsBeforeAChannelIsShown()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, objects);
    QFETCH(QString, header);
    QFETCH(QStringList, sendCaptions);

    auto strip = strips::make(kind);
    QCOMPARE(strip->objectName(), kind);
    QCOMPARE(strip->windowTitle(), QStringLiteral("Form"));
    for (const QString& name : objects)
        QVERIFY2(child(strip.get(), name), qPrintable(name));
    // Only a substring is checked, so other declarations in the frame's sheet do not matter.
    QVERIFY(sheet(strip.get(), "frame_CH").contains("background-color: " + header));
    QCOMPARE(strip->CH(), unionCH());

    // The form's own texts stand until a channel is filled in.
    QCOMPARE(text(strip.get(), "label_Title"), QStringLiteral("CH1"));
    QCOMPARE(text(strip.get(), "label_name"), QStringLiteral("asdfasdf"));
    QCOMPARE(text(strip.get(), "toolButton_MUTE"), QStringLiteral("ON"));
    QCOMPARE(text(strip.get(), "toolButton_PFL"), QStringLiteral("PFL"));
    QCOMPARE(text(strip.get(), "label_DCA"), QStringLiteral("DCA\n16"));
    QCOMPARE(text(strip.get(), "label_CHSet"), QString::fromUtf8("通道设置/SETUP"));
    QCOMPARE(text(strip.get(), "label_EQ"), QString::fromUtf8("均衡器/EQ"));
    // Row 0 maps to label_A1, because the label names start at 1.
    for (int row = 0; row < sendCaptions.size(); ++row)
        QCOMPARE(text(strip.get(), QStringLiteral("label_A%1").arg(row + 1)), sendCaptions[row]);

    // Pictures show scaled, without text.
    for (const char* picture : {"label", "label_blueTooch"}) {
        // child returns null for kinds without this picture, so only the strips that carry it are
        // checked.
        if (auto* label = child<QLabel>(strip.get(), picture)) {
            QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
            QVERIFY(label->hasScaledContents());
            QVERIFY(label->text().isEmpty());
        }
    }
    // Neither SetText nor the DCA lamp act before a channel is filled in,
    // except on the AUX strip, whose captions follow any channel.
    strip->SetText();
    strip->setDCA();
    QCOMPARE(text(strip.get(), "label_DCA"), QStringLiteral("DCA\n16"));
    QCOMPARE(text(strip.get(), "label_Title"), kind == "OutputItem" ? QStringLiteral("X") : QStringLiteral("CH1"));
}

// Puts each kind in a 400 x 900 host with no margins. Only the main strip grows to fill the host;
// the others stay at 146 x 714. The inner "widget" is 146 x 714 in every kind.
void StripsTest::onlyTheMainStripStretches()
{
    for (const QString& kind : strips::kinds()) {
        auto strip = strips::make(kind);
        QWidget host;
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // addWidget makes the host the strip's parent, so destroying the host would delete the
        // strip.
        layout->addWidget(strip.get());
        host.resize(400, 900);
        layout->activate();
        const QSize expected = kind == "MainoutputItem" ? QSize(400, 900) : QSize(146, 714);
        QVERIFY2(strip->size() == expected, qPrintable(kind));
        QCOMPARE(child(strip.get(), "widget")->size(), QSize(146, 714));
        // The host is declared after the strip and is destroyed first, at the end of each pass.
        // Detaching here stops the host from deleting a strip that the smart pointer also deletes.
        strip->setParent(nullptr);
    }
}

// channel is the strip's own channel and source is the record named in its inputSource. Both
// phantom values are written, lampLit is the expected 48V lamp and ring is the gain ring value in
// dB.
void StripsTest::inputPreampFromItsSource_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<unionCH>("source");
    QTest::addColumn<int>("sourcePhantom");
    QTest::addColumn<int>("ownPhantom");
    QTest::addColumn<bool>("lampLit");
    QTest::addColumn<double>("ring");

    // Source record gain 63 (+10 dB), own gain 0 (-32 dB).
    QTest::newRow("local input shows its source") << unionCH(1, 2) << unionCH(1, 5) << 127 << 0 << true << 10.0;
    // Only 127 lights the lamp in these rows: a source phantom of 1 or 126 leaves it grey, while
    // the own phantom of 127 is ignored because the source record is used.
    QTest::newRow("phantom 1 is off") << unionCH(1, 2) << unionCH(1, 5) << 1 << 127 << false << 10.0;
    QTest::newRow("phantom 126 is off") << unionCH(1, 2) << unionCH(1, 5) << 126 << 127 << false << 10.0;
    // The expansion type (160) reads its own record even though its source is a valid local input,
    // so the ring shows the own gain of -32.
    QTest::newRow("expansion input shows its own") << unionCH(160, 2) << unionCH(1, 5) << 0 << 127 << true << -32.0;
    QTest::newRow("source beyond the inputs: own") << unionCH(1, 2) << unionCH(1, 200) << 0 << 127 << true << -32.0;
    QTest::newRow("source of another type: own") << unionCH(1, 2) << unionCH(2, 0) << 0 << 127 << true << -32.0;
}

void StripsTest::inputPreampFromItsSource()
{
    QFETCH(unionCH, channel);
    QFETCH(unionCH, source);
    QFETCH(int, sourcePhantom);
    QFETCH(int, ownPhantom);
    QFETCH(bool, lampLit);
    QFETCH(double, ring);

    recordOf(channel).inputSource = source;
    recordOf(channel).phantom = static_cast<unsigned char>(ownPhantom);
    recordOf(channel).gain = 0;
    // The source record is written only when its index is valid and it is not the channel itself.
    // Otherwise the source writes would overwrite the own gain and phantom just set.
    if (comCon::checkedChannelIndex(source) >= 0 && source != channel) {
        recordOf(source).phantom = static_cast<unsigned char>(sourcePhantom);
        recordOf(source).gain = 63;
    }
    // Built on the stack and filled from the records prepared above; the lamp and the ring are set
    // during init.
    inputItem strip;
    initFrom(&strip, channel);
    QCOMPARE(sheet(&strip, "label_48V"), QString::fromLatin1(lampLit ? StripItem::LampRed : StripItem::LampGrey));
    QCOMPARE(child<QRoundProgressBar>(&strip, "widget_GAIN")->value(), ring);
}

// groups are 0-based indexes into the record's dca array, and 127 marks membership. The lamp names
// the lowest group counted from 1, so {2, 4} gives "DCA\n3". With no group it reads "DCA" and is
// grey.
void StripsTest::dcaLampShowsTheLowestGroup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<bool>("red");

    QTest::newRow("input in 3 and 5") << "inputItem" << unionCH(1, 0) << QList<int>{2, 4} << "DCA\n3" << true;
    QTest::newRow("stereo in 16") << "stereoItem" << unionCH(3, 1) << QList<int>{15} << "DCA\n16" << true;
    QTest::newRow("main in none") << "MainoutputItem" << unionCH(10, 0) << QList<int>{} << "DCA" << false;
    QTest::newRow("effect return in 1") << "FxItem" << unionCH(4, 0) << QList<int>{0} << "DCA\n1" << true;
}

void StripsTest::dcaLampShowsTheLowestGroup()
{
    QFETCH(QString, kind);
    QFETCH(unionCH, channel);
    QFETCH(QList<int>, groups);
    QFETCH(QString, lamp);
    QFETCH(bool, red);

    for (int group : groups)
        recordOf(channel).dca[group] = 127;
    auto strip = strips::make(kind);
    initFrom(strip.get(), channel);
    QCOMPARE(text(strip.get(), "label_DCA"), lamp);
    QCOMPARE(sheet(strip.get(), "label_DCA"), QString::fromLatin1(red ? StripItem::LampRed : StripItem::LampGrey));
}

// group is the record's autoMixGroup: 1 belongs to lamp X and 2 to lamp Y. Any other value, or the
// switch off, leaves both lamps off.
void StripsTest::autoMixLamps_data()
{
    QTest::addColumn<int>("autoMixOn");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("xLit");
    QTest::addColumn<bool>("yLit");

    QTest::newRow("switch off, group X") << 0 << 1 << false << false;
    QTest::newRow("switch off, group Y") << 0 << 2 << false << false;
    QTest::newRow("group X") << 1 << 1 << true << false;
    QTest::newRow("group Y") << 1 << 2 << false << true;
    QTest::newRow("group 3") << 1 << 3 << false << false;
}

void StripsTest::autoMixLamps()
{
    QFETCH(int, autoMixOn);
    QFETCH(int, group);
    QFETCH(bool, xLit);
    QFETCH(bool, yLit);

    const unionCH ch(1, 4);
    recordOf(ch).autoMixGroup = static_cast<unsigned char>(group);
    inputItem strip;
    // init runs with the switch on and the switch changes only afterwards. setAutoMix alone must
    // therefore read the current switch, not keep what init painted.
    comCon::global().autoMixOn = 1;
    initFrom(&strip, ch);
    comCon::global().autoMixOn = autoMixOn;
    strip.setAutoMix();
    const auto look = [](bool lit) { return QString::fromLatin1(lit ? StripItem::AutoMixOn : StripItem::AutoMixOff); };
    QCOMPARE(sheet(&strip, "label_AutoMix_X"), look(xLit));
    QCOMPARE(sheet(&strip, "label_AutoMix_Y"), look(yLit));
}

// The row names give the send each target number stands for. An input strip has no AUX6 bar, a
// stereo strip no FX bar, and an effect return stops at A8, so those rows expect no change.
void StripsTest::sendBarsByTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("bar");   // empty: no bar changes

    QTest::newRow("input, AUX6") << "inputItem" << 26 << "";
    QTest::newRow("input, FX1") << "inputItem" << 19 << "progressBar_F1";
    QTest::newRow("input, AUX5") << "inputItem" << 25 << "progressBar_A5";
    QTest::newRow("stereo, AUX6") << "stereoItem" << 26 << "progressBar_A6";
    QTest::newRow("stereo, FX1") << "stereoItem" << 19 << "";
    QTest::newRow("digital, AUX7") << "DigitalItem" << 27 << "progressBar_A7";
    QTest::newRow("effect return, AUX5") << "FxItem" << 25 << "progressBar_A5";
    QTest::newRow("effect return, FX1") << "FxItem" << 19 << "";
    QTest::newRow("effect return, AUX9") << "FxItem" << 29 << "";
    QTest::newRow("effect return, main") << "FxItem" << 33 << "progressBar_Main";
    QTest::newRow("AUX, CH7") << "OutputItem" << 6 << "progressBar_CH7";
    QTest::newRow("AUX, CH8") << "OutputItem" << 7 << "";
    QTest::newRow("main, EXA-AUX1") << "MainoutputItem" << 50 << "progressBar_A1";
    QTest::newRow("main, EXA-AUX8") << "MainoutputItem" << 57 << "progressBar_A8";
    QTest::newRow("main, EXB-AUX1") << "MainoutputItem" << 74 << "";
}

void StripsTest::sendBarsByTarget()
{
    QFETCH(QString, kind);
    QFETCH(int, target);
    QFETCH(QString, bar);

    auto strip = strips::make(kind);
    // Every bar must span 0 to 250 and starts at 0, so the one bar that moves stands out.
    for (ZMProgressbar* each : strip->findChildren<ZMProgressbar*>()) {
        QCOMPARE(each->minimum(), 0);
        QCOMPARE(each->maximum(), 250);
        each->setValue(0);
    }
    // 300 is above the range: the matching bar must end at its maximum of 250 and every other bar
    // must stay at 0.
    strip->setprogressBarValue(target, 300);
    QStringList expected;
    for (ZMProgressbar* each : strip->findChildren<ZMProgressbar*>())
        expected << QStringLiteral("%1=%2").arg(each->objectName()).arg(each->objectName() == bar ? 250 : 0);
    expected.sort();
    QCOMPARE(strips::barValues(strip.get()), expected);
}

// bars lists each bar as "name=value". A value names the record byte the bar read, except where
// the test writes 60 + k or 100 + k into byte 48 or 100 of the first seven records.
void StripsTest::sendBarsFilledFromTheLiveImage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QStringList>("bars");

    // Every fixture byte is its own offset, so a bar shows which byte it read.
    QTest::newRow("input") << "inputItem" << unionCH(1, 3)
                           << QStringList{"progressBar_A1=47", "progressBar_A2=63", "progressBar_A3=49",
                                          "progressBar_A4=50", "progressBar_A5=51", "progressBar_F1=31",
                                          "progressBar_F2=32"};
    QTest::newRow("stereo") << "stereoItem" << unionCH(3, 0)
                            << QStringList{"progressBar_A1=47", "progressBar_A2=48", "progressBar_A3=49",
                                           "progressBar_A4=50", "progressBar_A5=51", "progressBar_A6=52",
                                           "progressBar_A7=53"};
    QTest::newRow("effect return") << "FxItem" << unionCH(4, 1)
                                   << QStringList{"progressBar_A1=47", "progressBar_A2=48", "progressBar_A3=49",
                                                  "progressBar_A4=50", "progressBar_A5=51", "progressBar_A6=52",
                                                  "progressBar_A7=53", "progressBar_A8=54", "progressBar_Main=71"};
    // An EXA-AUX3 strip shows what CH1 to CH7 send to it, byte 100 of records 0 to 6, so it reads
    // 100 to 106.
    QTest::newRow("EXA-AUX3") << "OutputItem" << unionCH(161, 2)
                              << QStringList{"progressBar_CH1=100", "progressBar_CH2=101", "progressBar_CH3=102",
                                             "progressBar_CH4=103", "progressBar_CH5=104", "progressBar_CH6=105",
                                             "progressBar_CH7=106"};
    QTest::newRow("AUX2") << "OutputItem" << unionCH(5, 1)
                          << QStringList{"progressBar_CH1=60", "progressBar_CH2=61", "progressBar_CH3=62",
                                         "progressBar_CH4=63", "progressBar_CH5=64", "progressBar_CH6=65",
                                         "progressBar_CH7=66"};
    QTest::newRow("main") << "MainoutputItem" << unionCH(10, 0)
                          << QStringList{"progressBar_A1=98", "progressBar_A2=99", "progressBar_A3=100",
                                         "progressBar_A4=101", "progressBar_A5=102", "progressBar_A6=103",
                                         "progressBar_A7=104", "progressBar_A8=105"};
    // The input strip fills pan, L/R and bars only for input types.
    QTest::newRow("input strip given a stereo channel") << "inputItem" << unionCH(3, 0)
                                                        << QStringList{"progressBar_A1=0", "progressBar_A2=0",
                                                                       "progressBar_A3=0", "progressBar_A4=0",
                                                                       "progressBar_A5=0", "progressBar_F1=0",
                                                                       "progressBar_F2=0"};
}

void StripsTest::sendBarsFilledFromTheLiveImage()
{
    QFETCH(QString, kind);
    QFETCH(unionCH, channel);
    QFETCH(QStringList, bars);

    // Bytes 31 to 129 of every record in use are set to their own offset.
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index) {
        unsigned char* bytes = comCon::recordBytes(index);
        for (int offset = 31; offset < 130; ++offset)
            bytes[offset] = static_cast<unsigned char>(offset);
    }
    // Inputs CH1-CH7 send 60 + k into AUX2 (byte +48) and 100 + k into
    // EXA-AUX3 (byte +100).
    for (int k = 0; k < 7; ++k) {
        comCon::recordBytes(k)[48] = static_cast<unsigned char>(60 + k);
        comCon::recordBytes(k)[100] = static_cast<unsigned char>(100 + k);
    }
    auto strip = strips::make(kind);
    // Zeroed so that a bar the strip does not fill reads 0, as in the stereo row given to an input
    // strip.
    for (ZMProgressbar* each : strip->findChildren<ZMProgressbar*>())
        each->setValue(0);
    // The copy handed over is blank: the bars come from the live image.
    strip->init(channel.type, channel.num, StrCH());
    QCOMPARE(strips::barValues(strip.get()), bars);
}

// Mute and PFL switch between their own styles and the off style. L takes the on style only when
// setLRSW gets 0 as its second argument; R is unchanged in both calls here, and 2 leaves both at
// their form look.
void StripsTest::buttonLooks()
{
    inputItem strip;
    strip.setMute(1);
    strip.setPfl(1);
    QCOMPARE(sheet(&strip, "toolButton_MUTE"), QString::fromLatin1(comCon::StyleMuted));
    QCOMPARE(sheet(&strip, "toolButton_PFL"), QString::fromLatin1(comCon::StylePfl));
    strip.setMute(0);
    strip.setPfl(0);
    QCOMPARE(sheet(&strip, "toolButton_MUTE"), QString::fromLatin1(comCon::StyleOff));
    QCOMPARE(sheet(&strip, "toolButton_PFL"), QString::fromLatin1(comCon::StyleOff));

    // Captured before any call, so it can be checked that L and R stay untouched.
    const QString formLook = sheet(&strip, "toolButton_L");
    strip.setLRSW(190, 2);
    QCOMPARE(sheet(&strip, "toolButton_L"), formLook);
    QCOMPARE(sheet(&strip, "toolButton_R"), formLook);
    strip.setLRSW(190, 0);
    QCOMPARE(sheet(&strip, "toolButton_L"), QString::fromLatin1(comCon::StyleOn));
    QCOMPARE(sheet(&strip, "toolButton_R"), formLook);

    // The level goes to the left side of the meter unchanged.
    strip.setLevel(-80);
    QCOMPARE(child<DLevelBarView>(&strip, "widget_level_L")->leftLevel(), -80.0);
}

// shown lists the setWidgetStyleSheet arguments in call order, lit lists the areas expected
// highlighted afterwards, and fxLamp is the expected effect-mode lamp sheet, empty where none is
// checked.
void StripsTest::subPageHighlight_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("shown");   // setWidgetStyleSheet calls, in order
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<QString>("fxLamp");     // effect-mode lamp sheet, where there is one

    const QString off = QString::fromLatin1(StripItem::FxModeUnlit);
    const QString on = QString::fromLatin1(StripItem::FxModeLit);
    QTest::newRow("input, set-up") << "inputItem" << QList<int>{0} << QStringList{"widget_CH_1"} << "";
    QTest::newRow("input, 7 lights EQ") << "inputItem" << QList<int>{7} << QStringList{"widget_CH_3"} << "";
    // Only the last call counts: gate (1) then sends (4) leaves widget_CH_5 lit and the gate area
    // plain.
    QTest::newRow("input, gate then sends") << "inputItem" << QList<int>{1, 4} << QStringList{"widget_CH_5"} << "";
    QTest::newRow("digital, 1 lights EQ") << "DigitalItem" << QList<int>{1} << QStringList{"widget_CH_3"} << "";
    QTest::newRow("AUX, 1 lights EQ") << "OutputItem" << QList<int>{1} << QStringList{"widget_CH_3"} << "";
    QTest::newRow("main, compressor") << "MainoutputItem" << QList<int>{3} << QStringList{"widget_CH_3"} << "";
    // On the main strip, 1 lights widget_CH_2 rather than widget_CH_3, and 3 lights widget_CH_3.
    QTest::newRow("main, 1 lights EQ") << "MainoutputItem" << QList<int>{1} << QStringList{"widget_CH_2"} << "";
    // On the effect return, 6 lights no area but lights the effect-mode lamp; a later 0 lights
    // widget_CH_1 and turns the lamp off.
    QTest::newRow("effect return, 6") << "FxItem" << QList<int>{6} << QStringList{} << on;
    QTest::newRow("effect return, 6 then 0") << "FxItem" << QList<int>{6, 0} << QStringList{"widget_CH_1"} << off;
    QTest::newRow("effect return, 1 lights EQ") << "FxItem" << QList<int>{1} << QStringList{"widget_CH_3"} << off;
}

void StripsTest::subPageHighlight()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, lit);
    QFETCH(QString, fxLamp);

    auto strip = strips::make(kind);
    // The form look of widget_CH_2, read before any call, is the look that kinds without a gate
    // must keep there.
    const QString emptyGate = sheet(strip.get(), "widget_CH_2");
    for (int n : shown)
        strip->setWidgetStyleSheet(n);
    QCOMPARE(strips::highlightedAreas(strip.get()), lit);
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("widget_CH_%1").arg(n);
        // Areas the kind does not have, and areas that should be lit, are skipped; every other
        // area must be plain.
        if (!child(strip.get(), name) || lit.contains(name))
            continue;
        // The empty gate position and the effect-mode area keep their form look.
        const bool keepsForm = n == 2 && (kind == "DigitalItem" || kind == "OutputItem" || kind == "FxItem");
        QCOMPARE(sheet(strip.get(), name), keepsForm ? emptyGate : kPlain);
    }
    if (!fxLamp.isEmpty())
        QCOMPARE(sheet(strip.get(), "label_FXMode"), fxLamp);
}

// entry is the record's eff.lastPreset and lamp is the expected label_FXMode text. Entries 21 to
// 40 are user entries numbered entry - 20, so 25 gives "-5". Language 0 is English, 1 simplified
// and 2 traditional Chinese. 0 leaves the lamp empty.
void StripsTest::effectLibraryNames_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("lamp");

    QTest::newRow("none") << 0 << 0 << "";
    QTest::newRow("last preset") << 20 << 0 << "Meeting";
    QTest::newRow("first user entry") << 21 << 0 << "User-1";
    QTest::newRow("last user entry") << 40 << 0 << "User-20";
    QTest::newRow("user entry, simplified") << 25 << 1 << QString::fromUtf8("用户-5");
    QTest::newRow("user entry, traditional") << 22 << 2 << QString::fromUtf8("用戶-2");
    // An unknown language such as 7 does not produce a user name; the lamp shows this fixed text
    // instead.
    QTest::newRow("user entry, unknown language") << 25 << 7 << QString::fromUtf8("效果模式");
}

void StripsTest::effectLibraryNames()
{
    QFETCH(int, entry);
    QFETCH(int, language);
    QFETCH(QString, lamp);

    // Set before init, because the lamp text is built when the strip is filled in.
    comCon::SysData.language = language;
    recordOf(unionCH(4, 1)).eff.lastPreset = static_cast<unsigned char>(entry);
    FxItem strip;
    initFrom(&strip, unionCH(4, 1));
    QCOMPARE(text(&strip, "label_FXMode"), lamp);
}

// Each caption entry pairs a child object name with the text it must show after init in the row's
// language.
void StripsTest::captionsInThreeLanguages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");   // "object=text"

    QTest::newRow("input, English") << "inputItem" << unionCH(1, 0) << 0
                                    << QStringList{"label_Title=CH1", "label_GAIN=Gain", "label_CHSet=SETUP",
                                                   "label_GATE=GATE", "label_EQ=EQ", "label_COMP=COMP",
                                                   "label_SEND=SEND", "toolButton_MUTE=MUTE", "toolButton_PFL=PFL",
                                                   "label_A1=Fx1", "label_A7=A5"};
    // Channel number 2 is shown as 3 in the title, with the expansion prefix kept in the
    // traditional-Chinese title.
    QTest::newRow("expansion input, traditional")
        << "inputItem" << unionCH(160, 2) << 2
        << QStringList{"label_Title=EXA-通道3", "label_CHSet=通道設置", "label_GATE=噪聲門", "toolButton_PFL=監聽"};
    QTest::newRow("stereo, simplified") << "stereoItem" << unionCH(3, 1) << 1
                                        << QStringList{"label_Title=立体声2", "label_GAIN=增益", "label_SEND=发送",
                                                       "label_A1=A1"};
    QTest::newRow("effect return, English") << "FxItem" << unionCH(4, 0) << 0
                                            << QStringList{"label_Title=FX1", "label_SEND=SEND/SOURCE"};
    QTest::newRow("AUX, English") << "OutputItem" << unionCH(163, 0) << 0
                                  << QStringList{"label_Title=EXB-AUX1", "label_name=EXB-AUX1",
                                                 "label_SOURCE=SOURCE", "label_A1=CH1"};
    QTest::newRow("main, simplified") << "MainoutputItem" << unionCH(10, 0) << 1
                                      << QStringList{"label_Title=主通道", "label_SEND=发送", "label_70=A-A1"};
    QTest::newRow("digital, English") << "DigitalItem" << unionCH(2, 0) << 0
                                      << QStringList{"label_Title=DIG", "label_EQ=EQ", "label_SEND=SEND"};
}

void StripsTest::captionsInThreeLanguages()
{
    QFETCH(QString, kind);
    QFETCH(unionCH, channel);
    QFETCH(int, language);
    QFETCH(QStringList, captions);

    auto strip = strips::make(kind);
    // The language is changed after the strip is built but before init, so these captions must
    // come from init, not from the form.
    comCon::SysData.language = language;
    initFrom(strip.get(), channel);
    for (const QString& caption : captions) {
        // The object name is the part before the first '='.
        const QString object = caption.section('=', 0, 0);
        // Comparing the whole "object=text" pair makes a failure name the child that differs.
        QCOMPARE(object + '=' + text(strip.get(), object), caption);
    }
}

// A fader level replaces the name with a dB text and starts the flash timer. When the timer
// expires, the name shown is the record's name at that moment, not the last text set.
void StripsTest::faderFlashRestoresTheName()
{
    const unionCH exaInput3(160, 2);
    inputItem strip;
    initFrom(&strip, exaInput3);
    QCOMPARE(text(&strip, "label_name"), QStringLiteral("EXA-CH3"));

    strip.setFaderVol(190);
    // 190 is the level this test expects to read "0dB".
    QCOMPARE(text(&strip, "label_name"), QStringLiteral("0dB"));
    QVERIFY(strip.flashTimer()->isActive());
    // A later level starts the 2 s over.
    strip.flashTimer()->start(500);
    strip.setFaderVol(200);
    QCOMPARE(strip.flashTimer()->interval(), StripItem::kFlashMs);
    QVERIFY(strip.flashTimer()->remainingTime() > 1500);
    QCOMPARE(text(&strip, "label_name"), QString_Vol(200));

    // A name set meanwhile shows at once; the timer keeps running and puts
    // the stored name back.
    strip.setName(QStringLiteral("Typed"));
    QCOMPARE(text(&strip, "label_name"), QStringLiteral("Typed"));
    QVERIFY(strip.flashTimer()->isActive());
    // touch::expireNow fires the timeout at once and returns false if the timer was not running.
    QVERIFY(touch::expireNow(strip.flashTimer()));
    QCOMPARE(text(&strip, "label_name"), QStringLiteral("EXA-CH3"));
    QCOMPARE(text(&strip, "label_Title"), QStringLiteral("EXA-CH3"));

    // Index from checkedChannelIndex, so the new name lands in the record this strip was filled
    // from.
    comCon::setChannelName(comCon::checkedChannelIndex(exaInput3), QStringLiteral("Vocal"));
    strip.setFaderVol(10);
    QVERIFY(touch::expireNow(strip.flashTimer()));
    QCOMPARE(text(&strip, "label_name"), QStringLiteral("Vocal"));

    // A stereo strip never filled in keeps its form name.
    stereoItem idle;
    idle.setFaderVol(190);
    QVERIFY(touch::expireNow(idle.flashTimer()));
    QCOMPARE(text(&idle, "label_name"), QStringLiteral("0dB"));
}

// The name contains markup and an entity; both labels must use plain text so that it shows
// literally instead of as bold text and an ampersand.
void StripsTest::namesArePlainText()
{
    // Record index 0 is the one unionCH(1, 0) reads.
    comCon::setChannelName(0, QStringLiteral("<b>Kick</b> &amp;"));
    inputItem strip;
    initFrom(&strip, unionCH(1, 0));
    auto* name = child<QLabel>(&strip, "label_name");
    QCOMPARE(name->text(), QStringLiteral("<b>Kick</b> &amp;"));
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(child<QLabel>(&strip, "label_Title")->textFormat(), Qt::PlainText);
}

// area is the child pressed, moved is the offset of the move and release from the press, reported
// is the page index the tap must emit (-1 for none), and litWhilePressed tells whether the area
// takes the lit sheet during the press.
void StripsTest::tapsOnAreas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QPoint>("moved");   // release this far from the press
    QTest::addColumn<int>("reported");   // -1: nothing
    QTest::addColumn<bool>("litWhilePressed");

    QTest::newRow("input EQ tap") << "inputItem" << "widget_CH_3" << QPoint() << 2 << true;
    // Moving a single pixel cancels the tap, but the area still lights while pressed.
    QTest::newRow("input EQ, one pixel moved") << "inputItem" << "widget_CH_3" << QPoint(1, 0) << -1 << true;
    QTest::newRow("input gate") << "inputItem" << "widget_CH_2" << QPoint() << 1 << true;
    QTest::newRow("digital empty gate") << "DigitalItem" << "widget_CH_2" << QPoint() << -1 << false;
    QTest::newRow("AUX empty gate") << "OutputItem" << "widget_CH_2" << QPoint() << -1 << false;
    QTest::newRow("AUX sends") << "OutputItem" << "widget_CH_5" << QPoint() << 4 << true;
    // On the effect return, the widget_CH_2 area does not light itself; the effect-mode lamp
    // lights instead, and a tap reports 6.
    QTest::newRow("effect mode") << "FxItem" << "widget_CH_2" << QPoint() << 6 << false;
    QTest::newRow("main EQ") << "MainoutputItem" << "widget_CH_2" << QPoint() << 2 << true;
}

void StripsTest::tapsOnAreas()
{
    QFETCH(QString, kind);
    QFETCH(QString, area);
    QFETCH(QPoint, moved);
    QFETCH(int, reported);
    QFETCH(bool, litWhilePressed);

    auto strip = strips::make(kind);
    // Indexed by the position of kind in strips::kinds(), so this array must list channels in that
    // same order: input, stereo, digital, effect return, AUX, main.
    const unionCH channels[] = {{1, 0}, {3, 0}, {2, 0}, {4, 0}, {5, 0}, {10, 0}};
    initFrom(strip.get(), channels[strips::kinds().indexOf(kind)]);
    // The strip must be shown at its fixed size for the presses below to hit the mapped point.
    QVERIFY(touch::showAt(strip.get(), QSize(146, 714)));
    QSignalSpy taps(strip.get(), &StripItem::sigSwitchWidonws);

    QWidget* target = child(strip.get(), area);
    // The press goes to the strip, not to the area, at a point 40, 30 inside the area.
    const QPoint at = target->mapTo(strip.get(), QPoint(40, 30));
    const QString formLook = target->styleSheet();
    touch::press(strip.get(), at);
    // The lit sheet during the press is checked against the expected flag.
    QCOMPARE(target->styleSheet() == kLit, litWhilePressed);
    if (kind == "FxItem")
        QCOMPARE(sheet(strip.get(), "label_FXMode"), QString::fromLatin1(StripItem::FxModeLit));
    touch::move(strip.get(), at + moved);
    touch::release(strip.get(), at + moved);
    // After release, an area that lit goes to the plain sheet rather than back to its form look;
    // an area that never lit keeps its form look.
    QCOMPARE(target->styleSheet(), litWhilePressed ? kPlain : formLook);
    if (kind == "FxItem")
        QCOMPARE(sheet(strip.get(), "label_FXMode"), QString::fromLatin1(StripItem::FxModeUnlit));
    QCOMPARE(taps.count(), reported < 0 ? 0 : 1);
    if (reported >= 0)
        QCOMPARE(taps.at(0).at(1).toInt(), reported);
}

// moved is the offset from press to release on the main strip's header. mainIsCurrent decides
// whether the main channel is current. opens counts sigSwitchWidonws and selects counts
// WindowUpdate.
void StripsTest::mainHeaderTap_data()
{
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("mainIsCurrent");
    QTest::addColumn<int>("opens");     // sigSwitchWidonws count
    QTest::addColumn<int>("selects");   // WindowUpdate count

    QTest::newRow("still, main current") << QPoint() << true << 1 << 0;
    // In these rows, moves of (5, 5) and (-4, 0) still count as a tap, while (-5, 0), (0, -5) and
    // (6, 0) emit nothing.
    QTest::newRow("right and below by 5, main current") << QPoint(5, 5) << true << 1 << 0;
    QTest::newRow("right and below by 5") << QPoint(5, 5) << false << 0 << 1;
    QTest::newRow("left by 5") << QPoint(-5, 0) << false << 0 << 0;
    QTest::newRow("above by 5") << QPoint(0, -5) << true << 0 << 0;
    QTest::newRow("right by 6") << QPoint(6, 0) << false << 0 << 0;
    QTest::newRow("left by 4") << QPoint(-4, 0) << false << 0 << 1;
}

void StripsTest::mainHeaderTap()
{
    QFETCH(QPoint, moved);
    QFETCH(bool, mainIsCurrent);
    QFETCH(int, opens);
    QFETCH(int, selects);

    // Set before the strip is built and filled in. A tap then opens page 0 when main is already
    // current, and otherwise asks for main (10, 0) to be selected.
    comCon::setCurrentCH(mainIsCurrent ? unionCH(10, 0) : unionCH(1, 3));
    MainoutputItem strip;
    initFrom(&strip, unionCH(10, 0));
    QVERIFY(touch::showAt(&strip, QSize(146, 714)));
    QSignalSpy opened(&strip, &StripItem::sigSwitchWidonws);
    QSignalSpy selected(&strip, &StripItem::WindowUpdate);
    // A point inside the main strip's header.
    const QPoint at(60, 70);
    touch::press(&strip, at);
    touch::move(&strip, at + moved);
    touch::release(&strip, at + moved);
    QCOMPARE(opened.count(), opens);
    QCOMPARE(selected.count(), selects);
    if (opens)
        QCOMPARE(opened.at(0).at(1).toInt(), 0);
    if (selects)
        QCOMPARE(selected.at(0), (QList<QVariant>{10, 0}));
}

// Mute and PFL taps report the strip's channel. L and R ignore touches but still react to a direct
// click().
void StripsTest::buttonsReportTheirChannel()
{
    inputItem strip;
    initFrom(&strip, unionCH(1, 10));
    QVERIFY(touch::showAt(&strip, QSize(146, 714)));
    QSignalSpy mutes(&strip, &StripItem::sigMuteClicked);
    QSignalSpy pfls(&strip, &StripItem::sigPflClicked);
    QSignalSpy assignments(&strip, &StripItem::sigLRClicked);
    touch::tap(child(&strip, "toolButton_MUTE"));
    touch::tap(child(&strip, "toolButton_PFL"));
    QCOMPARE(mutes.count(), 1);
    // The first argument of the mute signal is the whole channel given to init.
    QCOMPARE(mutes.at(0).at(0).value<unionCH>(), unionCH(1, 10));
    QCOMPARE(pfls.count(), 1);
    // The button look changes only when the host sets it.
    QCOMPARE(sheet(&strip, "toolButton_MUTE"), QString::fromLatin1(comCon::StyleOff));

    // L and R take no touches: a tap on them is a tap on the send area.
    QSignalSpy taps(&strip, &StripItem::sigSwitchWidonws);
    // The tap passes through to the send area and reports page 4, with no L/R signal.
    touch::tap(child(&strip, "toolButton_R"));
    QCOMPARE(assignments.count(), 0);
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.at(0).at(1).toInt(), 4);
    // click() bypasses the touch handling, so sigLRClicked fires; its second argument is 1 for R.
    child<QToolButton>(&strip, "toolButton_R")->click();
    QCOMPARE(assignments.count(), 1);
    QCOMPARE(assignments.at(0).at(1).toInt(), 1);
}

// Builds the application object and runs the private slots, each _data slot before the test of the
// same name.
QTEST_MAIN(StripsTest)
#include "test_strips.moc"
