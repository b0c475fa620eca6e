#pragma once

// One page the main window hosts, as the window's page table holds it: what
// it is called, which channels it shows, which title button brings it
// forward, which of the common signals it has and what the window feeds it.
// The window connects, routes echoes, hands levels and spectra and decides
// whether the analyser runs from these rows alone; a new page is its own
// folder and one row (pageRow() in app/pagerows.h, the table in
// mainwindow.cpp).

#include "core/channel_layout.h"
#include "core/comcon_types.h"

#include <QByteArray>
#include <QString>

#include <functional>

class FrequencySpectrum;
class QWidget;

namespace pages {

// The common signals a page may have; the window connects each one the row
// names, and the row must name every one the page has.
enum Signal : unsigned {
    DataChange = 1u << 0,     // sigDataChange(SendType, MessageCtl): an edit for the control core
    NameChange = 1u << 1,     // sigNameChChange(TypeNumCH, QString)
    ClearChannel = 1u << 2,   // sigClearCH(TypeNumCH)
    Copy = 1u << 3,           // sigCopy(SendType, TypeNumCH, QList<TypeNumCH>)
};

// What the window hands a page.
enum Feed : unsigned {
    Echoes = 1u << 0,             // onHandleUI: echoes of the channels of its kind
    EveryEchoInFront = 1u << 1,   // every echo while it is in front (and so not its own twice)
    ChannelLevel = 1u << 2,       // onHandleLevel(int): the selected channel's level when it changes
    MetersInFront = 1u << 3,      // updateLevel(): every meter tick while it is in front
    MetersAsMainPage = 1u << 4,   // onHandleLevel(): every meter tick while it is the layer's main page
    Spectra = 1u << 5,            // spectrumChanged(): the analyser's spectra while it is in front
    ExpansionTabs = 1u << 6,      // showExpand(): once the expansion units are there
};

class HostedPage {
public:
    HostedPage(const char* name, comCon::PageKind kind, int title, unsigned signalSet, unsigned feedSet)
        : m_name(name), m_kind(kind), m_title(title), m_signals(signalSet), m_feeds(feedSet)
    {
    }
    virtual ~HostedPage() = default;
    HostedPage(const HostedPage&) = delete;
    HostedPage& operator=(const HostedPage&) = delete;

    // A short name for logs and tests: "Input", "Overview", "System" ...
    const char* name() const { return m_name; }
    // The channel types it shows; PageKind::None for a page of no type.
    comCon::PageKind kind() const { return m_kind; }
    // The title button (MainWindow::TitlePage) that brings it forward; -1
    // for a page that comes forward otherwise.
    int title() const { return m_title; }
    // The page; null while it is not built yet (a page not built is not on
    // screen either).
    QWidget* widget() const { return m_widget; }
    // The page, built now if it was not yet.
    QWidget* build()
    {
        if (!m_widget)
            m_widget = make();
        return m_widget;
    }
    bool has(Signal signal) const { return (m_signals & signal) != 0; }
    bool takes(Feed feed) const { return (m_feeds & feed) != 0; }

    // Each runs only for a page that takes the feed; each but showExpand()
    // and clearSelect() builds the page first (a page built later shows the
    // expansion tabs from the start, and has nothing selected).
    virtual void echo(const SendType& send, const MessageCtl& msg) = 0;
    virtual void level(int level) = 0;
    virtual void refreshMeters() = 0;
    virtual void spectrum(const FrequencySpectrum& spectrum) = 0;
    virtual void showExpand() = 0;
    // Whether a spectrum handed now would be seen (the sub-page that shows
    // the analyser is up); true for a page that does not say, false for one
    // not built.
    virtual bool showsSpectrum() const = 0;
    // The view in front on the page when the page itself says which (the
    // system page: the entry of its menu that is open); empty for a page
    // that does not say, whose view the window reads off its tabs.
    virtual QString shownView() const = 0;
    // Called when its title button brings it forward; nothing for a page
    // without an init().
    virtual void init() = 0;
    // Drops the highlight of the control that holds the encoder; nothing for
    // a page without one.
    virtual void clearSelect() = 0;

protected:
    // Builds the page and connects its signals.
    virtual QWidget* make() = 0;

private:
    const char* m_name;
    comCon::PageKind m_kind;
    int m_title;
    QWidget* m_widget = nullptr;
    unsigned m_signals;
    unsigned m_feeds;
};

// What the window handed to which page, for tests and the page benchmark:
// the page's name, the operation ("onHandleUI", "onHandleLevel",
// "updateLevel", "spectrumChanged", "showExpand", "init", "ClearSelect",
// "updatePEQ_G", "CreateTableData"), the message and its origin for an echo,
// the level for onHandleLevel(int), the number of bands for updatePEQ_G.
struct HandOff {
    QString page;
    QByteArray call;
    MessageCtl msg;
    SendType origin;
    int value = 0;
};

using HandOffObserver = std::function<void(const HandOff&)>;

} // namespace pages
