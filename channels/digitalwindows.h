#pragma once

// The digital input page: the console's one digital input (2, 0), its
// preview strip beside the set-up, EQ, compressor and sends sub-pages (the
// frame is ChannelPageFrame's; there is no gate).
//
// The set-up sub-page shows the name, colour, phase and pan, and holds the
// source of the digital input (ST3, the sound card or Bluetooth): its combo
// box and caption stay hidden, and a press where the combo lies opens its
// list. The sends sub-page has the AUX buses, the expansion AUX buses and
// the matrices, no effect sends; AUX levels travel as CTL_TO_AUX_VOL.
//
// Sources: digitalwindows.cpp (construction, set-up, sends, source, texts,
// touch areas) and digitalwindows_echoes.cpp (incoming changes).

#include "channels/channelpageframe.h"

#include <QStringList>

class QButtonGroup;
class Ui_digitalWindows;

class digitalWindows : public ChannelPageFrame {
    Q_OBJECT
public:
    // The digital input's sources, 1-based as the image stores them.
    enum Source { SourceSt3 = 1, SourceSoundCard = 2, SourceBluetooth = 3 };

    explicit digitalWindows(QWidget* parent = nullptr);
    ~digitalWindows() override;

    // The set-up and sends sub-pages from the digital input's record.
    void Init_CHSetPage();
    void Init_CHSendPage();

    // The source list in a language; empty for a language other than 0-2.
    static QStringList sourceNames(int language);

    // The expansion send tabs go back in with their English captions in
    // every language; the next SetText gives them the language's.
    void showExpand() override;

public slots:
    void onHandleUI(const MessageCtl& msg);

    // A tap on the pan button (its id): the encoder turns the pan.
    void all_Slider_slot(int id);
    void on_toolButton_Phase_clicked();
    void on_tabWidget_currentChanged(int index);
    // The operator's pick in the source list (its row).
    void on_toolButton_inputSource_sigCurrentIndexChange(int index);


protected:
    bool carriesSendsOnFaders(unionCH ch) const override;
    bool showsOwnKind(unionCH ch) const override;
    bool reloadConcernsPage(const MessageCtl& msg) const override;
    unionCH reloadedChannel(const MessageCtl& msg) const override;
    void initSetupPage() override { Init_CHSetPage(); }
    void initSendsPage() override { Init_CHSendPage(); }
    int sendLevelKind(unionCH to) const override;
    void registerTouchAreas(bool moved) override;
    QVector<PageCaption> ownCaptions(int language) const override;
    void writeTextTableCaptions() override;

private:
    // Incoming changes (digitalwindows_echoes.cpp).
    void onSourceChanged(const MessageCtl& msg);
    // The source combo and the strip's Bluetooth mark from the image.
    void showSource();

    Ui_digitalWindows* ui;
    QButtonGroup* SetButtonGroup;
};
