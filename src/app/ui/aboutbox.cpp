/*
 * Builds the fixed-size About box by hand, placing every widget at an absolute position with no
 * layout. It shows a title, a version line made by aboutVersion from the build's major and minor
 * numbers, and a one-line statement of use between two horizontal rules. An OK button accepts the
 * dialog.
 */
#include "app/ui/aboutbox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/shell.h"
#include "base/twips.h"
#include "platform/ui/formlook.h"

namespace hx {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(aboutCaption());
  // Only a title bar and a close button; with no minimise or maximise button, the fixed size set
  // next cannot be undone from the frame.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(6030), px(3330));
  auto* title = new QLabel(QStringLiteral("Korvane"), this);
  title->setFont(formFont(20, true));
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(px(1200), px(150), px(3600), px(900));
  auto* line1 = new QFrame(this);
  line1->setFrameShape(QFrame::HLine);
  line1->setGeometry(px(120), px(1440), px(5790), 2);
  auto* version = new QLabel(aboutVersion(HALVEX_VERSION_MAJOR, HALVEX_VERSION_MINOR), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  version->setFont(formFont(11.25, true));
  version->setGeometry(px(360), px(1200) - 2, px(2400), px(300));
  auto* use = new QLabel(QStringLiteral("住宅の平面図から３Ｄ－ＣＧを作成します。"), this);
  use->setGeometry(px(360), px(1560), px(5400), px(400));
  auto* line2 = new QFrame(this);
  line2->setFrameShape(QFrame::HLine);
  line2->setGeometry(px(120), px(2040), px(5790), 2);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(px(4680), px(2760), px(1310), px(465));
  // As the default button, OK takes the Enter key, while Escape and the close button still reject
  // through QDialog.
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace hx
