/*
 * Holds the behaviour shared by the detail pages of one channel. It announces edits through
 * PageEdit, logs echoes, handles the name, colour and reset buttons, aims the encoder at set-up
 * buttons and routes incoming messages to handlers that redraw through a DetailViews object.
 * CurrentCH is the channel shown; onSelectChannel and onReload change or refresh it through
 * reload, which sets the texts, builds the strip and then selects the sub-page. Echo handlers read
 * the shown record and pass one field to m_views, so setViews must run before any echo reaches
 * them.
 */
#include "widgets/detailpage.h"

#include "core/comcon_gate.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/encoder_targets.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/detailviews.h"
#include "widgets/sendfaders.h"
#include "widgets/uiroutes.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>

namespace {

// The log `log` with its tag in `kept`; a log without a tag stays without.
PageEdit::EditLog keptLog(const PageEdit::EditLog& log, QByteArray& kept)
{
    // The tag is copied into storage owned by the page, so the log does not depend on the caller's
    // string staying alive.
    kept = QByteArray(log.tag);
    // A null tag stays null rather than pointing at an empty copy.
    return {log.tag ? kept.constData() : nullptr, log.category};
}

} // namespace

DetailPage::DetailPage(QWidget* parent, const PageEdit::EditLog& editLog, const PageEdit::EditLog& echoLog)
    : QWidget(parent),
      m_editLog(keptLog(editLog, m_editTag)),
      m_echoLog(keptLog(echoLog, m_echoTag)),
      m_sends(new SendFaders(this))
{
}

DetailPage::~DetailPage() = default;

int DetailPage::selectedSlider() const
{
    return m_sends->pressed();
}

// --- announcing ----------------------------------------------------------------------------

void DetailPage::sendSignal(int CTL, int type, int num, int value)
{
    // Only this overload passes the edit log; the other two announce without one.
    PageEdit::announce(this, PageEdit::message(CTL, type, num, value), m_editLog);
}

void DetailPage::sendSignal(int CTL, unionCH ch, unionCH target)
{
    PageEdit::announce(this, PageEdit::message(CTL, ch, target));
}

void DetailPage::sendSignal(int CTL, unionCH ch, const QList<unionCH>& list)
{
    PageEdit::announce(this, PageEdit::message(CTL, ch, list));
}

void DetailPage::logEcho(const MessageCtl& msg) const
{
    PageEdit::logMessage(msg, m_echoLog);
}

// --- name, colour, reset ---------------------------------------------------------------------

void DetailPage::on_toolButton_Key_clicked()
{
    // The current button text is passed as the starting name, or an empty string when no name
    // button is set.
    ChannelNaming::rename(this, CurrentCH, m_nameButton ? m_nameButton->text() : QString());
}

void DetailPage::on_toolButton_CH_Name_default_clicked()
{
    ChannelNaming::restoreDefaultName(this, CurrentCH);
}

void DetailPage::on_toolButton_CH_Clean_clicked()
{
    ChannelNaming::requestReset(this, CurrentCH);
}

ColourBoxes* DetailPage::setUpColourBoxes(const QList<QAbstractButton*>& boxes, const QList<QWidget*>& swatches)
{
    m_colourBoxes = new ColourBoxes(boxes, swatches, this);
    // The group id of the tapped box is the colour handed to allButtonSlot_Color.
    connect(m_colourBoxes->group(), &QButtonGroup::idClicked, this, &DetailPage::allButtonSlot_Color);
    return m_colourBoxes;
}

void DetailPage::allButtonSlot_Color(int colour)
{
    // A message with value -1 goes out only when the page shows its own kind and choose returns
    // true.
    if (m_colourBoxes && showsOwnKind(CurrentCH) && m_colourBoxes->choose(CurrentCH, colour))
        sendSignal(CTL_COLOR, CurrentCH.type, CurrentCH.num, -1);
}

void DetailPage::Transform(int colour)
{
    if (m_colourBoxes)
        m_colourBoxes->Transform(colour);
}

