// Renders every widget of the touch kit offscreen into PNG sheets for a
// reviewer: one sheet per family, each widget in the states that matter,
// captioned. The sheets go to the folder named by VEVORO_GALLERY_DIR, or to a
// temporary folder that is removed again when the variable is unset.
//
// A new family gets a slot of its own: build a Sheet, place the widgets with
// add() and end with gallery::shoot().

#include "touch.h"

#include "gallery.h"
#include "testenvironment.h"

#include "curve_probe.h"

#include "core/frequencyspectrum.h"
#include "eq/curves/comp_view.h"
#include "eq/curves/ctouchviewpeq.h"
#include "eq/curves/gate_view.h"
#include "eq/panels/peqview15.h"
#include "eq/panels/peqview31.h"
#include "eq/panels/peqview5.h"

#include "core/comcon_state.h"
#include "widgets/chpopup.h"
#include "widgets/cframe.h"
#include "widgets/cs_dial.h"
#include "widgets/cs_slider.h"
#include "widgets/dbutton.h"
#include "widgets/dcheckbox.h"
#include "widgets/dcombobox.h"
#include "widgets/dlabel.h"
#include "widgets/dlevelbarview.h"
#include "widgets/dscrollarea.h"
#include "widgets/dwidget.h"
#include "widgets/dwidgetmove.h"
#include "widgets/eff_slider.h"
#include "widgets/expandwindow.h"
#include "widgets/dlistview.h"
#include "widgets/flowlayout.h"
#include "widgets/listdelegate.h"
#include "widgets/loadsaveselectview.h"
#include "widgets/loadwindows.h"
#include "widgets/messagebox.h"
#include "widgets/messageboxdca.h"
#include "widgets/messageboxtransfer.h"
#include "widgets/panwin.h"
#include "widgets/popupview.h"
#include "widgets/promptbox.h"
#include "widgets/qprogressindicator.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/sourcepopup.h"
#include "widgets/strlistfileinfo.h"
#include "widgets/switchbutton.h"
#include "widgets/syncwindow.h"
#include "widgets/tabelmodel.h"
#include "widgets/tabledelegate.h"
#include "widgets/talkbackvoldialog.h"
#include "widgets/tumbler.h"
#include "widgets/usermodel_itemdelegate.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/zmcombobox.h"
#include "widgets/zmprogressbar.h"

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QUdpSocket>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The channel pages' look of their faders and of everything around them.
const char* const kPageStyle =
    "QWidget { background-color: rgb(39, 39, 39); color: rgb(255, 255, 255); }"
    "QSlider { background-color: rgba(255, 255, 255, 0); }"
    "QSlider::groove:vertical { width: 20px; border-radius: 0px; }"
    "QSlider::sub-page:vertical { border: 1px solid rgb(197, 115, 33); background-color: rgb(0, 0, 0);"
    " border-radius: 2px; margin-top: 39px; }"
    "QSlider::add-page:vertical { border: 1px solid rgb(197, 115, 33); border-radius: 0px;"
    " background-color: rgb(0, 85, 255); margin-bottom: 39px; }"
    "QSlider::handle:vertical { background-image: url(:/new/prefix1/image/Fader.png);"
    " margin: 0px -9px 0px -9px; height: 78px; }"
    "QSlider::groove:horizontal { height: 20px; border-radius: 0px; }"
    "QSlider::sub-page:horizontal { border: 1px solid rgb(197, 115, 33); background-color: rgb(0, 85, 255);"
    " border-radius: 2px; }"
    "QSlider::add-page:horizontal { border: 1px solid rgb(197, 115, 33); border-radius: 2px;"
    " background-color: rgb(0, 0, 0); }"
    "QSlider::handle:horizontal { width: 10px; margin: -3px 0px -3px 0px; border: 1px solid rgb(197, 115, 33);"
    " border-radius: 2px; background-color: rgb(70, 70, 70); }";

// The dark gradient look for QToolButton. It is used whole as a style sheet for the channel
// buttons, type boxes and DButton, and appended to the flow grid's own sheet.
const char* const kDarkButton =
    "QToolButton { color: white; border: 1px solid black; border-radius: 3px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(70, 70, 70), stop:0.10 rgb(40, 40, 40),"
    " stop:0.97 rgb(30, 30, 30), stop:1 rgb(70, 70, 70)); }";

// The meter table every meter of the console is given.
const QList<double> kLevels{-70, -60, -38, -22, -16, -7, -4, -2, 0, 2, 4, 10, 18, 26};
// Each position pairs with the level in kLevels and the label in kLabels at the same index; all
// three lists hold 14 entries. So 0 dB sits at position 70 and the top level, 26, sits at 100.
const QList<int> kPositions{0, 1, 10, 20, 30, 40, 50, 60, 70, 77, 84, 91, 98, 100};
// Empty at both ends, with CLIP in the place of +18.
const QList<QString> kLabels{"", "-60", "-38", "-22", "-16", "-7", "-4", "-2", "0", "+2", "+4", "+10", "CLIP", ""};

// A dark panel on which widgets are placed by hand, each with a caption above.
class Sheet : public QWidget {
public:
    // The page style set on the sheet cascades to every child, so widgets added later take the
    // channel pages' look without a sheet of their own.
    explicit Sheet(QSize size)
    {
        setStyleSheet(QString::fromLatin1(kPageStyle));
        resize(size);
    }

    // Reparents the widget to the sheet and gives it the rectangle, with a caption label 22 pixels
    // above its top-left corner. The sheet then owns both. An empty caption still creates a label.
    // The same pointer is returned with its own type, so callers can go on configuring the widget.
    template <typename W>
    W* add(W* widget, const QRect& place, const QString& caption)
    {
        auto* label = new QLabel(caption, this);
        label->adjustSize();
        label->move(place.x(), place.y() - 22);
        widget->setParent(this);
        widget->setGeometry(place);
        return widget;
    }
};

