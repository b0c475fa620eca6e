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
// Sources: fxwindows.cpp (construction, sub-pages, touch areas, expansion
// tabs), fxwindows_setup.cpp (the set-up sub-page), fxwindows_echoes.cpp
// (incoming changes), fxwindows_texts.cpp (captions), fxwindows_blocks.cpp
// (the effect blocks), fxwindows_sends.cpp (sources, sends) and
// fxwindows_library.cpp (the effect library).

#include "channels/channelpageframe.h"
#include "core/control_fields.h"

class FxUserModeDialog;
class QButtonGroup;
class QSignalMapper;
class QSlider;
class SwitchButton;
class Ui_FxWindows;

class FxWindows : public ChannelPageFrame {
    Q_OBJECT
public:
    // The effects page's own sub-page code.
    enum { EffectsPage = 6 };
    // The five blocks of an effect engine (wah, distortion, pitch shift,
    // reverb/delay, modulation).
    static constexpr int Blocks = comCon::EFFECT_BLOCK_COUNT;
    // A parameter slider without and with the encoder's focus.
    static const char* const ParamSliderPlain;
    static const char* const ParamSliderFocus;

    explicit FxWindows(QWidget* parent = nullptr);
    ~FxWindows() override;

    // Captions that follow the language and the return shown.
    void SetText() override;

    // The set-up sub-page from the shared state.
    void Init_CHSetPage();

    // The effect blocks from the record of ChannelIndex `index` (an effect
    // return): one block's sliders, value texts, type and mode list; the
    // sliders a reverb (3) or modulation (4) mode uses enabled, the others
    // not; the whole engine of the return shown. None of them announces.
    void Init_FxSet(int index, int block);
    void FxMode(int block, int mode);
    void FxInit();
    // The style sheet of the slider of parameter code `code`; nothing for
    // another code.
    void setSliderStyleFxParam(int code, const QString& style);

    // The sources/sends sub-page from the records, on the view the faders
    // carry: the sources while they carry them, else the sends.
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
    int selectedParam() const { return m_paramFocus.selected(); }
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

    // The set-up sub-page's foot switch.
    void allButtonSlot_FontGroup(int num);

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

    // The two views of the sources/sends sub-page; a tap on the view shown
    // flips to the other. Their faders are the frame's send columns, each
    // known by the ChannelIndex at its other end.
    void on_toolButton_SEND_clicked();
    void on_toolButton_SOURCE_clicked();
    void on_tabWidget_Source_currentChanged(int index);

    // The library: the dialog opens on the entry last loaded; the entry
    // chosen goes to the main window with the return shown.
    void on_toolButton_Fx_User_clicked();
    void onLoadUserMode(int num);
    void onSaveUserMode(int num);

protected:
    bool carriesSendsOnFaders(unionCH ch) const override;
    bool showsOwnKind(unionCH ch) const override { return isReturn(ch); }
    int shownCode(int num) const override;
    void initSetupPage() override { Init_CHSetPage(); }
    void initSendsPage() override { Init_CHSendPage(); }
    QWidget* ownSubPage(int code) const override;
    void initOwnSubPage(unionCH ch, int code) override;
    FaderSends sendsAreaFaders(unionCH ch) const override;
    QVector<PageCaption> expansionTabCaptions() const override;
    SendEnds sendEnds(int id) const override;
    int sendLevelKind(unionCH to) const override;
    bool sendPressMovesFaders() const override { return false; }
    QVector<PageCaption> ownCaptions(int language) const override;
    void writeTextTableCaptions() override;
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
    void setUpBlocks();

    // The effect blocks (fxwindows_blocks.cpp). A parameter slider by its
    // code, 100 x (block + 1) + parameter number.
    struct FxParam {
        int code;
        CS_Slider* slider;
        QLabel* value;
        QString (*text)(int raw);
    };
    const FxParam* param(int code) const;
    void editParam(int block, int n);
    void focusParam(int block, int n);
    void editType(int block, int type);
    void editSwitch(int block, bool on);
    void chooseMode(int block, int mode);
    void showBlockSwitches();

    // Captions (fxwindows_texts.cpp): the source view's expansion tabs.
    QVector<PageCaption> sourceExpansionCaptions() const;

    // The sources/sends sub-page (fxwindows_sends.cpp).
    enum View { SourceView = 1, SendView = 2 };
    // Every fader and pre/post button from the records.
    void updateSlider();
    void showView(int view);
    // The faders carry `mode` from now, announced; nothing while they carry
    // it already or the right bank does not take sends.
    bool announceFaders(int mode);

    // Incoming changes (fxwindows_echoes.cpp).
    bool concernsShownReturn(const MessageCtl& msg) const;
    void onFootSwitch(const MessageCtl& msg);
    void onSend(const MessageCtl& msg);
    void showSendColumn(int id);
    bool namesShownEngine(const MessageCtl& msg) const;
    void onFxData(const MessageCtl& msg);
    void onLibraryEntry(const MessageCtl& msg);
    void onFxMode(const MessageCtl& msg);
    void onFxParam(const MessageCtl& msg);
    void onFxSwitch(const MessageCtl& msg);
    void showWholeEngine(int entry);
    void showFootSwitch(int mode);

    Ui_FxWindows* ui;
    FxUserModeDialog* fxUserModeDialog;
    int sourceSendView = 0;
    QVector<FxParam> m_params;
    FocusHighlight m_paramFocus{ParamSliderPlain, ParamSliderFocus};
    QList<QAbstractButton*> m_blockButtons;
    QList<SwitchButton*> m_blockSwitches;
    QList<QWidget*> m_blockPages;

    QButtonGroup* buttonGroupFxBlock;
    QButtonGroup* buttonGroupDisType;
    QButtonGroup* buttonGroupWahType;
    QButtonGroup* buttonGroupFoot;
    QButtonGroup* buttonGroupSourcePage;
};
