#pragma once

// The main bus page: the main left/right bus with its 31-band EQ, its
// compressor, its sends to the expansion units' AUX buses and to the
// matrices, and its set-up (name, colour, reset, delay left and right,
// balance, phase).
//
// Balance and the two delays are not edited by touch: a press on their
// buttons (or on the dial above) only makes them the front-panel encoder's
// target; the encoder's changes come back as messages and redraw them.

#include "buses/buspage.h"

#include "widgets/pagecaptions.h"

#include <QList>
#include <QVector>

class QLabel;
class Ui_MainOutputWindow;

class MainOutputWindow : public BusPage {
    Q_OBJECT
public:
    explicit MainOutputWindow(QWidget* parent = nullptr);
    ~MainOutputWindow() override;

    Ui_MainOutputWindow* form() const { return ui; }

    // The send faders' ids: the ChannelIndex of the bus each one feeds.
    static constexpr int FirstExaAux = comCon::firstChannelIndex(CHANNEL_SLAVE_A_AUX);
    static constexpr int FirstExbAux = comCon::firstChannelIndex(CHANNEL_SLAVE_B_AUX);
    static constexpr int ExpansionAuxes = comCon::layoutOf(CHANNEL_SLAVE_A_AUX).count;

public slots:
    void onHandleUI(const MessageCtl& msg);

private slots:
    void on_toolButton_Left_clicked();
    void on_toolButton_Right_clicked();
    // The 31-band panel's EQ switch: the panel announces it first, so the
    // gate as a rule refuses this identical second offer.
    void on_widget_EQ_SW_checkedChanged(bool on);

protected:
    bool showsOwnKind(unionCH ch) const override;
    unionCH shownAddress(unionCH ch) const override;
    bool reloadConcernsPage(const MessageCtl& msg) const override;
    void SetText() override;
    void Init_CHSetPage() override;
    void Init_CHSendPage() override;
    void sendFaderMoved(int id, int value) override;
    void sendFaderPressed(int id) override;
    void ownTouchAreas() override;

private:
    void buildCaptions();
    void showBalance();
    // The main bus's send to expansion AUX bus `target` in its record; null
    // for anything but an existing AUX bus of unit A or B, or with no bus
    // shown.
    unsigned char* expansionSend(unionCH target) const;
    // Shows that send on its fader and label, and on the strip's bar (unit A).
    void showExpansionSend(unionCH target);

    // Echo actions of this page.
    void onBalance(const MessageCtl& msg);
    void onSendToChannel(const MessageCtl& msg);
    void onSendToAux(const MessageCtl& msg);

    Ui_MainOutputWindow* ui;
    QList<QLabel*> m_expansionTitles;   // unit A's eight, then unit B's
    QVector<PageCaption> m_captions;
};
