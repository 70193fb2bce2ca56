/*
 * Builds the texture settings dialog over a FormTXset. Eight pages share one rectangle under a tab
 * bar, and only the chosen page is visible. Each group has a radio pair that writes form_.use[k];
 * its path boxes get a browse button and a preview, and some groups also get a list. The form
 * reports its changes back through textChanged and outlineChanged, which are set before load, so
 * the values load sets reach the boxes. 設定登録 commits and closes, while 中止 and Esc cancel.
 */
#include "cgsettings/ui/formtxsetdialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "base/fileio.h"
#include "base/paths.h"
#include "platform/imagepicturebox.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"
#include "stages/fittings/tgpicker.h"

namespace hx {

namespace {

// The page top of 480 is where the tab bar ends: top 60 plus height 420.
constexpr int PageLeft = 120, PageTop = 480, PageWidth = 9000, PageHeight = 5160;

// A square, boxed picture whose contents scale to its side.
QLabel* pictureBox(QWidget* parent, const QString& name, int l, int t, int side) {
  auto* p = new QLabel(parent);
  p->setObjectName(name);
  p->setFrameShape(QFrame::Box);
  p->setScaledContents(true);
  placeTwips(p, l, t, side, side);
  return p;
}

}  // namespace

FormTXsetDialog::FormTXsetDialog(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent)
    : QDialog(parent), form_(st, ui, frame) {
  setObjectName(QStringLiteral("FormTXset"));
  setWindowTitle(QStringLiteral("テクスチャ設定"));
  makeFixedDialog(this, 9240, 6360);
  setFont(formFont(9));

  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("TabStrip1"));
  for (const char16_t* t : {u"外　壁", u"内　壁", u"　床", u"地面・基礎", u"屋  根", u"玄関・勝手", u"外部建具", u"内部建具"})
    tabs_->addTab(QString::fromUtf16(t));
  tabs_->setExpanding(false);
  placeTwips(tabs_, 120, 60, 9000, 420);
  // Page p belongs to tab p; showPage shows only that page.
  for (int p = 0; p < 8; ++p) {
    pages_[p] = new QWidget(this);
    pages_[p]->setObjectName(QStringLiteral("Picture1_%1").arg(p));
    placeTwips(pages_[p], PageLeft, PageTop, PageWidth, PageHeight);
  }

  // A group's frame with its option pair.
  auto group = [&](QWidget* page, const QString& title, int k, int l, int t, int w, int h) {
    auto* g = new QGroupBox(title, page);
    placeTwips(g, l, t, w, h);
    auto* on = new QRadioButton(QStringLiteral("使用する"), g);
    on->setObjectName(QStringLiteral("Option1_%1").arg(2 * k));
    placeTwips(on, 120, 270, 1200, 255);
    auto* off = new QRadioButton(QStringLiteral("使用しない"), g);
    off->setObjectName(QStringLiteral("Option1_%1").arg(2 * k + 1));
    placeTwips(off, 1380, 270, 1380, 255);
    options_[2 * k] = on;
    options_[2 * k + 1] = off;
    connect(on, &QRadioButton::toggled, this, [this, k](bool v) { form_.use[k] = v; });
    return g;
  };
  // A path box with its browse button and preview.
  auto path = [&](QWidget* g, int box, int l, int t, int w, int previewLeft, int previewTop, int side) {
    auto* e = new QLineEdit(g);
    e->setObjectName(QStringLiteral("Text1_%1").arg(box));
    placeTwips(e, l, t, w, 285);
    boxes_[box] = e;
    // Typed in the host's form, kept in the stored one; the box being typed
    // in is not rewritten under the cursor.
    connect(e, &QLineEdit::textEdited, this, [this, box](const QString& s) {
      editing_ = box;
      const bool taken = form_.setText(box, storedPath(s));
      editing_ = -1;
      if (!taken) boxes_[box]->setText(form_.shown(box));
    });
    auto* b = new QPushButton(QStringLiteral("参照"), g);
    b->setObjectName(QStringLiteral("Command1_%1").arg(box));
    placeTwips(b, l + w + 60, t - 15, 600, 315);
    connect(b, &QPushButton::clicked, this, [this, box] { form_.browse(box); });
    // Previews are indexed through previewOf(box), not by the box number.
    const int p = FormTXset::previewOf(box);
    previews_[p] = pictureBox(g, QStringLiteral("LEAD1_%1").arg(p), previewLeft, previewTop, side);
  };
  // Lists are built empty; they are filled after form_.load().
  auto list = [&](QWidget* g, int l, int left, int top, int width) {
    auto* c = new QComboBox(g);
    c->setObjectName(QStringLiteral("Combo1_%1").arg(l));
    placeTwips(c, left, top, width, 315);
    lists_[l] = c;
    connect(c, qOverload<int>(&QComboBox::activated), this, [this, l](int i) { form_.select(l, i); });
  };

