#include "widgets/placeholderpage.h"

#include <QPaintEvent>
#include <QPainter>

PlaceholderPage::PlaceholderPage(const QString& pageName, QWidget* parent)
    : QWidget(parent), m_pageName(pageName)
{
    // The page name is also the object name, so the page can be found among the window's children
    // by that name.
    setObjectName(pageName);
}

QList<QByteArray> PlaceholderPage::callNames() const
{
    QList<QByteArray> names;
    for (const PageCall& call : m_calls)
        names.append(call.name);
    return names;
}

int PlaceholderPage::count(const QByteArray& name) const
{
    int n = 0;
    for (const PageCall& call : m_calls)
        n += call.name == name ? 1 : 0;
    return n;
}

void PlaceholderPage::record(const QByteArray& name, int value)
{
    PageCall call;
    call.name = name;
    call.value = value;
    keep(std::move(call));
}

void PlaceholderPage::record(const QByteArray& name, const MessageCtl& msg)
{
    PageCall call;
    call.name = name;
    call.msg = msg;
    // The message value is also copied into value, so readers can check value the same way for
    // every form.
    call.value = msg.value;
    keep(std::move(call));
}

void PlaceholderPage::record(const QByteArray& name, const SendType& origin, const MessageCtl& msg)
{
    PageCall call;
    call.name = name;
    call.msg = msg;
    call.origin = origin;
    call.value = msg.value;
    keep(std::move(call));
}

void PlaceholderPage::keep(PageCall call)
{
    // Once 512 calls are held, each new one pushes out the oldest: after 600 calls, the first 88
    // are gone.
    if (m_calls.size() >= kKeptCalls)
        m_calls.removeFirst();
    m_calls.append(std::move(call));
}

void PlaceholderPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(20, 20, 20));
    // The name across the top, drawn only when that band is repainted: the
    // meters below it repaint many times a second over this page.
    const QRect nameBand(0, 0, width(), 120);
    // The background is filled for every repainted rectangle; only the text waits for a repaint
    // that touches the top 120 pixels.
    if (!event->region().intersects(nameBand))
        return;
    painter.setPen(QColor(108, 216, 255));
    QFont font = painter.font();
    font.setPointSize(20);
    painter.setFont(font);
    painter.drawText(nameBand, Qt::AlignCenter, m_pageName);
}
