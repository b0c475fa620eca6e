#pragma once

// What the channel pages (input, digital, stereo) and the effects page share: the preview strip of
// the channel shown beside a stack of sub-pages (set-up, gate, EQ,
// compressor, sends), the channel ring of the Left and Right buttons, the
// sends-on-faders mode that choosing a sub-page or a send tab drives, the
// relays of the strip's mute, PFL and main buttons, the level and spectrum
// hand-off, the encoder focus of the set-up buttons and send faders, the
// expansion send tabs and the enlarged touch areas; the send columns (a
// fader, its level label and, for an AUX send, its pre/post button, each
// known by its destination's ChannelIndex) with their encoder focus; and the
// skeleton of the captions (SetText).
//
// A page builds its form, hands the frame its widgets with setUpFrame() and
// adds only what differs: its set-up and sends sub-pages, its echo table and
// its touch areas.
//
// The page shows a channel only when its echo comes back: the Left and Right
// buttons and a strip tap that changes the sends-on-faders mode announce and
// wait; the echoed CTL_SELECT_CH or CTL_PAGE then shows it (SelectWidget).

#include "channels/channels_log.h"

#include "core/comcon_types.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"
#include "widgets/touchareafilter.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class ColourBoxes;
class CompView;
class CS_Slider;
class FrequencySpectrum;
class GateView;
class PanWin;
class PeqView5;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class StripItem;

class ChannelPageFrame : public QWidget {
    Q_OBJECT
public:
    // The sub-page codes, kept in comCon::CurrentIterface.
    enum SubPage { SetupPage = 0, GatePage = 1, EqPage = 2, CompPage = 3, SendsPage = 4 };
    // What the front-panel encoder adjusts after a tap (comCon::setClickParam
    // types): a send to an effect return, an AUX bus or a matrix, the delay,
    // the pan, the feedback suppressor.
    enum EncoderTarget { EncoderFxSend = 26, EncoderAuxSend = 27, EncoderMainSend = 28, EncoderMatrixSend = 29,
                         EncoderDelay = 30, EncoderPan = 32, EncoderFeedback = 33 };
    // Ids of the set-up buttons that take the encoder focus.
    enum SetupButton { MfButton = 8, PanButton = 9, DelayButton = 10 };

    unionCH currentChannel() const { return CurrentCH; }
    // The widget of the sub-page shown now.
    QWidget* shownSubPage() const;
    // Whether the EQ with its analyser overlay is the sub-page shown.
    bool showsSpectrum() const;
    // The id of the set-up button and of the send fader holding the encoder
    // focus, -1 for none.
    int selectedButton() const { return m_setupFocus.selected(); }
    int selectedSlider() const { return m_sendFocus.selected(); }
    const TouchAreaFilter& touchAreas() const { return m_touch; }

    // Shows sub-page `num` filled from the record of `ch`, without a message.
    // The encoder loses its target and the focus looks go.
    void SelectWidget(unionCH ch, int num);

    // Called by the main window. A page with sub-pages or tabs of its own
    // adds to them.
    virtual void ClearSelect();
    virtual void showExpand();
    virtual void hideExpand();

    // The caption of the send tab holding `page`; nothing while it is out.
    void setTabItemText(QWidget* page, const QString& text);

    // Every caption that follows the language and the channel shown: the
    // name button, the literal captions of the language (0-2 only), the
    // captions of the shared text table, then the send columns' pre/post
    // captions and level texts. A page with captions beyond these adds them
    // after.
    virtual void SetText();

    // The send columns by id (the destination's ChannelIndex). Ids without a
    // column change nothing.
    // A stored level: the fader moves without announcing, the label shows
    // its dB text.
    void setSliderValue(int id, int level);
    void setMatrixVol(int id, int level) { setSliderValue(id, level); }
    // A pre/post byte: "Pre" in the on look for a non-zero byte, "Post" in
    // the off look for 0 (no caption in a language other than 0-2).
    void setPostText(int id, int value);
    void setSliderStyle(int id, const QString& style) { m_sendFocus.setStyle(id, style); }
    void setPostStyle(int id, const QString& style);
    // The position of a send fader; 0 for an id without one.
    int ToAuxValue(int id) const;
    // Shows the sends-on-faders mode on the sends sub-page: the send tab of
    // the family the faders carry in front (on a page that has it), then
    // the fader of their bus holding the encoder.
    void FaderMode();
    // The nine colour boxes show colour number `colour` (none outside 0-8).
    void Transform(int colour);
    static QString prePostText(bool pre, int language);

signals:
    void sigDataChange(SendType send, MessageCtl ctl);
    void sigNameChChange(TypeNumCH CH, QString name);
    void sigClearCH(TypeNumCH CH);

public slots:
    void onHandleLevel(int level);
    void spectrumChanged(const FrequencySpectrum& spectrum);

