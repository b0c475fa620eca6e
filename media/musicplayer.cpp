#include "media/musicplayer.h"

MusicPlayer::MusicPlayer(QWidget* parent) : PlaceholderPage(QStringLiteral("MusicPlayer"), parent)
{
}

void MusicPlayer::init()
{
    record("init");
}

void MusicPlayer::onHandleUI(const MessageCtl& msg)
{
    record("onHandleUI", msg);
}

void MusicPlayer::Hotplug(int flag)
{
    record("Hotplug", flag);
}

void MusicPlayer::LoadMp3()
{
    record("LoadMp3");
}
