#pragma once

class QApplication;

// What the program sets on its application object before the bridge starts:
// the log's rules (no debug lines unless QT_LOGGING_RULES asks for them), the
// hidden pointer, the message types its threads queue, the text codec and
// the console's look (style sheet and font, widgets/applicationlook.h). The
// virtual keyboard's input method is chosen before the application object
// exists (VirtualKeyboardQml::selectInputMethod()).
void setUpProgram(QApplication& app);
