#pragma once

// The home overview: eight channel strips a page, eleven pages.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do, and meters the
// eight channels of the page it is turned to.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

#include <array>

class DLevelBarView;

class SelectView : public PlaceholderPage {
    Q_OBJECT
public:
    static constexpr int kStrips = 8;

    explicit SelectView(QWidget* parent = nullptr);
    // Page n of the overview; the stand-in only records it.
    void PageInit(int page);
    // Mode 0 local, 1 expansion A, 2 expansion B: the pages offered.
    void setPageMode(int mode, unionCH& ch);
    // Turns to the page that holds the channel.
    void switchPage(unionCH ch);

    // ChannelIndex metered by the first strip.
    int firstChannel() const { return m_firstChannel; }
    DLevelBarView* meter(int strip) const { return m_meters[strip]; }

signals:
    void sigSwitchWidonws(QWidget* page, TypeNumCH ch, int area);
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    // Sets the strip meters from comCon::AllLevel.
    void onHandleLevel();
    void onHandleUI(SendType send, const MessageCtl& msg);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void turnTo(unionCH ch);

    int m_firstChannel = 0;
    std::array<DLevelBarView*, kStrips> m_meters{};
};
