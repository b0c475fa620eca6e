/*
 * Drives the DCA assignment page: eight DCA strips with a selectable frame, a mute button, a name
 * button and a fader readout each, and a grid of 82 channel buttons that shows and toggles which
 * channels belong to the current DCA. The operator's presses change the shared channel records
 * through PageEdit::channelRecordAt and send a control message, while the echoes come back through
 * onHandleUI, which dispatches them by the kRoutes table to handlers that redraw from those
 * records. m_current holds the ChannelIndex of the DCA the grid shows, and only onSelect sets it,
 * through init and ChInit, so a frame click alone changes nothing until its echo arrives. Grid,
 * clear and assign handling all do nothing while m_current is below zero.
 */
#include "mixview/dcawindows.h"

#include "ui_dcawindows.h"

#include "core/comcon_convert.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "mixview/mixview_log.h"
#include "widgets/button_styles.h"
#include "widgets/cframe.h"
#include "widgets/channelnaming.h"
#include "widgets/messagebox.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/popupveil.h"

#include <QButtonGroup>
#include <QPainter>
#include <QSignalMapper>
#include <QStyleOption>

namespace {

constexpr int kStrips = 8;          // DCAs 1-8 have a strip
// Each channel record holds one membership flag per DCA in dca[0..15], indexed by DCA number minus
// one.
constexpr int kDcaGroups = 16;
constexpr int kFirstDca = comCon::firstChannelIndex(CHANNEL_DCA);   // ChannelIndex of DCA 1
constexpr int kLastDca = kFirstDca + kDcaGroups - 1;
constexpr int kGridChannels = 82;   // ChannelIndex 0..81 can join a DCA
// The tabs' channel ranges, as their clear buttons empty them.
constexpr int kMainLast = 33;
// The grid order gives these bounds: CH1-16, SUB, ST1-2, EFF1-2, AUX1-12 and MAIN are 34 buttons,
// 0..33; each expander adds 16 channels and 8 AUX, 24 buttons, so 34..57 and 58..81.
constexpr int kExpandAFirst = 34;
constexpr int kExpandALast = 57;
constexpr int kExpandBFirst = 58;
constexpr int kExpandBLast = 81;
// A CTL_DCA_ASSIGN naming a DCA with this value: the whole DCA changed.
constexpr int kWholeDca = 1000;

// The word index passed to comCon::set_text for every mute button's caption.
constexpr int kWordMUTE = 7;

const PageEdit::EditLog kSendLog{"DcaWindows::sendSignal", lcMixview};
const PageEdit::EditLog kHandleLog{"DcaWindows::onHandleUI", lcMixview};

bool isDca(int index)
{
    // Both ends are included: kLastDca is DCA 16.
    return index >= kFirstDca && index <= kLastDca;
}

bool isGridChannel(int index)
{
    return index >= 0 && index < kGridChannels;
}

QString defaultName(int num)
{
    // num counts from 0, so num 2 gives "DCA3".
    return QStringLiteral("DCA%1").arg(num + 1);
}

QString clearQuestion(int language, int dcaNumber)
{
    // Languages 1 and 2 share one text; any other language gets an empty question.
    switch (language) {
    case 0: return QStringLiteral("Are you sure clear DCA%1?").arg(dcaNumber);
    case 1:
    case 2: return QStringLiteral("是否要清除DCA%1?").arg(dcaNumber);
    default: return QString();
    }
}

} // namespace

