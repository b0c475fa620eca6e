#include "setup/drecordcontrolview.h"

DRecordControlView::DRecordControlView(QWidget* parent) : PlaceholderPage(QStringLiteral("DRecordControlView"), parent)
{
}

void DRecordControlView::init()
{
    record("init");
}

void DRecordControlView::showExpand()
{
    record("showExpand");
}

void DRecordControlView::hideExpand()
{
    record("hideExpand");
}

void DRecordControlView::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}