    // A tap on one of the strip's areas (a sub-page code).
    void onSelectWidget(TypeNumCH CH, int num);
    // The strip's buttons: the record of the strip's channel, then the
    // message for the channel shown.
    void MUTE_clicked(TypeNumCH CH);
    void PFL_clicked(TypeNumCH CH);
    void LR_clicked(TypeNumCH val, int num);

    void on_toolButton_Left_clicked();
    void on_toolButton_Right_clicked();

    // The send columns: a fader moved or pressed, a pre/post button tapped
    // (its id).
    void all_SliderValue_slot(int id);
    void onSliderValueMatrixChange(int id);
    void all_SliderPress_slot(int id);
    void onMatrixSliderPress(int id) { all_SliderPress_slot(id); }
    void allButtonSlot(int id);

    // Name, colour and reset of the channel shown; the main window carries
    // out the renaming and the reset. A colour box (its number) is chosen
    // only for a channel of the page's own kind.
    void on_toolButton_Key_clicked();
    void on_toolButton_CH_Name_default_clicked();
    void on_toolButton_CH_Clean_clicked();
    void allButtonSlot_Color(int colour);

protected:
    // The frame's widgets in a page's form. A page without a gate leaves it
    // null.
    struct Frame {
        StripItem* strip;
        QStackedWidget* stack;
        QWidget* setup;
        GateView* gate;
        PeqView5* eq;
        CompView* comp;
        QWidget* sends;
        QTabWidget* tabs;
        QWidget* expansionA;        // the expansion send tabs
        QWidget* expansionB;
        int firstExpansionTab;      // where they go back in
    };

    // `logTag` heads the lines of the messages the page announces, `echoTag`
    // those of the echoes it receives; both go to the page's log category.
    ChannelPageFrame(QWidget* parent, const char* logTag, const char* echoTag,
                     PageEdit::LogCategory category = lcChannels);

    // Called once the form is built: connects the strip's taps and buttons
    // and the editors' edits to the page.
    void setUpFrame(const Frame& frame);
    const Frame& frame() const { return m_frame; }

    // The announcements, all through the pending-message gate. The plain form
    // is logged with the page's tag.
    void sendSignal(int CTL, int type, int num, int value);
    void sendSignal(int CTL, unionCH ch, unionCH target);
    void sendSignal(int CTL, unionCH ch, const QList<unionCH>& list);
    // The line every echo is logged with first.
    void logEcho(const MessageCtl& msg) const;

    // What a page decides: whether the faders can carry the sends of `ch`
    // (the channels of its own kind), the code a sub-page number shows (a
    // code the page has no sub-page for shows the EQ), and how its set-up
    // and sends sub-pages fill.
    virtual bool carriesSendsOnFaders(unionCH ch) const = 0;
    // Whether `ch` is a channel of the page's own kind with a record: the
    // only channels its set-up edits (colour) write.
    virtual bool showsOwnKind(unionCH ch) const = 0;
    virtual int shownCode(int num) const;
    virtual void initSetupPage() = 0;
    virtual void initSendsPage() = 0;
    // A sub-page only the page has (the effect blocks of the effects page):
    // its widget for a code, null for the frame's own codes, and how it
    // fills for `ch`.
    virtual QWidget* ownSubPage(int code) const
    {
        Q_UNUSED(code)
        return nullptr;
    }
    virtual void initOwnSubPage(unionCH ch, int code)
    {
        Q_UNUSED(ch)
        Q_UNUSED(code)
    }
    // The captions the expansion tabs go back in with, one row for each
    // (expansion A, then B); in a language without a caption they stay out.
    virtual QVector<PageCaption> expansionTabCaptions() const;

    // What moves the faders between levels and sends: a tap on the strip's
    // sends area or another area, or on the effect or AUX send tab.
    enum class SendsEvent { SendsArea, OtherArea, FxTab, AuxTab };
    // What a tap on the sends area of the strip of `ch` puts on the faders,
    // and the bus that goes with it: a channel's AUX sends by default.
    struct FaderSends {
        int mode;
        int bus;
    };
    virtual FaderSends sendsAreaFaders(unionCH ch) const;
    // Applies the sends-on-faders rule of `event` for `ch`: when it changes
    // the mode, the bus goes with it (0 but for the sends area's own bus) and
    // CTL_PAGE with `code` is announced for `ch`, whose echo shows the
    // sub-page. True when it announced.
    bool driveSendsOnFaders(SendsEvent event, unionCH ch, int code);
    // Whether the right bank shows levels or sends (not DCAs or matrices), so
    // the faders may take sends.
    static bool rightBankTakesSends();

