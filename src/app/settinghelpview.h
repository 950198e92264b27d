#pragma once
// The help on the window's settings (help/settinghelp): each setting control, its arrows
// and its caption carry the control's text as "What's This?", the status panel shows its
// first sentence, and the edit boxes' context menus offer "What's This?".

class QAction;
class QWidget;

namespace app {

// Sets the texts of `language` on the controls of `window`; run again on a language change.
void applySettingHelp(QWidget& window, int language);
// Shift+F1: the help of the control with the focus, else the pointer that asks for a control.
QAction* createWhatsThisAction(QWidget& window);

}  // namespace app