// onHandleUI hands each echo to routeUi with this table. CTL_ALL_UPDATE reuses onSelect, and the
// three clear controls share onClear, which redraws the whole grid whichever range was cleared.
const DcaWindows::Route DcaWindows::kRoutes[] = {
    {CTL_NAME, UiScope::AnyChannel, &DcaWindows::onName},
    {CTL_SELECT_CH, UiScope::AnyChannel, &DcaWindows::onSelect},
    {CTL_ALL_UPDATE, UiScope::AnyChannel, &DcaWindows::onSelect},
    {CTL_LANGUAGE, UiScope::AnyChannel, &DcaWindows::onLanguage},
    {CTL_MUTE, UiScope::AnyChannel, &DcaWindows::onMute},
    {CTL_FADER, UiScope::AnyChannel, &DcaWindows::onFader},
    {CTL_DCA_ASSIGN, UiScope::AnyChannel, &DcaWindows::onAssign},
    {CTL_DCA_CLEAR, UiScope::AnyChannel, &DcaWindows::onClear},
    {CTL_DCA_CLEAR_EXA, UiScope::AnyChannel, &DcaWindows::onClear},
    {CTL_DCA_CLEAR_EXB, UiScope::AnyChannel, &DcaWindows::onClear},
};

DcaWindows::DcaWindows(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::DcaWindows),
      m_frames(PageStyle::StripFrameUnselected, PageStyle::StripFrameSelected),
      m_frameMapper(new QSignalMapper(this)),
      m_grid(new QButtonGroup(this)),
      m_mutes(new QButtonGroup(this)),
      m_names(new QButtonGroup(this))
{
    // setupUi creates every ui-> widget used below, so it must come first.
    ui->setupUi(this);

    for (DWidgetMove* grid : {ui->widgetMove, ui->widgetMove2, ui->widgetMove2_2})
        grid->initEventFilter();

    const QList<CFrame*> frames{ui->frame_DCA1, ui->frame_DCA2, ui->frame_DCA3, ui->frame_DCA4,
                                ui->frame_DCA5, ui->frame_DCA6, ui->frame_DCA7, ui->frame_DCA8};
    const QList<QToolButton*> mutes{ui->toolButton_MUTE1, ui->toolButton_MUTE2, ui->toolButton_MUTE3,
                                    ui->toolButton_MUTE4, ui->toolButton_MUTE5, ui->toolButton_MUTE6,
                                    ui->toolButton_MUTE7, ui->toolButton_MUTE8};
    const QList<QToolButton*> names{ui->toolButton_Name_1, ui->toolButton_Name_2, ui->toolButton_Name_3,
                                    ui->toolButton_Name_4, ui->toolButton_Name_5, ui->toolButton_Name_6,
                                    ui->toolButton_Name_7, ui->toolButton_Name_8};
    m_readouts = {ui->label_DCA1_V, ui->label_DCA2_V, ui->label_DCA3_V, ui->label_DCA4_V,
                  ui->label_DCA5_V, ui->label_DCA6_V, ui->label_DCA7_V, ui->label_DCA8_V};
    // Mute ids are strip numbers 0..7, but name ids are ChannelIndex values starting at kFirstDca,
    // which is the form onToolButton_Name and showName look them up by.
    for (int num = 0; num < kStrips; ++num) {
        connectFrame(frames.at(num), m_frameMapper, num);
        m_frames.add(num, frames.at(num));
        m_mutes->addButton(mutes.at(num), num);
        m_names->addButton(names.at(num), kFirstDca + num);
    }
    // The form shows the first strip selected; the first selection moves
    // the highlight away from it.
    m_frames.select(0);
    // The mapper turns a frame's clicked() into its strip number, set in connectFrame.
    connect(m_frameMapper, &QSignalMapper::mappedInt, this, &DcaWindows::all_FrameClicked_slot);

    // The grid in ChannelIndex order: the button of channel c has id c.
    const QList<QToolButton*> grid{
        ui->toolButton_CH1,      ui->toolButton_CH2,      ui->toolButton_CH3,      ui->toolButton_CH4,
        ui->toolButton_CH5,      ui->toolButton_CH6,      ui->toolButton_CH7,      ui->toolButton_CH8,
        ui->toolButton_CH9,      ui->toolButton_CH10,     ui->toolButton_CH11,     ui->toolButton_CH12,
        ui->toolButton_CH13,     ui->toolButton_CH14,     ui->toolButton_CH15,     ui->toolButton_CH16,
        ui->toolButton_SUB,      ui->toolButton_ST1,      ui->toolButton_ST2,      ui->toolButton_EFF1,
        ui->toolButton_EFF2,     ui->toolButton_AUX1,     ui->toolButton_AUX2,     ui->toolButton_AUX3,
        ui->toolButton_AUX4,     ui->toolButton_AUX5,     ui->toolButton_AUX6,     ui->toolButton_AUX7,
        ui->toolButton_AUX8,     ui->toolButton_AUX9,     ui->toolButton_AUX10,    ui->toolButton_AUX11,
        ui->toolButton_AUX12,    ui->toolButton_MAIN,     ui->toolButton_EXA_CH1,  ui->toolButton_EXA_CH2,
        ui->toolButton_EXA_CH3,  ui->toolButton_EXA_CH4,  ui->toolButton_EXA_CH5,  ui->toolButton_EXA_CH6,
        ui->toolButton_EXA_CH7,  ui->toolButton_EXA_CH8,  ui->toolButton_EXA_CH9,  ui->toolButton_EXA_CH10,
        ui->toolButton_EXA_CH11, ui->toolButton_EXA_CH12, ui->toolButton_EXA_CH13, ui->toolButton_EXA_CH14,
        ui->toolButton_EXA_CH15, ui->toolButton_EXA_CH16, ui->toolButton_EXA_AUX1, ui->toolButton_EXA_AUX2,
        ui->toolButton_EXA_AUX3, ui->toolButton_EXA_AUX4, ui->toolButton_EXA_AUX5, ui->toolButton_EXA_AUX6,
        ui->toolButton_EXA_AUX7, ui->toolButton_EXA_AUX8, ui->toolButton_EXB_CH1,  ui->toolButton_EXB_CH2,
        ui->toolButton_EXB_CH3,  ui->toolButton_EXB_CH4,  ui->toolButton_EXB_CH5,  ui->toolButton_EXB_CH6,
        ui->toolButton_EXB_CH7,  ui->toolButton_EXB_CH8,  ui->toolButton_EXB_CH9,  ui->toolButton_EXB_CH10,
        ui->toolButton_EXB_CH11, ui->toolButton_EXB_CH12, ui->toolButton_EXB_CH13, ui->toolButton_EXB_CH14,
        ui->toolButton_EXB_CH15, ui->toolButton_EXB_CH16, ui->toolButton_EXB_AUX1, ui->toolButton_EXB_AUX2,
        ui->toolButton_EXB_AUX3, ui->toolButton_EXB_AUX4, ui->toolButton_EXB_AUX5, ui->toolButton_EXB_AUX6,
        ui->toolButton_EXB_AUX7, ui->toolButton_EXB_AUX8};
    // The id-to-channel mapping and every range check rely on exactly 82 buttons; a button added
    // to the form must be added here in ChannelIndex order.
    Q_ASSERT(grid.size() == kGridChannels);
    for (int ch = 0; ch < grid.size(); ++ch)
        m_grid->addButton(grid.at(ch), ch);

    connect(m_grid, &QButtonGroup::idClicked, this, &DcaWindows::allButton_inputSW);
    connect(m_mutes, &QButtonGroup::idClicked, this, &DcaWindows::allMUTESW);
    connect(m_names, &QButtonGroup::idClicked, this, &DcaWindows::onToolButton_Name);
}

