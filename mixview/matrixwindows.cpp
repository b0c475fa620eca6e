/*
 * Shows the console's eight matrix outputs as strips, each with a name button, mute, PFL, level
 * readout and meter, above twelve source buttons for AUX 1-12 that edit the one matrix being
 * shown. A frame press only asks for a channel selection; the CTL_SELECT_CH echo stores the matrix
 * in m_shown, moves the highlight and reloads the page through init. Source, mute and PFL presses
 * change the channel record and announce the change, and the buttons are redrawn only from the
 * echo that routeUi dispatches through kRoutes. Until a matrix has been selected, isShowing is
 * false: init and source presses do nothing, while the meters are still fed by updateLevel.
 */
#include "mixview/matrixwindows.h"

#include "ui_matrixwindows.h"

#include "core/comcon_convert.h"
#include "core/comcon_image_access.h"
#include "core/comcon_meters.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "mixview/mixview_log.h"
#include "widgets/button_styles.h"
#include "widgets/cframe.h"
#include "widgets/channelnaming.h"
#include "widgets/dlevelbarview.h"
#include "widgets/flowlayout.h"
#include "widgets/meterscale.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"

#include <QButtonGroup>
#include <QSignalMapper>

namespace {

constexpr int kMatrices = 8;
constexpr int kFirstMatrix = comCon::firstChannelIndex(CHANNEL_MATRIX);   // ChannelIndex of matrix 1
constexpr int kSources = 12;       // AUX 1-12

// Source area and meters.
constexpr int kFlowMargin = 20;
constexpr int kFlowSpacing = 20;
constexpr int kMatrixGreenUpTo = 70;
constexpr int kMatrixYellowUpTo = 90;
constexpr unsigned char kMatrixUnlitAlpha = 120;
constexpr unsigned kMatrixSegment = 4;
constexpr unsigned kMatrixSegmentGap = 1;

constexpr int kMatrixWordMUTE = 7;
constexpr int kWordPFL = 8;

const PageEdit::EditLog kMatrixSendLog{"MatrixWindows::sendSignal", lcMixview};

// Captions and default names by language; %1 is the matrix or source number.
const PageCaption kTitle{nullptr, QStringLiteral("  Matrix configuration"), QStringLiteral("  矩阵配置"),
                         QStringLiteral("  矩陣配置")};
const PageCaption kMatrixWord{nullptr, QStringLiteral("Matrix%1"), QStringLiteral("矩阵%1"),
                              QStringLiteral("矩陣%1")};
const PageCaption kSourceWord{nullptr, QStringLiteral("Output %1"), QStringLiteral("输出通道%1"),
                              QStringLiteral("輸出通道%1")};

} // namespace

// Each echo goes to the handler for its CTL. Handlers that need a matrix check the channel type
// and strip themselves; onFader, onAllUpdate and onLanguage ignore the message's contents.
const MatrixWindows::Route MatrixWindows::kRoutes[] = {
    {CTL_NAME, UiScope::AnyChannel, &MatrixWindows::onName},
    {CTL_SELECT_CH, UiScope::AnyChannel, &MatrixWindows::onSelect},
    {CTL_ALL_UPDATE, UiScope::AnyChannel, &MatrixWindows::onAllUpdate},
    {CTL_LANGUAGE, UiScope::AnyChannel, &MatrixWindows::onLanguage},
    {CTL_MUTE, UiScope::AnyChannel, &MatrixWindows::onMute},
    {CTL_PFL, UiScope::AnyChannel, &MatrixWindows::onPfl},
    {CTL_FADER, UiScope::AnyChannel, &MatrixWindows::onFader},
    {CTL_MATRIX_SOURCE, UiScope::AnyChannel, &MatrixWindows::onSource},
};