void DetailPage::showColour()
{
    const int index = comCon::checkedChannelIndex(CurrentCH);
    // A channel without a record gets colour -1.
    Transform(index < 0 ? -1 : comCon::channelColour(index));
}

void DetailPage::setViews(std::unique_ptr<DetailViews> views)
{
    m_views = std::move(views);
}

// --- set-up focus and sub-pages ----------------------------------------------------------------

void DetailPage::aimEncoderAtSetupButton(int id)
{
    // When select refuses the id, the encoder target is left unchanged; otherwise every entry
    // bound to that button sets the click parameter in turn, so with several entries the last one
    // wins.
    if (!m_setupFocus.select(id))
        return;
    for (const SetupTarget& target : qAsConst(m_setupTargets)) {
        if (target.button == id)
            comCon::setClickParam(target.type, target.control);
    }
}

void DetailPage::enterSubPage(int code)
{
    // Entering a sub-page clears the set-up focus and the pressed send fader, detaches the encoder
    // and then stores the code as the current sub-page.
    m_views->markSubPage(code);
    m_setupFocus.clear();
    m_sends->clearPressed();
    comCon::setClickParam(comCon::ENCODER_NONE, -1);
    comCon::CurrentIterface = code;
}

// --- level and spectrum ------------------------------------------------------------------------

bool DetailPage::showsSpectrum() const
{
    // Unlike the other handlers, this check allows m_views to be unset.
    return m_views && m_views->showsEq();
}

void DetailPage::onHandleLevel(int level)
{
    m_views->showLevel(level);
}

void DetailPage::spectrumChanged(const FrequencySpectrum& spectrum)
{
    if (showsSpectrum())
        m_views->showSpectrum(spectrum);
}

// --- the channel shown ------------------------------------------------------------------------

bool DetailPage::reloadConcernsPage(const MessageCtl& msg) const
{
    // Only a message naming the shown channel, while the page shows its own kind, causes a reload.
    return msg.CH == CurrentCH && showsOwnKind(CurrentCH);
}

unionCH DetailPage::reloadedChannel(const MessageCtl&) const
{
    return CurrentCH;
}

void DetailPage::onSelectChannel(const MessageCtl& msg)
{
    if (!showsOwnKind(msg.CH)) {
        qCDebug(m_echoLog.category()) << metaObject()->className() << "shows no channel at" << int(msg.CH.type)
                                 << int(msg.CH.num);
        return;
    }
    // The message's address is mapped through shownAddress before it becomes the shown channel.
    CurrentCH = shownAddress(msg.CH);
    reload(CurrentCH, msg.value);
}

void DetailPage::onReload(const MessageCtl& msg)
{
    if (reloadConcernsPage(msg))
        reload(reloadedChannel(msg), msg.value);
}

void DetailPage::reload(unionCH ch, int code)
{
    SetText();
    initStrip(ch);
    // A code of -1 keeps the stored sub-page.
    SelectWidget(ch, code == -1 ? int(comCon::CurrentIterface) : code);
}

// --- the shared echoes ------------------------------------------------------------------------

