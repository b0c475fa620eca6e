#pragma once

// What the channel pages (input, digital, stereo) and the effects page share
// beyond what every detail page shares (DetailPage): the preview strip of
// the channel shown beside a stack of sub-pages (set-up, gate, EQ,
// compressor, sends), the channel ring of the Left and Right buttons, the
// sends-on-faders mode that choosing a sub-page or a send tab drives, the
// relays of the strip's mute, PFL and main buttons, the encoder targets of
// the set-up buttons and the focus of the send faders, the expansion send
// tabs and the enlarged touch areas; the send columns (a
// fader, its level label and, for an AUX send, its pre/post button, each
// known by its destination's ChannelIndex) with their encoder focus; the
// echoes of the gate, the shelves and the sub-page asked for; and the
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
#include "widgets/detailpage.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/touchareafilter.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>

#include <functional>

class CompView;
class CS_Slider;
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

class ChannelPageFrame : public DetailPage {
    Q_OBJECT
public:
    // The sub-page codes, kept in comCon::CurrentIterface.
    enum SubPage { SetupPage = 0, GatePage = 1, EqPage = 2, CompPage = 3, SendsPage = 4 };
    // Ids of the set-up buttons that take the encoder focus.
    enum SetupButton { MfButton = 8, PanButton = 9, DelayButton = 10 };

    // The widget of the sub-page shown now.
    QWidget* shownSubPage() const;
    // The id of the set-up button holding the encoder focus, -1 for none
    // (the send fader's: selectedSlider()).
    int selectedButton() const { return m_setupFocus.selected(); }
    const TouchAreaFilter& touchAreas() const { return m_touch; }

    // Shows sub-page `num` filled from the record of `ch`, without a message.
    // The encoder loses its target and the focus looks go.
    void SelectWidget(unionCH ch, int num) override;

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
    void SetText() override;

    // The send columns by id (the destination's ChannelIndex). Ids without a
    // column change nothing.
    // A stored level: the fader moves without announcing, the label shows
    // its dB text.
    void setSliderValue(int id, int level);
    void setMatrixVol(int id, int level) { setSliderValue(id, level); }
    // A pre/post byte: "Pre" in the on look for a non-zero byte, "Post" in
    // the off look for 0 (no caption in a language other than 0-2).
    void setPostText(int id, int value);
    void setSliderStyle(int id, const QString& style);
    void setPostStyle(int id, const QString& style);
    // The position of a send fader; 0 for an id without one.
    int ToAuxValue(int id) const;
    // Shows the sends-on-faders mode on the sends sub-page: the send tab of
    // the family the faders carry in front (on a page that has it), then
    // the fader of their bus holding the encoder.
    void FaderMode();
    static QString prePostText(bool pre, int language);

public slots:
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

    // What a page decides besides the channels it shows: whether the faders
    // can carry the sends of `ch` (the channels of its own kind), the code a
    // sub-page number shows (a code the page has no sub-page for shows the
    // EQ), and how its set-up and sends sub-pages fill.
    virtual bool carriesSendsOnFaders(unionCH ch) const = 0;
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

    void initStrip(unionCH ch) override;

    // The colour boxes of the set-up sub-page, over the shared object names;
    // Transform() shows a colour on them, a tap reaches allButtonSlot_Color.
    ColourBoxes* setUpColourBoxes();
    // The phase of `ch`'s record toggled (0 / 127) and announced for `ch`.
    void togglePhase(unionCH ch);
    // The pan shown on the strip, the pan button and its bar.
    void showPan(int pan);
    // The main assignment shown on the main buttons and the strip.
    void showMain(const StrCH& rec);
    // The strip's send bar and the fader of send `to` from its level byte;
    // nothing for a send the channel does not have.
    void showSend(unionCH to);

    // The echoes every page on the frame takes alike: the sub-page asked
    // for, the gate, the EQ's shelves, the phase, pan, main assignment and
    // sends, then those of every detail page (DetailPage). A page routes its
    // own rows first and hands the frame a message none of them took; the
    // frame's rows run for the channel shown (CurrentCH, or as `shows`
    // decides). True when a row ran.
    bool routeFrameUi(const MessageCtl& msg);
    bool routeFrameUi(const MessageCtl& msg, const std::function<bool(const MessageCtl&)>& shows);

    // What every detail page's echoes redraw here in the frame's own way,
    // each for the channel shown (with a record). The editors take a message
    // that names the channel shown as its second channel as one for the
    // channel shown.
    void onName(const MessageCtl& msg) override;
    void onEqBand(const MessageCtl& msg) override;
    void onEqReload(const MessageCtl& msg) override;
    void onCompressor(const MessageCtl& msg) override;

    // One send column. `prePost` is null where the send has no pre/post
    // switch (effect and matrix sends).
    struct SendColumn {
        int id;
        CS_Slider* fader;
        QLabel* level;
        QAbstractButton* prePost;
    };
    // Registers the columns with the send faders (sendFaders()): each fader
    // gets the send scale and the focus looks, its moves and presses reach
    // the slots above; the pre/post buttons reach allButtonSlot.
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

    TouchAreaFilter m_touch{this, TouchAreaFilter::Form::Page};

private:
    // What the frame's own echo rows redraw.
    void onPage(const MessageCtl& msg);
    void onGate(const MessageCtl& msg);
    void onShelf(const MessageCtl& msg);
    void onPhase(const MessageCtl& msg);
    void onPan(const MessageCtl& msg);
    void onMain(const MessageCtl& msg);
    void onSendLevel(const MessageCtl& msg);
    void onPrePost(const MessageCtl& msg);
    void onAuxLevels(const MessageCtl& msg);

    void toggleMain(int side);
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
    QButtonGroup* m_sendButtons = nullptr;
    // The set-up widgets the channel pages' forms share, found by object
    // name once the form is built (null where a form lacks one).
    QPointer<QToolButton> m_phaseButton;
    QPointer<QAbstractButton> m_panButton;
    QPointer<PanWin> m_panBar;
    QPointer<QToolButton> m_mainButtons[2];
    QVector<PageCaption> m_sharedCaptions;
};
