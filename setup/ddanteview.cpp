/*
 * Shows and edits the audio-card routing area of the shared image as two switchable grids on one
 * table view. The constructor builds one model per grid, and init fills both from the image with
 * loadField before showing the output grid. A double tap or long press goes to the Trigger method
 * that matches m_inputMode; that method toggles the image cell, repaints it and announces a
 * CTL_SEND_TO_CH message whose CHANNEL_DANTE side names the grid. onHandleUI reads that same side
 * to repaint one cell from the image, or reloads everything on CTL_ALL_UPDATE.
 */
#include "setup/ddanteview.h"

#include "core/image_field.h"
#include "ui_ddanteview.h"

#include "setup/setup_log.h"

#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/tabelmodel.h"
#include "widgets/tabledelegate.h"

#include <QHeaderView>
#include <QPixmap>

namespace {

// showCell shows a cell as connected only when it holds exactly this value, and toggle writes
// either this value or 0.
constexpr qint32 kConnected = 127;

// One run of mixer channels along a grid side: its type, the first grid
// line it takes and how many it takes.
struct ChannelRun {
    unsigned char type;
    // The runs of a table lie end to end, each first being the previous first plus its count: 16 +
    // 12 = 28 for the main bus. The output runs end at 70 + 8 = 78 rows and the input runs at 32 +
    // 16 = 48 columns.
    int first;
    int count;
    int text;              // shared text id of the caption
    const char* prefix;    // before the text, the same in every language
};

// The output grid's rows, block by block of the image's output area. The
// main bus's two sides are captioned by their own texts, without a number.
constexpr ChannelRun kOutputRuns[] = {
    {CHANNEL_INPUT, 0, 16, 0, ""},          {CHANNEL_AUX, 16, 12, 6, ""},
    {CHANNEL_MAIN, 28, 2, 58, ""},          {CHANNEL_SLAVE_A_INPUT, 30, 16, 0, "EX1-"},
    {CHANNEL_SLAVE_A_AUX, 46, 8, 6, "EX1-"}, {CHANNEL_SLAVE_B_INPUT, 54, 16, 0, "EX2-"},
    {CHANNEL_SLAVE_B_AUX, 70, 8, 6, "EX2-"},
};
// The input grid's columns, block by block after the output area.
constexpr ChannelRun kInputRuns[] = {
    {CHANNEL_INPUT, 0, 16, 0, ""},
    {CHANNEL_SLAVE_A_INPUT, 16, 16, 0, "EX1-"},
    {CHANNEL_SLAVE_B_INPUT, 32, 16, 0, "EX2-"},
};

// Shared text ids of the two mode buttons' captions.
constexpr int kDanteTextInput = 60;
constexpr int kTextOutput = 61;

// Style of the mode button whose grid is shown; kIdleMode styles the other button.
const char kActiveMode[] = "QToolButton{background-color:rgb(108, 216, 255);border:1px solid rgb(64, 64, 64);"
                           "border-bottom:1px solid rgb(0, 0, 0);}";
const char kIdleMode[] = "QToolButton{background-color:rgb(64, 64, 64);border:none;"
                         "border-bottom:1px solid rgb(0, 0, 0);}";
// A checked header section is drawn darker than the others.
const char kHeaderLook[] = "QHeaderView::section{color:rgb(255, 255, 255);background-color:rgb(64, 64, 64);"
                           "border:none;border-right:1px solid rgb(0, 0, 0);border-bottom:1px solid rgb(0, 0, 0);}"
                           "QHeaderView::section:checked{background-color:rgb(40, 40, 40);}";

const PageEdit::EditLog kSendLog{"DDanteView::sendSignal", lcSetup};

template <size_t N>
unionCH channelAt(const ChannelRun (&runs)[N], int line)
{
    for (const ChannelRun& run : runs) {
        if (line >= run.first && line < run.first + run.count)
            return unionCH(run.type, static_cast<unsigned char>(line - run.first));
    }
    return unionCH();
}

// The grid line of a channel from outside; -1 when it is not on the grid.
template <size_t N>
int lineOf(const ChannelRun (&runs)[N], unionCH ch)
{
    // Each type appears once per table, so the first run of the channel's type decides.
    // (CHANNEL_SLAVE_A_AUX, 3) gives 46 + 3 = 49, while number 8 of that type is past the run's
    // count and gives -1.
    for (const ChannelRun& run : runs) {
        if (run.type == ch.type)
            return ch.num < run.count ? run.first + ch.num : -1;
    }
    return -1;
}

template <size_t N>
QString captionAt(const ChannelRun (&runs)[N], int line)
{
    for (const ChannelRun& run : runs) {
        if (line < run.first || line >= run.first + run.count)
            continue;
        const int number = line - run.first;
        // The two main-bus lines take consecutive texts, run.text and run.text + 1. Every other
        // line is the prefix, the run's text and a 1-based number, so output row 47 is "EX1-",
        // text 6 and "2".
        if (run.type == CHANNEL_MAIN)
            return comCon::set_text(run.text + number);
        return QLatin1String(run.prefix) + comCon::set_text(run.text) + QString::number(number + 1);
    }
    return QString();
}

// The output row is the first index into danteGrid and the card channel the second; the reference
// points into the shared image, which the callers here read with loadField and change with
// updateField.
qint32& outputCell(int row, int card)
{
    return comCon::global().danteGrid[row][card];
}

// Input columns are stored after the 78 output rows, so column 5 of card 3 is danteGrid[78 +
// 5][3].
qint32& inputCell(int column, int card)
{
    return comCon::global().danteGrid[DDanteView::kOutputRows + column][card];
}

// Accepts card channels 0..31; it checks indices from the view and channel numbers from echoes
// alike.
bool isCard(int number)
{
    return number >= 0 && number < DDanteView::kCardChannels;
}

} // namespace