// Returns an unparented slider. Callers hand it to Sheet::add, which gives it a parent and a
// place. The detent is written straight into the detentValue field.
CS_Slider* fader(int maximum, int value, int detent)
{
    auto* slider = new CS_Slider;
    slider->setOrientation(Qt::Vertical);
    slider->setRange(0, maximum);
    slider->setValue(value);
    slider->detentValue = detent;
    return slider;
}

// The setup hook runs before setList and setValue, so orientation and bar sizes are in place when
// the scale arrives. The second level is 6 below the first: the listen meter at 4 also shows -2.
DLevelBarView* meter(double level, void (*setUp)(DLevelBarView*))
{
    auto* view = new DLevelBarView;
    setUp(view);
    view->setList(kLevels, kPositions, kLabels);
    view->setValue(-100, -100);
    view->setValue(level, level - 6);
    return view;
}

// All page switches share these colours, so only the style and the checked state differ between
// them.
SwitchButton* pageSwitch(SwitchButton::ButtonStyle style, bool on)
{
    auto* button = new SwitchButton;
    button->setButtonStyle(style);
    button->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    button->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    button->setChecked(on);
    return button;
}

QToolButton* darkButton(const QString& text)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setStyleSheet(QString::fromLatin1(kDarkButton));
    return button;
}

// Something of a channel page under a dialog, to show the dimming.
void pageBackdrop(Sheet& sheet)
{
    // Eight columns 150 pixels apart, each a channel button above a fader. The faders stand at 60,
    // 80 and so on up to 200, all with the detent at 190. Empty captions leave the backdrop
    // unlabelled.
    for (int i = 0; i < 8; ++i) {
        QToolButton* button = darkButton(QStringLiteral("CH%1").arg(i + 1));
        sheet.add(button, QRect(40 + 150 * i, 60, 130, 50), QString());
        sheet.add(fader(250, 60 + 20 * i, 190), QRect(70 + 150 * i, 150, 80, 560), QString());
    }
}

// Renders a popup over a page once per UI language; `open` builds the popup
// on the sheet in the language set and returns it, to be replaced by the
// next language's.
bool shootPopupInLanguages(const QString& name, const std::function<QWidget*(Sheet&)>& open)
{
    // The backdrop is built once and shared by every language; only the popup is swapped.
    Sheet sheet(QSize(1280, 800));
    pageBackdrop(sheet);
    // Deleting a QPointer that is still null does nothing, and the pointer becomes null if the
    // popup was destroyed some other way. So the first language and any popup that closed itself
    // never cause a double delete.
    QPointer<QWidget> popup;
    return gallery::shootInLanguages(&sheet, name, [&] {
        delete popup;
        popup = open(sheet);
    });
}

// Builds a type selector with the item list, 70-pixel rows in a 7-point font, the dark button look
// and the given current index. It is then registered through PopupView::addSignalWidget.
ZMComboBox* typeBox(const QStringList& items, int current)
{
    auto* combo = new ZMComboBox;
    combo->setViewItemVaule(items);
    combo->setViewItemHeight(70);
    QFont font = combo->font();
    font.setPointSize(7);
    combo->setViewItemFont(font);
    combo->setStyleSheet(QString::fromLatin1(kDarkButton));
    combo->setCurrentSelect(current);
    PopupView::addSignalWidget(combo);
    return combo;
}

// Fills the kind, name, play mark and the two icon resource paths, index 0 and index 1, of one
// file row.
strListFileInfo fileRow(quint8 kind, const QString& name, quint8 playMark)
{
    strListFileInfo row;
    row.kind = kind;
    row.name = name;
    row.icons[0] = QStringLiteral(":/new/prefix1/image/IDir.png");
    row.icons[1] = QStringLiteral(":/new/prefix1/image/IMP3.png");
    row.playMark = playMark;
    return row;
}

} // namespace

class GalleryTest : public QObject {
    Q_OBJECT
private slots:
    void fadersAndDials();
    void meters();
    void switchButtons();
    void panTumblerAndEffectSlider();
    void smallWidgets();
    void progressIndicators();
    void popupList();
    void messageBox();
    void promptBox();
    void busyOverlay();
    void keyboardPage();
    void itemDelegates();
    void eqCurves();
    void eqMiniaturesAndDynamics();
    void dcaPopup();
    void syncWindow();
    void talkbackDialog();
    void loadSaveSelector();
    void transferBox();
    void channelPicker();
    void sourcePicker();
    void expansionWindow();
    void eqPanels();

private:
    TestEnvironment env;
};

// Four faders from bottom to top, each with ticks on both sides, the caption list, and under it
// the text QString_Vol gives for its value. Then three EQ-range sliders with the detent bar, one
// horizontal fader, and dials at both ends and the middle of 0..320.
void GalleryTest::fadersAndDials()
{
    Sheet sheet(QSize(1000, 520));
    const QVector<int> ticks{0, 35, 85, 110, 135, 160, 190, 215, 250};
    const QVector<QString> captions{"-120", "-50", "-30", "-20", "-10", "-5", "0", "5", "10"};
    int x = 20;
    // x advances 100 per slider: 20 + 4 × 100 + 3 × 100 = 720 after both loops, just left of the
    // horizontal fader at 740.
    for (int value : {0, 120, 190, 250}) {
        CS_Slider* slider = sheet.add(fader(250, value, 190), QRect(x, 40, 80, 410),
                                      QStringLiteral("fader %1").arg(value));
        slider->setTickPosition(QSlider::TicksBothSides);
        slider->addTickTextList(ticks, captions);
        sheet.add(new QLabel(slider->QString_Vol(value)), QRect(x + 20, 470, 60, 20), QString());
        x += 100;
    }
    for (int value : {40, 120, 200}) {
        CS_Slider* band = sheet.add(fader(240, value, 120), QRect(x, 40, 60, 410),
                                    QStringLiteral("EQ %1").arg(value));
        band->showBar = true;
        x += 100;
    }
    CS_Slider* horizontal = sheet.add(fader(250, 150, 190), QRect(740, 40, 220, 40), QStringLiteral("horizontal"));
    // The horizontal fader is built vertical by fader() and turned afterwards, keeping the range,
    // value and detent it was given.
    horizontal->setOrientation(Qt::Horizontal);
    int dialX = 740;
    for (int value : {0, 160, 320}) {
        auto* dial = sheet.add(new CS_Dial, QRect(dialX, 140, 70, 70), QStringLiteral("dial %1").arg(value));
        dial->setMaxMin(320, 0);
        dial->setvalue(value);
        dialX += 75;
    }
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("faders_and_dials")));
}

