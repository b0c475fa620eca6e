/*
 * Shows the load/save selector, turns a button click into a numbered choice and treats a tap
 * beside the buttons as a cancel. Both init calls close comCon::INITEND before showing. A choice
 * leaves the gate closed; a cancel reopens it. Which signal carries the choice depends on whether
 * the third button is hidden, so initShow must show that button again after initFxShow has hidden
 * it.
 */
#include "widgets/loadsaveselectview.h"

#include "ui_loadsaveselectview.h"

#include "core/comcon_state.h"
#include "widgets/popupveil.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QMouseEvent>

namespace {

// A release this close to its press is a tap, not a drag.
bool isTap(QPoint press, QPoint release)
{
    // The window is -24..+25 on each axis: from a press at (100,100), a release at (125,76) is a
    // tap but (126,100) is not.
    return release.x() >= press.x() - 24 && release.x() <= press.x() + 25
           && release.y() >= press.y() - 24 && release.y() <= press.y() + 25;
}

} // namespace

LoadSaveSelectView::LoadSaveSelectView(QWidget* parent)
    : QWidget(parent), ui(new Ui::LoadSaveSelectView), m_buttons(new QButtonGroup(this))
{
    ui->setupUi(this);
    const QList<QAbstractButton*> buttons{ui->toolButton_1, ui->toolButton_2, ui->toolButton_3,
                                          ui->toolButton_4, ui->toolButton_5};
    // Each id is the button's list position, so the emitted number is 0 for the first button.
    for (int id = 0; id < buttons.size(); ++id)
        m_buttons->addButton(buttons.at(id), id);
    connect(m_buttons, &QButtonGroup::idClicked, this,
            &LoadSaveSelectView::allButtonFxSlot);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // At most three choices are ever offered.
    ui->toolButton_4->hide();
    ui->toolButton_5->hide();
}

LoadSaveSelectView::~LoadSaveSelectView()
{
    delete ui;
}

void LoadSaveSelectView::initShow(QString first, QString second, QString third)
{
    // The gate stays closed until a cancel here or until whoever carries out the choice reopens
    // it.
    comCon::INITEND = false;
    // A previous initFxShow may have hidden this button. Showing it also routes the answer to
    // sigViewSelct.
    ui->toolButton_3->show();
    ui->toolButton_1->setText(first);
    ui->toolButton_2->setText(second);
    ui->toolButton_3->setText(third);
    open();
}

void LoadSaveSelectView::initFxShow(QString first, QString second)
{
    comCon::INITEND = false;
    ui->toolButton_1->setText(first);
    ui->toolButton_2->setText(second);
    // Hiding the third button is what makes allButtonFxSlot emit sigViewSelctFx.
    ui->toolButton_3->hide();
    open();
}

void LoadSaveSelectView::open()
{
    show();
    raise();
}

void LoadSaveSelectView::allButtonFxSlot(int num)
{
    // Hiding comes before the emit, and INITEND is left false.
    hide();
    // The screen is repainted before the receiver's work starts.
    QCoreApplication::processEvents();
    if (ui->toolButton_3->isHidden())
        emit sigViewSelctFx(num);
    else
        emit sigViewSelct(num);
}

void LoadSaveSelectView::mousePressEvent(QMouseEvent* event)
{
    // Only presses that reach the selector itself, not its buttons, are stored here.
    m_pressPos = event->localPos().toPoint();
}

void LoadSaveSelectView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isTap(m_pressPos, event->localPos().toPoint()))
        return;
    // A cancel emits nothing; it only hides the selector and reopens the gate.
    hide();
    comCon::INITEND = true;
}

void LoadSaveSelectView::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