MatrixWindows::MatrixWindows(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::MatrixWindows),
      m_frames(PageStyle::StripFrameUnselected, PageStyle::StripFrameSelected),
      m_frameMapper(new QSignalMapper(this)),
      m_sources(new QButtonGroup(this)),
      m_names(new QButtonGroup(this)),
      m_mutes(new QButtonGroup(this)),
      m_pfls(new QButtonGroup(this))
{
    ui->setupUi(this);

    const QList<CFrame*> frames{ui->frame_Matrix1, ui->frame_Matrix2, ui->frame_Matrix3, ui->frame_Matrix4,
                                ui->frame_Matrix5, ui->frame_Matrix6, ui->frame_Matrix7, ui->frame_Matrix8};
    // Frame ids are strip numbers 0..7, so all_FrameClicked_slot receives the matrix number and
    // not a ChannelIndex.
    for (int num = 0; num < kMatrices; ++num) {
        connectFrame(frames.at(num), m_frameMapper, num);
        m_frames.add(num, frames.at(num));
    }
    // The form shows the first strip selected; the first selection moves
    // the highlight away from it.
    m_frames.select(0);
    connect(m_frameMapper, &QSignalMapper::mappedInt, this, &MatrixWindows::all_FrameClicked_slot);

    const QList<QToolButton*> sources{ui->btn_Output1, ui->btn_Output2,  ui->btn_Output3,  ui->btn_Output4,
                                      ui->btn_Output5, ui->btn_Output6,  ui->btn_Output7,  ui->btn_Output8,
                                      ui->btn_Output9, ui->btn_Output10, ui->btn_Output11, ui->btn_Output12};
    // Source ids 0..11 are also the index into a record's matrixSource and the AUX bus number
    // minus one.
    auto* flow = new FlowLayout(ui->widget_2, kFlowMargin, kFlowSpacing, kFlowSpacing);
    for (int source = 0; source < kSources; ++source) {
        flow->addWidget(sources.at(source));
        m_sources->addButton(sources.at(source), source);
    }

    const QList<QToolButton*> names{ui->toolButton_Name_1, ui->toolButton_Name_2, ui->toolButton_Name_3,
                                    ui->toolButton_Name_4, ui->toolButton_Name_5, ui->toolButton_Name_6,
                                    ui->toolButton_Name_7, ui->toolButton_Name_8};
    const QList<QToolButton*> mutes{ui->toolButton_MUTE_1, ui->toolButton_MUTE_2, ui->toolButton_MUTE_3,
                                    ui->toolButton_MUTE_4, ui->toolButton_MUTE_5, ui->toolButton_MUTE_6,
                                    ui->toolButton_MUTE_7, ui->toolButton_MUTE_8};
    const QList<QToolButton*> pfls{ui->toolButton_PFL_1, ui->toolButton_PFL_2, ui->toolButton_PFL_3,
                                   ui->toolButton_PFL_4, ui->toolButton_PFL_5, ui->toolButton_PFL_6,
                                   ui->toolButton_PFL_7, ui->toolButton_PFL_8};
    m_readouts = {ui->label_Matrix1_V, ui->label_Matrix2_V, ui->label_Matrix3_V, ui->label_Matrix4_V,
                  ui->label_Matrix5_V, ui->label_Matrix6_V, ui->label_Matrix7_V, ui->label_Matrix8_V};
    m_stripLabels = {ui->label_title_Matrix_1, ui->label_title_Matrix_2, ui->label_title_Matrix_3,
                     ui->label_title_Matrix_4, ui->label_title_Matrix_5, ui->label_title_Matrix_6,
                     ui->label_title_Matrix_7, ui->label_title_Matrix_8};
    m_meters = {ui->widget_level_1, ui->widget_level_2, ui->widget_level_3, ui->widget_level_4,
                ui->widget_level_5, ui->widget_level_6, ui->widget_level_7, ui->widget_level_8};
    // Name buttons are keyed by ChannelIndex, so buttonClicked_Name gets an index it can convert
    // directly. Mute and PFL buttons are keyed by strip 0..7.
    for (int num = 0; num < kMatrices; ++num) {
        m_names->addButton(names.at(num), kFirstMatrix + num);
        m_mutes->addButton(mutes.at(num), num);
        m_pfls->addButton(pfls.at(num), num);
    }
    connect(m_sources, &QButtonGroup::idClicked, this, &MatrixWindows::buttonClicked_Output);
    connect(m_names, &QButtonGroup::idClicked, this, &MatrixWindows::buttonClicked_Name);
    connect(m_mutes, &QButtonGroup::idClicked, this, &MatrixWindows::onMuteGroup);
    connect(m_pfls, &QButtonGroup::idClicked, this, &MatrixWindows::onPflGroup);

    // The strips' colour, which the frame looks set: selected or not, the
    // meters are fed every 5 ms and must not make their frame repaint.
    ui->frame_Matrix2->ensurePolished();
    const QColor backdrop = ui->frame_Matrix2->palette().color(ui->frame_Matrix2->backgroundRole());
    for (DLevelBarView* bar : qAsConst(m_meters)) {
        bar->setOpaqueBackground(backdrop);
        bar->setDistributionColor(kMatrixGreenUpTo, kMatrixYellowUpTo);
        bar->setBarSize(kMatrixSegment);
        bar->setBarSpace(kMatrixSegmentGap);
        bar->setBarTransparent(kMatrixUnlitAlpha);
        setConsoleMeterScale(bar);
        // Meters start empty and mono; the right channel is always passed as 0.
        bar->setValue(0, 0);
    }

    SetText();
}

