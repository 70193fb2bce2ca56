/*
 * Builds the 3D-DXF part picker dialog as a thin view over the FormDXF model held in form_.
 * Widgets sit at fixed twip positions. Each button or edit first hands the event to the model,
 * then calls show(). show() copies the model's label texts, size-box texts and button state onto
 * the widgets and repaints the seven previews. When the model marks itself closed, show() ends the
 * dialog, and makeDxfHooks runs it modally over picker state that persists between showings.
 */
#include "dxf/ui/formdxf.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"

namespace hx::dxf {

namespace {

// Shows a preview surface the picker draws into.
class SurfaceView : public QWidget {
 public:
  // The view keeps a reference into form_.boxes, so it must not outlive the window that owns both.
  SurfaceView(const ImagePictureBox& pb, QWidget* parent) : QWidget(parent), pb_(pb) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The surface is drawn unscaled from the top-left; the frame is drawn afterwards so it stays
    // on top, and rect() is shrunk by one so its right and bottom edges fall inside the widget.
    p.drawImage(0, 0, pb_.surface());
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  const ImagePictureBox& pb_;
};

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->move(px(left), px(top));
  l->adjustSize();
  return l;
}

}  // namespace

FormDXFWindow::FormDXFWindow(KigoScope& st, DxfPickerState& s, UiPort& ui, LeadDlg& dialog, QWidget* parent)
    : QDialog(parent), form_(st, s, ui, dialog) {
  setObjectName(QStringLiteral("FormDXF"));
  setWindowTitle(QStringLiteral("3DDXF選択"));
  form_.window = this;
  makeFixedDialog(this, 5025, 3765);

  Label7_ = new QLabel(this);
  Label7_->setObjectName(QStringLiteral("Label7"));
  Label7_->setFrameShape(QFrame::Box);
  placeTwips(Label7_, 0, 0, 4935, 255);
  auto* front = label(this, "Label11", QStringLiteral("正面"), 255, 360);
  auto* side = label(this, "Label12", QStringLiteral("側面"), 240, 1440);
  for (QLabel* l : {front, side}) {
    l->setFont(formFont(8.25, false));
    l->adjustSize();
  }
  struct Place {
    int left, top, size;
  } const places[PreviewCount] = {{1000, 360, 2115}, {0, 2520, 800},   {840, 2520, 800}, {1680, 2520, 800},
                                  {2520, 2520, 800}, {0, 560, 850}, {0, 1680, 850}};
  const char* const names[PreviewCount] = {"Picture2",    "Picture1_0", "Picture1_1", "Picture1_2",
                                           "Picture1_3", "Picture3",   "Picture4"};
  for (int b = 0; b < PreviewCount; ++b) {
    auto* v = new SurfaceView(form_.boxes[size_t(b)], this);
    v->setObjectName(QString::fromLatin1(names[b]));
    placeTwips(v, places[b].left, places[b].top, places[b].size, places[b].size);
    boxes_[size_t(b)] = v;
  }
  const char* const turns[4] = {"0度", "90度", "180度", "270度"};
  for (int i = 0; i < 4; ++i) {
    auto* c = new QPushButton(QString::fromUtf8(turns[i]), this);
    c->setObjectName(QStringLiteral("Command3_%1").arg(i));
    placeTwips(c, 840 * i, 3360, 800, 300);
    c->setAutoDefault(false);
    connect(c, &QPushButton::clicked, this, [this, i] {
      // A size box may still hold typed text; it reaches the model before the turn index i (0 to
      // 3, matching the button texts) is committed.
      endEdits();
      form_.commit(i);
      show();
    });
    Command3_[size_t(i)] = c;
  }
  auto* choose = new QPushButton(QStringLiteral("DXF選択"), this);
  choose->setObjectName(QStringLiteral("Command1"));
  placeTwips(choose, 3480, 360, 1455, 375);
  choose->setAutoDefault(false);
  connect(choose, &QPushButton::clicked, this, [this] {
    endEdits();
    form_.DXFFIL();
    show();
  });
  label(this, "Label13", QStringLiteral("3DFACE数:"), 3360, 960);
  Label1_ = label(this, "Label1", QString(), 4320, 960);
  label(this, "Label3", QStringLiteral("取込サイズ"), 3720, 1200);
  Label8_ = label(this, "Label8", QString(), 3360, 1440);
  Label9_ = label(this, "Label9", QString(), 3360, 2040);
  Label10_ = label(this, "Label10", QString(), 3360, 2640);
  const char* const axes[3] = {"X", "Y", "H"};
  const int rows[3] = {1680, 2280, 2880};
  for (int i = 0; i < 3; ++i) {
    label(this, i == 0 ? "Label4" : i == 1 ? "Label5" : "Label6", QString::fromLatin1(axes[i]), 3600,
          rows[i] + 40);
    auto* t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("Text1_%1").arg(i));
    t->setAlignment(Qt::AlignRight);
    placeTwips(t, 3840, rows[i], 735, 270);
    // The model gets the box's index and raw text; what it makes of the text appears once show()
    // copies form_.Text1 back.
    connect(t, &QLineEdit::editingFinished, this, [this, i, t] {
      form_.sizeEdited(i, t->text());
      show();
    });
    Text1_[size_t(i)] = t;
    label(this, "Label2", QStringLiteral("mm"), 4635, rows[i] + 120);
  }
  auto* cancel = new QPushButton(QStringLiteral("中  止"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  placeTwips(cancel, 3480, 3240, 1335, 495);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, [this] {
    form_.cancelClicked();
    show();
  });

  centreOnScreen(this);
  // The model can then repaint the window itself, including during load().
  form_.onChange = [this] { show(); };
  form_.load();
  show();
}

void FormDXFWindow::endEdits() {
  for (size_t i = 0; i < 3; ++i)
    if (Text1_[i]->hasFocus()) {
      form_.sizeEdited(int(i), Text1_[i]->text());
      Text1_[i]->clearFocus();
    }
}

void FormDXFWindow::show() {
  Label1_->setText(form_.Label1);
  Label7_->setText(form_.Label7);
  Label8_->setText(form_.Label8);
  Label9_->setText(form_.Label9);
  Label10_->setText(form_.Label10);
  for (QLabel* l : {Label1_, Label8_, Label9_, Label10_}) l->adjustSize();
  for (size_t i = 0; i < 3; ++i)
    if (!Text1_[i]->hasFocus() || Text1_[i]->text() != form_.Text1[i]) Text1_[i]->setText(form_.Text1[i]);
  for (QPushButton* c : Command3_) c->setEnabled(form_.commitEnabled);
  for (QWidget* b : boxes_) b->update();
  // The constructor calls show() before exec(), while the window is hidden, so done() is skipped
  // then.
  if (form_.closed && isVisible()) done(form_.committed ? Accepted : Rejected);
}

// Esc and the close box go through the model like 中止; the window closes only once the model sets
// closed.
void FormDXFWindow::reject() {
  form_.cancelClicked();
  show();
}

KigoDxfHooks makeDxfHooks(KigoScope& st, UiPort& ui, LeadDlg& dialog, std::function<QWidget*()> parent) {
  // The picker's values outlive each showing of the window.
  auto state = std::make_shared<DxfPickerState>();
  KigoDxfHooks hooks;
  // st, ui and dialog are captured by reference and must outlive the hooks; state is shared, so
  // each showing starts from the last one's values.
  hooks.FormDXF = [&st, &ui, &dialog, parent, state] {
    FormDXFWindow w(st, *state, ui, dialog, parent ? parent() : nullptr);
    w.exec();
    return w.committed();
  };
  return hooks;
}

}  // namespace hx::dxf