void GalleryTest::meters()
{
    Sheet sheet(QSize(900, 420));
    // Each meter layout is a setup function handed to meter(), which runs it before the scale and
    // levels are set.
    const auto strip = [](DLevelBarView* view) {
        view->setOrientation(1);
        view->setBarSize(4);
        view->setBarSpace(1);
        view->setBarTransparent(120);
        view->setDistributionColor(70, 90);
    };
    int y = 40;
    // -100 and 30 lie outside kLevels' range of -70 to 26, so the row of strips covers both sides
    // beyond the scale as well as points inside it.
    for (double level : {-100.0, -20.0, 0.0, 3.0, 12.0, 30.0}) {
        sheet.add(meter(level, strip), QRect(20, y, 300, 10), QStringLiteral("strip meter at %1 dB").arg(level));
        y += 50;
    }
    const auto listen = [](DLevelBarView* view) {
        view->setBarSize(8);
        view->setBarSpace(2);
        view->setLevelSize(15);
        view->setBarTransparent(70);
        view->setDistributionColor(70, 90);
        view->setMargin(2, 5, 2, 5);
        view->setDrawText(true);
        view->setDrawR(true);
    };
    // The caption follows meter(): level 4, and 4 - 6 = -2 for the second value.
    sheet.add(meter(4, listen), QRect(380, 40, 90, 350), QStringLiteral("listen meter +4 / -2 dB"));
    const auto reduction = [](DLevelBarView* view) {
        view->setOrientation(3);
        view->setBarSize(4);
        view->setBarSpace(1);
        view->setDistributionColor(0, 0);
    };
    sheet.add(meter(-16, reduction), QRect(560, 40, 12, 300), QStringLiteral("gain reduction"));
    const auto continuous = [](DLevelBarView* view) {
        view->setBarSize(0);
        view->setDrawR(true);
        view->setDistributionColor(70, 90);
    };
    sheet.add(meter(8, continuous), QRect(740, 40, 20, 300), QStringLiteral("continuous"));
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("meters")));
}

void GalleryTest::switchButtons()
{
    Sheet sheet(QSize(560, 300));
    const QList<QPair<SwitchButton::ButtonStyle, QString>> styles{
        {SwitchButton::StyleRoundedRect, "rounded"},
        {SwitchButton::StylePill, "pill"},
        {SwitchButton::StyleInsetTrack, "inset track"},
        {SwitchButton::StyleImage, "image (no picture)"},
    };
    int y = 40;
    // Each style is shown off and on side by side, in rows 64 pixels apart.
    for (const auto& style : styles) {
        sheet.add(pageSwitch(style.first, false), QRect(20, y, 80, 36), style.second + QStringLiteral(" off"));
        sheet.add(pageSwitch(style.first, true), QRect(200, y, 80, 36), style.second + QStringLiteral(" on"));
        y += 64;
    }
    SwitchButton* texts = sheet.add(pageSwitch(SwitchButton::StyleRoundedRect, false), QRect(380, 40, 120, 36),
                                    QStringLiteral("with texts, off"));
    texts->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    SwitchButton* textsOn = sheet.add(pageSwitch(SwitchButton::StyleRoundedRect, true), QRect(380, 104, 120, 36),
                                      QStringLiteral("with texts, on"));
    textsOn->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    textsOn->setTextColor(Qt::white, Qt::white);
    // Built without pageSwitch, so it keeps SwitchButton's own colours.
    SwitchButton* defaults = sheet.add(new SwitchButton, QRect(380, 168, 80, 36), QStringLiteral("default colours"));
    defaults->setChecked(true);
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("switch_buttons")));
}

void GalleryTest::panTumblerAndEffectSlider()
{
    Sheet sheet(QSize(1240, 560));
    int x = 20;
    for (int value : {0, 60, 100, 150, 200}) {
        auto* pan = sheet.add(new PanWin, QRect(x, 40, 120, 30), QStringLiteral("pan %1").arg(value));
        pan->setValue(value);
        x += 150;
    }
    auto* pages = sheet.add(new Tumbler, QRect(20, 120, 1190, 50), QStringLiteral("page selector"));
    pages->setHorizontal(true);
    QStringList names;
    for (int page = 1; page <= 11; ++page)
        names << QStringLiteral("CH %1-%2").arg(8 * page - 7).arg(8 * page);
    pages->setListValue(names);
    pages->setCurrentIndex(4);
    auto* drum = sheet.add(new Tumbler, QRect(20, 210, 120, 330), QStringLiteral("vertical tumbler (items sized by height / 50)"));
    drum->setCurrentValue(QStringLiteral("6"));
    auto* effect = sheet.add(new EFF_Slider, QRect(200, 230, 300, 40), QStringLiteral("effect slider"));
    effect->setOrientation(Qt::Horizontal);
    effect->setRange(0, 127);
    effect->setValue(40);
    // Only the horizontal sub-page colour is set on the effect slider itself; everything else
    // cascades from the sheet.
    effect->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: rgb(108, 216, 255); }"));
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("pan_tumbler_effect_slider")));
}