MatrixWindows::~MatrixWindows()
{
    delete ui;
}

void MatrixWindows::connectFrame(CFrame* frame, QSignalMapper* mapper, int id)
{
    // qOverload<> selects the no-argument map slot, which makes the mapper emit the id registered
    // just below.
    connect(frame, &CFrame::clicked, mapper, qOverload<>(&QSignalMapper::map));
    mapper->setMapping(frame, id);
}

QToolButton* MatrixWindows::sourceButton(int source) const
{
    // QButtonGroup returns null for an id it does not hold, so any source outside 0..11 gives
    // null.
    return static_cast<QToolButton*>(m_sources->button(source));
}

DLevelBarView* MatrixWindows::meter(int num) const
{
    return num >= 0 && num < m_meters.size() ? m_meters.at(num) : nullptr;
}

int MatrixWindows::strip(int ch) const
{
    // For example, kFirstMatrix + 3 gives strip 3, while kFirstMatrix - 1 or kFirstMatrix + 8 give
    // -1. setMute, setPfl and setValue silently ignore -1.
    return ch >= kFirstMatrix && ch < kFirstMatrix + kMatrices ? ch - kFirstMatrix : -1;
}

bool MatrixWindows::isShowing() const
{
    // Becomes true only once onSelect has stored a matrix channel.
    return m_shown.type == CHANNEL_MATRIX;
}

void MatrixWindows::setMute(int ch, int flag)
{
    if (strip(ch) >= 0)
        comCon::Update_Mute(static_cast<QToolButton*>(m_mutes->button(strip(ch))), flag);
}

void MatrixWindows::setPfl(int ch, int flag)
{
    if (strip(ch) >= 0)
        comCon::setToolButtonStylePFL(static_cast<QToolButton*>(m_pfls->button(strip(ch))), flag);
}

void MatrixWindows::setValue(int ch, int step)
{
    if (strip(ch) >= 0)
        m_readouts.at(strip(ch))->setText(QString_Vol(step));
}

void MatrixWindows::init()
{
    // Before any matrix is selected, the page keeps whatever the form drew.
    if (!isShowing())
        return;
    for (int ch = kFirstMatrix; ch < kFirstMatrix + kMatrices; ++ch) {
        const StrCH* matrix = PageEdit::channelRecordAt(ch);
        if (!matrix)
            continue;
        setValue(ch, matrix->fader);
        setMute(ch, matrix->mute);
        setPfl(ch, matrix->pfl);
    }
    for (int source = 0; source < kSources; ++source)
        showSource(source);
    SetText();
    for (int num = 0; num < kMatrices; ++num)
        showName(num);
}

void MatrixWindows::showSource(int source)
{
    QToolButton* button = sourceButton(source);
    if (!button)
        return;
    // The shown matrix's ChannelIndex is compared against each matrix that feeds this bus.
    const int shown = comCon::checkedChannelIndex(m_shown);
    // The file or a peer may have given one bus to two matrices: the later
    // of them decides, as the DSP's one destination per bus does.
    bool on = false;
    bool taken = false;
    // on and taken are overwritten by every feeding matrix. For example, if matrices 2 and 5 both
    // feed source 3 while matrix 2 is shown, the loop ends with on false and taken true because of
    // matrix 5.
    for (int ch = kFirstMatrix; ch < kFirstMatrix + kMatrices; ++ch) {
        const StrCH* matrix = PageEdit::channelRecordAt(ch);
        if (!matrix || !matrix->matrixSource[source])
            continue;
        on = ch == shown;
        taken = ch != shown;
    }
    // A bus that another matrix holds cannot be pressed, so a press here never takes it away from
    // that matrix.
    button->setEnabled(!taken);
    if (taken)
        comCon::setStyleSheetIfChanged(button, QLatin1String(comCon::StyleTaken));
    else
        comCon::TButtonSW_2(button, on);
}

