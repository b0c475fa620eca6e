#pragma once

#include <QPoint>
#include <QWidget>

// A styled area that reports every press, move and release with its id, and a
// tap (a release exactly on the press pixel) as a click.
class DWidget : public QWidget {
    Q_OBJECT
public:
    enum MouseKind { Press = 1, Release = 2, Move = 3 };

    explicit DWidget(QWidget* parent = nullptr);

    // Only the low 8 bits count (ids 0 to 255).
    void addValue(int id);

signals:
    // kind: 1 press, 2 release, 3 move; widget is the DWidget itself.
    void sigMouseEvent(QWidget* widget, int kind, int id);
    void sigClicked(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    quint8 m_id = 0;
    QPoint m_pressPoint;
};
