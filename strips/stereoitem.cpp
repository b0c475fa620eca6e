/*
 * Builds the stereo strip's form, then hands its widgets to setUpForm.
 */
#include "strips/stereoitem.h"

#include "ui_stereoitem.h"

stereoItem::stereoItem(QWidget* parent) : StripItem(StripKind::stereo(), parent), ui(new Ui_stereoItem)
{
    ui->setupUi(this);
    setUpForm();
}

stereoItem::~stereoItem()
{
    delete ui;
}
