#include "mixview/matrixwindows.h"

MatrixWindows::MatrixWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("MatrixWindows"), parent)
{
}

void MatrixWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void MatrixWindows::updateLevel()
{
    record("updateLevel");
}