void GalleryTest::smallWidgets()
{
    Sheet sheet(QSize(900, 560));

    auto* row = sheet.add(new DWidgetMove, QRect(20, 40, 480, 60), QStringLiteral("button row (DWidgetMove)"));
    row->setStyleSheet(QStringLiteral("DWidgetMove { background-color: rgb(20, 20, 20); }"));
    // Eight 55-pixel buttons at a 59-pixel pitch, parented to the row directly rather than through
    // Sheet::add, so they carry no captions.
    for (int i = 0; i < 8; ++i) {
        QToolButton* button = darkButton(QStringLiteral("CH%1").arg(i + 1));
        button->setParent(row);
        button->setGeometry(5 + 59 * i, 5, 55, 50);
    }
    auto* section = sheet.add(new DWidget, QRect(540, 40, 120, 60), QStringLiteral("strip section (DWidget)"));
    section->setStyleSheet(QStringLiteral("DWidget { background-color: rgb(62, 67, 127); border-radius: 6px; }"));

    auto* name = sheet.add(new DLabel, QRect(20, 140, 120, 30), QStringLiteral("label plain"));
    name->setText(QStringLiteral("Vocal"));
    name->setAlignment(Qt::AlignCenter);
    auto* level = sheet.add(new DLabel, QRect(180, 140, 120, 30), QStringLiteral("label embossed"));
    level->setText(QStringLiteral("-5.2dB"));
    QFont bold = level->font();
    bold.setPointSize(12);
    level->setFont(bold);
    level->setInsideColor(QColor(255, 0, 0), true);

    auto* frame = sheet.add(new CFrame, QRect(340, 140, 140, 60), QStringLiteral("frame (CFrame)"));
    frame->setStyleSheet(QStringLiteral("CFrame { border: 1px solid rgb(108, 216, 255); border-radius: 6px; }"));
    auto* combo = sheet.add(new DComboBox, QRect(540, 140, 160, 36), QStringLiteral("combo box"));
    combo->addItems({QStringLiteral("PEQ"), QStringLiteral("GEQ")});
    auto* check = sheet.add(new DCheckBox, QRect(740, 140, 140, 30), QStringLiteral("check box"));
    check->setText(QStringLiteral("Link"));
    check->setChecked(true);

    auto* scroll = sheet.add(new DscrollArea, QRect(20, 240, 400, 90), QStringLiteral("drag-scroll area"));
    // The strip is 1000 pixels wide inside a 400-pixel area, so most of it lies outside the view.
    // Its 16 buttons at a 62-pixel pitch end at 5 + 62 × 15 + 58 = 993.
    auto* strip = new QWidget;
    strip->setFixedSize(1000, 60);
    for (int i = 0; i < 16; ++i) {
        QToolButton* button = darkButton(QString::number(i + 1));
        button->setParent(strip);
        button->setGeometry(5 + 62 * i, 5, 58, 50);
    }
    scroll->setWidget(strip);
    auto* plain = sheet.add(new DButton, QRect(460, 240, 100, 50), QStringLiteral("tool button (DButton)"));
    plain->setText(QStringLiteral("DButton"));
    plain->setStyleSheet(QString::fromLatin1(kDarkButton));

    auto* grid = sheet.add(new QWidget, QRect(20, 380, 860, 170), QStringLiteral("flow layout, margin 20, spacing 10"));
    // The dark button rules are appended to the grid's own sheet, which its child buttons use.
    grid->setStyleSheet(QStringLiteral("QWidget { background-color: rgb(30, 30, 30); }") + QString::fromLatin1(kDarkButton));
    // With the captioned margin 20 the width left is 820. Six 120-pixel buttons with 10-pixel gaps
    // take 770, so the twelve buttons should wrap into two rows.
    auto* flow = new FlowLayout(grid, 20, 10, 10);
    for (int i = 0; i < 12; ++i) {
        QToolButton* button = darkButton(QStringLiteral("IN %1").arg(i + 1));
        button->setFixedSize(120, 40);
        flow->addWidget(button);
    }
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("small_widgets")));
}

void GalleryTest::progressIndicators()
{
    Sheet sheet(QSize(900, 300));
    int y = 40;
    // Send levels on a 0..250 range, from empty to full.
    for (int value : {0, 60, 125, 250}) {
        auto* bar = sheet.add(new ZMProgressbar, QRect(20, y, 200, 12), QStringLiteral("send level %1").arg(value));
        bar->setRange(0, 250);
        bar->setColor(QColor(50, 50, 50), QColor(0, 85, 255));
        bar->setValue(value);
        y += 50;
    }
    auto* upright = sheet.add(new ZMProgressbar, QRect(260, 40, 14, 200), QStringLiteral("vertical"));
    upright->setOrientation(Qt::Vertical);
    upright->setColor(QColor(50, 50, 50), QColor(0, 85, 255));
    int x = 340;
    QList<QRoundProgressBar*> gauges;
    for (int value : {-30, 0, 5}) {
        auto* gauge = sheet.add(new QRoundProgressBar, QRect(x, 40, 100, 100), QStringLiteral("gain %1").arg(value));
        gauge->setValue(value);
        gauges.append(gauge);
        x += 130;
    }
    auto* spinner = sheet.add(new QProgressIndicator, QRect(340, 200, 40, 40), QStringLiteral("busy"));
    spinner->setColor(QColor(0, 85, 255));
    // One indicator is animating; the other is stopped but set to stay visible.
    spinner->startAnimation();
    auto* stopped = sheet.add(new QProgressIndicator, QRect(470, 200, 40, 40), QStringLiteral("stopped, shown"));
    stopped->setColor(Qt::white);
    stopped->setDisplayedWhenStopped(true);

    // The gauge takes its range once it has its size.
    QVERIFY(touch::showAt(&sheet, sheet.size()));
    for (QRoundProgressBar* gauge : gauges)
        gauge->setRange(-32, 10);
    gauges.at(0)->setValue(-30);
    gauges.at(2)->setValue(5);
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("progress_indicators")));
}

