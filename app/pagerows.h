#pragma once

// Making a row of the main window's page table from a page: the window's
// connections for the signals the row names, and the hand-offs for what it
// is fed, each compiled against the page's own operation. Naming a signal or
// feed the page lacks fails to compile; so does leaving out a common signal
// the page has. A row may build its page only when the page is first needed.

#include "app/hostedpage.h"
#include "app/mainwindow.h"

#include "core/frequencyspectrum.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace pages {
namespace detail {

template <class Page, class = void>
struct HasDataChange : std::false_type {};
template <class Page>
struct HasDataChange<Page, std::void_t<decltype(&Page::sigDataChange)>> : std::true_type {};

template <class Page, class = void>
struct HasNameChange : std::false_type {};
template <class Page>
struct HasNameChange<Page, std::void_t<decltype(&Page::sigNameChChange)>> : std::true_type {};

template <class Page, class = void>
struct HasClearChannel : std::false_type {};
template <class Page>
struct HasClearChannel<Page, std::void_t<decltype(&Page::sigClearCH)>> : std::true_type {};

template <class Page, class = void>
struct HasCopy : std::false_type {};
template <class Page>
struct HasCopy<Page, std::void_t<decltype(&Page::sigCopy)>> : std::true_type {};

// onHandleUI(SendType, MessageCtl) rather than onHandleUI(MessageCtl).
template <class Page, class = void>
struct EchoTakesOrigin : std::false_type {};
template <class Page>
struct EchoTakesOrigin<Page, std::void_t<decltype(std::declval<Page&>().onHandleUI(std::declval<const SendType&>(),
                                                                                   std::declval<const MessageCtl&>()))>>
    : std::true_type {};

template <class Page, class = void>
struct SaysWhetherItShowsSpectrum : std::false_type {};
template <class Page>
struct SaysWhetherItShowsSpectrum<Page, std::void_t<decltype(std::declval<const Page&>().showsSpectrum())>>
    : std::true_type {};

template <class Page, class = void>
struct SaysShownView : std::false_type {};
template <class Page>
struct SaysShownView<Page, std::void_t<decltype(std::declval<const Page&>().shownView())>> : std::true_type {};
template <class Page, class = void>
struct HasInit : std::false_type {};
template <class Page>
struct HasInit<Page, std::void_t<decltype(std::declval<Page&>().init())>> : std::true_type {};

template <class Page, class = void>
struct HasShowExpand : std::false_type {};
template <class Page>
struct HasShowExpand<Page, std::void_t<decltype(std::declval<Page&>().showExpand())>> : std::true_type {};

template <class Page, class = void>
struct HasClearSelect : std::false_type {};
template <class Page>
struct HasClearSelect<Page, std::void_t<decltype(std::declval<Page&>().ClearSelect())>> : std::true_type {};

// The window's connections for the common signals a row names.
template <unsigned Signals, class Page>
void connectSignals(MainWindow* window, Page* page)
{
    if constexpr ((Signals & DataChange) != 0)
        QObject::connect(page, &Page::sigDataChange, window, &MainWindow::sigDataChange);
    if constexpr ((Signals & NameChange) != 0)
        QObject::connect(page, &Page::sigNameChChange, window, &MainWindow::onNameCHChange);
    if constexpr ((Signals & ClearChannel) != 0)
        QObject::connect(page, &Page::sigClearCH, window, &MainWindow::onClearCH);
    if constexpr ((Signals & Copy) != 0)
        QObject::connect(page, &Page::sigCopy, window, &MainWindow::onCopy);
}

template <class Page, unsigned Signals, unsigned Feeds>
class Row final : public HostedPage {
public:
    Row(MainWindow* window, const char* name, comCon::PageKind kind, int title, std::function<Page*()> maker)
        : HostedPage(name, kind, title, Signals, Feeds), m_window(window), m_maker(std::move(maker))
    {
    }

