#include "setup/dcustomizelayerview.h"

DCustomizeLayerView::DCustomizeLayerView(QWidget* parent) : PlaceholderPage(QStringLiteral("DCustomizeLayerView"), parent)
{
}

void DCustomizeLayerView::init()
{
    record("init");
}

void DCustomizeLayerView::showExpand()
{
    record("showExpand");
}

void DCustomizeLayerView::hideExpand()
{
    record("hideExpand");
}
