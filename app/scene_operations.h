#pragma once

// Operations that replace the console's whole state or push it out again:
// the full-state push to every device, the recall of a user mode, the import
// of a scene export from the USB disk, the save of a user mode and the
// factory reset. While this console follows a sync master, recalls and
// resets are the master's to carry out; a save is made here and also sent to
// the sync partner.
//
// The busy overlay it shows while a load runs is the window's; the channel
// the window shows is asked for where a message needs one (the window's
// selection, not the control core's).

#include "app/window_operations.h"

#include <QString>

#include <functional>

class LoadWindows;

class SceneOperations : public WindowOperations {
    Q_OBJECT
public:
    using ShownChannel = std::function<unionCH()>;

    SceneOperations(LoadWindows* busy, ShownChannel shownChannel, QObject* parent = nullptr);

signals:
    // A user mode is being recalled: the scenes page marks it.
    void sigLoadUser(int mode);
    // The factory state has been read back in: what the window shows of the
    // stored state (the scenes list, the analyser's colour, the texts) is
    // redrawn before the displays follow.
    void sigFactoryStateRead();

public slots:
    void UserDataInit();
    // False when a scene export was refused (nothing loaded, gains resent).
    bool CallUserData(QString path);
    void onUserDataUpdate(int mode);
    void onLoadUser_PC(int mode);
    void onLoadUser(int mode);
    void onLoadUser(QString path, QString name);
    void onUserModeSave(SendType send, int num);
    void onRestoreFactory(int flag);

private:
    // While following a sync master a recall or reset is the master's: sent
    // there, and the wait for its answer shows the busy overlay, whose
    // time-out reopens the input should no answer come. With no master known
    // nothing is sent and the input opens again at once. True when the
    // master has it.
    bool leftToSyncMaster(const QByteArray& request);
    // A status notice to every connected PC and tablet peer.
    void notifyPeers(const QByteArray& payload);
    void notifyLoadBegins();
    void notifyLoadEnds();
    // Tells the fader board that every link is released.
    void releaseFaderLinks();
    void writeAllGains(int type);
    void announceShown(int ctl, int value);

    LoadWindows* m_busy;
    ShownChannel m_shownChannel;
};
