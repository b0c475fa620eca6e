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
    // The picture of look that a view holds; null when none does.
    QPixmap find(const Look& look)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const Entry& entry) { return entry.picture.isDetached(); }),
                        m_entries.end());
        for (const Entry& entry : m_entries) {
            if (entry.look == look)
                return entry.picture;
        }
        return QPixmap();
    }
    // A picture just drawn for look, shared from now on.
    void add(const Look& look, const QPixmap& picture) { m_entries.push_back({look, picture}); }

private:
    struct Entry {
        Look look;
        QPixmap picture;
    };
    std::vector<Entry> m_entries;
};