void MatrixWindows::SetText()
{
    const int language = comCon::SysData.language;
    // For a language index outside 0..2, every text keeps its previous value.
    if (language < 0 || language > 2)
        return;
    ui->label_Matrix->setText(kTitle.text(language));
    for (int num = 0; num < kMatrices; ++num)
        m_stripLabels.at(num)->setText(kMatrixWord.text(language).arg(num + 1));
    for (int source = 0; source < kSources; ++source)
        sourceButton(source)->setText(kSourceWord.text(language).arg(source + 1));
    for (int num = 0; num < kMatrices; ++num) {
        // MUTE and PFL captions are words from the shared text table rather than entries of this
        // page.
        m_mutes->button(num)->setText(comCon::set_text(kMatrixWordMUTE));
        m_pfls->button(num)->setText(comCon::set_text(kWordPFL));
    }
}

void MatrixWindows::showName(int num)
{
    const int index = kFirstMatrix + num;
    QAbstractButton* button = m_names->button(index);
    if (!button)
        return;
    // A stored channel name takes precedence. Without one, the button shows the default "Matrix n"
    // in the current language.
    button->setText(comCon::hasChannelName(index) ? comCon::channelName(index)
                                                  : kMatrixWord.text(comCon::SysData.language).arg(num + 1));
}

void MatrixWindows::updateLevel()
{
    // The meter worker writes the levels in its own thread; each is read once.
    for (int num = 0; num < kMatrices; ++num)
        m_meters.at(num)->setValue(double(qint32(comCon::AllLevel[kFirstMatrix + num].left)), 0);
}

// --- the operator's presses -------------------------------------------------

void MatrixWindows::sendSignal(int ctl, int type, int num, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, num, value), kMatrixSendLog);
}

