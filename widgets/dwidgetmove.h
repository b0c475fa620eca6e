#pragma once

#include <QHash>
#include <QWidget>

class QAbstractButton;
class QTimer;

// A container of a row of buttons over which the operator slides a finger:
// each button the finger leaves is clicked, and the button under the finger
// at the release too. Holding a numbered button still for 500 ms reports its
// number with sigLPress. The buttons still handle every event themselves.
class DWidgetMove : public QWidget {
    Q_OBJECT
public:
    explicit DWidgetMove(QWidget* parent = nullptr);
    ~DWidgetMove() override;

    // Watches the container and every direct child existing now; call once
    // the buttons have been created.
    void initEventFilter();
    // The number a long press on the button reports.
    void setbuttonNum(QWidget* button, int num);

signals:
    void sigLPress(int num);

public slots:
    void onTimerPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* buttonUnder(const QPoint& globalPos) const;

    bool m_pressed = false;
    QAbstractButton* m_pressedButton = nullptr;
    QAbstractButton* m_currentButton = nullptr;
    QHash<QWidget*, int> m_buttonNumbers;
    QTimer* m_timerPress;
};