bool DetailPage::routeDetailUi(const MessageCtl& msg, const std::function<bool(const MessageCtl&)>& shows)
{
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    // The table is built once. AnyChannel entries take messages about any channel, and
    // CurrentChannel entries take only those about the shown channel; the result is whatever
    // routeUiWhen returns.
    static const UiRoute<DetailPage> routes[] = {
        {CTL_SELECT_CH, any, &DetailPage::onSelectChannel},
        {CTL_ALL_UPDATE, any, &DetailPage::onReload},
        {CTL_CLEAR_CH, any, &DetailPage::onReload},
        // Every detail page's rule: only the channel shown turns its sub-page.
        {CTL_SUB_PAGE, shown, &DetailPage::onShowPage},
        {CTL_COLOR, shown, &DetailPage::onColour},
        {CTL_NAME, shown, &DetailPage::onName},
        {CTL_LANGUAGE, shown, &DetailPage::onLanguage},
        {CTL_RTA_SW, shown, &DetailPage::onAnalyser},
        {CTL_EQ_SELECT, shown, &DetailPage::onEqSelect},
        {CTL_MUTE, shown, &DetailPage::onMute},
        {CTL_PFL, shown, &DetailPage::onPfl},
        {CTL_FADER, shown, &DetailPage::onFader},
        {CTL_EQ, shown, &DetailPage::onEqBand},
        {CTL_EQ_GAIN, shown, &DetailPage::onEqBand},
        {CTL_EQ_FREQ, shown, &DetailPage::onEqBand},
        {CTL_EQ_Q, shown, &DetailPage::onEqBand},
        {CTL_EQ_SW, shown, &DetailPage::onEqSwitch},
        {CTL_EQ_RESET, shown, &DetailPage::onEqReload},
        {CTL_FX_UPDATE, shown, &DetailPage::onEqReload},
        {CTL_EQ_H_FREQ, shown, &DetailPage::onCutFrequency},
        {CTL_EQ_L_FREQ, shown, &DetailPage::onCutFrequency},
        {CTL_EQ_H_TYPE, shown, &DetailPage::onCutType},
        {CTL_EQ_L_TYPE, shown, &DetailPage::onCutType},
        {CTL_COMP, shown, &DetailPage::onCompressor},
        {CTL_COMP_SW, shown, &DetailPage::onCompressor},
        {CTL_COMP_SIDECHAIN, shown, &DetailPage::onCompressor},
        {CTL_DCA_ASSIGN, shown, &DetailPage::onDca},
        {CTL_DCA_CLEAR, shown, &DetailPage::onDca},
        {CTL_DCA_CLEAR_EXA, shown, &DetailPage::onDca},
        {CTL_DCA_CLEAR_EXB, shown, &DetailPage::onDca},
    };
    return routeUiWhen(this, routes, msg, shows);
}

// The sub-page asked for (-1: the one stored) unless it is the one stored
// already. A page whose rows also take echoes naming its channel second
// turns only for its own.
void DetailPage::onShowPage(const MessageCtl& msg)
{
    // For example, with sub-page 3 stored, a message for 3 does nothing, while -1 selects 3 again.
    if (msg.CH != CurrentCH || msg.value == comCon::CurrentIterface)
        return;
    SelectWidget(CurrentCH, msg.value == -1 ? int(comCon::CurrentIterface) : msg.value);
}

void DetailPage::onColour(const MessageCtl&)
{
    showColour();
}

void DetailPage::onLanguage(const MessageCtl&)
{
    SetText();
}

void DetailPage::onAnalyser(const MessageCtl&)
{
    // Both flags are console-wide state, not fields of the channel's record.
    m_views->showAnalyser(comCon::isSpectrumSw, comCon::isSpectrumHighlight);
}

void DetailPage::onEqSelect(const MessageCtl&)
{
    m_views->selectBand(comCon::EQ_Band);
}

void DetailPage::onMute(const MessageCtl&)
{
    m_views->showMute(shownRecord().mute);
}

void DetailPage::onPfl(const MessageCtl&)
{
    m_views->showPfl(shownRecord().pfl);
}

void DetailPage::onFader(const MessageCtl&)
{
    m_views->showFader(shownRecord().fader);
}

void DetailPage::onDca(const MessageCtl&)
{
    m_views->showDca();
}

void DetailPage::onEqSwitch(const MessageCtl&)
{
    m_views->showEqSwitch(shownRecord().eq.sw);
}

void DetailPage::onCutFrequency(const MessageCtl& msg)
{
    const StrPEQ& eq = shownRecord().eq;
    // One handler serves both cut filters: the high-pass message picks the high-pass fields, and
    // any other picks the low-pass ones.
    const bool high = msg.CTL == CTL_EQ_H_FREQ;
    m_views->showCutFrequency(high, high ? eq.hpfFreq : eq.lpfFreq);
}

void DetailPage::onCutType(const MessageCtl& msg)
{
    const StrPEQ& eq = shownRecord().eq;
    const bool high = msg.CTL == CTL_EQ_H_TYPE;
    m_views->showCutType(high, high ? eq.hpfType : eq.lpfType);
}