  // Floors' walls and roofs: five frames each.
  static const char16_t* const wallTitles[5] = {u"１階外壁", u"2階外壁", u"3階外壁", u"4階外壁", u"5階外壁"};
  static const char16_t* const roofTitles[5] = {u"１階屋根", u"2階屋根", u"3階屋根", u"4階屋根", u"5階屋根"};
  for (int k = 0; k < 5; ++k) {
    // Three groups per row: k = 4 is placed at column 1, row 1, that is left 3000, top 2580. Wall
    // groups 0 to 4 use boxes 0 to 4, and roof groups 7 to 11 use boxes 7 to 11.
    const int l = (k % 3) * 3000, t = (k / 3) * 2580;
    auto* w = group(pages_[0], QString::fromUtf16(wallTitles[k]), k, l, t, 2940, 2520);
    path(w, k, 120, 600, 2100, 120, 990, 1440);
    auto* r = group(pages_[4], QString::fromUtf16(roofTitles[k]), 7 + k, l, t, 2940, 2520);
    path(r, 7 + k, 120, 600, 2100, 120, 990, 1440);
  }
  // Ground, foundation, porch.
  const struct {
    const char16_t* title;
    int group, box;
  } ground[3] = {{u"地面", 5, 5}, {u"基礎", 6, 6}, {u"ポーチ", 12, 12}};
  for (int i = 0; i < 3; ++i) {
    auto* g = group(pages_[3], QString::fromUtf16(ground[i].title), ground[i].group, i * 3000, 0, 2940, 2520);
    path(g, ground[i].box, 120, 600, 2100, 120, 990, 1440);
  }
  // Inner walls and floors by room kind.
  auto* inner = group(pages_[1], QStringLiteral("内壁"), 16, 0, 0, 6000, 3600);
  // Here the group number (16) and the box number (18) differ.
  list(inner, 3, 120, 600, 2400);
  path(inner, 18, 120, 1020, 4560, 120, 1440, 1980);
  auto* floor = group(pages_[2], QStringLiteral("床"), 17, 0, 0, 6000, 3600);
  list(floor, 4, 120, 600, 2400);
  path(floor, 19, 120, 1020, 4560, 120, 1440, 1980);
  // Entrance and back doors, internal fittings: with the fitting's outline.
  auto* entrance = group(pages_[5], QStringLiteral("玄関・勝手口"), 13, 0, 0, 8760, 4200);
  list(entrance, 0, 120, 600, 2400);
  path(entrance, 13, 120, 1020, 4560, 120, 1440, 2400);
  // Only lists 0 and 1 have an outline picture; showOutline indexes outlines_ by list.
  outlines_[0] = pictureBox(entrance, QStringLiteral("Picture2_0"), 2700, 1440, 2400);
  auto* internal = group(pages_[7], QStringLiteral("内部建具"), 15, 0, 0, 8760, 4200);
  list(internal, 1, 120, 600, 2400);
  path(internal, 17, 120, 1020, 4560, 120, 1440, 2400);
  outlines_[1] = pictureBox(internal, QStringLiteral("Picture2_1"), 2700, 1440, 2400);
  // External fittings: three height classes of the chosen kind.
  auto* external = group(pages_[6], QStringLiteral("外部建具"), 14, 0, 0, 8760, 4800);
  list(external, 2, 120, 600, 2400);
  static const char16_t* const heights[3] = {u"建具高　1800mm以上", u"建具高　900mm以上1800mm未満", u"建具高　900mm未満"};
  for (int h = 0; h < 3; ++h) {
    auto* lab = new QLabel(QString::fromUtf16(heights[h]), external);
    placeTwips(lab, 120 + h * 2880, 1050, 2820, 255);
    // Boxes 14, 15 and 16 all belong to group 14, one per height column, 2880 twips apart.
    path(external, 14 + h, 120 + h * 2880, 1350, 2040, 120 + h * 2880, 1770, 1800);
  }

