/*
 * Builds the AUX bus page and handles its navigation. The constructor creates the send fader cells
 * and captions, sets up copy targets over twelve AUX buttons and puts nine section buttons into a
 * group whose ids choose fader pages. It also fixes the order of the send tabs. The arrows step
 * through the buses of one kind using kRings, and ask the control core to select the result.
 * Sub-page selection can hand the front-panel faders to a local bus's sends through the shared
 * global fader mode, and then waits for the echo before opening. showExpand and hideExpand add and
 * remove the expansion units' source tabs.
 */
#include "buses/outputwindows.h"

#include "core/image_field.h"
#include "ui_outputwindows.h"

#include "buses/buses_log.h"
#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "widgets/copytargets.h"

#include <QButtonGroup>

#include <utility>

namespace {

// The neighbours the arrows ask for: the buses of a kind in a row, the
// channel before the first and the one after the last.
struct Ring {
    // The bus kind this ring walks through.
    unsigned char type;
    // Where the left arrow goes from bus 0.
    unionCH beforeFirst;
    // Where the right arrow goes from the ring's last bus.
    unionCH afterLast;
};
constexpr Ring kRings[] = {
    {CHANNEL_AUX, unionCH(CHANNEL_FX, 1), unionCH(CHANNEL_MAIN, 0)},
    {CHANNEL_SLAVE_A_AUX, unionCH(CHANNEL_SLAVE_A_INPUT, 15), unionCH(CHANNEL_SLAVE_A_INPUT, 0)},
    {CHANNEL_SLAVE_B_AUX, unionCH(CHANNEL_SLAVE_B_INPUT, 15), unionCH(CHANNEL_SLAVE_B_INPUT, 0)},
};

// The channel the arrow asks for from `bus` (step -1 left, +1 right); none
// for a bus outside the rings.
unionCH neighbour(unionCH bus, int step)
{
    // Only the ring of the bus's own type applies. A bus number past that type's channel count
    // matches no ring and gets none.
    for (const Ring& ring : kRings) {
        const int last = comCon::channelCount(ring.type) - 1;
        if (ring.type != bus.type || bus.num > last)
            continue;
        const int next = bus.num + step;
        // Stepping past either end leaves the ring. For example, SLAVE_A_AUX 0 with step -1 gives
        // SLAVE_A_INPUT 15, and the last AUX with step +1 gives MAIN 0.
        if (next < 0)
            return ring.beforeFirst;
        if (next > last)
            return ring.afterLast;
        return unionCH(bus.type, static_cast<unsigned char>(next));
    }
    return unionCH();
}

} // namespace

OutputWindows::OutputWindows(QWidget* parent)
    : BusPage("OutputWindows", parent), ui(new Ui_OutputWindows), m_sendPages(new QButtonGroup(this))
{
    // setupUi must run first, because buildSendCells looks up the stack pages under page_SEND.
    ui->setupUi(this);
    buildSendCells();
    // buildCaptions comes after buildSendCells, since it reads the matrix title labels that
    // buildSendCells collects.
    buildCaptions();

    CopyTargets::Options copyLooks = CopyTargets::defaultOptions();
    copyLooks.expansionCount = 8;
    m_copy = new CopyTargets(ui->widgetCopy_Move,
                             {ui->toolButton_AUX1, ui->toolButton_AUX2, ui->toolButton_AUX3, ui->toolButton_AUX4,
                              ui->toolButton_AUX5, ui->toolButton_AUX6, ui->toolButton_AUX7, ui->toolButton_AUX8,
                              ui->toolButton_AUX9, ui->toolButton_AUX10, ui->toolButton_AUX11, ui->toolButton_AUX12},
                             copyLooks, this);

    setUpBusPage(formWidgets(ui));

    const QList<QAbstractButton*> sections{ui->toolButton_SEND1, ui->toolButton_SEND2, ui->toolButton_SEND3,
                                           ui->toolButton_SEND4, ui->toolButton_SEND5, ui->toolButton_SEND6,
                                           ui->toolButton_SEND7, ui->toolButton_SEND8, ui->toolButton_SEND9};
    // The ids 0-8 are the page numbers onPageChanged expects: 0-4 are the main stack, 5-6
    // expansion A and 7-8 expansion B.
    for (int k = 0; k < sections.size(); ++k)
        m_sendPages->addButton(sections.at(k), k);
    connect(m_sendPages, &QButtonGroup::idClicked, this, &OutputWindows::onPageChanged);
    // A click on the strip's L/R toggles the main assignment only when the strip shows the bus on
    // this page.
    connect(ui->widget_Item, &StripItem::sigLRClicked, this, [this](unionCH ch, int side) {
        if (ch == currentBus())
            toggleMain(side);
    });

    // The pan column has no use on a bus; its bar only shows.
    ui->widget_PAN->setAttribute(Qt::WA_TransparentForMouseEvents);
    registerTouchAreas();
    ui->label_Delay_title->setText(QString());
    ui->label_Delay_title->lower();
    ui->widget_Pan->hide();

    // The form's tabs in the page's order: sources, matrices, then the
    // expansion units while they are present.
    const std::pair<QWidget*, const char*> tabs[] = {{ui->tab_main, "From Main"},
                                                     {ui->tab_Matrix, "To Matrix"},
                                                     {ui->tab_From_ExA, "From Expand A"},
                                                     {ui->tab_From_ExB, "From Expand B"}};
    // Taking every tab out and adding it back leaves main, matrix, ExA and ExB at indexes 0-3, the
    // same order as kSendTabs in on_tabWidget_currentChanged.
    for (const auto& tab : tabs)
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(tab.first));
    for (const auto& tab : tabs)
        ui->tabWidget->addTab(tab.first, QLatin1String(tab.second));
    ui->tabWidget->setCurrentIndex(0);

    // The expansion section buttons are made visible, while hideExpand then takes the expansion
    // tabs out until showExpand adds them again.
    showSource();
    hideExpand();
    // SEND3 and SEND4 cover CH17-CH32, which have no sources.
    ui->toolButton_SEND4->hide();
    ui->toolButton_SEND3->hide();
}

