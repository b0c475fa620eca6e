#pragma once

// What every detail page shares: the pages that show one channel at a time
// (an input, the digital input, a stereo input, an effect return, an AUX bus
// or the main bus) beside its preview strip. The channel pages' frame
// (ChannelPageFrame) and the bus pages' (BusPage) build on this class; it
// keeps
// - the channel shown, which changes only when a selection comes back, and
//   the steps that show a channel again when a selection, an update or a
//   reset comes back: the captions, the strip, the sub-page;
// - the echoes every detail page redraws alike, as one table run after the
//   frame's and the page's own rows. Its rows name operations: the channel,
//   its colour and the language are taken here, what the strip and the
//   editors show each frame redraws for its own widgets;
// - the send faders by id, whatever sub-page they sit on;
// - the name, default-name and reset buttons, the colour boxes and the
//   encoder focus of the set-up sub-page;
// - the level and spectrum of the channel shown;
// - the announcements and the log lines of edits and echoes.
//
// The strip and the editors lie above the widget kit, so the frames hand
// the class what it can reach here: the name button, the colour boxes, and
// the strip and editors as DetailViews.

#include "core/channel_layout.h"
#include "core/comcon_types.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class ColourBoxes;
class DetailViews;
class FrequencySpectrum;
class SendFaders;

class DetailPage : public QWidget {
    Q_OBJECT
public:
    // The matrix send faders: matrix m's id is FirstMatrix + m.
    static constexpr int FirstMatrix = comCon::firstChannelIndex(CHANNEL_MATRIX);
    static constexpr int Matrices = comCon::layoutOf(CHANNEL_MATRIX).count;

    ~DetailPage() override;

    // The channel shown; (0, 0) until the first selection.
    unionCH currentChannel() const { return CurrentCH; }
    // The send faders by id (as a rule the ChannelIndex at the send's other
    // end); the one pressed holds the front-panel encoder.
    SendFaders* sendFaders() const { return m_sends; }
    int selectedSlider() const;

    // Every caption that follows the language and the channel shown.
    virtual void SetText() = 0;
    // Shows sub-page `code` filled from the record of `ch`, without a message.
    virtual void SelectWidget(unionCH ch, int code) = 0;
    // The nine colour boxes show colour number `colour` (none outside 0-8).
    void Transform(int colour);
    // Whether the EQ with its analyser overlay is the sub-page in front.
    bool showsSpectrum() const;

signals:
    void sigDataChange(SendType send, MessageCtl ctl);
    void sigNameChChange(TypeNumCH CH, QString name);
    void sigClearCH(TypeNumCH CH);

public slots:
    // Name, default name and reset of the channel shown; the main window
    // carries out the renaming and the reset.
    void on_toolButton_Key_clicked();
    void on_toolButton_CH_Name_default_clicked();
    void on_toolButton_CH_Clean_clicked();
    // A colour box (its number), chosen only for a channel of the page's kind.
    void allButtonSlot_Color(int colour);
    // The level of the channel shown, and the analyser's spectrum while the
    // EQ is in front.
    void onHandleLevel(int level);
    void spectrumChanged(const FrequencySpectrum& spectrum);

protected:
    // How the page logs the messages it announces and the echoes it
    // receives (the tags are copied; both logs share one category).
    DetailPage(QWidget* parent, const PageEdit::EditLog& editLog, const PageEdit::EditLog& echoLog);

    // The set-up widgets the class works with, once the form is built: the
    // name button (null on a form without one) and the colour boxes of
    // colours 0-8 with the swatches of 1-8.
    void setNameButton(QAbstractButton* button) { m_nameButton = button; }
    QAbstractButton* nameButton() const { return m_nameButton; }
    ColourBoxes* setUpColourBoxes(const QList<QAbstractButton*>& boxes, const QList<QWidget*>& swatches);
    // The colour of the channel shown on the boxes.
    void showColour();
    // The strip and the editors, once the form is built.
    void setViews(std::unique_ptr<DetailViews> views);