    // Reloads the strip from a copy of the record of `ch`.
    void initStrip(unionCH ch);

    // The colour boxes of the set-up sub-page, over the shared object names;
    // Transform() shows a colour on them, a tap reaches allButtonSlot_Color.
    ColourBoxes* setUpColourBoxes();
    ColourBoxes* colourBoxes() const { return m_colourBoxes; }
    // A tap on a set-up button that aims the encoder (its id): it takes the
    // focus look and the encoder its value. The button already focused, or
    // an id without a button, changes nothing.
    void aimEncoderAtSetupButton(int id);
    // The phase of `ch`'s record toggled (0 / 127) and announced for `ch`.
    void togglePhase(unionCH ch);
    // The pan shown on the strip, the pan button and its bar.
    void showPan(int pan);
    // The main assignment shown on the main buttons and the strip.
    void showMain(const StrCH& rec);
    // The strip's send bar and the fader of send `to` from its level byte;
    // nothing for a send the channel does not have.
    void showSend(unionCH to);

    // The echoes every page on the frame redraws alike: the strip's name,
    // colour, lamps, fader and DCA marks, the language, the sub-page asked
    // for, the EQ with its analyser, the gate and the compressor. A page
    // routes its own rows first and hands the frame a message none of them
    // took; the frame's rows run for the channel shown (CurrentCH, or as
    // `shows` decides). True when a row ran.
    bool routeFrameUi(const MessageCtl& msg);
    bool routeFrameUi(const MessageCtl& msg, const std::function<bool(const MessageCtl&)>& shows);

