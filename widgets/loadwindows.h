#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QProgressIndicator;

namespace Ui {
class LoadWindows;
}

// The busy overlay: the dimmed screen, a spinner and a line of text while the
// console waits for something. Waits overlap, so each caller shows it under a
// key of its own, optionally with a time-out, and hides that key again; the
// overlay stays up while any key is active.
//
// A key whose time-out runs out is dropped and, when it came with a failure
// text, reported through sigLoadTimerout. A time-out that ends the last wait
// also reopens the pages' input gate (comCon::INITEND): whatever closed it for
// the wait has given up, and the console must not stay deaf to the operator.
class LoadWindows : public QWidget {
    Q_OBJECT
public:
    struct LoadParam {
        int time = 0;       // time-out in ms; 0 or less for none
        QString param;      // failure text reported on time-out; empty for none
        QString text;       // text shown on the overlay
    };

    explicit LoadWindows(QWidget* parent = nullptr);
    ~LoadWindows() override;

    // Makes `key` active (again, with a fresh time-out) and shows the overlay
    // with `text`, which is shown as plain text.
    void showLoadind(QString key, int ms, QString param, QString text);
    // Ends `key`; the overlay goes when no key is left. Unknown keys are ignored.
    void hideLoadind(QString key);

    void start();
    void stop();

signals:
    void sigLoadTimerout(QString key, QString param);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Drops `key` and its timer; true when it was active.
    bool endKey(const QString& key);
    void hideWhenIdle();

    Ui::LoadWindows* ui;
    QHash<int, QString> m_timerKeys;
    QHash<QString, LoadParam> m_keys;
    QProgressIndicator* m_spinner;
};
