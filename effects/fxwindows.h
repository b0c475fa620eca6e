#pragma once

// The effects page: one of the two effect returns (FX1, FX2) at a time, its
// preview strip beside the set-up, EQ, effect-block, sources/sends and
// compressor sub-pages. The frame (strip, sub-pages, channel ring, faders on
// sends, touch areas) is ChannelPageFrame's; this page adds the effect
// blocks, the sources and sends of an effect bus, the foot switch and the
// effect library.
//
// The sub-page codes differ from the channel pages': 0 set-up, 2 EQ,
// 3 compressor, 4 sources and sends, 6 effect blocks; any other code shows
// the set-up. A tap on the strip's sends area puts the sources of the shown
// return on the motor faders.
//
// Not built yet: editing the effect blocks, the sources and sends and the
// library; their slots exist and take nothing.
//
// Sources: fxwindows.cpp (construction, sub-pages, touch areas, expansion
// tabs), fxwindows_setup.cpp (the set-up sub-page), fxwindows_echoes.cpp
// (incoming changes), fxwindows_texts.cpp (captions), fxwindows_blocks.cpp
// (the effect blocks) and fxwindows_sends.cpp (sources, sends, library).

#include "channels/channelpageframe.h"

class ColourBoxes;
class FxUserModeDialog;
class QButtonGroup;
class QSignalMapper;
class QSlider;
class SendFaders;
class Ui_FxWindows;

class FxWindows : public ChannelPageFrame {
    Q_OBJECT
public:
    // The effects page's own sub-page code.
    enum { EffectsPage = 6 };

    explicit FxWindows(QWidget* parent = nullptr);
    ~FxWindows() override;

    // Captions that follow the language and the return shown.
    void SetText();

    // The set-up sub-page from the shared state.
    void Init_CHSetPage();
    // The nine colour boxes show colour number `colour` (none outside 0-8).
    void Transform(int colour);

    // The effect blocks and the sources/sends sub-page from the records.
    void FxInit();
    void Init_CHSendPage();

    // The caption of the send or source tab holding `page`; nothing while
    // that tab is out.
    void setSendTabItemText(QWidget* page, const QString& text) { setTabItemText(page, text); }
    void setSourceTabItemText(QWidget* page, const QString& text);

    void ClearSelect() override;
    void showExpand() override;
    void hideExpand() override;

    // The effect parameter whose slider holds the encoder focus (100 x
    // (block + 1) + parameter), -1 for none.
    int selectedParam() const { return selectedFxParam; }
    // The send or source fader holding the encoder focus (the ChannelIndex
    // at its other end), -1 for none.
    int selectedLevel() const;

    // What the library button shows for entry `entry`: as the strip words
    // it; nothing (the text stays) for a user entry in a language without
    // words.
    void showLibraryEntry(int entry);

signals:
    void sigLoadFxMode(SendType send, TypeNumCH ch, int block);
    void sigLoadFxUserMode(SendType send, TypeNumCH ch, int entry);
    void sigSaveFxUserMode(SendType send, TypeNumCH ch, int entry);

public slots:
    void onHandleUI(const MessageCtl& msg);

    // A bank button of the source view (0, 1 local inputs; 4-7 the
    // expansion units' inputs).
    void onPageChanged(int bank);

    // The set-up sub-page.
    void allButtonSlot_Color(int num);
    void allButtonSlot_FontGroup(int num);
    void on_toolButton_Key_clicked();
    void on_toolButton_CH_Name_default_clicked();
    void on_toolButton_CH_Clean_clicked();

    // The effect blocks.
    void allButtonFxButton(int block);
    void CheckBoxSlot_WAH(int type);
    void CheckBoxSlot_DIS(int type);
    void SliderGroupSlot_WAH(int param);
    void SliderGroupSlot_DIS(int param);
    void SliderGroupSlot_PIT(int param);
    void SliderGroupSlot_REV(int param);
    void SliderGroupSlot_MOD(int param);
    void onSliderPressGroupSlot_WAH(int param);
    void onSliderPressGroupSlot_DIS(int param);
    void onSliderPressGroupSlot_PIT(int param);
    void onSliderPressGroupSlot_REV(int param);
    void onSliderPressGroupSlot_MOD(int param);
    void on_widget_SW_Fx_WAH_checkedChanged(bool on);
    void on_widget_SW_Fx_DIS_checkedChanged(bool on);
    void on_widget_SW_Fx_PIT_checkedChanged(bool on);
    void on_widget_SW_Fx_REV_checkedChanged(bool on);
    void on_widget_SW_Fx_MOD_checkedChanged(bool on);
    void on_toolButton_Fx_Rev_Mode_sigCurrentIndexChange(int mode);
    void on_toolButton_Fx_Mod_Mode_sigCurrentIndexChange(int mode);

