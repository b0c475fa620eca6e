/*
 * Registers the value types of queued signals with Qt's meta-type system, each under the name its
 * connections spell.
 */
#include "core/metatypes.h"

#include "core/comcon_types.h"

void registerMessageTypes()
{
    qRegisterMetaType<SendPack>("SendPack");
    qRegisterMetaType<SendType>("SendType");
    qRegisterMetaType<WriteInfo>("WriteInfo");
    qRegisterMetaType<MessageCtl>("MessageCtl");
    // unionCH is registered under the name TypeNumCH, the spelling its signals use.
    qRegisterMetaType<unionCH>("TypeNumCH");
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<QList<int>>("QList<int>&");
    qRegisterMetaType<quint8*>("quint8*");
    qRegisterMetaType<QList<unionCH>>("QList<TypeNumCH>");
    qRegisterMetaType<FILE*>("FILE*");
}
