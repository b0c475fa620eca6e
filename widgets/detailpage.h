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
// - the name, default-name and reset buttons and the colour boxes of the
//   set-up sub-page;
// - the announcements and the log lines of edits and echoes.
//
// The strip and the editors lie above the widget kit, so the frames hand
// the class only what it can reach here: the name button and the colour
// boxes.

#include "core/comcon_types.h"
#include "widgets/pageedits.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class ColourBoxes;
class SendFaders;

class DetailPage : public QWidget {
    Q_OBJECT
public:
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

    // What the shared rows redraw of the frame's strip and editors, each for
    // the channel shown, read from its record.
    virtual void onName(const MessageCtl& msg) = 0;
    virtual void onAnalyser(const MessageCtl& msg) = 0;
    virtual void onEqSelect(const MessageCtl& msg) = 0;
    virtual void onMute(const MessageCtl& msg) = 0;
    virtual void onPfl(const MessageCtl& msg) = 0;
    virtual void onFader(const MessageCtl& msg) = 0;
    virtual void onDca(const MessageCtl& msg) = 0;
    // CTL_EQ and the gain, frequency and Q of one band (the message's value).
    virtual void onEqBand(const MessageCtl& msg) = 0;
    virtual void onEqSwitch(const MessageCtl& msg) = 0;
    // A reset or a new block: the whole EQ.
    virtual void onEqReload(const MessageCtl& msg) = 0;
    // The high- or low-pass frequency, and its type.
    virtual void onCutFrequency(const MessageCtl& msg) = 0;
    virtual void onCutType(const MessageCtl& msg) = 0;
    // A compressor parameter, its switch or its side-chain source.
    virtual void onCompressor(const MessageCtl& msg) = 0;

    unionCH CurrentCH;

private:
    void onShowPage(const MessageCtl& msg);
    void onColour(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);

    QByteArray m_editTag;
    QByteArray m_echoTag;
    PageEdit::EditLog m_editLog;   // their tags are the two above
    PageEdit::EditLog m_echoLog;
    SendFaders* m_sends;
    QPointer<QAbstractButton> m_nameButton;
    ColourBoxes* m_colourBoxes = nullptr;
};
