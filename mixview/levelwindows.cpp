#include "mixview/levelwindows.h"

LevelWindows::LevelWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("LevelWindows"), parent)
{
}

void LevelWindows::init()
{
    record("init");
}

void LevelWindows::showExpand()
{
    record("showExpand");
}

void LevelWindows::updateLevel()
{
    record("updateLevel");
}
