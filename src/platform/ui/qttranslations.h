// Qt's own texts (the file, colour and print dialogs, the message boxes'
// buttons) in Japanese, as the rest of the program speaks.
#pragma once

class QCoreApplication;
class QTranslator;

namespace hx {

// Loads Qt's Japanese translations from Qt's translations folder and
// installs them on `app`, which owns them. Nullptr when they are not there
// (the dialogs then stay in Qt's English).
QTranslator* installQtTranslations(QCoreApplication& app);

}  // namespace hx
