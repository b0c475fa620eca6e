#pragma once

// The effect library dialog: one of the 40 library entries of the effect
// return shown, to load or to save. Not built yet: this hidden stand-in has
// the dialog's signals, which the effects page is connected to.

#include <QWidget>

class FxUserModeDialog : public QWidget {
    Q_OBJECT
public:
    explicit FxUserModeDialog(QWidget* parent = nullptr);

signals:
    // The entry (1-40) chosen to load or to save.
    void sigLoadUserMode(int entry);
    void sigSaveUserMode(int entry);
};
