// Routing records with a source and a destination keyword: pan to the main
// bus ("V1-TO_PAN"), send levels and main assignment ("V1-TO_SEND") and the
// pre/post switches of sends ("V1-TO_SEND_TYPE"). Parts: name, source,
// destination, count, destination count, width, payload. The destination is
// a run of bytes inside each source channel's record.

#include "storage/scene_record_family.h"
#include "core/image_field.h"
#include "storage/storage_log.h"

#include "core/comcon_state.h"

#include <QDebug>

namespace comCon {
namespace SceneRecordFamily {
namespace {

enum class Order {
    // One item per source channel: `itemBytes` consecutive bytes.
    PerChannel,
    // One block per destination, each block one byte per source channel.
    DestinationMajor,
    // Per source channel one byte per destination.
    SourceMajor,
};

struct RoutingRecord {
    const char* name;
    const char* destination;
    RunSet sources;
    int firstByte;
    int destinations;   // length of the destination run
    Order order;
    int itemBytes;      // PerChannel only
};

constexpr RunSet SEND_SOURCES = runSet({Input, Stereo, Digit, Fx, InputA, InputB});
constexpr RunSet EXPANSION_SEND_SOURCES = runSet({Input, Stereo, Digit, Fx, InputA, InputB, Main});

const RoutingRecord ROUTING_RECORDS[] = {
    {"V1-TO_PAN", "MAIN", runSet({Input, Stereo, Digit, Aux, InputA, AuxA, InputB, AuxB}), 81, 1, Order::PerChannel, 1},
    {"V1-TO_SEND", "FX", runSet({Input, InputA, InputB}), 31, 2, Order::DestinationMajor, 1},
    {"V1-TO_SEND", "AUX", SEND_SOURCES, 47, 12, Order::DestinationMajor, 1},
    // Main left and right; an effect return has only its send to the main bus.
    {"V1-TO_SEND", "MAIN", runSet({Input, Stereo, Digit, Fx, Aux, InputA, AuxA, InputB, AuxB}), 71, 1, Order::PerChannel, 2},
    {"V1-TO_SEND", "MATRIX", runSet({Input, Stereo, Digit, Fx, Aux, Main, InputA, InputB}), 73, 8, Order::DestinationMajor, 1},
    {"V1-TO_SEND", "AUX_SLAVEA", EXPANSION_SEND_SOURCES, 98, 8, Order::DestinationMajor, 1},
    {"V1-TO_SEND", "AUX_SLAVEB", EXPANSION_SEND_SOURCES, 114, 8, Order::DestinationMajor, 1},
    {"V1-TO_SEND", "DCA", runSet({Input, Fx, Digit, Stereo, Aux, Main, InputA, AuxA, InputB, AuxB}), 82, 16, Order::SourceMajor, 1},
    {"V1-TO_SEND_TYPE", "AUX", SEND_SOURCES, 59, 12, Order::DestinationMajor, 1},
    {"V1-TO_SEND_TYPE", "AUX_SLAVEA", SEND_SOURCES, 106, 8, Order::DestinationMajor, 1},
    {"V1-TO_SEND_TYPE", "AUX_SLAVEB", SEND_SOURCES, 122, 8, Order::DestinationMajor, 1},
};

bool isRoutingName(const QString& name)
{
    return name == QLatin1String("V1-TO_PAN") || name == QLatin1String("V1-TO_SEND")
        || name == QLatin1String("V1-TO_SEND_TYPE");
}

const RoutingRecord* routingRecord(const QString& name, const QString& destination)
{
    for (const RoutingRecord& record : ROUTING_RECORDS) {
        if (name == QLatin1String(record.name) && destination == QLatin1String(record.destination))
            return &record;
    }
    return nullptr;
}

int itemBytes(const RoutingRecord& spec, int source)
{
    return source == Fx ? 1 : spec.itemBytes;
}

} // namespace

bool parseRouting(const QStringList& parts)
{
    const QString& name = parts[0];
    if (!isRoutingName(name))
        return false;
    if (parts.size() < 7) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2" << name << "without payload skipped";
        return true;
    }
    const RoutingRecord* spec = routingRecord(name, parts[2]);
    if (!spec)
        return true;
    const int source = runIndex(parts[1]);
    const bool sourceTaken = contains(spec->sources, source);
    // A DCA record is checked for its length before its source.
    const bool toDca = spec->order == Order::SourceMajor;
    if (!sourceTaken && !toDca)
        return true;
    const int count = decimalField(parts[3]);
    const int destinationCount = decimalField(parts[4]);
    const int width = decimalField(parts[5]);
    const QString& payload = parts[6];
    if (!payloadHolds(payload.size(), count, width, destinationCount)) {
        if (toDca)
            qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2 Data size error" << name << parts[1] << parts[2];
        else
            qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2 Data size error" << payload;
        return true;
    }
    if (!sourceTaken)
        return true;
    if (width <= 0) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2" << name << "width" << parts[5] << "skipped";
        return true;
    }

    const ChannelRun& channels = runAt(source);
    const int channelsStored = clipped(name, "count", count, channels.length);
    // Toward the main bus the destination count only enters the length check.
    const int destinationsStored = spec->order == Order::PerChannel
        ? 0 : clipped(name, "destination count", destinationCount, spec->destinations);
    for (int k = 0; k < channelsStored; ++k) {
        unsigned char* bytes = recordBytes(channels.first + k) + spec->firstByte;
        switch (spec->order) {
        case Order::PerChannel: {
            const int n = itemBytes(*spec, source);
            for (int b = 0; b < n; ++b)
                bytes[b] = hexAt(payload, 2 * (qint64(k) * n + b), 2);
            break;
        }
        case Order::DestinationMajor:
            for (int d = 0; d < destinationsStored; ++d)
                bytes[d] = hexAt(payload, 2 * (qint64(d) * count + k), 2);
            break;
        case Order::SourceMajor:
            for (int d = 0; d < destinationsStored; ++d)
                bytes[d] = hexAt(payload, 2 * (qint64(k) * destinationCount + d), 2);
            break;
        }
    }
    return true;
}

QString writeRouting(const QString& name, const QString& source, const QString& destination)
{
    const RoutingRecord* spec = routingRecord(name, destination);
    const int run = runIndex(source);
    if (!spec || !contains(spec->sources, run))
        return QString();
    const ChannelRun& channels = runAt(run);
    const int last = channels.first + channels.length - 1;
    const int n = itemBytes(*spec, run);
    // The periodic save runs in the control core while the pages and peers
    // edit the routing: each byte is read in one load.
    QString payload;
    switch (spec->order) {
    case Order::PerChannel:
        for (int c = channels.first; c <= last; ++c) {
            for (int b = 0; b < n; ++b)
                appendHexByte(payload, loadField(recordBytes(c) + spec->firstByte + b));
        }
        break;
    case Order::DestinationMajor:
        for (int d = 0; d < spec->destinations; ++d) {
            for (int c = channels.first; c <= last; ++c)
                appendHexByte(payload, loadField(recordBytes(c) + spec->firstByte + d));
        }
        break;
    case Order::SourceMajor:
        for (int c = channels.first; c <= last; ++c) {
            for (int d = 0; d < spec->destinations; ++d)
                appendHexByte(payload, loadField(recordBytes(c) + spec->firstByte + d));
        }
        break;
    }
    QStringList fields{source, destination, QString::number(channels.length),
                       QString::number(spec->destinations), QString::number(2 * n)};
    return montage(name, fields, payload);
}

} // namespace SceneRecordFamily
} // namespace comCon
