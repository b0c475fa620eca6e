#include "strips/selectview.h"

#include "core/comcon_state.h"
#include "widgets/dlevelbarview.h"
#include "widgets/meterscale.h"

namespace {

constexpr int kMeterWidth = 40;
constexpr int kMeterTop = 200;

// The ChannelIndex of the first channel a mode's overview shows.
int modeFirstChannel(int mode)
{
    switch (mode) {
    case 1: return 34;
    case 2: return 58;
    default: return 0;
    }
}

} // namespace

SelectView::SelectView(QWidget* parent) : PlaceholderPage(QStringLiteral("SelectView"), parent)
{
    for (int strip = 0; strip < kStrips; ++strip) {
        auto* meter = new DLevelBarView(this);
        meter->setObjectName(QStringLiteral("widget_level_%1").arg(strip + 1));
        setConsoleMeterScale(meter);
        meter->setDrawR(true);
        m_meters[strip] = meter;
    }
}

void SelectView::PageInit(int page)
{
    record("PageInit", page);
}

void SelectView::setPageMode(int mode, unionCH& ch)
{
    MessageCtl shown;
    shown.CH = ch;
    shown.value = mode;
    record("setPageMode", shown);
    // The stand-in turns to the mode's first page; switchPage() follows.
    m_firstChannel = modeFirstChannel(mode);
}

void SelectView::switchPage(unionCH ch)
{
    MessageCtl shown;
    shown.CH = ch;
    record("switchPage", shown);
    turnTo(ch);
}

void SelectView::turnTo(unionCH ch)
{
    const int index = comCon::checkedChannelIndex(ch);
    if (index >= 0)
        m_firstChannel = index / kStrips * kStrips;
}

void SelectView::onHandleLevel()
{
    record("onHandleLevel");
    for (int strip = 0; strip < kStrips; ++strip) {
        const int index = m_firstChannel + strip;
        if (index >= comCon::CHANNELS_IN_USE)
            break;
        const LevelPair level = comCon::AllLevel[index];
        m_meters[strip]->setValue(level.left, level.right);
    }
}

void SelectView::onHandleUI(SendType send, const MessageCtl& msg)
{
    record("onHandleUI", send, msg);
}

void SelectView::resizeEvent(QResizeEvent* event)
{
    PlaceholderPage::resizeEvent(event);
    const int spacing = width() / kStrips;
    for (int strip = 0; strip < kStrips; ++strip)
        m_meters[strip]->setGeometry(strip * spacing + (spacing - kMeterWidth) / 2, kMeterTop, kMeterWidth,
                                     qMax(0, height() - kMeterTop - 20));
}
