/*
 * Effect-return strip whose mode label shows the live channel's last library entry: a factory
 * preset's name or a numbered user entry.
 */
#include "strips/fxitem.h"

#include "ui_fxitem.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"

namespace {

// Library entries 1-20 are the factory presets, 21-40 the user entries.
constexpr int kFactoryPresets = 20;

} // namespace

FxItem::FxItem(QWidget* parent) : StripItem(StripKind::effectReturn(), parent), ui(new Ui_FxItem)
{
    ui->setupUi(this);
    setUpForm();
}

FxItem::~FxItem()
{
    delete ui;
}

std::optional<QString> FxItem::libraryEntryText(int n)
{
    if (n <= kFactoryPresets)
        return comCon::FxUserModeName(n);
    static const char* const prefixes[] = {"User-", "用户-", "用戶-"};
    const int language = comCon::SysData.language;
    // Outside the three prefixes no text results, and setFxUserName leaves the label unchanged.
    if (language < 0 || language > 2)
        return std::nullopt;
    // Entry 23 in language 0 reads "User-3".
    return QString::fromUtf8(prefixes[language]) + QString::number(n - kFactoryPresets);
}

void FxItem::setFxUserName(int n)
{
    if (const std::optional<QString> text = libraryEntryText(n))
        ui->label_FXMode->setText(*text);
}

void FxItem::setTextOwn(const StrCH* live)
{
    // Without a live channel the label keeps its text.
    if (live)
        setFxUserName(live->eff.lastPreset);
}
