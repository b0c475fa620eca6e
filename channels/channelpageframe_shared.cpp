// What the channel pages' forms have alike beyond the frame's own widgets:
// the set-up sub-page's name, colour, phase, pan and main buttons, the send
// columns of the AUX buses, the expansion AUX buses and the matrices, and
// the echoes that redraw them, the strip and the editors the same way on
// every page. The frame's and every detail page's echo rows name these
// operations; a page's own table names those of its set-up and sends.

#include "channels/channelpageframe.h"

#include "channels/channels_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_surface.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "eq/curves/comp_view.h"
#include "eq/panels/compview.h"
#include "eq/curves/gate_view.h"
#include "eq/panels/gateview.h"
#include "eq/curves/ctouchviewpeq.h"
#include "eq/panels/peqview5.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/cs_slider.h"
#include "widgets/panwin.h"
#include "widgets/sendfaders.h"
#include "widgets/uiroutes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int kFirstAuxSend = comCon::firstChannelIndex(CHANNEL_AUX);
constexpr int kAuxBuses = comCon::layoutOf(CHANNEL_AUX).count;
constexpr int kFrameFirstFxSend = comCon::firstChannelIndex(CHANNEL_FX);

} // namespace

// --- set-up ------------------------------------------------------------------------------

ColourBoxes* ChannelPageFrame::setUpColourBoxes()
{
    QList<QAbstractButton*> boxes;
    for (int colour = 0; colour < ColourBoxes::COLOURS; ++colour)
        boxes << named<QAbstractButton>(QStringLiteral("radioButton_color%1").arg(colour));
    QList<QWidget*> swatches;
    for (int colour = 1; colour < ColourBoxes::COLOURS; ++colour)
        swatches << named<QWidget>(QStringLiteral("label_color%1").arg(colour));
    return DetailPage::setUpColourBoxes(boxes, swatches);
}

void ChannelPageFrame::togglePhase(unionCH ch)
{
    StrCH* record = PageEdit::channelRecord(ch);
    if (!record)
        return;
    comCon::Shift_SW(&record->phase);
    sendSignal(CTL_PHASE, ch.type, ch.num, -1);
}

void ChannelPageFrame::showPan(int pan)
{
    m_frame.strip->setPan(pan);
    if (m_panButton)
        m_panButton->setText(QString_Pan(pan));
    if (m_panBar)
        m_panBar->setValue(pan);
}

void ChannelPageFrame::showMain(const StrCH& rec)
{
    const int sides[] = {rec.mainL, rec.mainR};
    for (int side = 0; side < 2; ++side) {
        if (m_mainButtons[side])
            comCon::TButtonSW_2(m_mainButtons[side], sides[side]);
        m_frame.strip->setLRSW(sides[side], side);
    }
}

// --- send columns ------------------------------------------------------------------------

void ChannelPageFrame::addSharedSendColumns()
{
    const auto fader = [this](const QString& name) {
        auto* found = named<CS_Slider>(name);
        Q_ASSERT_X(found, "ChannelPageFrame", qPrintable(name));
        return found;
    };
    const auto label = [this](const QString& name) { return named<QLabel>(name); };
    const auto button = [this](const QString& name) { return named<QAbstractButton>(name); };

    // The columns by the ChannelIndex of their destination.
    QVector<SendColumn> columns;
    for (int n = 1; n <= Matrices; ++n)
        columns.append({FirstMatrix + n - 1, fader(QStringLiteral("verticalSlider_Matrix_%1").arg(n)),
                        label(QStringLiteral("label_V_Matrix_%1").arg(n)), nullptr});
    struct Family {
        unsigned char type;
        const char* name;   // the object names' infix
    };
    const Family families[] = {{CHANNEL_AUX, ""}, {CHANNEL_SLAVE_A_AUX, "EXA_"}, {CHANNEL_SLAVE_B_AUX, "EXB_"}};
    for (const Family& family : families) {
        const QString infix = QLatin1String(family.name);
        const int firstId = comCon::firstChannelIndex(family.type);
        for (int n = 1; n <= comCon::layoutOf(family.type).count; ++n)
            columns.append({firstId + n - 1, fader(QStringLiteral("verticalSlider_%1A%2").arg(infix).arg(n)),
                            label(QStringLiteral("label_%1A%2_V").arg(infix).arg(n)),
                            button(QStringLiteral("toolButton_%1A%2").arg(infix).arg(n))});
    }
    addSendColumns(columns);
}

