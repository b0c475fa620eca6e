#pragma once

// The strip of an effect return (FX1, FX2): the effect-mode lamp in place of
// the gate, carrying the name of the effect library entry last loaded.

#include "strips/stripitem.h"

#include <optional>

class Ui_FxItem;

class FxItem : public StripItem {
    Q_OBJECT
public:
    explicit FxItem(QWidget* parent = nullptr);
    ~FxItem() override;

    // The lamp shows the name of library entry n: presets 1-20 by name,
    // user entries 21-40 as "User-" and their number.
    void setFxUserName(int n);

    // How library entry n is worded in the current language: the factory
    // preset's name for 1-20 (empty for 0, nothing loaded yet), "User-" and
    // n - 20 above. Nothing for a user entry in a language without words,
    // so the text shown stays. The effects page's library button words it
    // the same way.
    static std::optional<QString> libraryEntryText(int n);

protected:
    void setTextOwn(const StrCH* live) override;

private:
    Ui_FxItem* ui;
};
