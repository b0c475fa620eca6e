// The send sub-page of the AUX bus page: how much every source sends into
// the bus shown (each level kept in the source's record) and what the bus
// sends to the matrices (in its own record); and the copy of the bus to
// other buses of its kind, on the set-up sub-page.

#include "buses/outputwindows.h"

#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "ui_outputwindows.h"

#include "core/channel_layout.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_records.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/copytargets.h"
#include "widgets/cs_slider.h"
#include "widgets/pagestyles.h"
#include "widgets/sendfaders.h"

#include <QButtonGroup>
#include <QLabel>

#include <array>
#include <iterator>

namespace {

// One fader cell: a framed box holding the sender's title, the level as dB
// text and the fader, named after the sender.
struct SendCell {
    int id;                  // the sender's ChannelIndex, a matrix's, or -1 when nothing feeds it
    const char* holder;      // the stack page or tab it sits on
    int x;
    QString box;
    QString title;
    QString value;
    QString fader;
    QString designTitle;     // the title until the captions are written
    int word;                // the shared word the title is made of, -1 for a caption of its own
    int number;              // the number after it, 0 for none
};

// Ids of the shared UI words of the titles.
enum SourceWord { WordCH = 0, WordST = 2, WordDIG = 3, WordFX = 5 };

constexpr int kCellWidth = 100;

// The 77 cells, page by page. The cells of CH17-CH32 exist on pages that are
// never shown, and nothing feeds them.
QVector<SendCell> sendCells()
{
    QVector<SendCell> cells;
    const char* const mainPages[] = {"page", "page_2", "page_4", "page_5"};
    for (int n = 1; n <= 32; ++n) {
        const QString number = QString::number(n);
        cells.append({n <= 16 ? comCon::flatIndex(CHANNEL_INPUT, n - 1) : -1, mainPages[(n - 1) / 8], 10 + kCellWidth * ((n - 1) % 8),
                      "widget_CH" + number, "label_CH" + number, "label_CH" + number + "_V",
                      "verticalSlider_CH" + number, QString(), WordCH, n});
    }
    const struct {
        unionCH source;
        const char* box;
        const char* title;
        const char* fader;
        int word;
        int number;
    } returns[] = {{unionCH(CHANNEL_DIGIT, 0), "DIG", "DIG", "DIGITAL", WordDIG, 0},
                   {unionCH(CHANNEL_STEREO, 0), "ST1", "ST1", "ST1", WordST, 1},
                   {unionCH(CHANNEL_STEREO, 1), "ST2", "ST2", "ST2", WordST, 2},
                   {unionCH(CHANNEL_FX, 0), "Fx1", "Fx1", "Fx1", WordFX, 1},
                   {unionCH(CHANNEL_FX, 1), "Fx2", "Fx2", "Fx2", WordFX, 2}};
    for (int k = 0; k < int(std::size(returns)); ++k) {
        const QString title = QLatin1String(returns[k].title);
        cells.append({MsgDataToChData(returns[k].source), "page_3", 160 + kCellWidth * k,
                      QStringLiteral("widget_") + QLatin1String(returns[k].box), "label_" + title,
                      "label_" + title + "_V", QStringLiteral("verticalSlider_") + QLatin1String(returns[k].fader),
                      QString(), returns[k].word, returns[k].number});
    }
    const struct {
        const char* unit;
        ChannelType inputs;
        const char* pages[2];
    } expansions[] = {{"EXA", CHANNEL_SLAVE_A_INPUT, {"page_11", "page_12"}},
                      {"EXB", CHANNEL_SLAVE_B_INPUT, {"page_13", "page_14"}}};
    for (const auto& unit : expansions) {
        const QString tag = QLatin1String(unit.unit);
        for (int n = 1; n <= 16; ++n) {
            const QString number = QString::number(n);
            cells.append({comCon::flatIndex(unit.inputs, static_cast<unsigned char>(n - 1)), unit.pages[(n - 1) / 8], 10 + kCellWidth * ((n - 1) % 8),
                          "widget_" + tag + "_CH" + number, "label_CH" + number + "_" + tag,
                          "label_CH" + number + "_V_" + tag, "verticalSlider_CH" + number + "_" + tag, QString(),
                          WordCH, n});
        }
    }
    for (int m = 1; m <= BusPage::Matrices; ++m) {
        const QString number = QString::number(m);
        cells.append({BusPage::FirstMatrix + m - 1, "tab_Matrix", 120 + kCellWidth * (m - 1), "widget_Matrix_" + number,
                      "label_T_Matrix_" + number, "label_V_Matrix_" + number, "verticalSlider_Matrix_" + number,
                      "AUX" + number, -1, 0});
    }
    return cells;
}

QFont cellFont(int points, int weight)
{
    QFont font;
    font.setPointSize(points);
    font.setWeight(weight);
    return font;
}

// Which section buttons a tab shows and which fader page it opens with.
struct SendTab {
    std::array<bool, 9> shows;
    int firstPage;   // -1: none (the matrices need no paging)
};
constexpr SendTab kSendTabs[] = {
    {{true, true, false, false, true, false, false, false, false}, 0},    // sources of the console
    {{false, false, false, false, false, false, false, false, false}, -1},  // matrices
    {{false, false, false, false, false, true, true, false, false}, 5},    // expansion unit A
    {{false, false, false, false, false, false, false, true, true}, 7},    // expansion unit B
};

} // namespace

