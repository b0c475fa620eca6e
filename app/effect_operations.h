#pragma once

// The effect returns' operations: mode changes, the effect library's user
// entries and the import of an effect export from the USB disk. While this
// console follows a sync master, the operations that carry an origin are the
// master's to carry out: they go to it as requests and change nothing here.

#include "app/window_operations.h"

#include <QString>

class EffectOperations : public WindowOperations {
    Q_OBJECT
public:
    explicit EffectOperations(QObject* parent = nullptr);

public slots:
    // Writes the mode's built-in set into block `mode` of the effect return
    // and announces it.
    void onFxMode(SendType send, TypeNumCH CH, int mode);
    // Loads library entry `mode` (1-40) into the effect return.
    void onFxUserModeLoad(SendType send, TypeNumCH CH, int mode);
    // Saves the effect return into user entry `num` (21-40).
    void onFxUserModeSave(SendType send, TypeNumCH CH, int num);
    // Asks, then imports the effect export at `path` into return CH (19, 20).
    void onLoadFxUser(QString path, int CH);
    // Applies an effect export's content to return CH (19, 20).
    void onFxDataUpdate(QByteArray& strd, int CH);

private:
    // True when the request is the sync master's to carry out: sent there
    // when a master is known and the request did not come from it, dropped
    // otherwise.
    bool leftToSyncMaster(const SendType& origin, const QByteArray& request);
};
