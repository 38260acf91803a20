#pragma once

class QCoreApplication;

namespace platform {

// Qt's own texts (standard buttons, file dialogs, the text boxes' context menus) in Turkish,
// whatever the system's language: the program speaks Turkish throughout. The catalogues are
// Qt's translations as the system installs them. False when they are not installed (the
// English texts stay).
bool InstallTurkishTranslations(QCoreApplication &app);

} // namespace platform