bool OutputWindows::isSource(int id)
{
    return comCon::checkedChannelIndex(ChDataToMsgData(id)) == id && comCon::isInputSide(ChDataToMsgData(id).type);
}

void OutputWindows::buildSendCells()
{
    const QFont titleFont = cellFont(7, QFont::Bold);
    const QFont valueFont = cellFont(6, QFont::Bold);
    const QFont matrixValueFont = cellFont(6, QFont::Normal);
    const QFont faderFont = cellFont(4, QFont::Normal);
    const QString faderSheet = QStringLiteral("QSlider::sub-page:vertical {  \nborder:1px solid rgb(74, 75, 67);\n} \n"
                                              "QSlider::add-page:vertical {  \nborder:1px solid rgb(74, 75, 67);\n}");
    for (const SendCell& cell : sendCells()) {
        // The panels' forms name their own pages alike: look on the send page only.
        QWidget* holder = ui->page_SEND->findChild<QWidget*>(QLatin1String(cell.holder));
        auto* box = new QWidget(holder);
        box->setObjectName(cell.box);
        box->setGeometry(cell.x, 4, kCellWidth, 500);
        box->setFixedSize(kCellWidth, 500);
        box->setStyleSheet(QStringLiteral("QWidget#%1\n{\n\tborder:1px solid rgb(0,0,0);\n}").arg(cell.box));

        auto* title = new QLabel(cell.designTitle, box);
        title->setObjectName(cell.title);
        title->setGeometry(1, 1, 96, 40);
        title->setFixedSize(96, 40);
        title->setFont(titleFont);
        title->setStyleSheet(QStringLiteral("color: rgb(197, 115, 33);"));
        title->setAlignment(Qt::AlignCenter);
        if (cell.word >= 0)
            m_cellTitles.append({title, cell.word, cell.number});
        else
            m_matrixTitles.append(title);

        auto* value = new QLabel(box);
        value->setObjectName(cell.value);
        value->setGeometry(1, 44, 96, 30);
        value->setFixedSize(96, 30);
        value->setFont(cell.id >= FirstMatrix ? matrixValueFont : valueFont);
        value->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
        value->setAlignment(Qt::AlignCenter);

        auto* fader = new CS_Slider(box);
        fader->setObjectName(cell.fader);
        fader->setGeometry(10, 76, 80, 419);
        fader->setFixedSize(80, 419);
        fader->setFont(faderFont);
        fader->setStyleSheet(faderSheet);
        fader->setMaximum(250);
        fader->setValue(60);
        fader->setOrientation(Qt::Vertical);
        fader->setTickPosition(QSlider::TicksBothSides);
        if (cell.id >= 0)
            sendFaders()->add(cell.id, fader, value);
    }
}