// Two type boxes as the EQ page has them; the lower one has its list open
// above itself, the current option marked.
void GalleryTest::popupList()
{
    Sheet sheet(QSize(1280, 800));
    const QStringList types{"Bypass", "Bworth-12dB", "Bessel-12dB", "Lnkwtz-12dB",
                            "Bworth-24dB", "Bessel-24dB", "Lnkwtz-24dB"};
    sheet.add(typeBox(types, 0), QRect(25, 100, 140, 50), QStringLiteral("upper box (opens below)"));
    ZMComboBox* lower = sheet.add(typeBox(types, 3), QRect(875, 530, 140, 50), QStringLiteral("lower box"));
    // The shared PopupView::popupView is moved onto the sheet and spread over it, so the opened
    // list is drawn inside the shot.
    PopupView::popupView->setParent(&sheet);
    PopupView::popupView->setGeometry(sheet.rect());
    // The sheet is shown before the lower box opens its list, so both boxes already have their
    // final geometry.
    QVERIFY(touch::showAt(&sheet, sheet.size()));
    lower->onShowPopup();
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("popup_list")));
}

void GalleryTest::messageBox()
{
    Sheet sheet(QSize(1280, 800));
    pageBackdrop(sheet);
    bool answer = false;
    // The box gets the address of the local answer, which stays alive until the shot is taken.
    auto* box = new MessageBox(&answer, QStringLiteral("Really want to delete <Take 1.wav> ?"), 0, &sheet);
    box->show();
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("message_box")));
}

void GalleryTest::promptBox()
{
    Sheet sheet(QSize(1280, 800));
    pageBackdrop(sheet);
    promptBox::showPromptBox(&sheet, QStringLiteral("Scene 12 saved"), 3000, 0);
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("prompt_box")));
}

void GalleryTest::busyOverlay()
{
    Sheet sheet(QSize(1280, 800));
    pageBackdrop(sheet);
    auto* overlay = new LoadWindows(&sheet);
    overlay->showLoadind(QStringLiteral("DSP_LOAD"), -1, QString(), QStringLiteral("Loading scene, please wait..."));
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("busy_overlay")));
}

void GalleryTest::keyboardPage()
{
    Sheet sheet(QSize(1280, 800));
    pageBackdrop(sheet);
    // VirtualKeyboardQml::init sets up the static virirtualKeyboard on the sheet. The result
    // string handed over by address lives until the end of this function.
    VirtualKeyboardQml::init(&sheet);
    VirtualKeyboardQml* keyboard = VirtualKeyboardQml::virirtualKeyboard;
    QString result = QStringLiteral("Vocal 1");
    keyboard->init(0, false, QStringLiteral("Channel name"), &result, 0);
    keyboard->show();
    QVERIFY(touch::showAt(&sheet, sheet.size()));
    // The input panel opens once the text field has the input method's focus.
    QQuickWidget* page = keyboard->quickWidget();
    QVERIFY(page->rootObject());
    auto* panel = page->rootObject()->findChild<QQuickItem*>(QStringLiteral("vkb"));
    QVERIFY(panel);
    // Waits up to 30 seconds for the panel to become visible with a height.
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && panel->height() > 0, 30000);
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("keyboard_page")));
}

void GalleryTest::itemDelegates()
{
    Sheet sheet(QSize(1280, 620));
    const char* const listStyle =
        "QListView { background-color: rgb(30, 30, 30); color: rgb(255, 255, 255);"
        " border: 1px solid rgb(60, 60, 60); }";

    auto* files = sheet.add(new DListView, QRect(20, 40, 420, 260), QStringLiteral("USB files (ListDelegate)"));
    files->setStyleSheet(QString::fromLatin1(listStyle));
    auto* fileModel = new QStandardItemModel(files);
    const QList<strListFileInfo> rows{fileRow(0, QStringLiteral("Live recordings"), 0),
                                      fileRow(1, QStringLiteral("Take 1.wav"), 1),
                                      fileRow(1, QStringLiteral("Walk-in playlist - a rather long file name.mp3"), 0),
                                      fileRow(1, QStringLiteral("<b>not bold</b>.mp3"), 2)};
    for (const strListFileInfo& row : rows) {
        auto* item = new QStandardItem;
        // The whole row is stored as a QVariant under Qt::UserRole. QVariant::fromValue requires
        // strListFileInfo to be known to the meta-type system.
        item->setData(QVariant::fromValue(row), Qt::UserRole);
        fileModel->appendRow(item);
    }
    files->setModel(fileModel);
    files->setItemDelegate(new ListDelegate(files));
    // Row 1, "Take 1.wav", is made current.
    files->setCurrentRow(1);

    auto* grid = sheet.add(new QTableView, QRect(480, 40, 520, 260),
                           QStringLiteral("routing grid (TableDelegate, TabelModel)"));
    grid->setStyleSheet(QStringLiteral("QTableView { color: white; gridline-color: black;"
                                       " background-color: rgb(39, 39, 39);"
                                       " selection-background-color: rgb(77, 77, 77); }"));
    auto* routing = new TabelModel(grid);
    routing->setRowCount(6);
    routing->setColumnCount(4);
    for (int row = 0; row < 6; ++row)
        routing->setFlag(row, row % 4, true);
    grid->setModel(routing);
    grid->setItemDelegate(new TableDelegate(true, grid));
    grid->horizontalHeader()->setDefaultSectionSize(110);
    grid->verticalHeader()->setDefaultSectionSize(50);
    grid->setCurrentIndex(routing->index(2, 2));

    auto* tiles = sheet.add(new QListView, QRect(20, 360, 1240, 240),
                            QStringLiteral("scene tiles (UserModel_ItemDelegate)"));
    tiles->setStyleSheet(QString::fromLatin1(listStyle));
    tiles->setViewMode(QListView::IconMode);
    auto* modes = new QStandardItemModel(tiles);
    for (int mode = 1; mode <= 16; ++mode) {
        auto* item = new QStandardItem;
        item->setData(mode, Qt::UserRole);
        // Modes divisible by 3 get an empty name, and only mode 4 gets true under Qt::UserRole +
        // 2. The tiles therefore include named, unnamed and flagged cases.
        item->setData(mode % 3 ? QStringLiteral("Scene %1").arg(mode) : QString(), Qt::UserRole + 1);
        item->setData(mode == 4, Qt::UserRole + 2);
        modes->appendRow(item);
    }
    tiles->setModel(modes);
    tiles->setItemDelegate(new UserModel_ItemDelegate(tiles));
    // Row 1, mode 2, is made current.
    tiles->setCurrentIndex(modes->index(1, 0));
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("item_delegates")));
}