void ChannelPageFrame::addSendTouchAreas(bool mainSends)
{
    if (mainSends) {
        for (QToolButton* main : m_mainButtons) {
            if (main)
                m_touch.addTouchArea(main, QStringLiteral("click"), 0, 0, 0, 0);
        }
    }
    for (int n = 1; n <= kAuxBuses; ++n)
        m_touch.addTouchArea(named<QToolButton>(QStringLiteral("toolButton_A%1").arg(n)), QStringLiteral("click"), 0,
                             -15, 0, 15);
}

void ChannelPageFrame::FaderMode()
{
    sendFaders()->clearPressed();
    const StrGlobal& global = comCon::global();
    const int bus = comCon::loadField(&global.sendsBus);
    QWidget* tab = nullptr;
    unionCH to;
    int type = -1;
    int id = -1;
    if (comCon::loadField(&global.faderMode) == comCon::FADER_AUX_SENDS) {
        const int aux = bus >= 0 && bus < kAuxBuses ? bus : 0;
        tab = named<QWidget>(QStringLiteral("tab_ToAux"));
        to = unionCH(CHANNEL_AUX, static_cast<unsigned char>(aux));
        type = comCon::ENCODER_AUX_SEND;
        id = kFirstAuxSend + aux;
    } else if (comCon::loadField(&global.faderMode) == comCon::FADER_FX_SENDS) {
        // A bus beyond the two effect returns (an AUX bus a press chose while
        // the faders carried AUX sends) stands for the first return.
        const int fx = bus == 1 ? 1 : 0;
        tab = named<QWidget>(QStringLiteral("tab_ToFx"));
        to = unionCH(CHANNEL_FX, static_cast<unsigned char>(fx));
        type = comCon::ENCODER_FX_SEND;
        id = kFrameFirstFxSend + fx;
    }
    if (!tab)
        return;   // levels, or sends of a family the page has no tab for
    // The tab first: a page that reacts to the tab becoming current aims the
    // encoder at its first send, which the faders' bus then replaces.
    m_frame.tabs->setCurrentWidget(tab);
    sendFaders()->clearPressed();
    comCon::setClickParam(type, to.num);
    comCon::setClickCH(CurrentCH, to);
    sendFaders()->markPressed(id);
}

void ChannelPageFrame::fillSendsPage()
{
    FaderMode();
    const StrCH* rec = PageEdit::channelRecord(CurrentCH);
    if (!rec)
        return;
    for (int side = 0; side < 2; ++side) {
        if (m_mainButtons[side])
            comCon::TButtonSW_2(m_mainButtons[side], side == 0 ? rec->mainL : rec->mainR);
    }
    for (int n = 0; n < Matrices; ++n)
        setMatrixVol(FirstMatrix + n, rec->matrixSend[n]);
    refreshSendTexts();
}

// A destination beyond its family or without a record has no byte here
// (sendByte), so a stray bus number from a peer reads nothing.
void ChannelPageFrame::showSend(unionCH to)
{
    const unsigned char* level = sendByte(to);
    if (!level)
        return;
    const int id = MsgDataToChData(to);
    m_frame.strip->setprogressBarValue(id, *level);
    setSliderValue(id, *level);
}

// --- echoes ------------------------------------------------------------------------------

bool ChannelPageFrame::routeFrameUi(const MessageCtl& msg)
{
    return routeFrameUi(msg, [this](const MessageCtl& m) { return namesShownChannel(m, CurrentCH); });
}

bool ChannelPageFrame::routeFrameUi(const MessageCtl& msg, const std::function<bool(const MessageCtl&)>& shows)
{
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const UiRoute<ChannelPageFrame> routes[] = {
        {CTL_PAGE, shown, &ChannelPageFrame::onPage},
        {CTL_EQ_SHELF, shown, &ChannelPageFrame::onShelf},
        {CTL_GATE, shown, &ChannelPageFrame::onGate},
        {CTL_GATE_SW, shown, &ChannelPageFrame::onGate},
        // Phase, pan, main and sends: a form without their widgets (the
        // effects page has no phase or pan) shows nothing of them, and a page
        // whose sends differ routes those in its own table first.
        {CTL_PHASE, shown, &ChannelPageFrame::onPhase},
        {CTL_PAN, shown, &ChannelPageFrame::onPan},
        {CTL_TO_MAIN, shown, &ChannelPageFrame::onMain},
        {CTL_SEND_TO_CH, shown, &ChannelPageFrame::onSendLevel},
        {CTL_SEND_SW, shown, &ChannelPageFrame::onPrePost},
        {CTL_TO_AUX_VOL, shown, &ChannelPageFrame::onAuxLevels},
    };
    return routeUiWhen(this, routes, msg, shows) || routeDetailUi(msg, shows);
}

void ChannelPageFrame::onPage(const MessageCtl& msg)
{
    SelectWidget(CurrentCH, msg.value);
}

