#include "strips/outputitem.h"

#include "ui_outputitem.h"

OutputItem::OutputItem(QWidget* parent) : StripItem(StripKind::aux(), parent), ui(new Ui_OutputItem)
{
    ui->setupUi(this);
    setUpForm();
    // An AUX bus has no pan: its header shows level, title and name only.
    ui->widget_PAN->hide();
    ui->label_Pan_L->hide();
    ui->label_Pan_R->hide();
}

OutputItem::~OutputItem()
{
    delete ui;
}
