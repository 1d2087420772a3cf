#pragma once

namespace zorv {

// Qt's own texts (file dialogs, the fields' context menu, the standard buttons) in
// Chinese, like the rest of the program, whatever the desktop's language. Returns false
// when the system's Qt translations are not installed: Qt then speaks English.
bool installQtTranslations();

} // namespace zorv