// --- Loading -----------------------------------------------------------------------

void OutputWindows::Init_CHSendPage()
{
    if (const StrCH* record = busRecord()) {
        comCon::TButtonSW_2(ui->toolButton_Send_L, record->mainL);
        comCon::TButtonSW_2(ui->toolButton_Send_R, record->mainR);
    }
    updateSlider();
    // With the faders on the bus's sends the console's own sources come first.
    if (comCon::loadField(&comCon::global().faderMode) == 2)
        ui->tabWidget->setCurrentWidget(ui->tab_main);
    on_tabWidget_currentChanged(ui->tabWidget->currentIndex());
}

void OutputWindows::updateSlider()
{
    if (!comCon::isAuxLike(currentBus().type))
        return;
    showMatrixSends();
    for (int id = 0; id < comCon::CHANNELS_IN_USE; ++id) {
        if (!isSource(id))
            continue;
        if (const unsigned char* level = PageEdit::sendLevelByte(ChDataToMsgData(id), currentBus()))
            sendFaders()->show(id, *level);
    }
}

void OutputWindows::showSend(unionCH source)
{
    const unsigned char* level = PageEdit::sendLevelByte(source, currentBus());
    if (!level)
        return;
    const int id = comCon::checkedChannelIndex(source);
    sendFaders()->show(id, *level);
    ui->widget_Item->setprogressBarValue(id, *level);
}

// --- Tabs and fader pages ---------------------------------------------------------------

void OutputWindows::on_tabWidget_currentChanged(int index)
{
    if (index < 0 || index >= int(std::size(kSendTabs)))
        return;
    const SendTab& tab = kSendTabs[index];
    for (int k = 0; k < int(tab.shows.size()); ++k) {
        QAbstractButton* section = m_sendPages->button(k);
        // CH17-CH32 do not exist: their buttons never show.
        if (section && section != ui->toolButton_SEND3 && section != ui->toolButton_SEND4)
            section->setVisible(tab.shows[k]);
    }
    if (tab.firstPage >= 0)
        onPageChanged(tab.firstPage);
}

void OutputWindows::onPageChanged(int button)
{
    for (QAbstractButton* section : m_sendPages->buttons()) {
        comCon::setStyleSheetIfChanged(section, QLatin1String(m_sendPages->id(section) == button
                                                                  ? PageStyle::SectionButtonShown
                                                                  : PageStyle::SectionButtonPlain));
    }
    if (button >= 0 && button <= 4)
        ui->stackedWidget_Main->setCurrentIndex(button);
    else if (button <= 6)
        ui->stackedWidget_ExA->setCurrentIndex(button - 5);
    else if (button <= 8)
        ui->stackedWidget_ExB->setCurrentIndex(button - 7);
}

void OutputWindows::showSource()
{
    for (QWidget* section : {ui->toolButton_SEND1, ui->toolButton_SEND2, ui->toolButton_SEND5})
        section->hide();
    for (QWidget* section : {ui->toolButton_SEND6, ui->toolButton_SEND7, ui->toolButton_SEND8, ui->toolButton_SEND9})
        section->show();
}

// --- Edits ---------------------------------------------------------------------------------

void OutputWindows::sendFaderMoved(int id, int value)
{
    const unionCH source = ChDataToMsgData(id);
    unsigned char* level = isSource(id) ? PageEdit::sendLevelByte(source, currentBus()) : nullptr;
    if (!level)
        return;
    comCon::storeField(level, value);   // the control core shows it on the small screens
    sendSignal(CTL_TO_AUX_VOL, source, currentBus());
}

void OutputWindows::sendFaderPressed(int id)
{
    if (!isSource(id) || !busRecord())
        return;
    // The encoder then steps the same send, from the sender into the bus.
    comCon::setClickParam(comCon::ENCODER_AUX_SEND, id);
    comCon::setClickCH(ChDataToMsgData(id), currentBus());
}

void OutputWindows::on_BUTTON_Copy_clicked()
{
    m_copy->requestCopy(this);
}
