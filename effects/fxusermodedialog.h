#pragma once

// The effect library dialog: one of the 40 library entries of the effect
// return shown, to load or to save. Entries 1-20 are the factory presets
// both returns share, 21-40 the return's own user entries; only a user entry
// takes a save. The dialog covers the main window over a dimmed veil; a tap
// on the veil closes it without a choice, a drag there does not. The front
// panel is ignored while it is open.

#include "widgets/popupveil.h"

#include <QWidget>

class QButtonGroup;
class Ui_FxUserModeDialog;

class FxUserModeDialog : public QWidget {
    Q_OBJECT
public:
    enum { Entries = 40, FactoryEntries = 20 };

    explicit FxUserModeDialog(QWidget* parent = nullptr);
    ~FxUserModeDialog() override;

    // Opens with entry `entry` (1-40) highlighted, none for another value,
    // and every caption in the current language.
    void init(int entry);
    // The highlighted entry (1-40), 0 for none.
    int highlighted() const { return m_selected + 1; }
    // The style sheet of entry button `id` (entry - 1); nothing for another id.
    void setButtonStyle(int id, const QString& sheet);
    // The captions in the current language; none changes for another
    // language.
    void setText();

signals:
    // The entry (1-40) chosen to load, 0 when none is highlighted; the user
    // entry (21-40) chosen to save into.
    void sigLoadUserMode(int entry);
    void sigSaveUserMode(int entry);

protected slots:
    void allButtonMode(int mode);

private slots:
    void on_toolButton_LOAD_clicked();
    void on_toolButton_SAVE_clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leave();

    Ui_FxUserModeDialog* ui;
    QButtonGroup* m_entries;
    int m_selected = -1;   // entry - 1, -1 for none
    VeilTap m_veilTap;
};