// With 78 output rows and 48 input columns the routing area must have 126 rows, so inputCell's
// highest row, 78 + 47 = 125, is its last.
static_assert(DDanteView::kOutputRows + DDanteView::kInputColumns
                  == int(sizeof(StrGlobal::danteGrid) / sizeof(StrGlobal::danteGrid[0])),
              "the two grids fill the routing area");

DDanteView::DDanteView(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_DDanteView),
      m_outputModel(new TabelModel(this)),
      m_inputModel(new TabelModel(this))
{
    ui->setupUi(this);
    // The output model has one row per mixer source and one column per card channel; the input
    // model is the other way round, with a row per card channel and a column per mixer input.
    m_outputModel->setColumnCount(kCardChannels);
    m_outputModel->setRowCount(kOutputRows);
    m_inputModel->setColumnCount(kInputColumns);
    m_inputModel->setRowCount(kCardChannels);

    QTableView* table = ui->tableView;
    table->setItemDelegate(new TableDelegate(true, table));
    // In-place editing is off, so cells change only through the double-click and long-press
    // handlers.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
        header->setFont(table->font());
        header->setDefaultAlignment(Qt::AlignCenter);
        header->setStyleSheet(QLatin1String(kHeaderLook));
    }
    // Equal minimum, maximum and default sizes hold every row at 50 pixels.
    QHeaderView* rows = table->verticalHeader();
    rows->setFixedWidth(130);
    rows->setMinimumSectionSize(50);
    rows->setMaximumSectionSize(50);
    rows->setDefaultSectionSize(50);
    QHeaderView* columns = table->horizontalHeader();
    columns->setFixedHeight(50);
    columns->setMinimumSectionSize(110);
    columns->setMaximumSectionSize(110);
    columns->setDefaultSectionSize(130);
    // Keeps the corner label, which carries the mode picture, above its sibling widgets.
    ui->label_left_top->raise();
}

DDanteView::~DDanteView()
{
    delete ui;
}

unionCH DDanteView::outputSource(int row)
{
    return channelAt(kOutputRuns, row);
}

unionCH DDanteView::inputDestination(int column)
{
    return channelAt(kInputRuns, column);
}

void DDanteView::showCell(TabelModel* model, int row, int column, qint32 cell)
{
    // Any nonzero value other than 127 also shows as unconnected. dataChanged for the single index
    // lets the view repaint just that cell.
    model->setFlag(row, column, cell == kConnected);
    const QModelIndex index = model->index(row, column);
    emit model->dataChanged(index, index);
}

void DDanteView::toggle(qint32& cell)
{
    // The periodic save (control core) and the peers read the grid meanwhile.
    comCon::updateField(&cell, [](qint32 on) { return on == 0 ? kConnected : 0; });
}

void DDanteView::init()
{
    setText();
    // The input model is filled transposed: its (card, column) comes from the image's (column,
    // card).
    for (int row = 0; row < kOutputRows; ++row) {
        for (int card = 0; card < kCardChannels; ++card)
            showCell(m_outputModel, row, card, comCon::loadField(&outputCell(row, card)));
    }
    for (int card = 0; card < kCardChannels; ++card) {
        for (int column = 0; column < kInputColumns; ++column)
            showCell(m_inputModel, card, column, comCon::loadField(&inputCell(column, card)));
    }
    // The page returns to output mode, whichever grid was shown before.
    on_toolButton_Output_clicked();
}

void DDanteView::setText()
{
    for (int row = 0; row < kOutputRows; ++row)
        m_outputModel->setHeaderData(row, Qt::Vertical, captionAt(kOutputRuns, row));
    for (int column = 0; column < kInputColumns; ++column)
        m_inputModel->setHeaderData(column, Qt::Horizontal, captionAt(kInputRuns, column));
    for (int card = 0; card < kCardChannels; ++card) {
        // Card captions are 1-based and two digits wide, so card 0 is "01" and card 31 is "32".
        // They head the columns of the output grid and the rows of the input grid.
        const QString caption = QStringLiteral("%1").arg(card + 1, 2, 10, QLatin1Char('0'));
        m_outputModel->setHeaderData(card, Qt::Horizontal, caption);
        m_inputModel->setHeaderData(card, Qt::Vertical, caption);
    }
    ui->toolButton_Input->setText(comCon::set_text(kDanteTextInput));
    ui->toolButton_Output->setText(comCon::set_text(kTextOutput));
    // The card caption has three languages, and the system language setting picks one.
    PageCaptions::write({{ui->label_DCA, "Audio Card", "音频卡", "音頻卡"}}, comCon::SysData.language);
}

