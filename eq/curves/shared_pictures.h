#pragma once

// Pictures that many views draw alike: every page's EQ panel and every strip
// of a kind has a curve view of the same size and look, whose axes come out
// the same. They share one picture, and each view draws its curve into a copy
// of its own. A picture that no view holds any more is dropped at the next
// look-up. GUI thread only.

#include <QPixmap>

#include <algorithm>
#include <vector>

template <class Look>
class SharedPictures {
public:
    // The picture of look: the one a view holds, or else the one draw()
    // makes, shared from then on.
    template <class Draw>
    QPixmap picture(const Look& look, Draw draw)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const Entry& entry) { return entry.picture.isDetached(); }),
                        m_entries.end());
        for (const Entry& entry : m_entries) {
            if (entry.look == look)
                return entry.picture;
        }
        const QPixmap drawn = draw();
        m_entries.push_back({look, drawn});
        return drawn;
    }

private:
    struct Entry {
        Look look;
        QPixmap picture;
    };
    std::vector<Entry> m_entries;
};
