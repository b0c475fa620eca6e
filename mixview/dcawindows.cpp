#include "mixview/dcawindows.h"

DcaWindows::DcaWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("DcaWindows"), parent)
{
}

void DcaWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}
