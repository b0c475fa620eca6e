#pragma once

// The console's factory state for the fuzz harnesses that drive the message
// hub and the control core: made once in a private world (root, image) and
// put back before every input, so each input starts where a console starts
// and no input leaves a locked panel, an upload or a half-filled table for
// the next one.

#include "core/comcon.h"
#include "core/runtime_defaults.h"
#include "testenvironment.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <cstring>

class FactoryWorld {
public:
    FactoryWorld()
    {
        m_env.makeDir("/Data/START");
        comCon::applyRuntimeDefaults();
        m_image = QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
        m_sources = comCon::inputSourceGroups();
        m_names = comCon::channelNames();
        for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index)
            m_colours.append(comCon::channelColour(index));
    }

    // The factory image and tables, inputs 1 and 2 linked, input 1 the
    // current channel, the panel and the flags as at start, and one peer
    // connected.
    void restore(const SendType& connectedPeer)
    {
        std::memcpy(comCon::UserData, m_image.constData(), size_t(m_image.size()));
        for (int source = 0; source < comCon::INPUT_SOURCES; ++source)
            comCon::setInputSourceGroup(source, m_sources.at(source));
        comCon::setChannelNames(m_names);
        for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index)
            comCon::setChannelColour(index, m_colours.at(index));
        comCon::clearLinkGroups();
        comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)});
        comCon::record(0).linkGroup = 1;
        comCon::record(1).linkGroup = 1;
        comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 0));
        comCon::clearMsgUI();
        comCon::resetMessageGates();
        comCon::resetSurface();
        comCon::resetPeersAndPorts();
        comCon::appendConnectObj(connectedPeer);
    }

private:
    TestEnvironment m_env;
    QByteArray m_image;
    QList<QList<unionCH>> m_sources;
    QHash<int, QString> m_names;
    QVector<int> m_colours;
};