void ChannelPageFrame::onName(const MessageCtl&)
{
    const QString name = ChannelNaming::shownName(CurrentCH);
    m_frame.strip->setName(name);
    if (nameButton())
        nameButton()->setText(name);
}

void ChannelPageFrame::onMain(const MessageCtl&)
{
    showMain(shownRecord());
}

void ChannelPageFrame::onPhase(const MessageCtl&)
{
    if (m_phaseButton)
        comCon::Update_Phaser(m_phaseButton, shownRecord().phase);
}

void ChannelPageFrame::onPan(const MessageCtl& msg)
{
    if (msg.CH2.type == CHANNEL_MAIN)
        showPan(shownRecord().pan);
}

// --- EQ ------------------------------------------------------------------------------------

void ChannelPageFrame::onEqBand(const MessageCtl& msg)
{
    const int band = msg.value;
    if (band < 0 || band >= PeqView5::BANDS) {
        qCDebug(logCategory()) << "no EQ band" << band;
        return;
    }
    const StrPEQ& eq = shownRecord().eq;
    m_frame.eq->setGQF(band, eq.freq[band], eq.gain[band], eq.q[band]);
    m_frame.strip->getPeq()->setGQF(band, eq.freq[band], eq.q[band], eq.gain[band]);
}

void ChannelPageFrame::onShelf(const MessageCtl& msg)
{
    const int band = msg.value;
    if (band != 0 && band != PeqView5::BANDS - 1) {
        qCDebug(logCategory()) << "no shelf band" << band;
        return;
    }
    const int shape = shownRecord().eq.shape[band];
    m_frame.eq->setShelfHL(band, shape);
    m_frame.strip->getPeq()->setShelfHL(band, shape);
}

void ChannelPageFrame::onEqReload(const MessageCtl&)
{
    m_frame.eq->init(CurrentCH);
    m_frame.strip->getPeq()->setParam(shownRecord().eq, PeqView5::BANDS);
}

// --- dynamics --------------------------------------------------------------------------------

// The editor checks the parameter index itself and takes the message as
// one for the channel shown; the strip's curve follows the whole block, which
// a side-chain source leaves as it was.
void ChannelPageFrame::onCompressor(const MessageCtl& msg)
{
    MessageCtl shown = msg;
    shown.CH = CurrentCH;
    m_frame.comp->onHandleUI(shown);
    if (msg.CTL == CTL_COMP_SIDECHAIN)
        return;
    const StrCOMP& comp = shownRecord().comp;
    m_frame.strip->getComp()->setParam(comp.threshold, comp.ratio, comp.sw, comCon::CompGainType(comp.knee),
                                       comCon::StringToIntGain(comp.gain));
}

// The gate, on a page that has one: the editor as the compressor's, the
// strip's curve from the record.
void ChannelPageFrame::onGate(const MessageCtl& msg)
{
    if (!m_frame.gate)
        return;
    MessageCtl shown = msg;
    shown.CH = CurrentCH;
    m_frame.gate->onHandleUI(shown);
    const StrGATE& gate = shownRecord().gate;
    m_frame.strip->getGate()->setParam(gate.threshold, GateView::kDrop, gate.sw);
}

// --- sends -------------------------------------------------------------------------------------

void ChannelPageFrame::onSendLevel(const MessageCtl& msg)
{
    const unionCH to = msg.CH2;
    switch (to.type) {
    case CHANNEL_FX:
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX: showSend(to); break;
    case CHANNEL_MAIN: showMain(shownRecord()); break;
    case CHANNEL_MATRIX:
        if (const unsigned char* level = sendByte(to))
            setMatrixVol(MsgDataToChData(to), *level);
        break;
    default: break;
    }
}

void ChannelPageFrame::onPrePost(const MessageCtl& msg)
{
    const unionCH to = msg.CH2;
    const bool aux = to.type == CHANNEL_AUX || to.type == CHANNEL_SLAVE_A_AUX || to.type == CHANNEL_SLAVE_B_AUX;
    if (const unsigned char* prePost = aux ? sendByte(to, true) : nullptr)
        setPostText(MsgDataToChData(to), *prePost);
}

void ChannelPageFrame::onAuxLevels(const MessageCtl& msg)
{
    if (!msg.list.isEmpty()) {
        // The faders' list names local AUX buses only.
        for (const unionCH& to : msg.list) {
            if (to.type == CHANNEL_AUX)
                showSend(to);
        }
        return;
    }
    const unionCH to = msg.CH2;
    if (to.type == CHANNEL_AUX || to.type == CHANNEL_SLAVE_A_AUX || to.type == CHANNEL_SLAVE_B_AUX)
        showSend(to);
}