    // Sources and sends; a fader is known by the ChannelIndex at its other
    // end.
    void all_SliderValue_slot(int id);
    void all_SliderPress_slot(int id);
    void onSliderValueMatrixChange(int id);
    void onMatrixSliderPress(int id);
    void SendSWButtonSlot(int id);
    void on_toolButton_SEND_clicked();
    void on_toolButton_SOURCE_clicked();
    void on_tabWidget_Source_currentChanged(int index);

    // The library.
    void on_toolButton_Fx_User_clicked();
    void onLoadUserMode(int num);
    void onSaveUserMode(int num);

protected:
    bool carriesSendsOnFaders(unionCH ch) const override;
    int shownCode(int num) const override;
    void initSetupPage() override { Init_CHSetPage(); }
    void initSendsPage() override { Init_CHSendPage(); }
    QWidget* ownSubPage(int code) const override;
    void initOwnSubPage(unionCH ch, int code) override;
    FaderSends sendsAreaFaders(unionCH ch) const override;
    bool expansionTabCaptions(int language, QString& a, QString& b) const override;
    void registerTouchAreas(bool moved) override;

private:
    // Whether `ch` is an effect return with a record.
    static bool isReturn(unionCH ch);
    // The record of the return shown; null before the first selection.
    StrCH* record() const;

    // Construction, in the order the form needs.
    void setUpLooks();
    void setUpGroups();
    void setUpFaders();
    void setUpTabs();
    void setUpModeLists();
    // A block's sliders by parameter number (from 1): a value and a press
    // mapper deliver the number of the slider the finger moved or pressed.
    void mapSliders(const QList<QSlider*>& sliders, void (FxWindows::*moved)(int), void (FxWindows::*pressed)(int));

    // Captions (fxwindows_texts.cpp).
    void writeCaptions(int language);
    void writeTextTableCaptions();

    // Incoming changes (fxwindows_echoes.cpp).
    bool concernsShownReturn(const MessageCtl& msg) const;
    void onSelectChannel(const MessageCtl& msg);
    void onReload(const MessageCtl& msg);
    void reload(int code);
    void onShowPage(const MessageCtl& msg);
    void onPage(const MessageCtl& msg);
    void onColour(const MessageCtl& msg);
    void onName(const MessageCtl& msg);
    void onAnalyser(const MessageCtl& msg);
    void onEqSelect(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    void onMute(const MessageCtl& msg);
    void onPfl(const MessageCtl& msg);
    void onFader(const MessageCtl& msg);
    void onEqBand(const MessageCtl& msg);
    void onEqSwitch(const MessageCtl& msg);
    void onEqReload(const MessageCtl& msg);
    void onComp(const MessageCtl& msg);
    void onSideChain(const MessageCtl& msg);
    void onHighPass(const MessageCtl& msg);
    void onLowPass(const MessageCtl& msg);
    void onHighPassType(const MessageCtl& msg);
    void onLowPassType(const MessageCtl& msg);
    void onShelf(const MessageCtl& msg);
    void onFootSwitch(const MessageCtl& msg);
    void onDca(const MessageCtl& msg);
    void showCompCurve(const StrCOMP& comp);
    void showFootSwitch(int mode);

    Ui_FxWindows* ui;
    FxUserModeDialog* fxUserModeDialog;
    ColourBoxes* m_colours;
    SendFaders* m_levels;
    int sourceSendView = 0;
    int selectedFxParam = -1;

    QButtonGroup* buttonGroupFxBlock;
    QButtonGroup* buttonGroupDisType;
    QButtonGroup* buttonGroupWahType;
    QButtonGroup* buttonGroupSendSwitch;
    QButtonGroup* buttonGroupFoot;
    QButtonGroup* buttonGroupSourcePage;
};