namespace {

// The EQ panels' curve: transparent on the panel's blue, white grid and text.
CTouchViewPEQ* panelCurve()
{
    // The curve's own background is transparent, so the blue from its style sheet shows behind the
    // white grid and text.
    auto* curve = new CTouchViewPEQ;
    curve->setBackgroundColor(Qt::transparent);
    curve->setTableColor(Qt::white);
    curve->setFontColor(Qt::white);
    curve->setStyleSheet(QStringLiteral("background-color: rgb(0, 85, 255);"));
    return curve;
}

// The strips' miniature.
CTouchViewPEQ* stripCurve()
{
    // With touch switched off and the brief curve on, this is the small non-interactive view used
    // on the strips.
    auto* curve = new CTouchViewPEQ;
    curve->setTouch(false);
    curve->setBriefCurve(true);
    curve->setBackgroundColor(QColor(39, 39, 39));
    curve->setTableColor(Qt::white);
    return curve;
}

// A music-like spectrum, falling toward both ends, with a peak near 2 kHz;
// `level` scales it.
FrequencySpectrum musicSpectrum(double level)
{
    constexpr int elements = 2000;
    FrequencySpectrum spectrum(elements);
    for (int i = 0; i < elements; ++i) {
        // f = 16 × 1500^(i / 2000). i = 0 gives 16 Hz, each step multiplies by the same factor,
        // and the last element, 1999, stays just below 24 kHz.
        const double f = 16 * std::pow(24000.0 / 16, double(i) / elements);
        const double octavesFrom1k = std::log2(f / 1000);
        const double peak = 0.25 * std::exp(-std::pow(std::log2(f / 2000) * 3, 2));
        spectrum[i].frequency = f;
        // At 1 kHz this gives 0.55, since the peak term there is 0.25 × e^-9. At 2 kHz it gives
        // 0.55 - 0.02 + 0.25 = 0.78. At 16 Hz, about 6 octaves down, it gives 0.55 - 0.02 × 35.6,
        // which is below 0 and clamps to 0. It is then scaled by level.
        spectrum[i].amplitude = qBound(0.0, level * (0.55 - 0.02 * octavesFrom1k * octavesFrom1k + peak), 1.0);
    }
    return spectrum;
}

// Frames as the analyser delivers them: loud long enough for the markers to
// land on the bars, then a little quieter so that they hang above them.
void feedAnalyser(CTouchViewPEQ* curve)
{
    // The 16 to 24000 range passed here matches the frequencies musicSpectrum spreads over.
    // Parameters and switches are set before the first frame arrives.
    curve->setSpectrumParams(90, 16, 24000);
    curve->setSpectrumEnabled(true);
    curve->setSpectrumHighlight(true);
    const FrequencySpectrum loud = musicSpectrum(1.0);
    const FrequencySpectrum quieter = musicSpectrum(0.85);
    for (int frame = 0; frame < 120; ++frame)
        curve->spectrumChanged(loud);
    for (int frame = 0; frame < 5; ++frame)
        curve->spectrumChanged(quieter);
}

} // namespace

void GalleryTest::eqCurves()
{
    Sheet sheet(QSize(2120, 1640));
    // selection -1 means that no band is selected.
    struct Shown {
        int bands;
        int selection;
        bool on;
        QString caption;
    };
    const QList<Shown> curves{
        {5, 2, true, QStringLiteral("5 bands, band 3 selected")},
        {5, CTouchViewPEQ::kHighPassKey, false, QStringLiteral("5 bands, EQ off, high-pass selected")},
        {15, 7, true, QStringLiteral("15 bands, band 8 selected")},
        {15, -1, false, QStringLiteral("15 bands, EQ off")},
        {31, 20, true, QStringLiteral("31 bands, band 21 selected")},
        {31, -1, true, QStringLiteral("31 bands, nothing selected")},
        {5, 1, true, QStringLiteral("5 bands, analyser overlay (no parameter text), maximum highlighted")},
        {31, -1, true, QStringLiteral("analyser page: curve switched off")},
    };
    QList<QPair<CTouchViewPEQ*, Shown>> placed;
    for (int i = 0; i < curves.size(); ++i) {
        // Two columns 1060 apart and rows 400 apart. The eighth curve, index 7, lands at (1080,
        // 1240) and ends at 2100 by 1580, inside the 2120 by 1640 sheet.
        const QRect place(20 + (i % 2) * 1060, 40 + (i / 2) * 400, 1020, 340);
        placed.append({sheet.add(panelCurve(), place, curves.at(i).caption), curves.at(i)});
    }
    QVERIFY(touch::showAt(&sheet, sheet.size()));
    // Parameters and selections are applied only after the sheet is shown.
    for (const auto& entry : placed) {
        StrPEQ peq = eqblocks::graphic(entry.second.bands);
        // sw is 127 for an EQ switched on and 0 for one switched off.
        peq.sw = entry.second.on ? 127 : 0;
        entry.first->setParam(peq, entry.second.bands);
        if (entry.second.selection != -1)
            entry.first->setCurrentSelect(entry.second.selection);
    }
    // Indexes 6 and 7 name the last two entries of curves, so reordering that list must keep these
    // in step.
    feedAnalyser(placed.at(6).first);
    CTouchViewPEQ* analyserPage = placed.at(7).first;
    analyserPage->setTouch(false);
    analyserPage->setCurveEnabled(false);
    feedAnalyser(analyserPage);
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("eq_curves")));
}