DcaWindows::~DcaWindows()
{
    delete ui;
}

void DcaWindows::paintEvent(QPaintEvent*)
{
    // A plain QWidget subclass draws no style-sheet background of its own.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DcaWindows::connectFrame(CFrame* frame, QSignalMapper* mapper, int id)
{
    connect(frame, &CFrame::clicked, mapper, qOverload<>(&QSignalMapper::map));
    mapper->setMapping(frame, id);
}

QToolButton* DcaWindows::findButton(int ch) const
{
    // Indexes outside 0..81 give nullptr rather than asking the group.
    return isGridChannel(ch) ? static_cast<QToolButton*>(m_grid->button(ch)) : nullptr;
}

QToolButton* DcaWindows::muteButton(int num) const
{
    // No range check: an id the group does not hold gives nullptr, so callers keep num within
    // 0..7.
    return static_cast<QToolButton*>(m_mutes->button(num));
}

void DcaWindows::setValue(int num, int value)
{
    // Out-of-range strips are ignored; m_readouts has one label per strip.
    if (num >= 0 && num < m_readouts.size())
        m_readouts.at(num)->setText(QString_Vol(value));
}

void DcaWindows::init(int CH)
{
    // Every selection of a DCA returns the grid to the Main tab, then marks the strip and rebuilds
    // the grid before refreshing captions, mutes, readouts and names of all eight strips.
    ui->tabWidget->setCurrentWidget(ui->tab_Main);
    ChInit(CH);
    SetText();
    for (int num = 0; num < kStrips; ++num) {
        if (const StrCH* dca = PageEdit::channelRecordAt(kFirstDca + num))
            comCon::Update_Mute(muteButton(num), dca->mute);
    }
    reloadReadouts();
    for (int num = 0; num < kStrips; ++num)
        showName(num);
}

void DcaWindows::ChInit(int CH)
{
    if (!isDca(CH))
        return;
    m_current = CH;
    const int num = CH - kFirstDca;
    // DCAs 9 to 16 have no strip: they clear the highlight, but the grid still switches to them.
    if (num < kStrips) {
        // The frame is raised only when select returns true.
        if (m_frames.select(num))
            m_frames.control(num)->raise();
    } else {
        m_frames.clear();
    }
    DcaInit(CH);
}

void DcaWindows::DcaInit(int CH)
{
    if (!isDca(CH))
        return;
    // Redraws all 82 grid buttons against DCA CH, e.g. after a whole-DCA change or a clear.
    for (int ch = 0; ch < kGridChannels; ++ch)
        showButton(ch, CH);
}

void DcaWindows::showButton(int ch, int dca)
{
    QToolButton* button = findButton(ch);
    const StrCH* channel = PageEdit::channelRecordAt(ch);
    if (!button || !channel)
        return;
    // own is the DCA's 0-based slot in channel->dca.
    const int own = dca - kFirstDca;
    bool taken = false;
    for (int other = 0; other < kDcaGroups; ++other)
        taken = taken || (other != own && channel->dca[other] != 0);
    // A channel flagged in any other DCA is disabled and styled as taken, so the grid only offers
    // channels that are free or already in this DCA. Example: current DCA 1 (own 0), channel with
    // dca[3] set, so the button is disabled.
    if (taken) {
        button->setEnabled(false);
        comCon::setStyleSheetIfChanged(button, QLatin1String(comCon::StyleTaken));
    } else {
        button->setEnabled(true);
        comCon::TButtonSW_2(button, channel->dca[own]);
    }
}

void DcaWindows::SetText()
{
    for (int ch = 0; ch < kGridChannels; ++ch)
        findButton(ch)->setText(comCon::ChannelName(ChDataToMsgData(ch)));
    for (int num = 0; num < kStrips; ++num)
        muteButton(num)->setText(comCon::set_text(kWordMUTE));
    const QVector<PageCaption> captions{
        {ui->label_DCA, QStringLiteral("  Assignment DCA"), QStringLiteral("  DCA编组"), QStringLiteral("  DCA編組")},
        {ui->tab_Main, QStringLiteral("Main"), QStringLiteral("主机"), QStringLiteral("主機"), ui->tabWidget},
        {ui->tab_ExA, QStringLiteral("Expand A"), QStringLiteral("接口箱A"), QStringLiteral("接口箱A"), ui->tabWidget},
        {ui->tab_ExB, QStringLiteral("Expand B"), QStringLiteral("接口箱B"), QStringLiteral("接口箱B"), ui->tabWidget},
        {ui->toolButton_Clear, QStringLiteral("clear"), QStringLiteral("清除"), QStringLiteral("清除")},
        {ui->toolButton_Clear_EXA, QStringLiteral("clear"), QStringLiteral("清除"), QStringLiteral("清除")},
        {ui->toolButton_Clear_EXB, QStringLiteral("clear"), QStringLiteral("清除"), QStringLiteral("清除")},
    };
    // Each caption carries an English and two Chinese texts; the tab captions name the tab widget
    // so the tab text is set.
    PageCaptions::write(captions, comCon::SysData.language);
}

void DcaWindows::showName(int num)
{
    const int index = kFirstDca + num;
    QAbstractButton* button = m_names->button(index);
    if (!button)
        return;
    // A DCA without a stored name shows DCA plus its 1-based number.
    button->setText(comCon::hasChannelName(index) ? comCon::channelName(index) : defaultName(num));
}

void DcaWindows::reloadReadouts()
{
    // All eight readouts are rewritten from the records, whichever fader changed.
    for (int num = 0; num < kStrips; ++num) {
        if (const StrCH* dca = PageEdit::channelRecordAt(kFirstDca + num))
            setValue(num, dca->fader);
    }
}

// --- the operator's presses -------------------------------------------------

void DcaWindows::sendSignal(int ctl, int type, int num, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, num, value), kSendLog);
}

