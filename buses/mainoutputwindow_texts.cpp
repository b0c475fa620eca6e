// The captions of the main bus page in the console's language.

#include "buses/mainoutputwindow.h"

#include "ui_mainoutputwindow.h"

#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "eq/panels/compview.h"
#include "eq/panels/peqview31.h"
#include "strips/mainoutputitem.h"

#include <QLabel>

namespace {

// Ids of the shared UI words of the captions.
enum MainWord { MainWordAUX = 6, MainWordPhase = 23, MainWordSend = 47, MainWordBalance = 49 };

} // namespace

// Builds the caption table once; SetText writes it in the current language. The matrix labels are
// looked up by name on the send page, so a label that is missing stays null in the table.
void MainOutputWindow::buildCaptions()
{
    m_captions = {
        {ui->label_CH_Name_title, "  Channel name :", "  通道名称 :", "  通道名稱 :"},
        {ui->label_CH_BaCl_title, "  Channel color :", "  通道颜色 :", "  通道顏色 :"},
        {ui->toolButton_CH_Clean, "  CH Reset", "  通道重置", "  通道重置"},
        {ui->toolButton_CH_Name_default, "Default", "默认", "默認"},
        {ui->label_Delay_L, "Delay L", "左延时", "左延時"},
        {ui->label_Delay_R, "Delay R", "右延时", "右延時"},
        {ui->radioButton_color0, " Default", " 默认", " 默認"},
        {ui->label_CHSet, "SETUP", "通道设置", "通道設置"},
        {ui->tab_EXA_AUX, "To Expand A", "到接口箱A", "到接口箱A", ui->tabWidget},
        {ui->tab_EXB_AUX, "To Expand B", "到接口箱B", "到接口箱B", ui->tabWidget},
        {ui->tab_Matrix, "To Matrix", "到矩阵", "到矩陣", ui->tabWidget},
    };
    // Matrix labels are numbered from 1, for example label_Matrix_3 is captioned Matrix3.
    for (int m = 1; m <= Matrices; ++m) {
        const QString number = QString::number(m);
        m_captions.append({ui->page_SEND->findChild<QLabel*>(QStringLiteral("label_Matrix_") + number),
                           "Matrix" + number, QStringLiteral("矩阵") + number, QStringLiteral("矩陣") + number});
    }
    // The titles of unit A come first and then those of unit B, each numbered 1 to ExpansionAuxes.
    // SetText relies on this order.
    for (const char* unit : {"label_EXA_A%1", "label_EXB_A%1"}) {
        for (int n = 1; n <= ExpansionAuxes; ++n)
            m_expansionTitles.append(ui->page_SEND->findChild<QLabel*>(QString::fromLatin1(unit).arg(n)));
    }
}

void MainOutputWindow::SetText()
{
    showName();
    // The fixed captions are chosen by language; the lines below use the shared word table.
    PageCaptions::write(m_captions, comCon::SysData.language);

    // Captions of the shared word table, in every language.
    ui->label_SEND->setText(comCon::set_text(MainWordSend));
    // Because k % ExpansionAuxes restarts the count, the first title of unit B (k =
    // ExpansionAuxes) shows the AUX word followed by 1. Labels that were not found are skipped.
    for (int k = 0; k < m_expansionTitles.size(); ++k) {
        if (QLabel* title = m_expansionTitles.at(k))
            title->setText(comCon::set_text(MainWordAUX) + QString::number(k % ExpansionAuxes + 1));
    }
    ui->widget_Item->SetText();
    ui->label_PAN->setText(comCon::set_text(MainWordBalance));
    ui->label_Phase->setText(comCon::set_text(MainWordPhase));
    ui->page_PEQ->setText();
    ui->page_COMP->setText();
}