void GalleryTest::eqMiniaturesAndDynamics()
{
    Sheet sheet(QSize(1000, 620));
    QList<QPair<CTouchViewPEQ*, int>> minis;
    int x = 20;
    for (int bands : {5, 15, 31}) {
        minis.append({sheet.add(stripCurve(), QRect(x, 40, 120, 50), QStringLiteral("%1 bands").arg(bands)), bands});
        x += 160;
    }
    CTouchViewPEQ* off = sheet.add(stripCurve(), QRect(x, 40, 120, 50), QStringLiteral("EQ off"));

    struct Comp {
        // Fields in the order that COMP_VIEW::setParam takes them.
        int th, ratio, sw, knee, gain;
        QString caption;
    };
    const QList<Comp> comps{
        {40, 50, 127, 0, 0, QStringLiteral("comp -10 dB 2:1")},
        {40, 50, 127, 50, 6, QStringLiteral("soft knee +6 dB")},
        {20, 100, 127, 20, 0, QStringLiteral("limit -30 dB")},
        {70, 50, 127, 50, 0, QStringLiteral("threshold +20 dB")},
        {40, 50, 0, 0, 0, QStringLiteral("comp off")},
    };
    QList<QPair<COMP_VIEW*, Comp>> compViews;
    x = 20;
    for (const Comp& comp : comps) {
        auto* view = new COMP_VIEW;
        view->setBriefCurve(true);
        compViews.append({sheet.add(view, QRect(x, 140, 120, 50), comp.caption), comp});
        x += 160;
    }
    QList<QPair<GATE_VIEW*, QPair<int, int>>> gateViews;
    x = 20;
    // The first value goes to setParam's first argument and gives the caption 3 × value - 135: 32
    // gives -39, 0 gives -135 and 16 gives -87. A second value of 0 marks the gate as off.
    for (const auto& gate : QList<QPair<int, int>>{{32, 127}, {0, 127}, {16, 127}, {16, 0}}) {
        auto* view = new GATE_VIEW;
        view->setBriefCurve(true);
        gateViews.append({sheet.add(view, QRect(x, 240, 120, 50),
                                    QStringLiteral("gate %1 dB%2").arg(3 * gate.first - 135).arg(gate.second ? "" : " off")),
                          gate});
        x += 160;
    }
    auto* bigComp = sheet.add(new COMP_VIEW, QRect(20, 330, 440, 270), QStringLiteral("compressor panel"));
    auto* bigGate = sheet.add(new GATE_VIEW, QRect(500, 330, 440, 270), QStringLiteral("gate panel"));

    // As in eqCurves, the views are shown before any parameters reach them.
    QVERIFY(touch::showAt(&sheet, sheet.size()));
    for (const auto& mini : minis) {
        StrPEQ peq = eqblocks::graphic(mini.second);
        mini.first->setParam(peq, mini.second);
    }
    StrPEQ peq = eqblocks::graphic(5);
    peq.sw = 0;
    off->setParam(peq, 5);
    for (const auto& comp : compViews)
        comp.first->setParam(comp.second.th, comp.second.ratio, comp.second.sw, comp.second.knee, comp.second.gain);
    for (const auto& gate : gateViews)
        gate.first->setParam(gate.second.first, 100, gate.second.second);
    bigComp->setParam(35, 60, 127, 20, 4);
    bigGate->setParam(20, 100, 127);
    QVERIFY(gallery::shoot(&sheet, QStringLiteral("eq_miniatures_and_dynamics")));
}

void GalleryTest::dcaPopup()
{
    // Sets the third DCA entry of input channel 2's record before DcaInit reads it. The comCon
    // state is global, so this value stays set for the later test functions.
    comCon::record(MsgDataToChData(unionCH(CHANNEL_INPUT, 2))).dca[2] = 127;
    QVERIFY(shootPopupInLanguages(QStringLiteral("dca_popup"), [](Sheet& sheet) -> QWidget* {
        auto* popup = new MessageboxDca(&sheet);
        popup->DcaInit(unionCH(CHANNEL_INPUT, 2));
        popup->show();
        return popup;
    }));
}