void DcaWindows::sendSignal(int ctl, int type, int num, int type2, int num2)
{
    // The two-channel form names the member as CH and the DCA as CH2, the order onAssign checks.
    const unionCH ch(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    const unionCH ch2(static_cast<unsigned char>(type2), static_cast<unsigned char>(num2));
    PageEdit::announce(this, PageEdit::message(ctl, ch, ch2));
}

void DcaWindows::all_FrameClicked_slot(int num)
{
    // Reselecting the shown strip sends nothing; otherwise only a request goes out and the page
    // changes when the CTL_SELECT_CH echo reaches onSelect.
    if (num < 0 || num >= kStrips || m_selected == unionCH(CHANNEL_DCA, static_cast<unsigned char>(num)))
        return;
    sendSignal(CTL_SELECT_CH, CHANNEL_DCA, num, -1);
}

void DcaWindows::allButton_inputSW(int ch)
{
    // Before the first selection no DCA is current: there is nothing to
    // join, and the grid shows the form's buttons only.
    if (m_current < 0 || !isGridChannel(ch))
        return;
    StrCH* channel = PageEdit::channelRecordAt(ch);
    if (!channel)
        return;
    const int dca = m_current - kFirstDca;
    // The record is toggled before the message goes out, so the echo's redraw in onAssign already
    // sees the new flag.
    comCon::Shift_SW(&channel->dca[dca]);
    const unionCH member = ChDataToMsgData(ch);
    // dca is 0-based here: current DCA 3 gives 2.
    sendSignal(CTL_DCA_ASSIGN, member.type, member.num, CHANNEL_DCA, dca);
}

void DcaWindows::allMUTESW(int num)
{
    if (num < 0 || num >= kStrips)
        return;
    StrCH* dca = PageEdit::channelRecordAt(kFirstDca + num);
    if (!dca)
        return;
    // Toggled locally first; the button itself is updated by the CTL_MUTE echo in onMute.
    comCon::Shift_SW(&dca->mute);
    sendSignal(CTL_MUTE, CHANNEL_DCA, num, -1);
}

void DcaWindows::onToolButton_Name(int id)
{
    QAbstractButton* button = m_names->button(id);
    if (!button)
        return;
    // id is the DCA's ChannelIndex; an empty new name restores the default shown by showName.
    ChannelNaming::rename(this, ChDataToMsgData(id), button->text(), ChannelNaming::EmptyName::RestoresDefault);
}

void DcaWindows::clearMembers(int ctl, int first, int last)
{
    if (m_current < 0)
        return;
    const int dca = m_current - kFirstDca;
    bool yes = false;
    {
        // PagesInputClosed is scoped to the dialog only, so it lasts while the question is open
        // and ends before the records change.
        const PagesInputClosed pagesClosed;
        const int language = comCon::SysData.language;
        // The question counts from 1: current DCA 3 gives dca 2 and asks about DCA3.
        yes = MessageBox::message(comCon::BaseWindows, clearQuestion(language, dca + 1), language);
    }
    if (!yes)
        return;
    // Only the tab's range loses the flag for the current DCA; memberships in other DCAs stay.
    for (int ch = first; ch <= last; ++ch) {
        if (StrCH* channel = PageEdit::channelRecordAt(ch))
            channel->dca[dca] = 0;
    }
    sendSignal(ctl, CHANNEL_DCA, dca, -1);
}

void DcaWindows::on_toolButton_Clear_clicked()
{
    // Each tab's clear empties its own range of the grid and sends its own control, so the
    // receiver knows which range was cleared.
    clearMembers(CTL_DCA_CLEAR, 0, kMainLast);
}

void DcaWindows::on_toolButton_Clear_EXA_clicked()
{
    clearMembers(CTL_DCA_CLEAR_EXA, kExpandAFirst, kExpandALast);
}

void DcaWindows::on_toolButton_Clear_EXB_clicked()
{
    clearMembers(CTL_DCA_CLEAR_EXB, kExpandBFirst, kExpandBLast);
}

// --- echoes -----------------------------------------------------------------

void DcaWindows::onHandleUI(const MessageCtl& msg)
{
    PageEdit::logMessage(msg, kHandleLog);
    routeUi(this, kRoutes, msg, m_selected);
}

void DcaWindows::onName(const MessageCtl& msg)
{
    // Only DCAs 1 to 8 have a name button.
    if (msg.CH.type == CHANNEL_DCA && msg.CH.num < kStrips)
        showName(msg.CH.num);
}

void DcaWindows::onSelect(const MessageCtl& msg)
{
    // m_selected follows every selection, DCA or not, and is what all_FrameClicked_slot compares
    // against; only a DCA selection rebuilds the page.
    m_selected = msg.CH;
    const int index = comCon::checkedChannelIndex(msg.CH);
    if (isDca(index))
        init(index);
}

void DcaWindows::onLanguage(const MessageCtl&)
{
    SetText();
    reloadReadouts();
}

void DcaWindows::onMute(const MessageCtl& msg)
{
    const int index = comCon::checkedChannelIndex(msg.CH);
    // Mutes of DCAs 9 to 16 have no button here and are ignored.
    const StrCH* dca = index >= kFirstDca && index < kFirstDca + kStrips ? PageEdit::channelRecordAt(index) : nullptr;
    if (dca)
        comCon::Update_Mute(muteButton(index - kFirstDca), dca->mute);
}

void DcaWindows::onFader(const MessageCtl&)
{
    reloadReadouts();
}

void DcaWindows::onAssign(const MessageCtl& msg)
{
    if (m_current < 0)
        return;
    const int index = comCon::checkedChannelIndex(msg.CH);
    // A whole-DCA change of a non-DCA index is ignored.
    if (msg.value == kWholeDca) {
        // Whichever DCA changed, the grid shows the current one.
        if (isDca(index))
            DcaInit(m_current);
        return;
    }
    // One channel joined or left a DCA; anything else names no button.
    if (!isGridChannel(index) || !isDca(comCon::checkedChannelIndex(msg.CH2)))
        return;
    // showButton recomputes from the records, so the button is right whether the channel joined or
    // left the current DCA or some other one.
    showButton(index, m_current);
}

void DcaWindows::onClear(const MessageCtl&)
{
    // A clear of any DCA may free channels of the current one's grid.
    if (m_current >= 0)
        DcaInit(m_current);
}
