#pragma once

// What the channel pages (input, digital, stereo) and the effects page share: the preview strip of
// the channel shown beside a stack of sub-pages (set-up, gate, EQ,
// compressor, sends), the channel ring of the Left and Right buttons, the
// sends-on-faders mode that choosing a sub-page or a send tab drives, the
// relays of the strip's mute, PFL and main buttons, the level and spectrum
// hand-off, the encoder focus of the set-up buttons and send faders, the
// expansion send tabs and the enlarged touch areas.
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
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"
#include "widgets/touchareafilter.h"

#include <QList>
#include <QWidget>

class CompView;
class FrequencySpectrum;
class GateView;
class PeqView5;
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
    enum EncoderTarget { EncoderFxSend = 26, EncoderAuxSend = 27, EncoderMatrixSend = 29, EncoderDelay = 30,
                         EncoderPan = 32, EncoderFeedback = 33 };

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
    // The captions the expansion tabs go back in with; false puts them not
    // back.
    virtual bool expansionTabCaptions(int language, QString& a, QString& b) const;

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

    // The enlarged touch areas; a page registers its table here, once at
    // construction and again on every move.
    virtual void registerTouchAreas(bool moved) = 0;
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
    // Fills and shows the sub-page of code `num` for `ch`.
    void showSubPage(unionCH ch, int num);
    void fillSubPage(unionCH ch, int code, StrCH& rec);
    QWidget* subPageWidget(int code) const;

    Frame m_frame{};
    PageEdit::EditLog m_editLog;
    PageEdit::EditLog m_echoLog;
};
