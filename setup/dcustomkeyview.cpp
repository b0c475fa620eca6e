#include "setup/dcustomkeyview.h"

DCustomKeyView::DCustomKeyView(QWidget* parent) : PlaceholderPage(QStringLiteral("DCustomKeyView"), parent)
{
}

void DCustomKeyView::init()
{
    record("init");
}

void DCustomKeyView::showExpand()
{
    record("showExpand");
}

void DCustomKeyView::hideExpand()
{
    record("hideExpand");
}
