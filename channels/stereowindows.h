#pragma once

// The stereo input page: ST1 or ST2, its preview strip beside the set-up,
// gate, EQ, compressor and sends sub-pages (the frame is ChannelPageFrame's).
//
// The set-up sub-page shows the channel's name, colour, phase and pan and,
// on a ring, its gain, which no control here changes; the pan button only
// aims the front-panel encoder at the pan, whose turns come back as echoes.
// There is no phantom power, feedback suppressor, delay, link, input source
// or copy.
//
// The sends sub-page shows the sends to the 12 AUX buses, the 8 AUX buses of
// each expansion unit and the 8 matrices, the pre/post switch of every AUX
// send and the main assignment; there are no effect sends. AUX sends go out
// as CTL_TO_AUX_VOL, matrix sends as CTL_SEND_TO_CH; the page redraws an AUX
// send from either. A tap on a send tab only turns the tab.
//
// Any sub-page code but the gate, EQ, compressor and sends shows the set-up.
// The encoder focus is dropped only by the next press or sub-page: the main
// window's request to drop it does not reach this page.
//
// Sources: stereowindows.cpp (construction, sub-pages, touch areas, set-up,
// texts), stereowindows_echoes.cpp (incoming changes).

#include "channels/channelpageframe.h"

class QButtonGroup;
class Ui_StereoWindows;

class StereoWindows : public ChannelPageFrame {
    Q_OBJECT
public:
    explicit StereoWindows(QWidget* parent = nullptr);
    ~StereoWindows() override;

    // The set-up and sends sub-pages from the record.
    void Init_CHSetPage();
    void Init_CHSendPage();

public slots:
    void onHandleUI(const MessageCtl& msg);

    // A tap on the pan button (its id): the encoder turns the pan.
    void all_Slider_slot(int id);
    void on_toolButton_Phase_clicked();

protected:
    bool carriesSendsOnFaders(unionCH ch) const override { return isStereo(ch); }
    bool showsOwnKind(unionCH ch) const override { return isStereo(ch); }
    int shownCode(int num) const override;
    void initSetupPage() override { Init_CHSetPage(); }
    void initSendsPage() override { Init_CHSendPage(); }
    int sendLevelKind(unionCH to) const override;
    void registerTouchAreas(bool moved) override;
    QVector<PageCaption> ownCaptions(int language) const override;
    void writeTextTableCaptions() override;

private:
    // Not for this page: the encoder highlight stays until the next press
    // or sub-page.
    using ChannelPageFrame::ClearSelect;

    // Whether `ch` is ST1 or ST2.
    static bool isStereo(unionCH ch);
    void setUpTabs();
    void showGain(const StrCH& rec);

    // Incoming changes (stereowindows_echoes.cpp).
    void onGain(const MessageCtl& msg);

    Ui_StereoWindows* ui;
    QButtonGroup* SetButtonGroup;
};
