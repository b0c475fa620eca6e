#pragma once

// What a page test needs around the page: an echo standing in for the main
// window and the control core, answers to the modal boxes and the keyboard
// the page opens, the prompt it showed, and the hostile echoes every page
// must take without reading outside its records.

#include "core/comcon_gate.h"
#include "core/comcon_types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

namespace page {

// Stands in for the main window and the control core. Every message the page
// announces is recorded; like the control core it takes the message's key
// out of the pending-message gate and echoes the message to the page's
// onHandleUI, at once, or held until deliver() so a test can look at the page
// before the echo (the key stays pending meanwhile, as it does while the
// control core is busy).
class FakeEcho : public QObject {
public:
    enum class Delivery { AtOnce, Held };

    template <class Page>
    explicit FakeEcho(Page* page, Delivery delivery = Delivery::AtOnce) : m_delivery(delivery)
    {
        m_handle = [page](const MessageCtl& msg) { page->onHandleUI(msg); };
        connect(page, &Page::sigDataChange, this, [this](const SendType& origin, const MessageCtl& msg) {
            origins.append(origin);
            sent.append(msg);
            if (m_delivery == Delivery::AtOnce)
                echo(msg);
            else
                m_held.append(msg);
        });
    }
    ~FakeEcho() override;

    QList<MessageCtl> sent;      // every announced message, in order
    QList<SendType> origins;     // the origin each came with

    // Echoes every held message, in order.
    void deliver();
    // Forgets what was sent; held messages leave the gate unanswered.
    void clear();

private:
    void echo(const MessageCtl& msg);

    Delivery m_delivery;
    std::function<void(const MessageCtl&)> m_handle;
    QList<MessageCtl> m_held;
};

// Answers a modal dialog the code under test opens. The answer waits in the
// event loop until `tryAnswer` finds its dialog up and answers it (returning
// true); it is given up when the object goes, so an unanswered one cannot
// reach into a later test. A picker that blocks in its own event loop is
// answered the same way, with a `tryAnswer` that taps its choice.
class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(std::function<bool()> tryAnswer);
    ~ModalAnswer() override;

    bool answered() const { return m_answered; }

    // The yes/no box: yes or no; `question` gets the text asked.
    static std::unique_ptr<ModalAnswer> messageBox(bool yes, QString* question = nullptr);
    // The on-screen keyboard (the real page, through its root object): OK
    // with `text` typed over whatever was shown, or Cancel; `shown` gets the
    // text it opened with and `title` its title.
    static std::unique_ptr<ModalAnswer> keyboardOk(const QString& text, QString* shown = nullptr, QString* title = nullptr);
    static std::unique_ptr<ModalAnswer> keyboardCancel(QString* shown = nullptr);

private:
    QTimer m_poll;
    bool m_answered = false;
};

// Picks `row` of the combo boxes' shared option list with a tap, as the
// operator would; the pick is announced a moment later. False when no list
// is open or it has no such row.
bool pickPopupRow(int row);

// The text of the timed prompt on screen, empty when none is up; and closes
// it, so the next test starts without one.
QString takePrompt();

// Holds every timed prompt up until the test reads it (takePrompt()): a
// loaded machine may take longer than a prompt's time between the step that
// shows it and the check that reads it. Only the prompt's expiry is held
// back; its countdown still shows as running.
class NoticesHeldUp : public QObject {
public:
    NoticesHeldUp();
    ~NoticesHeldUp() override;
    NoticesHeldUp(const NoticesHeldUp&) = delete;
    NoticesHeldUp& operator=(const NoticesHeldUp&) = delete;

    // While it lives, prompts go at the end of their time again: for the
    // cases that wait for a prompt to go by itself.
    class ExpiryLetThrough {
    public:
        explicit ExpiryLetThrough(NoticesHeldUp& held) : m_held(held) { m_held.m_holding = false; }
        ~ExpiryLetThrough() { m_held.m_holding = true; }
        ExpiryLetThrough(const ExpiryLetThrough&) = delete;
        ExpiryLetThrough& operator=(const ExpiryLetThrough&) = delete;

    private:
        NoticesHeldUp& m_held;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_holding = true;
};

// Messages a page must take without reading or writing outside its records
// and without crashing: every message kind 0-127, first for `shown` with
// extreme values, second channels beyond their types and stray lists, then
// for channels without a record ((0, 0), a number beyond its type, a type
// without records). The kinds that select a channel come last in each part.
QVector<MessageCtl> hostileEchoes(unionCH shown);

// Hands `handle` every hostile echo for `shown`, with the project's debug and
// info logging off (thousands of lines would bury the run's output), and says
// whether the parameter image and the link groups came out as they went in;
// where not, the first changed byte is logged.
bool hostileEchoesChangeNothing(unionCH shown, const std::function<void(const MessageCtl&)>& handle);

} // namespace page
