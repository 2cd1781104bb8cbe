#pragma once

// Qt's own texts in the window (the context menu of a text box: 元に戻す, コピー, すべてを
// 選択...) in Japanese, as every text of the program is, whatever the locale. Loads Qt's
// Japanese translations from Qt's translations folder; returns false when they are not
// installed, and the texts stay in English.
bool installQtTranslations();
