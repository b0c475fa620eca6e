#pragma once

// A page that is not built yet. The main window hosts it like the real page
// it stands for, with that page's constructor, operations and signals; it
// shows its class name and remembers the calls it received, so the main
// window's routing of messages, levels and spectra can be checked before the
// real page exists.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

// One operation a page was asked to do: its name, and what came with it.
struct PageCall {
    QByteArray name;            // "onHandleUI", "onHandleLevel", "init" ...
    MessageCtl msg;             // the message, for the message handlers
    SendType origin;            // the origin, for handlers that take one
    int value = 0;              // the int argument, where there is one
};

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // The record keeps the most recent calls only: the meter refresh calls
    // a page every few milliseconds for as long as the console runs.
    static constexpr int kKeptCalls = 512;

    PlaceholderPage(const QString& pageName, QWidget* parent);

    const QList<PageCall>& calls() const { return m_calls; }
    // The names of the calls received, in order.
    QList<QByteArray> callNames() const;
    // How many calls of that name are on record.
    int count(const QByteArray& name) const;
    void clearCalls() { m_calls.clear(); }

protected:
    void record(const QByteArray& name, int value = 0);
    void record(const QByteArray& name, const MessageCtl& msg);
    void record(const QByteArray& name, const SendType& origin, const MessageCtl& msg);

    void paintEvent(QPaintEvent* event) override;

private:
    void keep(PageCall call);

    QString m_pageName;
    QList<PageCall> m_calls;
};
