#pragma once

// For the main window's own sources: the detail pages that show one channel
// with a level on a preview strip and an EQ curve with an analyser.

#include "app/mainwindow.h"
#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "channels/digitalwindows.h"
#include "channels/inputwindows.h"
#include "channels/stereowindows.h"
#include "effects/fxwindows.h"

// Runs `action` with the page of that kind when it is one of the channel
// pages: input, digital, stereo, effects, AUX or main. False for any other kind.
template <class Action>
bool MainWindow::withChannelPage(PageKind kind, Action&& action)
{
    switch (kind) {
    case PageKind::Input: action(inputPage); return true;
    case PageKind::Digital: action(digitalPage); return true;
    case PageKind::Stereo: action(stereoPage); return true;
    case PageKind::Fx: action(fxPage); return true;
    case PageKind::Aux: action(outputPage); return true;
    case PageKind::Main: action(mainOutputPage); return true;
    default: return false;
    }
}
