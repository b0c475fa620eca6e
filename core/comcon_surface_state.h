#pragma once

// State of the control surface and of input acceptance: the LED image, the
// fader levels last sent, the key filter, the flags that let input through,
// the panel's adjustment state, the page state and the small displays' glyph
// bookkeeping.

#include "core/comcon_led_image.h"
#include "core/comcon_types.h"
#include "core/relaxed.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>

class QWidget;

namespace comCon {

// The front panel's LEDs; LedImage takes its own lock for every change and copy.
inline LedImage LED_Data;

// The fader levels last sent to the fader board; written by the control core
// and read by the message thread's fader decoder, both under lockRW.
inline QByteArray FaderVal;

// Front-panel key filter: while not empty, the only key codes handled.
// Written by the GUI thread (popups, lock, user keys) and the control core,
// read by the message thread: reached only through these, under one lock.
QList<int> keyFilter();
void setKeyFilter(const QList<int>& codes);
void appendKeyFilter(int code);
void clearKeyFilter();
bool keyFilterAllows(int code);                 // true when empty or listed

inline QWidget* BaseWindows = nullptr;          // parent of popups and dialogs; GUI thread only

// Input acceptance: written by the GUI thread and the control core, read by
// the message thread and the pages.
inline std::atomic<bool> INITEND{true};         // start-up complete
inline std::atomic<bool> EN_KEY{true};          // front-panel keys accepted
inline std::atomic<bool> EN_FADER{true};        // fader reports accepted
inline std::atomic<bool> EN_ENABlED{true};      // encoder input accepted
inline std::atomic<bool> EN_CTL{true};          // peer commands accepted
inline std::atomic<bool> Adjust_Lock{false};    // panel adjustment lock

// Page and panel state: written by the GUI thread and the message thread's
// key and encoder handlers, read by the control core's LED and frame builders.
inline Relaxed<int> CurrentIterface;            // sub-page of the channel page
inline Relaxed<int> newPage{100};
inline Relaxed<int> oldPage{100};
inline int cursorData = 100;                    // GUI thread only: system page's button group
inline Relaxed<int> StepF;                      // encoder's adjustment mode
inline Relaxed<unsigned char> ST_CH;            // panel state byte of the key handler and LEDs
inline std::atomic<int> UDiskMount{-1};         // 1 mounted; written by the mount watcher
// Foot-switch states (0/127): toggled by the key handler (message thread),
// read by the control core when it tells the effect processor.
inline std::atomic<unsigned char> FootSW{0};
inline std::atomic<unsigned char> FootSW2{0};

// Small displays, all kept by the control-core thread alone; the flag is also
// switched by the GUI thread. The held packets and their wait are the
// exception: the GUI thread's full-state push holds its enable packet behind
// a glyph upload too, so both are reached through holdScreenPacket() and
// takeHeldScreenPackets(), under one lock (tests running one thread may look
// at them directly).
inline std::atomic<bool> IS_SCREEN_LEVEL_SEND{true};
inline Relaxed<bool> isScreenInit;
inline int smallScreenDelay = 0;
inline QList<SendPack> smallScreenDataList;
// Holds `packet` until the displays report ready, which then wait `delayMs`
// milliseconds before it goes; the last delay given counts for all.
void holdScreenPacket(const SendPack& packet, int delayMs);
// Hands over the held packets, emptying the list, with the wait before them.
QList<SendPack> takeHeldScreenPackets(int& delayMs);
inline QHash<int, QString> smallScreenFontHash;
inline int smallScreenFontCount = 0;

// Flags and counters of the control core, the shell and the recorder, read
// across threads.
inline Relaxed<int> ExandCount;
inline Relaxed<bool> isExpand;
inline Relaxed<bool> isDspInit;
inline Relaxed<bool> haveRecordOutput;
inline Relaxed<bool> HaveSound;
inline Relaxed<bool> isWriteFaderTest;
inline Relaxed<unsigned char> TimerOption;      // fader/LED demonstration running
inline Relaxed<unsigned char> timeControl;      // tick of the control core's refresh, 0..49

// Scratch result flag of the text parsers: each thread has its own, so a
// parser's result is never another thread's.
inline thread_local bool ok = false;

// LEDs dark, filter empty, every flag and page as at start.
void resetSurface();

} // namespace comCon
