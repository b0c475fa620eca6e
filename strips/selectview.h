#pragma once

// The home overview: eight channel strips side by side on one of eleven
// pages, a drum selector revealed by a swipe along the top to change the
// page, the selected channel's strip marked green, and taps on a strip
// relayed to the main window. Mute, PFL and L/R taps on a strip edit the
// channel; every change the console applies is mirrored on the strips shown.
//
// Pages: 0 CH1-8, 1 CH9-16, 2 AUX1-8, 3 AUX9-12 with main, digital and the two
// stereo inputs, 4 the effect returns, 5-7 expansion A (inputs 1-8, 9-16,
// AUX1-8) and 8-10 the same for expansion B. Page mode 0 offers pages 0-4,
// mode 1 pages 5-7, mode 2 pages 8-10. The strip objects are shared between
// pages: a strip shows whatever channel the last page fill gave it.

#include "core/comcon_image.h"
#include "core/comcon_types.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QTimer;
class StripItem;
class Tumbler;
class Ui_SelectView;

class SelectView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 11;
    static constexpr int kStripsPerPage = 8;
    static constexpr int kSwipeBand = 120;       // pixels from the top
    static constexpr int kHideSelectorMs = 1000;
    static const char* const SelectedStyle;
    static const char* const UnselectedStyle;

    explicit SelectView(QWidget* parent = nullptr);
    ~SelectView() override;

    // Shows overview page 0-10; another number is only stored.
    void PageInit(int page);
    // Selects the channel and shows its page.
    void switchPage(unionCH ch);
    // 0 local, 1 expansion A, 2 expansion B; `ch` is the main window's
    // current channel.
    void setPageMode(int mode, unionCH& ch);
    // Selector captions and the texts of the current page's strips.
    void SetText();

    // The page that shows a channel, -1 for none.
    static int CHtoPage(unionCH ch);
    int PageIndexToTumblerIndex(int page) const;
    int TumblerIndexToPageIndex(int row) const;
    void setSelectStyle(unionCH ch, const QString& style);
    void SetTumbler();
    // The user or default name of ChannelIndex `index` on its strip.
    void setChName(int index);
    void onHandLink();
    void setAutoMixValue();
    void setDcaValue();

    int currentPage() const { return m_currentPage; }
    // The overview page in front, counted from 1 ("page2": inputs 9-16);
    // the form page alone does not tell the two input pages apart.
    QString shownView() const { return QStringLiteral("page%1").arg(m_currentPage + 1); }
    int pageMode() const { return m_pageMode; }
    unionCH selectedChannel() const { return m_selected; }
    // The strip that shows a channel whatever page is up; null for none.
    StripItem* stripOf(unionCH ch) const;
    // The strips of a page with the channels they show there.
    struct PageSlot {
        StripItem* strip;
        unionCH ch;
    };
    const QVector<PageSlot>& pageSlots(int page) const;
    Tumbler* selector() const;
    QTimer* selectorHideTimer() const { return m_hideTimer; }

signals:
    void sigSwitchWidonws(QWidget* obj, TypeNumCH CH, int num);
    // Another overview page is in front.
    void sigPageShown();
    void sigDataChange(SendType send, MessageCtl ctl);

public slots:
    // One applied control message; the fader controller's come with the
    // origin "SEND_FADER".
    void onHandleUI(SendType send, const MessageCtl& msg);
    // The meters of the current page from comCon::AllLevel.
    void onHandleLevel();
    void onMutetoolButton(TypeNumCH ch);
    void onPfltoolButton(TypeNumCH ch);
    void onLRtoolButton(TypeNumCH ch, int side);
    void onWindowUpdate(int type, int num);

protected:
    bool event(QEvent* event) override;

private slots:
    void onSwitchWidonws(TypeNumCH ch, int num);
    void onTumblerPageChanged(int row);
    void onMoveTimeout();

private:
    void wireStrips();
    void showLinkLabels(int page);
    void sendSignal_Type(int CTL, int type, int num, int value);

    // The live updates, one strip or one page at a time: the echo table's
    // operations (selectview_updates.cpp).
    bool showsOnPage(const MessageCtl& msg) const;
    void onAutoMix(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    void onAllUpdate(const MessageCtl& msg);
    void onMute(const MessageCtl& msg);
    void onGain(const MessageCtl& msg);
    void onPhantom(const MessageCtl& msg);
    void onInputSource(const MessageCtl& msg);
    void onDca(const MessageCtl& msg);
    void onName(const MessageCtl& msg);
    void onLink(const MessageCtl& msg);
    void onSend(const MessageCtl& msg);
    void onStrip(const MessageCtl& msg);
    void faderHandle(const MessageCtl& msg);
    void onHandleMutePage();
    void onHandle48VPage();
    void onHandleGainVPage();
    int get48VValue(int index) const;
    int getGainValue(int index) const;
    void onHandleBar(unionCH ch, int value, int index);

    Ui_SelectView* ui;
    QVector<QVector<PageSlot>> m_pages;   // by page, filled from the page table
    QTimer* m_hideTimer;
    int m_currentPage = -1;
    unionCH m_selected;
    int m_pageMode = 0;
    bool m_swipeArmed = false;
};
