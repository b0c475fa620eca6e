// The captions of the AUX bus page in the console's language, and those named
// after the bus shown.

#include "buses/outputwindows.h"

#include "ui_outputwindows.h"

#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "eq/panels/compview.h"
#include "eq/panels/peqview15.h"
#include "strips/outputitem.h"
#include "widgets/pagecaptions.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Ids of the shared UI words the captions are made of.
enum AuxWord { AuxWordAUX = 6, AuxWordPhase = 23, AuxWordSource = 51 };

// The shared word followed by the number, for example numbered(AuxWordAUX, 3) is the AUX word then
// 3.
QString numbered(int word, int n)
{
    return comCon::set_text(word) + QString::number(n);
}

} // namespace

// Fills the caption table once. It relies on buildSendCells having collected m_matrixTitles first,
// since the matrix captions are appended from that list.
void OutputWindows::buildCaptions()
{
    m_captions = {
        {ui->label_CHSet, "SETUP", "通道设置", "通道設置"},
        {ui->label_CH_Name_title, "  Channel name :", "  通道名称 :", "  通道名稱 :"},
        {ui->label_CH_BaCl_title, "  Channel color :", "  通道颜色 :", "  通道顏色 :"},
        {ui->label_CH_Copy_title, "  Copy to :", "  通道复制 :", "  通道複製 :"},
        {ui->BUTTON_Copy, "Copy", "复制", "複製"},
        {ui->toolButton_CH_Clean, "CH Reset", "通道重置", "通道重置"},
        {ui->toolButton_CH_Name_default, "Default", "默认", "默認"},
        {ui->label_Delay_L, "Delay", "延时", "延時"},
        {ui->radioButton_color0, " Default", " 默认", " 默認"},
        {ui->tab_main, "From Main", "源自本机", "源自本機", ui->tabWidget},
        {ui->tab_From_ExA, "From Expand A", "源自接口箱A", "源自接口箱A", ui->tabWidget},
        {ui->tab_From_ExB, "From Expand B", "源自接口箱B", "源自接口箱B", ui->tabWidget},
        {ui->tab_Matrix, "To Matrix", "到矩阵", "到矩陣", ui->tabWidget},
        {ui->toolButton_SEND1, "CH1 ~ CH8", "通道1 ~ 通道8", "通道1 ~ 通道8"},
        {ui->toolButton_SEND2, "CH9 ~ CH16", "通道9 ~ 通道16", "通道9 ~ 通道16"},
        {ui->toolButton_SEND3, "CH17 ~ CH24", "通道17 ~ 通道24", "通道17 ~ 通道24"},
        {ui->toolButton_SEND4, "CH25 ~ CH32", "通道25 ~ 通道32", "通道25 ~ 通道32"},
        {ui->toolButton_SEND5, "DIG/ST/FX", "数字/立体/效果", "數字/立體/效果"},
        {ui->toolButton_SEND6, "Expand A CH1 ~ CH8", "接口箱A 通道1 ~ 通道8", "接口箱A 通道1 ~ 通道8"},
        {ui->toolButton_SEND7, "Expand A CH9 ~ CH16", "接口箱A 通道9 ~ 通道16", "接口箱A 通道9 ~ 通道16"},
        {ui->toolButton_SEND8, "Expand B CH1 ~ CH8", "接口箱B 通道1 ~ 通道8", "接口箱B 通道1 ~ 通道8"},
        {ui->toolButton_SEND9, "Expand B CH9 ~ CH16", "接口箱B 通道9 ~ 通道16", "接口箱B 通道9 ~ 通道16"},
    };
    // The matrix titles are kept in the order buildSendCells made them, so the one at index m is
    // captioned Matrix m+1.
    for (int m = 0; m < m_matrixTitles.size(); ++m) {
        const QString number = QString::number(m + 1);
        m_captions.append({m_matrixTitles.at(m), "Matrix" + number, QStringLiteral("矩阵") + number,
                           QStringLiteral("矩陣") + number});
    }
}

void OutputWindows::SetText()
{
    showName();
    // Fixed captions in the language chosen, including the tab and section-button texts.
    PageCaptions::write(m_captions, comCon::SysData.language);

    ui->widget_Item->SetText();
    ui->page_PEQ->setText();
    ui->page_COMP->setText();

    // Copy targets: the buses of the kind shown.
    const QList<QToolButton*> targets{ui->toolButton_AUX1,  ui->toolButton_AUX2,  ui->toolButton_AUX3,
                                      ui->toolButton_AUX4,  ui->toolButton_AUX5,  ui->toolButton_AUX6,
                                      ui->toolButton_AUX7,  ui->toolButton_AUX8,  ui->toolButton_AUX9,
                                      ui->toolButton_AUX10, ui->toolButton_AUX11, ui->toolButton_AUX12};
    // The copy targets are relabelled only for the three AUX kinds. For any other type the buttons
    // keep their earlier text and visibility.
    const unsigned char type = currentBus().type;
    if (type == CHANNEL_AUX || type == CHANNEL_SLAVE_A_AUX || type == CHANNEL_SLAVE_B_AUX) {
        const QString prefix = type == CHANNEL_SLAVE_A_AUX   ? QStringLiteral("EXA-")
                               : type == CHANNEL_SLAVE_B_AUX ? QStringLiteral("EXB-")
                                                             : QString();
        // Buttons past the kind's channel count are hidden. For example, a count of 8 for an EXA
        // bus shows EXA- with the AUX word and 1 to 8 on eight buttons, and hides the last four.
        const int count = comCon::channelCount(type);
        for (int k = 0; k < targets.size(); ++k) {
            if (k < count)
                targets.at(k)->setText(prefix + numbered(AuxWordAUX, k + 1));
            targets.at(k)->setVisible(k < count);
        }
    }

    // Captions of the shared word table, in every language.
    ui->label_SEND->setText(comCon::set_text(AuxWordSource));
    ui->label_Phase->setText(comCon::set_text(AuxWordPhase));
    // A cell whose number is 0 (DIG) shows the word alone; the others show the word followed by
    // their number, such as CH12.
    for (const CellTitle& title : qAsConst(m_cellTitles))
        title.label->setText(title.number > 0 ? numbered(title.word, title.number) : comCon::set_text(title.word));
}
