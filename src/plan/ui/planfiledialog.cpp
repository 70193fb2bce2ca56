#include "plan/ui/planfiledialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>

#include "base/paths.h"
#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"

namespace hx {

namespace {


QLabel* cell(QWidget* parent, int l, int t, int w, int h, Qt::Alignment a, const QString& text = {}) {
  auto* c = new QLabel(text, parent);
  c->setFrameShape(QFrame::Box);
  c->setAlignment(a | Qt::AlignVCenter);
  placeTwips(c, l, t, w, h);
  return c;
}

}  // namespace

PlanFileDialog::PlanFileDialog(PlanDialogScope& st, MainFrame& frame, UiPort& ui, QWidget* parent)
    : QDialog(parent), form_(st, frame, ui) {
  setObjectName(QStringLiteral("FormFile"));
  setWindowTitle(QStringLiteral("ファイル選択"));
  makeFixedDialog(this, 6300, 4125);
  setWindowFlag(Qt::Tool, true);
  // A close box as a way out that a new user finds; it acts as 中止.
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  setBackground(this, QColor(222, 222, 222));
  const QColor green(206, 255, 206);

  cell(this, 120, 120, 700, 255, Qt::AlignLeft, QStringLiteral("保存件数"))->setFrameShape(QFrame::NoFrame);
  label18_ = cell(this, 840, 80, 615, 255, Qt::AlignRight);
  label18_->setObjectName(QStringLiteral("Label18"));
  cell(this, 1560, 140, 255, 225, Qt::AlignLeft, QStringLiteral("件"))->setFrameShape(QFrame::NoFrame);
  const struct {
    int x, w;
    const char16_t* head;
  } cols[] = {{0, 495, u"No."},     {480, 735, u"ﾌｧｲﾙ名"}, {1200, 495, u"階数"}, {1680, 735, u"ﾓｼﾞｭｰﾙ"},
              {2400, 1095, u"登録日付"}};
  for (const auto& c : cols) setBackground(cell(this, c.x, 360, c.w, 255, Qt::AlignHCenter, QString::fromUtf16(c.head)), green);
  const struct {
    int x;
    const char16_t* head;
  } marks[] = {{3480, u"平面図"}, {3720, u"屋根伏"}, {3960, u"その他"}};
  for (const auto& m : marks) {
    QLabel* h = cell(this, m.x, 0, 255, 615, Qt::AlignHCenter);
    // Vertical heads: one character a line.
    QString t = QString::fromUtf16(m.head);
    QString v;
    for (QChar c : t) v += QString(c) + u'\n';
    v.chop(1);
    h->setText(v);
    h->setFont(formFont(7));
    setBackground(h, green);
  }
  const struct {
    int x, w;
    Qt::Alignment a;
  } rowCols[8] = {{0, 495, Qt::AlignRight},      {480, 735, Qt::AlignLeft},     {1200, 495, Qt::AlignHCenter},
                  {1680, 735, Qt::AlignRight},   {2400, 1095, Qt::AlignHCenter}, {3480, 255, Qt::AlignHCenter},
                  {3720, 255, Qt::AlignHCenter}, {3960, 255, Qt::AlignHCenter}};
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 8; ++c) {
      QLabel* l = cell(this, rowCols[c].x, 600 + 240 * r, rowCols[c].w, 255, rowCols[c].a);
      QFont small = formFont(7.5);
      small.setStretch(QFont::SemiCondensed);
      l->setFont(small);
      l->setMargin(0);
      l->setObjectName(QStringLiteral("Row%1_%2").arg(r).arg(c));
      cells_[static_cast<size_t>(r)][static_cast<size_t>(c)] = l;
      if (c == 1) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
      }
    }
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  placeTwips(text1_, 4200, 360, 2055, 270);
  tree_ = new FolderTree(this);
  placeTwips(tree_->view(), 4200, 720, 2055, 2820);
  auto addButton = [this](const QString& name, const QString& caption, int x, int w, bool bold) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    if (bold) {
      b->setFont(formFont(9.75, true));
    }
    placeTwips(b, x, 3600, w, 495);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* select = addButton(QStringLiteral("Command1"), QStringLiteral("選択"), 120, 855, true);
  QPushButton* prev = addButton(QStringLiteral("Command3"), QStringLiteral("<<前"), 1080, 735, false);
  QPushButton* next = addButton(QStringLiteral("Command2"), QStringLiteral("次>>"), 1920, 735, false);
  QPushButton* fresh = addButton(QStringLiteral("Command4"), QStringLiteral("新規"), 2760, 855, true);
  QPushButton* cancel = addButton(QStringLiteral("Command5"), QStringLiteral("中止"), 3720, 855, false);
  QPushButton* del = addButton(QStringLiteral("Command6"), QStringLiteral("削除"), 4680, 855, false);

  form_.load();
  tree_->setFolder(form_.listFolder);
  // The folder box shows the host's form; the form keeps "\".
  text1_->setText(hostPath(form_.Text1));
  refresh();
  centreOnScreen(this);

  // A folder is listed, and made whole (which may ask about another host's
  // write), once the user has chosen it: Return, Tab out of the field, or a
  // button that goes on from the list; never at each key while its path is
  // typed. Until then the list is empty.
  connect(text1_, &QLineEdit::textEdited, this, [this](const QString& t) {
    form_.typeFolder(storedPath(t));
    refresh();
  });
  connect(text1_, &QLineEdit::returnPressed, this, [this] { takeTypedFolder(); });
  text1_->installEventFilter(this);
  connect(tree_->view(), &QTreeView::clicked, this, [this](const QModelIndex& i) {
    const QString f = tree_->folderAt(i);
    if (f.isEmpty()) return;
    form_.setFolder(withBackslash(f));
    text1_->setText(hostPath(form_.Text1));
    refresh();
  });
  // The buttons that go on from the list first take a folder typed and not
  // yet chosen, as part of their own click: a box raised as the button took
  // the focus would swallow the click. 中止 takes none.
  connect(select, &QPushButton::clicked, this, [this] {
    takeTypedFolder();
    if (form_.select()) accept();
  });
  connect(next, &QPushButton::clicked, this, [this] {
    takeTypedFolder();
    form_.next();
    refresh();
  });
  connect(prev, &QPushButton::clicked, this, [this] {
    takeTypedFolder();
    form_.prev();
    refresh();
  });
  connect(fresh, &QPushButton::clicked, this, [this] {
    takeTypedFolder();
    startNew_ = form_.newPlan();
    if (startNew_) accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(del, &QPushButton::clicked, this, [this] {
    takeTypedFolder();
    form_.remove();
    refresh();
  });
}

PlanFileDialog::~PlanFileDialog() {
  // The field loses its focus as the window goes: that is no folder chosen,
  // and the window is not reached while it is taken down.
  QObject::disconnect(text1_, nullptr, this, nullptr);
  text1_->removeEventFilter(this);
  delete tree_;
}

void PlanFileDialog::takeTypedFolder() {
  const QString chosen = storedPath(text1_->text());
  if (chosen == form_.Text1 && !form_.folderTyped()) return;
  form_.setFolder(chosen);
  refresh();
}

void PlanFileDialog::reject() {
  if (form_.cancel()) QDialog::reject();
}

void PlanFileDialog::refresh() {
  label18_->setText(form_.Label18);
  const std::optional<int> sel = form_.selectedRow();
  for (int r = 0; r < 12; ++r) {
    const PlanRow& row = form_.rows[static_cast<size_t>(r)];
    const QString texts[8] = {row.no, row.name, row.floors, row.module, row.date, row.mark1, row.mark2, row.mark3};
    for (int c = 0; c < 8; ++c) {
      QLabel* l = cells_[static_cast<size_t>(r)][static_cast<size_t>(c)];
      l->setText(texts[c]);
      QColor bg = Qt::white;
      if (c == 0) bg = QColor(206, 255, 206);
      else if (r == sel) bg = c == 1 ? QColor(0, 255, 0) : QColor(0, 255, 255);
      setBackground(l, bg);
    }
  }
}

bool PlanFileDialog::eventFilter(QObject* o, QEvent* e) {
  // Only Tab or Shift+Tab out of the field chooses its folder. The focus
  // also goes at a press on a button or the tree (whose click decides), to a
  // box, and as the window closes (Esc, the close box): none of these
  // chooses it.
  if (o == text1_ && e->type() == QEvent::FocusOut) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) takeTypedFolder();
    return false;
  }
  if (e->type() == QEvent::MouseButtonPress) {
    for (int r = 0; r < 12; ++r)
      if (o == cells_[static_cast<size_t>(r)][1]) {
        form_.clickRow(r);
        refresh();
        return true;
      }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace hx
