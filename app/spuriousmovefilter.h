#pragma once

// The console's touch panel reports a mouse move right after the finger
// lands, before the finger has moved. The application drops the first move
// after each press (and the first one before any press); every other event,
// a release among them, passes and changes nothing. The bridge, the
// application's event filter, asks this for every event it sees.

#include <QEvent>

#include <utility>

class SpuriousMoveFilter {
public:
    // True when the event is to be dropped.
    bool drops(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
            m_movedSincePress = false;
            return false;
        case QEvent::MouseMove:
            return !std::exchange(m_movedSincePress, true);
        default:
            return false;
        }
    }

private:
    bool m_movedSincePress = false;     // a move came since the last press
};