void MatrixWindows::sendSignal(int ctl, int type, int num, int type2, int num2)
{
    // Types and numbers are narrowed to unsigned char to form the two channel ids of the message.
    const unionCH ch(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    const unionCH ch2(static_cast<unsigned char>(type2), static_cast<unsigned char>(num2));
    PageEdit::announce(this, PageEdit::message(ctl, ch, ch2));
}

void MatrixWindows::all_FrameClicked_slot(int num)
{
    const unionCH matrix(CHANNEL_MATRIX, static_cast<unsigned char>(num));
    // An out-of-range number, or the matrix that is already current, sends nothing. The highlight
    // moves only when onSelect handles the echo.
    if (num < 0 || num >= kMatrices || comCon::getCurrentCH() == matrix)
        return;
    sendSignal(CTL_SELECT_CH, CHANNEL_MATRIX, num, -1);
}

void MatrixWindows::buttonClicked_Output(int source)
{
    // Source presses need a shown matrix, since the bus is edited on m_shown's record.
    if (!isShowing() || source < 0 || source >= kSources)
        return;
    const int index = comCon::checkedChannelIndex(m_shown);
    StrCH* matrix = PageEdit::channelRecord(m_shown);
    if (!matrix)
        return;
    // The flag is changed in the record before the announce. The button is not redrawn here;
    // onSource redraws it when the echo arrives.
    unsigned char& fed = matrix->matrixSource[source];
    comCon::Shift_SW(&fed);
    qCDebug(lcMixview).noquote() << "MatrixWindows::buttonClicked_Output" << index << source << int(fed)
                                 << "OutputSource";
    // CH names the shown matrix and CH2 names the AUX bus. onSource reads CH2.num as the source
    // index.
    sendSignal(CTL_MATRIX_SOURCE, m_shown.type, m_shown.num, CHANNEL_AUX, source);
}

void MatrixWindows::onMuteGroup(int num)
{
    if (num < 0 || num >= kMatrices)
        return;
    StrCH* matrix = PageEdit::channelRecordAt(kFirstMatrix + num);
    if (!matrix)
        return;
    // The record's mute flag changes first and is then announced; onMute redraws the button from
    // the record.
    comCon::Shift_SW(&matrix->mute);
    sendSignal(CTL_MUTE, CHANNEL_MATRIX, num, -1);
}

void MatrixWindows::onPflGroup(int num)
{
    if (num < 0 || num >= kMatrices)
        return;
    StrCH* matrix = PageEdit::channelRecordAt(kFirstMatrix + num);
    if (!matrix)
        return;
    comCon::Shift_SW(&matrix->pfl);
    sendSignal(CTL_PFL, CHANNEL_MATRIX, num, -1);
}

void MatrixWindows::buttonClicked_Name(int id)
{
    QAbstractButton* button = m_names->button(id);
    if (!button)
        return;
    // id is a ChannelIndex, which ChDataToMsgData turns into type and number. An empty name
    // restores the default.
    ChannelNaming::rename(this, ChDataToMsgData(id), button->text(), ChannelNaming::EmptyName::RestoresDefault);
}

// --- echoes -----------------------------------------------------------------

void MatrixWindows::onHandleUI(const MessageCtl& msg)
{
    qCDebug(lcMixview).noquote() << "MatrixWindows::onHandleUI" << msg.CTL << int(msg.CH.type) << int(msg.CH.num)
                       << int(msg.CH2.type) << int(msg.CH2.num) << msg.value << MsgDataToChData(msg.CH);
    // m_shown is passed along with the message to the routing.
    routeUi(this, kRoutes, msg, m_shown);
}

void MatrixWindows::onName(const MessageCtl& msg)
{
    // checkedChannelIndex followed by strip yields -1 for any channel outside the eight matrices.
    const int num = strip(comCon::checkedChannelIndex(msg.CH));
    if (msg.CH.type == CHANNEL_MATRIX && num >= 0)
        showName(num);
}

void MatrixWindows::onSelect(const MessageCtl& msg)
{
    // A number beyond the eight matrices names nothing to show.
    const int num = strip(comCon::checkedChannelIndex(msg.CH));
    if (msg.CH.type != CHANNEL_MATRIX || num < 0)
        return;
    // m_shown must be set before init, because isShowing, showSource and source presses all read
    // it.
    m_shown = msg.CH;
    // The frame is raised above its neighbours only when select returns true.
    if (m_frames.select(num))
        m_frames.control(num)->raise();
    init();
}

void MatrixWindows::onAllUpdate(const MessageCtl&)
{
    init();
}

void MatrixWindows::onLanguage(const MessageCtl&)
{
    SetText();
}

void MatrixWindows::onMute(const MessageCtl& msg)
{
    const int ch = comCon::checkedChannelIndex(msg.CH);
    // The record is looked up only for a matrix echo that maps to one of the eight strips.
    const StrCH* matrix = msg.CH.type == CHANNEL_MATRIX && strip(ch) >= 0 ? PageEdit::channelRecordAt(ch) : nullptr;
    if (matrix)
        setMute(ch, matrix->mute);
}

void MatrixWindows::onPfl(const MessageCtl& msg)
{
    const int ch = comCon::checkedChannelIndex(msg.CH);
    const StrCH* matrix = msg.CH.type == CHANNEL_MATRIX && strip(ch) >= 0 ? PageEdit::channelRecordAt(ch) : nullptr;
    if (matrix)
        setPfl(ch, matrix->pfl);
}

void MatrixWindows::onFader(const MessageCtl&)
{
    // Every fader echo refreshes all eight readouts from the records, whichever channel it names.
    for (int ch = kFirstMatrix; ch < kFirstMatrix + kMatrices; ++ch) {
        if (const StrCH* matrix = PageEdit::channelRecordAt(ch))
            setValue(ch, matrix->fader);
    }
}

void MatrixWindows::onSource(const MessageCtl& msg)
{
    // The message names the bus, not whether it was taken or released: the
    // button is drawn again from the records, for the shown matrix and any
    // other alike, so a bus another matrix gives up is free again at once.
    const int ch = comCon::checkedChannelIndex(msg.CH);
    // CH2.num is unsigned, so the upper bound is the only range check needed. An echo for a
    // non-matrix channel, or one arriving while nothing is shown, is ignored.
    if (!isShowing() || msg.CH.type != CHANNEL_MATRIX || strip(ch) < 0 || msg.CH2.num >= kSources)
        return;
    showSource(msg.CH2.num);
}