    // A set-up button that aims the front-panel encoder: its id, and the
    // encoder target (type and control) it gives.
    struct SetupTarget {
        int button;
        int type;
        int control;
    };
    // The page's set-up buttons that aim the encoder, each with its focus
    // look in m_setupFocus.
    void setSetupTargets(const QVector<SetupTarget>& targets) { m_setupTargets = targets; }
    // A tap on set-up button `id`: it takes the focus look and the encoder
    // its target. The button already focused, or an id without a button,
    // changes nothing.
    void aimEncoderAtSetupButton(int id);
    FocusHighlight m_setupFocus{PageStyle::SetupButtonPlain, PageStyle::SetupButtonFocus};

    // The first steps of every sub-page choice: the strip marks sub-page
    // `code`, the focus looks go, the encoder loses its target, and
    // comCon::CurrentIterface takes the code.
    void enterSubPage(int code);
    // The record of the channel shown; the shared echo rows run only when
    // it has one.
    StrCH& shownRecord() const { return *PageEdit::channelRecord(CurrentCH); }

    // The announcements, all through the pending-message gate. The plain
    // form is logged with the page's tag.
    void sendSignal(int CTL, int type, int num, int value);
    void sendSignal(int CTL, unionCH ch, unionCH target);
    void sendSignal(int CTL, unionCH ch, const QList<unionCH>& list);
    // The line every echo is logged with first.
    void logEcho(const MessageCtl& msg) const;
    // Where the page's log lines go.
    PageEdit::LogCategory logCategory() const { return m_echoLog.category; }

    // What a page decides about the channels it shows. Whether `ch` is a
    // channel of its kind with a record: one a selection shows here, and the
    // only channels its colour boxes write.
    virtual bool showsOwnKind(unionCH ch) const = 0;
    // The address the page keeps for a channel of its kind a selection
    // names; by default the one named.
    virtual unionCH shownAddress(unionCH ch) const { return ch; }
    // Whether an update, a reset or a copy shows the page again, and for
    // which channel: by default the channel shown, when the message names it.
    virtual bool reloadConcernsPage(const MessageCtl& msg) const;
    virtual unionCH reloadedChannel(const MessageCtl& msg) const;
    // Reloads the strip from a copy of the record of `ch`.
    virtual void initStrip(unionCH ch) = 0;

    // The selection and reload steps, as rows of the shared table; a page
    // whose copies reload it routes CTL_COPY to onReload itself.
    void onSelectChannel(const MessageCtl& msg);
    void onReload(const MessageCtl& msg);
    // The captions, the strip and sub-page `code` of `ch` again (-1: the
    // sub-page stored).
    void reload(unionCH ch, int code);

    // The shared echo rows, for the channels `shows` accepts (the frames
    // pass the channel shown). True when a row ran.
    bool routeDetailUi(const MessageCtl& msg, const std::function<bool(const MessageCtl&)>& shows);

    // What the shared rows redraw that differs between the frames, each for
    // the channel shown, read from its record.
    virtual void onName(const MessageCtl& msg) = 0;
    // CTL_EQ and the gain, frequency and Q of one band (the message's value).
    virtual void onEqBand(const MessageCtl& msg) = 0;
    // A reset or a new block: the whole EQ.
    virtual void onEqReload(const MessageCtl& msg) = 0;
    // A compressor parameter, its switch or its side-chain source.
    virtual void onCompressor(const MessageCtl& msg) = 0;

    unionCH CurrentCH;

private:
    void onShowPage(const MessageCtl& msg);
    void onColour(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    // What the shared rows redraw alike on every frame's strip and editors.
    void onAnalyser(const MessageCtl& msg);
    void onEqSelect(const MessageCtl& msg);
    void onMute(const MessageCtl& msg);
    void onPfl(const MessageCtl& msg);
    void onFader(const MessageCtl& msg);
    void onDca(const MessageCtl& msg);
    void onEqSwitch(const MessageCtl& msg);
    // The high- or low-pass frequency, and its type.
    void onCutFrequency(const MessageCtl& msg);
    void onCutType(const MessageCtl& msg);

    QByteArray m_editTag;
    QByteArray m_echoTag;
    PageEdit::EditLog m_editLog;   // their tags are the two above
    PageEdit::EditLog m_echoLog;
    SendFaders* m_sends;
    QPointer<QAbstractButton> m_nameButton;
    ColourBoxes* m_colourBoxes = nullptr;
    std::unique_ptr<DetailViews> m_views;
    QVector<SetupTarget> m_setupTargets;
};
