/*
 * Captures, in one value, the global mixer state that a full-state read can write, so a test can
 * take it before and after a step and compare the two. take() copies the IMAGE_SIZE bytes of
 * UserData and the CurrentMode bytes. It also reads each channel record's colour, the channel
 * names, the link groups, the load mode and both foot-switch modes. Equality compares all of
 * these; firstImageDifference narrows an image mismatch to one byte offset.
 */
#pragma once

// Everything the full-state reader may write, captured for comparison: the
// parameter image and the shared tables beside it.

#include "core/comcon.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>

struct MixerSnapshot {
    QByteArray image;
    QList<int> colours;
    QHash<int, QString> names;
    QList<QList<unionCH>> links;
    QByteArray modes;
    int loadMode = 0;
    int footSwitch = 0;
    int footSwitch2 = 0;

    static MixerSnapshot take()
    {
        using namespace comCon;
        MixerSnapshot s;
        // A byte copy, so later writes to UserData cannot change what this snapshot holds.
        s.image = QByteArray(reinterpret_cast<const char*>(UserData), IMAGE_SIZE);
        for (int index = 0; index < CHANNEL_RECORDS; ++index)
            s.colours.append(channelColour(index));
        s.names = channelNames();
        s.links = linkGroups();
        s.modes = QByteArray(reinterpret_cast<const char*>(CurrentMode), sizeof CurrentMode);
        s.loadMode = LoadMode;
        s.footSwitch = FootSW_Mode;
        s.footSwitch2 = FootSW_Mode2;
        return s;
    }

    bool operator==(const MixerSnapshot& o) const
    {
        return image == o.image && colours == o.colours && names == o.names && links == o.links
            && modes == o.modes && loadMode == o.loadMode && footSwitch == o.footSwitch
            && footSwitch2 == o.footSwitch2;
    }

    // The first image byte where two snapshots differ, or -1.
    int firstImageDifference(const MixerSnapshot& o) const
    {
        // Snapshots from take() both carry IMAGE_SIZE bytes, so the second range is as long as the
        // first; equal images give image.end() and so -1.
        const auto diff = std::mismatch(image.begin(), image.end(), o.image.begin());
        return diff.first == image.end() ? -1 : int(diff.first - image.begin());
    }
};
