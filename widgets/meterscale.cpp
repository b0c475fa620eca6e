/*
 * Hands a meter three parallel lists of fourteen entries, where entry i of each list describes the
 * same scale point.
 */
#include "widgets/meterscale.h"

#include "widgets/dlevelbarview.h"

void setConsoleMeterScale(DLevelBarView* meter)
{
    // For example, entry 8 is 0 dB at 70% captioned "0", and entry 12 is 18 dB at 98% captioned
    // "CLIP". The end points, -70 and 26 dB, carry null captions.
    static const QList<double> levels{-70, -60, -38, -22, -16, -7, -4, -2, 0, 2, 4, 10, 18, 26};
    static const QList<int> positions{0, 1, 10, 20, 30, 40, 50, 60, 70, 77, 84, 91, 98, 100};
    static const QList<QString> captions{QString(), QStringLiteral("-60"), QStringLiteral("-38"),
                                         QStringLiteral("-22"), QStringLiteral("-16"), QStringLiteral("-7"),
                                         QStringLiteral("-4"), QStringLiteral("-2"), QStringLiteral("0"),
                                         QStringLiteral("+2"), QStringLiteral("+4"), QStringLiteral("+10"),
                                         QStringLiteral("CLIP"), QString()};
    meter->setList(levels, positions, captions);
}
