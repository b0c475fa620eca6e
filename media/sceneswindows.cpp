#include "media/sceneswindows.h"

ScenesWindows::ScenesWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("ScenesWindows"), parent)
{
}

void ScenesWindows::CreateTableData()
{
    record("CreateTableData");
}

void ScenesWindows::init()
{
    record("init");
}

void ScenesWindows::Hotplug(int flag)
{
    record("Hotplug", flag);
}

void ScenesWindows::onLoadItem(int mode)
{
    record("onLoadItem", mode);
}
