#include "channels/stereowindows.h"

#include "ui_stereowindows.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"

#include <QButtonGroup>

namespace {

// The gain ring's ends: steps 0 and 63 of the channel gain.
constexpr double kGainMinDb = -32.0;
constexpr double kGainMaxDb = 10.0;

} // namespace

StereoWindows::StereoWindows(QWidget* parent)
    : ChannelPageFrame(parent, "sendSignal", "StereoWindows::onHandleUI"), ui(new Ui_StereoWindows)
{
    ui->setupUi(this);
    setUpFrame({ui->widget_Item, ui->stackedWidget, ui->page_CH, ui->page_GATE, ui->page_PEQ, ui->page_COMP,
                ui->page_SEND, ui->tabWidget, ui->tab_EXA_AUX, ui->tab_EXB_AUX, 2});
    // The colour boxes lie over their swatches.
    setUpColourBoxes();
    ui->widget_GAIN_2->setRange(kGainMinDb, kGainMaxDb);

    SetButtonGroup = new QButtonGroup(this);
    SetButtonGroup->addButton(ui->toolButton_Pan_MAIN, PanButton);
    m_setupFocus.add(PanButton, ui->toolButton_Pan_MAIN);
    connect(SetButtonGroup, &QButtonGroup::idClicked, this, &StereoWindows::all_Slider_slot);
    addSharedSendColumns();

    // The pan bar only displays: a press on it falls through to the set-up
    // sub-page, whose touch area taps the button below.
    ui->widget_PAN_MAIN->setAttribute(Qt::WA_TransparentForMouseEvents);
    registerTouchAreas(false);
    ui->label_Gain_48V_title->setText(QString());
    ui->label_Gain_48V_title->lower();
    setUpTabs();
}

StereoWindows::~StereoWindows()
{
    delete ui;
}

bool StereoWindows::isStereo(unionCH ch)
{
    return ch.type == CHANNEL_STEREO && comCon::checkedChannelIndex(ch) >= 0;
}

int StereoWindows::shownCode(int num) const
{
    return num >= GatePage && num <= SendsPage ? num : int(SetupPage);
}

int StereoWindows::sendLevelKind(unionCH to) const
{
    const bool aux = to.type == CHANNEL_AUX || to.type == CHANNEL_SLAVE_A_AUX || to.type == CHANNEL_SLAVE_B_AUX;
    return aux ? CTL_TO_AUX_VOL : CTL_SEND_TO_CH;
}

void StereoWindows::setUpTabs()
{
    // The form lists the expansion tabs before the matrix; the page shows
    // the AUX sends, the matrices, then the expansion units, which wait
    // outside until a unit is reported.
    const struct {
        QWidget* tab;
        const char* caption;
    } tabs[] = {{ui->tab_ToAux, "To AUX"},
                {ui->tab_Matrix, "To Matrix"},
                {ui->tab_EXA_AUX, "To Expand A"},
                {ui->tab_EXB_AUX, "To Expand B"}};
    for (const auto& tab : tabs)
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(tab.tab));
    int position = 0;
    for (const auto& tab : tabs)
        ui->tabWidget->insertTab(position++, tab.tab, QLatin1String(tab.caption));
    hideExpand();
}

void StereoWindows::registerTouchAreas(bool moved)
{
    // After a move the pan button's area also reaches below it.
    m_touch.addTouchAreas({
        {ui->toolButton_Pan_MAIN, "click", 0, -20, 0, moved ? 30 : 0},
        {ui->toolButton_Phase, "click", 0, -20, 0, 0},
    });
    // The main and AUX send buttons get theirs from the first move on.
    if (moved)
        addSendTouchAreas(true);
}

// --- the set-up sub-page -------------------------------------------------------------------

void StereoWindows::Init_CHSetPage()
{
    const StrCH* rec = isStereo(CurrentCH) ? PageEdit::channelRecord(CurrentCH) : nullptr;
    if (!rec)
        return;
    showGain(*rec);
    showPan(rec->pan);
    comCon::Update_Phaser(ui->toolButton_Phase, rec->phase);
    Transform(comCon::channelColour(comCon::checkedChannelIndex(CurrentCH)));
    ui->toolButton_Key->setText(ChannelNaming::shownName(CurrentCH));
}

void StereoWindows::showGain(const StrCH& rec)
{
    ui->widget_GAIN_2->setValue(double(Int_Gain(rec.gain)));
}

void StereoWindows::all_Slider_slot(int id)
{
    aimEncoderAtSetupButton(id);
}

void StereoWindows::on_toolButton_Phase_clicked()
{
    if (isStereo(CurrentCH))
        togglePhase(CurrentCH);
}

// --- the sends sub-page -------------------------------------------------------------------

void StereoWindows::Init_CHSendPage()
{
    if (isStereo(CurrentCH))
        fillSendsPage();
}

// --- texts -------------------------------------------------------------------------------

QVector<PageCaption> StereoWindows::ownCaptions(int) const
{
    return {{ui->toolButton_CH_Clean, QStringLiteral("  CH Reset"), QStringLiteral("  通道重置"),
             QStringLiteral("  通道重置")}};
}

void StereoWindows::writeTextTableCaptions()
{
    ui->widget_Item->SetText();
    writePanTitle();
    ui->label_GAIN->setText(comCon::set_text(10));
    writePhaseTitle();
    ui->page_PEQ->setText();
    ui->page_COMP->setText();
    ui->page_GATE->setText();
    writeSendTitle();
    // The AUX buses' own names, which are the text table's "AUX" and the
    // number.
    writeAuxTitles();
}
