#pragma once

// An EQ panel hosted the way a channel or bus page hosts it: the page's part
// of an echo (the setters it calls for each EQ message of the channel shown,
// reading the values from the record) and the control core's part of a
// restore (the real reset of the record). FakeEcho drives it.

#include "touch.h"

#include "pageharness.h"
#include "testenvironment.h"

#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "devices/core/controlcore.h"
#include "eq/curves/ctouchviewpeq.h"
#include "eq/panels/peqview5.h"
#include "widgets/cs_slider.h"
#include "widgets/pageedits.h"
#include "widgets/uiroutes.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

template <class Panel>
class PanelPage : public Panel {
public:
    using Panel::Panel;

    void onHandleUI(const MessageCtl& msg)
    {
        if (msg.CTL == CTL_EQ_RESET)
            m_core.DataHandle(PageEdit::uiOrigin(), msg);
        routeUi(this, routes(), msg, this->channel());
    }

    const TouchAreaFilter& touchAreas() const { return this->m_touchAreas; }

private:
    using Route = UiRoute<PanelPage>;

    // The control core does not echo the selections a page makes, so
    // CTL_EQ_SELECT has no row; a page calls setSelectBand itself for one
    // made elsewhere.
    static const std::array<Route, 9>& routes()
    {
        static const std::array<Route, 9> table{{
            {CTL_EQ, UiScope::CurrentChannel, &PanelPage::onBand},
            {CTL_EQ_H_FREQ, UiScope::CurrentChannel, &PanelPage::onHighPass},
            {CTL_EQ_L_FREQ, UiScope::CurrentChannel, &PanelPage::onLowPass},
            {CTL_EQ_SW, UiScope::CurrentChannel, &PanelPage::onSwitch},
            {CTL_EQ_H_TYPE, UiScope::CurrentChannel, &PanelPage::onHighType},
            {CTL_EQ_L_TYPE, UiScope::CurrentChannel, &PanelPage::onLowType},
            {CTL_EQ_SHELF, UiScope::CurrentChannel, &PanelPage::onShelf},
            {CTL_EQ_RESET, UiScope::CurrentChannel, &PanelPage::onReload},
            {CTL_FX_UPDATE, UiScope::CurrentChannel, &PanelPage::onReload},
        }};
        return table;
    }

    const StrPEQ& eq() const { return comCon::record(comCon::checkedChannelIndex(this->channel())).eq; }

    // The page reads a band's values only for a band the block has; the
    // number itself reaches the panel as it came.
    void onBand(const MessageCtl& msg)
    {
        const int band = msg.value;
        const bool inBlock = band >= 0 && band < EQ_BANDS;
        this->setGQF(band, inBlock ? eq().freq[band] : 0, inBlock ? eq().gain[band] : 0, inBlock ? eq().q[band] : 0);
    }
    void onHighPass(const MessageCtl&) { this->setGQF(PeqPanel::HighPass, eq().hpfFreq, 0, 0); }
    void onLowPass(const MessageCtl&) { this->setGQF(PeqPanel::LowPass, eq().lpfFreq, 0, 0); }
    void onSwitch(const MessageCtl&) { this->setSw(eq().sw); }
    void onHighType(const MessageCtl&) { this->setTyleHL(PeqPanel::HighPass, eq().hpfType); }
    void onLowType(const MessageCtl&) { this->setTyleHL(PeqPanel::LowPass, eq().lpfType); }
    void onShelf(const MessageCtl& msg)
    {
        if constexpr (std::is_base_of_v<PeqView5, Panel>) {
            const int band = msg.value;
            this->setShelfHL(band, band >= 0 && band < EQ_BANDS ? eq().shape[band] : 0);
        }
    }
    void onReload(const MessageCtl&) { this->init(this->channel()); }

    ControlCore m_core;
};

// The world of one panel test: a private root and image, the shared settings
// as a fresh start has them, and the panel shown and bound to a channel that
// holds the given EQ block.
template <class Panel>
class PanelFixture {
protected:
    bool open(unionCH ch, const StrPEQ& block, unionCH consoleCurrent)
    {
        m_env = std::make_unique<TestEnvironment>();
        comCon::SysData.language = 0;
        comCon::EQ_Band = 0;
        comCon::isSpectrumSw = true;
        std::fill(std::begin(comCon::isGeq), std::end(comCon::isGeq), 0);
        comCon::setCurrentCH(consoleCurrent);
        m_channel = ch;
        eq() = block;
        m_page = std::make_unique<PanelPage<Panel>>();
        if (!touch::showAt(m_page.get(), m_page->size()))
            return false;
        m_page->init(ch);
        return true;
    }

    void close()
    {
        m_page.reset();
        comCon::resetMessageGates();
        m_env.reset();
    }

    StrPEQ& eq() const { return comCon::record(comCon::checkedChannelIndex(m_channel)).eq; }
    QToolButton* button(const QString& name) const { return m_page->template findChild<QToolButton*>(name); }
    QLabel* label(const QString& name) const { return m_page->template findChild<QLabel*>(name); }
    CS_Slider* fader(int number) const
    {
        return m_page->template findChild<CS_Slider*>(QStringLiteral("verticalSlider_F%1").arg(number));
    }
    CTouchViewPEQ* curve() const { return m_page->template findChild<CTouchViewPEQ*>(QStringLiteral("widget_EQ")); }
    int shownPage() const
    {
        return m_page->template findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex();
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PanelPage<Panel>> m_page;
    unionCH m_channel;
};

// A bus panel in both modes through the page's hostile echoes and every
// setter with band numbers it has no band for. The page must not crash or
// read outside the block; the caller checks that nothing was announced.
template <class Panel>
void feedHostileNumbers(PanelPage<Panel>& hosted, unionCH ch, const QList<int>& numbers)
{
    const int index = comCon::checkedChannelIndex(ch);
    for (int graphic : {0, 127}) {
        comCon::isGeq[index] = graphic;
        hosted.init(ch);
        for (const MessageCtl& msg : page::hostileEchoes(ch))
            hosted.onHandleUI(msg);
        StrPEQ block = comCon::record(index).eq;
        QList<int> strays = numbers;
        for (int n : numbers) {
            hosted.setGQF(n, 1000, 200, 30);
            hosted.setGQF(block, strays);
            hosted.setTyleHL(n, 3);
            hosted.setSelectBand(n);
            comCon::EQ_Band = n;
            hosted.ClearSelect();
            hosted.init(ch);
        }
    }
}
