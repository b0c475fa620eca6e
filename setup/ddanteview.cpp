#include "setup/ddanteview.h"

DDanteView::DDanteView(QWidget* parent) : PlaceholderPage(QStringLiteral("DDanteView"), parent)
{
}

void DDanteView::init()
{
    record("init");
}

void DDanteView::onHandleUI(SendType send, const MessageCtl& msg)
{
    record("onHandleUI", send, msg);
}
