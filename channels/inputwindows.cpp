#include "channels/inputwindows.h"

#include "devices/frequencyspectrum.h"

InputWindows::InputWindows(QWidget* parent) : PlaceholderPage(QStringLiteral("InputWindows"), parent)
{
}

void InputWindows::ClearSelect()
{
    record("ClearSelect");
}

void InputWindows::showExpand()
{
    record("showExpand");
}

void InputWindows::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void InputWindows::onHandleLevel(int level)
{
    record("onHandleLevel", level);
}

void InputWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    record("spectrumChanged", spectrum.count());
}
