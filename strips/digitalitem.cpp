/*
 * Strip of the digital input; its own init refreshes the Bluetooth mark from the stored source
 * byte.
 */
#include "strips/digitalitem.h"

#include "ui_digitalitem.h"

#include "core/comcon_image_access.h"

namespace {

// The digital input's source byte for Bluetooth.
constexpr unsigned char kDigitalBluetoothSource = 3;

} // namespace

DigitalItem::DigitalItem(QWidget* parent) : StripItem(StripKind::digital(), parent), ui(new Ui_DigitalItem)
{
    ui->setupUi(this);
    setUpForm();
}

DigitalItem::~DigitalItem()
{
    delete ui;
}

void DigitalItem::setBlueTooch()
{
    // The UserData check comes first, so with no image attached the mark hides and tail() is not
    // called.
    ui->label_blueTooch->setVisible(comCon::UserData && comCon::tail().digitalSource == kDigitalBluetoothSource);
}

void DigitalItem::initOwn(const StrCH& rec, const StrCH* live)
{
    Q_UNUSED(rec)
    Q_UNUSED(live)
    setBlueTooch();
}