    // Echoes every channel page takes the same way, for its table
    // (UiScope::CurrentChannel rows: the channel shown, with a record). The
    // editors take a message that names the channel shown as its second
    // channel as one for the channel shown.
    void onShowPage(const MessageCtl& msg);
    void onColour(const MessageCtl& msg);
    void onName(const MessageCtl& msg);
    void onAnalyser(const MessageCtl& msg);
    void onEqSelect(const MessageCtl& msg);
    void onPage(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    void onMute(const MessageCtl& msg);
    void onPfl(const MessageCtl& msg);
    void onFader(const MessageCtl& msg);
    void onEqBand(const MessageCtl& msg);
    void onEqSwitch(const MessageCtl& msg);
    void onEqReload(const MessageCtl& msg);
    void onGate(const MessageCtl& msg);
    void onComp(const MessageCtl& msg);
    void onSideChain(const MessageCtl& msg);
    void onHighPass(const MessageCtl& msg);
    void onLowPass(const MessageCtl& msg);
    void onHighPassType(const MessageCtl& msg);
    void onLowPassType(const MessageCtl& msg);
    void onPhase(const MessageCtl& msg);
    void onPan(const MessageCtl& msg);
    void onShelf(const MessageCtl& msg);
    void onMain(const MessageCtl& msg);
    void onDca(const MessageCtl& msg);
    void onSendLevel(const MessageCtl& msg);
    void onPrePost(const MessageCtl& msg);
    void onAuxLevels(const MessageCtl& msg);

    // One send column. `prePost` is null where the send has no pre/post
    // switch (effect and matrix sends).
    struct SendColumn {
        int id;
        CS_Slider* fader;
        QLabel* level;
        QAbstractButton* prePost;
    };
    // Registers the columns: each fader gets the send scale and the focus
    // looks, its moves and presses reach the slots above; the pre/post
    // buttons reach allButtonSlot.
    void addSendColumns(const QVector<SendColumn>& columns);
    // Registers the columns every channel page's form has by the shared
    // object names: the matrices, then the AUX buses and the AUX buses of
    // expansion units A and B with their pre/post buttons.
    void addSharedSendColumns();
    // Fills the sends sub-page from the shown channel's record: the faders'
    // mode, the main buttons, the matrix sends, then every send's pre/post
    // caption and level.
    void fillSendsPage();
    // The two ends of the send of column `id`: by default from the shown
    // channel to the channel `id`; a page whose faders set what other
    // channels send into the shown one turns them round.
    struct SendEnds {
        unionCH from;
        unionCH to;
    };
    virtual SendEnds sendEnds(int id) const;
    // A further button of the send columns by id (the input page's effect
    // return buttons); its taps reach allButtonSlot.
    void addSendButton(int id, QAbstractButton* button);
    // The record byte of the shown channel's send into `to`: its level, or
    // with `prePost` its pre/post switch. Null when the shown channel has no
    // record, `to` lies beyond its family (effect returns 0-1, AUX 0-11,
    // expansion AUX 0-7, matrices 0-7) or the channel has no such send.
    unsigned char* sendByte(unionCH to, bool prePost = false) const { return sendByte(CurrentCH, to, prePost); }
    // The same for a send from `from`; a send to the main bus is its left
    // side, which has no pre/post switch.
    static unsigned char* sendByte(unionCH from, unionCH to, bool prePost);
    // The send kind a fader move announces; the input page's sends travel as
    // CTL_SEND_TO_CH, the others' AUX sends as CTL_TO_AUX_VOL. A send to the
    // main bus always travels as CTL_TO_MAIN of the left side.
    virtual int sendLevelKind(unionCH to) const;
    // Whether a press on a send fader also points the motor faders at its
    // bus while they carry that bus's family. The effects page leaves what
    // the faders carry to its SOURCE and SEND buttons, which announce it.
    virtual bool sendPressMovesFaders() const { return true; }
    // Step 4 of SetText: every registered send shows its pre/post caption
    // and level text again (AUX, effect, expansion A, expansion B).
    void refreshSendTexts();
    // Column `id`, or every registered column, shows its stored pre/post
    // byte and level; an id without a column changes nothing.
    void refreshSendColumn(int id);
    void refreshSendColumns();

    // What SetText writes besides the shared rows: the page's own literal
    // captions in `language` (0-2) and, whatever the language, its
    // captions from the shared text table in the page's order.
    virtual QVector<PageCaption> ownCaptions(int language) const
    {
        Q_UNUSED(language)
        return {};
    }
    virtual void writeTextTableCaptions() {}
    // Helpers for writeTextTableCaptions: "SEND", "MAIN Pan", "Phase" and
    // the AUX and expansion AUX column titles.
    void writeSendTitle();
    void writePanTitle();
    void writePhaseTitle();
    void writeAuxTitles();

    // The enlarged touch areas; a page registers its table here: part of it
    // at construction, the whole (`moved`) when the page is first placed.
    virtual void registerTouchAreas(bool moved) = 0;
    // For a page's table: the sends sub-page's buttons by the object names
    // every channel page's form shares. With `mainSends` the main send
    // buttons at their size, then the AUX pre/post buttons, each reaching 15
    // px above and below.
    void addSendTouchAreas(bool mainSends);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    unionCH CurrentCH;
    FocusHighlight m_setupFocus{PageStyle::SetupButtonPlain, PageStyle::SetupButtonFocus};
    FocusHighlight m_sendFocus{PageStyle::SendFaderPlain, PageStyle::SendFaderFocus};
    TouchAreaFilter m_touch{this, TouchAreaFilter::Form::Page};

private:
    // Steps 1 to 4 of every sub-page choice: the strip marks the area, the
    // focus looks go, the encoder loses its target, the code is recorded.
    void beginSubPage(int num);
    void toggleMain(int side);
    // The record of the channel shown; the echo rows for it run only when it
    // has one.
    StrCH& shownRecord() const { return *PageEdit::channelRecord(CurrentCH); }
    // The literal captions every channel page shares, found by the object
    // names the three forms share.
    const QVector<PageCaption>& sharedCaptions();
    // A widget of the sub-pages by object name: the strip's form has
    // captions of the same names, which are the strip's own.
    template <class T>
    T* named(const QString& name) const
    {
        QObject* root = subPageRoot();
        return root ? root->findChild<T*>(name) : nullptr;
    }
    QObject* subPageRoot() const;
    // Fills and shows the sub-page of code `num` for `ch`.
    void showSubPage(unionCH ch, int num);
    void fillSubPage(unionCH ch, int code, StrCH& rec);
    QWidget* subPageWidget(int code) const;

    Frame m_frame{};
    // The AUX titles of the sends sub-page in writeAuxTitles()'s order, each
    // looked up by name until found.
    QVector<QPointer<QWidget>> m_auxTitles;
    QHash<int, QPointer<QAbstractButton>> m_prePost;
    QHash<int, QPointer<QLabel>> m_levelLabels;
    QHash<int, QPointer<CS_Slider>> m_sendFaders;
    QButtonGroup* m_sendButtons = nullptr;
    ColourBoxes* m_colourBoxes = nullptr;
    // The set-up widgets the channel pages' forms share, found by object
    // name once the form is built (null where a form lacks one).
    QPointer<QAbstractButton> m_nameButton;
    QPointer<QToolButton> m_phaseButton;
    QPointer<QAbstractButton> m_panButton;
    QPointer<PanWin> m_panBar;
    QPointer<QToolButton> m_mainButtons[2];
    QVector<PageCaption> m_sharedCaptions;
    PageEdit::EditLog m_editLog;
    PageEdit::EditLog m_echoLog;
};
