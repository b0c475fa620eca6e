#pragma once

#include <QFrame>

// A frame that emits clicked() when a release lands inside it.
class CFrame : public QFrame {
    Q_OBJECT
public:
    explicit CFrame(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
