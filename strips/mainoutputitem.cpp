/*
 * Builds the main bus strip, sets its pan control from the record's balance, and turns a short tap
 * on its header into one of two signals. If the main bus is already the current channel, the tap
 * asks for its set-up. Otherwise it asks to select the main bus. The filter returns false every
 * time, so the header still gets its own press and release.
 */
#include "strips/mainoutputitem.h"

#include "ui_mainoutputitem.h"

#include "core/comcon_image_access.h"

#include <QMouseEvent>
#include <QRect>

MainoutputItem::MainoutputItem(QWidget* parent) : StripItem(StripKind::main(), parent), ui(new Ui_MainoutputItem)
{
    ui->setupUi(this);
    setUpForm();
}

MainoutputItem::~MainoutputItem()
{
    delete ui;
}

void MainoutputItem::initOwn(const StrCH& rec, const StrCH* live)
{
    Q_UNUSED(live)
    ui->widget_PAN->setValue(rec.balance);
}

bool MainoutputItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_header)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_headerPress = static_cast<QMouseEvent*>(event)->globalPos();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A finger that stayed within a few pixels of its press is a tap.
        const QRect tapArea(m_headerPress - QPoint(4, 4), m_headerPress + QPoint(5, 5));
        if (tapArea.contains(static_cast<QMouseEvent*>(event)->globalPos())) {
            if (comCon::getCurrentCH() == CH())
                emit sigSwitchWidonws(CH(), 0);
            else
                emit WindowUpdate(CH().type, CH().num);
        }
    }
    return false;
}