void GalleryTest::syncWindow()
{
    QUdpSocket port;
    // Port 0 lets the system pick any free local port. The socket lives until the end of this
    // function, after its descriptor has been removed again.
    QVERIFY(port.bind(QHostAddress(QHostAddress::LocalHost), 0));
    comCon::setPortDescriptor(QStringLiteral("NET_UDP_FD"), int(port.socketDescriptor()));
    QVERIFY(shootPopupInLanguages(QStringLiteral("sync_window"), [](Sheet& sheet) -> QWidget* {
        auto* window = new SyncWindow(&sheet);
        window->init();
        window->updateView({QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.31")});
        window->findChild<DListView*>(QStringLiteral("listView"))->setCurrentRow(1);
        window->show();
        return window;
    }));
    comCon::removePortDescriptor(QStringLiteral("NET_UDP_FD"));
    comCon::EN_KEY = true;
}

void GalleryTest::talkbackDialog()
{
    QVERIFY(shootPopupInLanguages(QStringLiteral("talkback_dialog"), [](Sheet& sheet) -> QWidget* {
        // BaseWindows must point at the sheet before showDialog. It is reset after the shots
        // because the sheet is destroyed when shootPopupInLanguages returns.
        comCon::BaseWindows = &sheet;
        TalkbackVolDialog::showDialog(170);
        return TalkbackVolDialog::talDialog;
    }));
    comCon::BaseWindows = nullptr;
}

void GalleryTest::loadSaveSelector()
{
    // Indexed by comCon::SysData.language, so the language must be 0, 1 or 2 while this runs.
    const QStringList all{QStringLiteral("All"), QStringLiteral("总数据"), QStringLiteral("總數據")};
    QVERIFY(shootPopupInLanguages(QStringLiteral("load_save_selector"), [&all](Sheet& sheet) -> QWidget* {
        auto* selector = new LoadSaveSelectView(&sheet);
        selector->setGeometry(sheet.rect());
        const int language = comCon::SysData.language;
        // Language 0 gets the Latin label; every other language gets the other one.
        const QString fx = language == 0 ? QStringLiteral("Fx") : QStringLiteral("效果");
        selector->initShow(all.at(language), fx + QLatin1Char('1'), fx + QLatin1Char('2'));
        return selector;
    }));
    QVERIFY(shootPopupInLanguages(QStringLiteral("load_save_selector_effects"), [](Sheet& sheet) -> QWidget* {
        auto* selector = new LoadSaveSelectView(&sheet);
        selector->setGeometry(sheet.rect());
        const QString fx = comCon::SysData.language == 0 ? QStringLiteral("Fx") : QStringLiteral("效果");
        selector->initFxShow(fx + QLatin1Char('1'), fx + QLatin1Char('2'));
        return selector;
    }));
    comCon::INITEND = true;
}

void GalleryTest::transferBox()
{
    // Static locals can be used by a lambda with no capture, and they outlive every popup that
    // keeps their address. The same holds for result in the two pickers below.
    static bool answer = false;
    QVERIFY(shootPopupInLanguages(QStringLiteral("transfer_box"), [](Sheet& sheet) -> QWidget* {
        auto* box = new MessageBoxTransfer(&answer, comCon::SysData.language, &sheet);
        box->show();
        return box;
    }));
}

void GalleryTest::channelPicker()
{
    static unionCH result;
    QVERIFY(shootPopupInLanguages(QStringLiteral("channel_picker"), [](Sheet& sheet) -> QWidget* {
        auto* picker = new CHPopup(&sheet);
        // The flag and the channel kind passed to initShow differ between the three variants. The
        // third skips initShow and calls onButtonGroup_TYPE directly.
        picker->init(&result, QStringLiteral("SideChain"), {unionCH(CHANNEL_INPUT, 4)}, false);
        picker->initShow(CHANNEL_MAIN, false);
        picker->show();
        return picker;
    }));
    QVERIFY(shootPopupInLanguages(QStringLiteral("channel_picker_split"), [](Sheet& sheet) -> QWidget* {
        auto* picker = new CHPopup(&sheet);
        picker->init(&result, QStringLiteral("Record"), {unionCH(CHANNEL_STEREO, 3)}, true);
        picker->initShow(CHANNEL_SLAVE_A_INPUT, false);
        picker->show();
        return picker;
    }));
    QVERIFY(shootPopupInLanguages(QStringLiteral("channel_picker_expansion"), [](Sheet& sheet) -> QWidget* {
        auto* picker = new CHPopup(&sheet);
        picker->init(&result, QStringLiteral("SideChain"), {}, false);
        picker->onButtonGroup_TYPE(1);
        picker->show();
        return picker;
    }));
}

void GalleryTest::sourcePicker()
{
    static int result = 0;
    QVERIFY(shootPopupInLanguages(QStringLiteral("source_picker"), [](Sheet& sheet) -> QWidget* {
        auto* picker = new SourcePopup(&sheet);
        picker->init(&result, QStringLiteral("CH5"), {5});
        picker->show();
        return picker;
    }));
}

void GalleryTest::expansionWindow()
{
    QVERIFY(shootPopupInLanguages(QStringLiteral("expansion_window"), [](Sheet& sheet) -> QWidget* {
        auto* window = new ExpandWindow(&sheet);
        window->show();
        return window;
    }));
}

// Each EQ panel on a channel of its kind, parametric and (the bus panels)
// graphic, with a band selected and the analyser running.
void GalleryTest::eqPanels()
{
    // A generic lambda, so each panel keeps its own type. It writes the EQ, the graphic flag and
    // EQ_Band 2 into the global comCon state before the panel's init reads them. It also appends
    // white text to the panel's own style sheet.
    const auto shootPanel = [](auto* panel, unionCH ch, int bands, bool graphic, const QString& name) {
        const int index = MsgDataToChData(ch);
        StrPEQ peq = eqblocks::graphic(bands);
        peq.sw = 127;
        comCon::record(index).eq = peq;
        comCon::isGeq[index] = graphic ? 127 : 0;
        comCon::EQ_Band = 2;
        panel->setStyleSheet(panel->styleSheet() + QStringLiteral("QWidget { color: rgb(255, 255, 255); }"));
        // init and the analyser feed run again for every language, so each shot starts from the
        // same state.
        return gallery::shootInLanguages(panel, name, [panel, ch] {
            panel->init(ch);
            // The template keyword is needed because the panel's type depends on the lambda's auto
            // parameter.
            feedAnalyser(panel->template findChild<CTouchViewPEQ*>(QStringLiteral("widget_EQ")));
        });
    };
    PeqView5 five;
    QVERIFY(shootPanel(&five, unionCH(CHANNEL_INPUT, 0), 5, false, QStringLiteral("eq_panel_5")));
    for (bool graphic : {false, true}) {
        const QString mode = graphic ? QStringLiteral("_graphic") : QStringLiteral("_parametric");
        // Each pass builds new panels; those of the previous pass are destroyed when their loop
        // iteration ends.
        PeqView15 fifteen;
        QVERIFY(shootPanel(&fifteen, unionCH(CHANNEL_AUX, 0), 15, graphic, QStringLiteral("eq_panel_15") + mode));
        PeqView31 thirtyOne;
        QVERIFY(shootPanel(&thirtyOne, unionCH(CHANNEL_MAIN, 0), 31, graphic, QStringLiteral("eq_panel_31") + mode));
    }
    comCon::isGeq[21] = 0;
    comCon::isGeq[33] = 0;
}

QTEST_MAIN(GalleryTest)
#include "test_gallery.moc"
