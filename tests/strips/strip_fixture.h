#pragma once

// The six strip kinds by name, and what a strip test reads off a strip: its
// named widgets, the look of its areas, lamps and buttons, its bars.

#include "touch.h"

#include "strips/digitalitem.h"
#include "strips/fxitem.h"
#include "strips/inputitem.h"
#include "strips/mainoutputitem.h"
#include "strips/outputitem.h"
#include "strips/stereoitem.h"
#include "strips/stripitem.h"
#include "widgets/dwidget.h"
#include "widgets/zmprogressbar.h"

#include <QLabel>
#include <QToolButton>

#include <functional>
#include <memory>

namespace strips {

inline std::unique_ptr<StripItem> make(const QString& kind)
{
    if (kind == QLatin1String("inputItem"))
        return std::make_unique<inputItem>();
    if (kind == QLatin1String("stereoItem"))
        return std::make_unique<stereoItem>();
    if (kind == QLatin1String("DigitalItem"))
        return std::make_unique<DigitalItem>();
    if (kind == QLatin1String("FxItem"))
        return std::make_unique<FxItem>();
    if (kind == QLatin1String("OutputItem"))
        return std::make_unique<OutputItem>();
    if (kind == QLatin1String("MainoutputItem"))
        return std::make_unique<MainoutputItem>();
    return nullptr;
}

inline const QStringList& kinds()
{
    static const QStringList all{"inputItem", "stereoItem", "DigitalItem", "FxItem", "OutputItem", "MainoutputItem"};
    return all;
}

template <class T = QWidget>
T* child(const QWidget* strip, const QString& name)
{
    return strip->findChild<T*>(name);
}

inline QString text(const QWidget* strip, const QString& name)
{
    if (auto* label = child<QLabel>(strip, name))
        return label->text();
    if (auto* button = child<QAbstractButton>(strip, name))
        return button->text();
    return QStringLiteral("<missing %1>").arg(name);
}

inline QString sheet(const QWidget* strip, const QString& name)
{
    QWidget* widget = child(strip, name);
    return widget ? widget->styleSheet() : QStringLiteral("<missing %1>").arg(name);
}

// The tap areas drawn highlighted, by object name.
inline QStringList highlightedAreas(const QWidget* strip)
{
    QStringList lit;
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("widget_CH_%1").arg(n);
        if (sheet(strip, name) == QLatin1String(StripItem::AreaHighlight))
            lit << name;
    }
    return lit;
}

// Every bar of the strip with its value, "name=value", in object-name order.
inline QStringList barValues(const QWidget* strip)
{
    QStringList values;
    for (ZMProgressbar* bar : strip->findChildren<ZMProgressbar*>())
        values << QStringLiteral("%1=%2").arg(bar->objectName()).arg(bar->value());
    values.sort();
    return values;
}

} // namespace strips
