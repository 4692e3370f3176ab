#pragma once
// Qt's own texts (the Yes/No/OK/Cancel of every box, the printer and page set-up dialogs)
// in Japanese, whatever language the session is set to: every other text of the programs
// is Japanese too.
class QCoreApplication;

namespace ozn {

// Loads qtbase_ja.qm from Qt's translations folder into the application. False, with a
// warning on standard error, when the translation is not installed: the programs then
// run with Qt's English texts.
bool installQtTranslation(QCoreApplication &app);

} // namespace ozn
