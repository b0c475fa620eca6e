#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QButtonGroup;

namespace Ui {
class LoadSaveSelectView;
}

// The scenes page's question which part of a scene a load or save applies
// to: two or three captioned buttons over the dimmed page. The choice is
// reported as the bare button id; a tap beside the buttons cancels.
//
// The pages ignore the front panel from the moment the question opens. A
// choice leaves them so: whoever carries it out opens the input again. A
// cancel opens it here; a drag that leaves the selector open keeps it shut.
class LoadSaveSelectView : public QWidget {
    Q_OBJECT
public:
    explicit LoadSaveSelectView(QWidget* parent = nullptr);
    ~LoadSaveSelectView() override;

    // Three choices, reported through sigViewSelct (0 to 2).
    void initShow(QString first, QString second, QString third);
    // Two choices, reported through sigViewSelctFx (0 or 1).
    void initFxShow(QString first, QString second);

signals:
    void sigViewSelct(int num);
    void sigViewSelctFx(int num);

public slots:
    void allButtonFxSlot(int num);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    Ui::LoadSaveSelectView* ui;
    QPoint m_pressPos;
    QButtonGroup* m_buttons;
};