void DDanteView::on_toolButton_Output_clicked()
{
    // m_inputMode decides how a tapped index is read; the model, the corner picture and the button
    // styles switch along with it.
    m_inputMode = false;
    ui->tableView->setModel(m_outputModel);
    ui->label_left_top->setPixmap(QPixmap(QStringLiteral(":/new/prefix1/image/Output.png")));
    ui->toolButton_Output->setStyleSheet(QLatin1String(kActiveMode));
    ui->toolButton_Input->setStyleSheet(QLatin1String(kIdleMode));
}

void DDanteView::on_toolButton_Input_clicked()
{
    m_inputMode = true;
    ui->tableView->setModel(m_inputModel);
    ui->label_left_top->setPixmap(QPixmap(QStringLiteral(":/new/prefix1/image/Input.png")));
    ui->toolButton_Input->setStyleSheet(QLatin1String(kActiveMode));
    ui->toolButton_Output->setStyleSheet(QLatin1String(kIdleMode));
}

// Row and column mean different things in the two grids, so the mode that is shown picks the
// handler.
void DDanteView::on_tableView_doubleClicked(const QModelIndex& index)
{
    if (m_inputMode)
        TriggerTableView_Input(index);
    else
        TriggerTableView_Output(index);
}

void DDanteView::on_tableView_sigLpress(const QModelIndex& index)
{
    on_tableView_doubleClicked(index);
}

void DDanteView::TriggerTableView_Output(const QModelIndex& index)
{
    const int row = index.row();
    const int card = index.column();
    qCDebug(lcSetup) << "DDanteView::TriggerTableView_Output" << row << card;
    // Indices from the view are bounds-checked before they reach danteGrid.
    if (row < 0 || row >= kOutputRows || !isCard(card))
        return;
    qint32& cell = outputCell(row, card);
    toggle(cell);
    // Repaints from the value the toggle has just stored in the image.
    showCell(m_outputModel, row, card, comCon::loadField(&cell));
    // The mixer source goes in CH and the card channel in CH2, which onHandleUI reads as a change
    // to the output grid.
    sendSignal(CTL_SEND_TO_CH, outputSource(row), unionCH(CHANNEL_DANTE, static_cast<unsigned char>(card)));
}

void DDanteView::TriggerTableView_Input(const QModelIndex& index)
{
    const int card = index.row();
    const int column = index.column();
    qCDebug(lcSetup) << "DDanteView::TriggerTableView_Input" << card << column;
    if (column < 0 || column >= kInputColumns || !isCard(card))
        return;
    qint32& cell = inputCell(column, card);
    toggle(cell);
    showCell(m_inputModel, card, column, comCon::loadField(&cell));
    // Here the card channel goes in CH and the mixer input in CH2, the order onHandleUI reads as a
    // change to the input grid.
    sendSignal(CTL_SEND_TO_CH, unionCH(CHANNEL_DANTE, static_cast<unsigned char>(card)), inputDestination(column));
}

void DDanteView::sendSignal(int ctl, unionCH CH, unionCH CH2)
{
    // Wraps the channel pair into a control message and announces it from this page, logged under
    // kSendLog.
    PageEdit::announce(this, PageEdit::message(ctl, CH, CH2), kSendLog);
}

void DDanteView::onHandleUI(SendType, const MessageCtl& msg)
{
    qCDebug(lcSetup) << "DDanteView::onHandleUI CH" << msg.CH.type << msg.CH.num << "CH2" << msg.CH2.type
                     << msg.CH2.num;
    // A full update goes through init, which reloads both grids and switches to the output grid.
    if (msg.CTL == CTL_ALL_UPDATE) {
        init();
        return;
    }
    if (msg.CTL != CTL_SEND_TO_CH)
        return;
    // An echo only repaints one cell from the image. A CHANNEL_DANTE CH2 means the output grid: CH
    // (CHANNEL_AUX, 3) with card 5 repaints row 19, column 5. Channels off the grid and card
    // numbers out of range are ignored.
    if (msg.CH2.type == CHANNEL_DANTE) {
        const int row = lineOf(kOutputRuns, msg.CH);
        if (row < 0 || !isCard(msg.CH2.num))
            return;
        showCell(m_outputModel, row, msg.CH2.num, comCon::loadField(&outputCell(row, msg.CH2.num)));
    } else if (msg.CH.type == CHANNEL_DANTE) {
        const int column = lineOf(kInputRuns, msg.CH2);
        if (column < 0 || !isCard(msg.CH.num))
            return;
        showCell(m_inputModel, msg.CH.num, column, comCon::loadField(&inputCell(column, msg.CH.num)));
    }
}