    void echo(const SendType& send, const MessageCtl& msg) override
    {
        if constexpr ((Feeds & (Echoes | EveryEchoInFront)) != 0) {
            if constexpr (EchoTakesOrigin<Page>::value)
                page()->onHandleUI(send, msg);
            else
                page()->onHandleUI(msg);
        } else {
            Q_UNUSED(send)
            Q_UNUSED(msg)
        }
    }

    void level(int level) override
    {
        if constexpr ((Feeds & ChannelLevel) != 0)
            page()->onHandleLevel(level);
        else
            Q_UNUSED(level)
    }

    void refreshMeters() override
    {
        if constexpr ((Feeds & MetersInFront) != 0)
            page()->updateLevel();
        else if constexpr ((Feeds & MetersAsMainPage) != 0)
            page()->onHandleLevel();
    }

    void spectrum(const FrequencySpectrum& spectrum) override
    {
        if constexpr ((Feeds & Spectra) != 0)
            page()->spectrumChanged(spectrum);
        else
            Q_UNUSED(spectrum)
    }

    // A page built later shows the tabs as it is built (MainWindow::inStack).
    void showExpand() override
    {
        if constexpr ((Feeds & ExpansionTabs) != 0) {
            if (m_page)
                m_page->showExpand();
        }
    }

    bool showsSpectrum() const override
    {
        if constexpr ((Feeds & Spectra) == 0)
            return false;
        else if constexpr (SaysWhetherItShowsSpectrum<Page>::value)
            return m_page && m_page->showsSpectrum();
        else
            return m_page != nullptr;
    }

    QString shownView() const override
    {
        if constexpr (SaysShownView<Page>::value)
            return m_page ? m_page->shownView() : QString();
        else
            return QString();
    }
    void init() override
    {
        if constexpr (HasInit<Page>::value)
            page()->init();
    }

    // A page not built yet has nothing selected.
    void clearSelect() override
    {
        if constexpr (HasClearSelect<Page>::value) {
            if (m_page)
                m_page->ClearSelect();
        }
    }

protected:
    QWidget* make() override
    {
        m_page = m_maker();
        m_maker = nullptr;
        connectSignals<Signals>(m_window, m_page);
        return m_page;
    }

private:
    Page* page()
    {
        build();
        return m_page;
    }

    MainWindow* m_window;
    std::function<Page*()> m_maker;
    Page* m_page = nullptr;
};

template <unsigned Signals, class Page>
void checkSignals()
{
    static_assert(HasDataChange<Page>::value == ((Signals & DataChange) != 0),
                  "the row names sigDataChange exactly when the page has it");
    static_assert(HasNameChange<Page>::value == ((Signals & NameChange) != 0),
                  "the row names sigNameChChange exactly when the page has it");
    static_assert(HasClearChannel<Page>::value == ((Signals & ClearChannel) != 0),
                  "the row names sigClearCH exactly when the page has it");
    static_assert(HasCopy<Page>::value == ((Signals & Copy) != 0), "the row names sigCopy exactly when the page has it");
}

} // namespace detail

// A row for `page`, built already: `Signals` the common signals it has
// (Signal flags), `Feeds` what the window hands it (Feed flags). Its signals
// are connected to `window` here.
template <unsigned Signals, unsigned Feeds, class Page>
std::unique_ptr<HostedPage> pageRow(MainWindow* window, const char* name, comCon::PageKind kind, int title,
                                    Page* page)
{
    detail::checkSignals<Signals, Page>();
    auto row = std::make_unique<detail::Row<Page, Signals, Feeds>>(window, name, kind, title, [page] { return page; });
    row->build();
    return row;
}

// A row for a page that `maker` builds when the page is first needed: shown,
// handed something or asked for (HostedPage::build()). Its signals are
// connected to `window` then.
template <unsigned Signals, unsigned Feeds, class Page>
std::unique_ptr<HostedPage> pageRowBuiltLater(MainWindow* window, const char* name, comCon::PageKind kind, int title,
                                              std::function<Page*()> maker)
{
    detail::checkSignals<Signals, Page>();
    return std::make_unique<detail::Row<Page, Signals, Feeds>>(window, name, kind, title, std::move(maker));
}

} // namespace pages