  auto button = [&](const QString& name, const QString& text, int l, const std::function<void()>& f) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setFont(formFont(9, true));
    placeTwips(b, l, 5730, 1980, 495);
    connect(b, &QPushButton::clicked, this, f);
  };
  button(QStringLiteral("Command2"), QStringLiteral("設定登録"), 1200, [this] {
    form_.commit();
    accept();
  });
  button(QStringLiteral("Command3"), QStringLiteral("中　　止"), 3600, [this] { reject(); });
  // The form reports only text and outline changes through callbacks, so the radio pairs are set
  // again here.
  button(QStringLiteral("Command4"), QStringLiteral("標準設定に戻す"), 6000, [this] {
    form_.restoreStandard();
    // Checks slot 2k when use[k] is set, else 2k+1. Exclusivity clears the partner, and toggled
    // writes the same value back.
    for (int k = 0; k < FormTXset::Groups; ++k) options_[2 * k + (form_.use[k] ? 0 : 1)]->setChecked(true);
  });

  // Set before load, so the texts and outlines that load produces reach the controls.
  form_.textChanged = [this](int box) { showText(box); };
  form_.outlineChanged = [this](int l) { showOutline(l); };
  form_.load();
  // Lists are filled after load. Until then they hold nothing, so showText's list sync skips them
  // because the index is not below count.
  for (int k = 0; k < FormTXset::Groups; ++k) options_[2 * k + (form_.use[k] ? 0 : 1)]->setChecked(true);
  for (int l = 0; l < FormTXset::Lists; ++l) {
    lists_[l]->addItems(form_.lists[l]);
    lists_[l]->setCurrentIndex(form_.current[l]);
  }
  connect(tabs_, &QTabBar::currentChanged, this, [this](int p) { showPage(p); });
  showPage(0);
  centreOnScreen(this);
  // 100 / 15 is integer division, so the centred window moves up 6 pixels.
  move(x(), y() - 100 / 15);
}

void FormTXsetDialog::showPage(int page) {
  for (int p = 0; p < 8; ++p) pages_[p]->setVisible(p == page);
}

// The box shows the name and its preview the picture; a name that does not
// load leaves the preview empty.
void FormTXsetDialog::showText(int box) {
  QLineEdit* e = boxes_[box];
  // A box already showing the form's text is not rewritten, and neither is the box being typed in.
  if (box != editing_ && e->text() != form_.shown(box)) e->setText(form_.shown(box));
  QLabel* p = previews_[FormTXset::previewOf(box)];
  // An empty name gives a null image without reading any file.
  const QImage img = form_.text[box].isEmpty() ? QImage() : readPictureFile(form_.text[box]);
  if (img.isNull())
    p->clear();
  else
    p->setPixmap(QPixmap::fromImage(img));
  // Updates only lists that exist, differ from the form, and have an item at the form's index.
  for (int l = 0; l < FormTXset::Lists; ++l)
    if (lists_[l] && lists_[l]->currentIndex() != form_.current[l] && form_.current[l] < lists_[l]->count())
      lists_[l]->setCurrentIndex(form_.current[l]);
}

void FormTXsetDialog::showOutline(int list) {
  QLabel* o = outlines_[list];
  // Two pixels smaller than the label, leaving room for its box frame; a fixed 158 is used while
  // the label is 2 pixels or less.
  ImagePictureBox pb(o->width() > 2 ? o->width() - 2 : 158, o->height() > 2 ? o->height() - 2 : 158);
  drawTgPreview(pb, form_.outline(list));
  o->setPixmap(QPixmap::fromImage(pb.surface()));
}

// Escape also lands here, so cancelling the form runs on both ways out.
void FormTXsetDialog::reject() {
  form_.cancel();
  QDialog::reject();
}

// Modal and on the stack; the result code is ignored.
void runFormTXset(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent) {
  FormTXsetDialog d(st, ui, frame, parent);
  d.exec();
}

}  // namespace hx
