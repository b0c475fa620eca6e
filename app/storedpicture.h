#pragma once

// The console's own pictures from its "/Data" folder.

#include <QPixmap>
#include <QString>

// The picture at consolePath (a path on the console, redirected through the
// platform point); empty when it is missing, not a regular file, too big or
// not a picture. A picture is decoded once while its file stays the same:
// the splash screen and the window's logo show the same one.
QPixmap storedPicture(const QString& consolePath);

// Lets the picture go once no one shows it: the next storedPicture decodes
// it again.
void forgetStoredPicture(const QString& consolePath);