OutputWindows::~OutputWindows()
{
    delete ui;
}

void OutputWindows::ownTouchAreas()
{
    // The two main-assignment buttons of the send sub-page, registered as click areas.
    m_touch.addTouchAreas({
        {ui->toolButton_Send_L, "click", 0, 0, 0, 0},
        {ui->toolButton_Send_R, "click", 0, 0, 0, 0},
    });
}

void OutputWindows::onSelectWidget(TypeNumCH, int code)
{
    const unionCH bus = currentBus();
    qCDebug(lcBuses) << "OutputWindows::onSelectWidget" << int(bus.type) << int(bus.num) << code;
    enterSubPage(code);
    // Without a record for the bus shown, the fader mode is left alone and the sub-page opens at
    // once.
    if (!busRecord()) {
        showSubPage(code);
        return;
    }
    // The front-panel faders carry a local bus's sends while its send
    // sub-page is open: the page asks the control core to turn them, and
    // opens when that comes back; any other sub-page turns them back.
    StrGlobal& global = comCon::global();
    if (code == SendSubPage) {
        // The faders are handed over only for a local AUX bus, with rightBankMode at most 1 and
        // the faders not already handed to something else (mode 0).
        if (bus.type == CHANNEL_AUX && comCon::loadField(&global.rightBankMode) <= 1 && comCon::loadField(&global.faderMode) == 0) {
            comCon::storeField(&global.faderMode, 2);
            comCon::storeField(&global.sendsBus, bus.num);
            // The page does not open here; onPage opens it when the CTL_PAGE echo comes back.
            sendSignal(CTL_PAGE, bus.type, bus.num, SendSubPage);
        } else {
            showSubPage(SendSubPage);
        }
    } else if (comCon::loadField(&global.faderMode) == 0) {
        showSubPage(code);
    } else {
        // Any other sub-page takes the faders back to mode 0 and clears the sends bus, and again
        // opens on the echo.
        comCon::storeField(&global.faderMode, 0);
        comCon::storeField(&global.sendsBus, 0);
        sendSignal(CTL_PAGE, bus.type, bus.num, code);
    }
}

void OutputWindows::on_toolButton_Left_clicked()
{
    // When the current bus has no neighbour, nothing is sent.
    const unionCH next = neighbour(currentBus(), -1);
    if (!next.isNone())
        sendSignal(CTL_SELECT_CH, next.type, next.num, -1);
}

void OutputWindows::on_toolButton_Right_clicked()
{
    const unionCH next = neighbour(currentBus(), +1);
    if (!next.isNone())
        sendSignal(CTL_SELECT_CH, next.type, next.num, -1);
}

void OutputWindows::showExpand()
{
    // A language outside 0-2 adds no tab. Languages 1 and 2 share the same caption.
    const int language = comCon::SysData.language;
    if (language < 0 || language > 2)
        return;
    const bool english = language == 0;
    const std::pair<QWidget*, QString> tabs[] = {
        {ui->tab_From_ExA, english ? QStringLiteral("From ExA") : QStringLiteral("源自接口箱A")},
        {ui->tab_From_ExB, english ? QStringLiteral("From ExB") : QStringLiteral("源自接口箱B")},
    };
    // Index 2 is the slot after main and matrix. The position advances even past a tab that is
    // already there, so ExB lands after ExA.
    int position = 2;
    for (const auto& tab : tabs) {
        if (ui->tabWidget->indexOf(tab.first) < 0)
            ui->tabWidget->insertTab(position, tab.first, tab.second);
        ++position;
    }
}

void OutputWindows::hideExpand()
{
    for (QWidget* tab : {ui->tab_From_ExA, ui->tab_From_ExB}) {
        // A tab that is not in the widget has index -1 and is skipped.
        const int index = ui->tabWidget->indexOf(tab);
        if (index >= 0)
            ui->tabWidget->removeTab(index);
    }
}
