#pragma once

#include "widgets/popupveil.h"

#include <QWidget>

namespace Ui {
class ExpandWindow;
}

// Offers to start or to cancel the test mode of the expansion units. Either
// button, or a plain tap on the dimmed area, closes it and opens the
// front-panel keys again; a drag or a touch inside the box does not.
class ExpandWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExpandWindow(QWidget* parent = nullptr);
    ~ExpandWindow() override;

signals:
    void sigExpandStartText();
    void sigExpandCancelText();

public slots:
    void init();

private slots:
    void on_toolButton_start_clicked();
    void on_toolButton_Cancel_clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leave();

    Ui::ExpandWindow* ui;
    VeilTap m_veilTap;
};
