/*
 * Builds an input strip: the form laid out, then the shared strip set-up.
 */
#include "strips/inputitem.h"

#include "ui_inputitem.h"

inputItem::inputItem(QWidget* parent) : StripItem(StripKind::input(), parent), ui(new Ui_inputItem)
{
    ui->setupUi(this);
    setUpForm();
}

inputItem::~inputItem()
{
    delete ui;
}
