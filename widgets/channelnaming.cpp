/*
 * Supports the rename and reset templates declared with it: shownName picks the button label,
 * askNewName runs the on-screen keyboard, and hasRecord guards every request before a signal is
 * emitted.
 */
#include "widgets/channelnaming.h"

#include "core/comcon_state.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/widgets_log.h"

namespace ChannelNaming {

QString shownName(unionCH ch)
{
    const int index = MsgDataToChData(ch);
    return comCon::hasChannelName(index) ? comCon::channelName(index) : comCon::ChannelName(ch);
}

QString keyboardTitle(int language)
{
    switch (language) {
    case 0: return QStringLiteral(" Channel name modification");
    case 1: return QStringLiteral(" 通道名称修改");
    case 2: return QStringLiteral(" 通道名稱修改");
    default: return QString();
    }
}

std::optional<QString> askNewName(const QString& shown)
{
    const QString result =
        VirtualKeyboardQml::SoftKeyboard(keyboardTitle(comCon::SysData.language), shown, false, 0);
    const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
    // A cancelled entry gives back the initial text unchanged, which a
    // stored name could make look like a confirmed one.
    if (result == shown || !result.startsWith(marker))
        return std::nullopt;
    // A confirmed entry starts with kOkMarker, and the name is what follows it, so an entry
    // holding only the marker gives an empty name.
    return result.mid(marker.size());
}

bool hasRecord(unionCH ch)
{
    if (comCon::checkedChannelIndex(ch) >= 0)
        return true;
    qCDebug(lcWidgets) << "ChannelNaming: no channel" << int(ch.type) << int(ch.num);
    return false;
}

} // namespace ChannelNaming
