#pragma once

// The eight user-assignable front-panel keys: what each one does. A key is
// nothing (Null), the recall of one user mode (Scenes Mode), a mute toggle
// for a group of channels (Mute Group) or a jump to one DCA (DCA Group).
//
// The page edits a working copy of the stored keys. Only OK changes the
// console: it stores the selected key, recomputes the key LEDs, rewrites the
// key file and sends the LED image. Selecting a key reloads its working
// record from the stored one, so what the page shows is always what OK would
// store.

#include "core/comcon_tables.h"
#include "core/comcon_types.h"

#include <QByteArray>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class Ui_DCustomKeyView;

class DCustomKeyView : public QWidget {
    Q_OBJECT
public:
    // The functions a key can have, as stored in its record.
    enum KeyFunction { KeyNull = 0, KeyScenesMode = 1, KeyMuteGroup = 2, KeyDca = 3 };

    explicit DCustomKeyView(QWidget* parent = nullptr);
    ~DCustomKeyView() override;

    // Reloads the working copy from the stored keys and shows key 1.
    void init();
    // Puts the expansion-unit tab into the channel list (once) or takes it out.
    void showExpand();
    void hideExpand();

    int currentKey() const { return m_currentKey; }
    CustomKeyRecord workingKey(int key) const { return m_workingKeys.value(key); }

signals:
    void sigWrite(SendType send, QByteArray data);

protected slots:
    void onCheckBoxGroupSlot(int type);
    void onUserKeyCheckBoxGroupSlot(int key);
    void onUserMuteCHBoxGroupSlot(int CH);
    void onNumButtonGroupSlot(int num);
    void onDcaGroupSlot(int num);

private slots:
    void on_toolButton_Clear_clicked();
    void on_toolButton_ok_clicked();

private:
    void setText();
    // Shows the stored assignment of the current key as a function of `type`.
    void initFuncGroup(int type);
    void showFunction(int type);
    void showStoredChannels(const CustomKeyRecord& stored);
    void showStoredDca(const CustomKeyRecord& stored);
    void setUserMute(int CH, bool on);
    void setUserKey(int key, bool on);
    void setDcaChecked(int id, bool on);
    // Whether another key's working target equals the current one's.
    bool duplicatesAnotherKey() const;

    Ui_DCustomKeyView* ui;
    QVector<CustomKeyRecord> m_workingKeys;
    int m_currentKey = 0;
    QButtonGroup* m_checkBoxGroup;
    QButtonGroup* m_userKeyCheckBoxGroup;
    QButtonGroup* m_userMuteCHBoxGroup;
    QButtonGroup* m_dcaGroup;
    QButtonGroup* m_numButtonGroup;
};
