// Qt's own dialogs speak Japanese: the program loads Qt's translations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTranslator>

#include "platform/ui/qttranslations.h"

namespace hx {
namespace {

// Installs Qt's translator, then checks that one text each from the file, print and colour dialogs
// comes back in Japanese under its dialog's translation context.
TEST(QtTranslations, QtsOwnDialogTextsComeInJapanese) {
  QTranslator* t = installQtTranslations(*qApp);
  ASSERT_NE(t, nullptr) << "Qt's Japanese translations are not installed";
  const struct {
    const char* context;
    const char* text;
    const char16_t* japanese;
  } texts[] = {
      {"QFileDialog", "Save As", u"名前を付けて保存"},
      {"QPrintDialog", "Print", u"印刷"},
      {"QColorDialog", "Select Color", u"色を選択"},
  };
  for (const auto& x : texts) {
    const QString shown = QCoreApplication::translate(x.context, x.text);
    EXPECT_EQ(shown, QString::fromUtf16(x.japanese)) << x.context << " " << x.text;
  }
  // Undoes the install so the Japanese texts do not reach other tests that run in the same
  // application.
  QCoreApplication::removeTranslator(t);
  delete t;
}

}  // namespace
}  // namespace hx
