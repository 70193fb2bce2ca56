#include "cgsettings/formtsaku.h"

#include <QBuffer>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/picturebytes.h"
#include "base/safewrite.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"

namespace hx {

namespace {

constexpr int16_t ImgFileWrite = 20005, ImgFileFormat = 20009, ImgFileMissing = 20010;

}  // namespace

QImage toTexture(const QImage& picture, int w, int h) {
  const QImage scaled = picture.size() == QSize(w, h)
                            ? picture
                            : picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.format() == QImage::Format_Indexed8) return scaled;
  return scaled.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

QByteArray textureBmp(const QImage& texture) {
  QImage img = texture.format() == QImage::Format_Indexed8 ? texture : toTexture(texture, texture.width(), texture.height());
  // A full palette: the BMP keeps 8 bits per pixel however few colours there are.
  if (img.colorCount() < 256) img.setColorCount(256);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "BMP")) return {};
  return bytes;
}

const QStringList& FormTsaku::shapes() {
  static const QStringList s = {QStringLiteral("正方形"), QStringLiteral("横長"), QStringLiteral("縦長")};
  return s;
}

const QStringList& FormTsaku::sizes(int shape) {
  static const QStringList lists[3] = {
      {QStringLiteral("32×32"), QStringLiteral("64×64"), QStringLiteral("128×128"), QStringLiteral("256×256")},
      {QStringLiteral("32×64"), QStringLiteral("32×128"), QStringLiteral("32×256"), QStringLiteral("64×128"),
       QStringLiteral("64×256"), QStringLiteral("128×256")},
      {QStringLiteral("64×32"), QStringLiteral("128×32"), QStringLiteral("256×32"), QStringLiteral("128×64"),
       QStringLiteral("256×64"), QStringLiteral("256×128")},
  };
  return lists[std::clamp(shape, 0, 2)];
}

FormTsaku::FormTsaku(CgSettingsScope& st, UiPort& ui, MainFrame& frame, Decode decodeError)
    : st_(st), ui_(ui), frame_(frame), decode_(std::move(decodeError)) {}

void FormTsaku::load() {
  caption = st_.CurStage == 0 ? QStringLiteral("壁・屋根・ポーチ等のテクスチャ変換") : QStringLiteral("建具用のテクスチャ変換");
  shapeListShown = st_.CurStage != 0;
  shape = 0;
  sizeIndex = {3, 5, 5};
  TexH = TexW = 256;
  source = QImage();
  texture = QImage(256, 256, QImage::Format_Indexed8);
  texture.setColorCount(1);
  texture.setColor(0, qRgb(255, 255, 255));
  texture.fill(0);
}

void FormTsaku::chooseShape(int s) {
  if (s < 0 || s > 2) return;
  shape = s;
  chooseSize(s, sizeIndex[s]);
}

void FormTsaku::chooseSize(int list, int i) {
  if (list < 0 || list > 2 || i < 0 || i >= sizes(list).size()) return;
  sizeIndex[list] = i;
  const QStringList hw = sizes(list)[i].split(QStringLiteral("×"));
  const int h = hw[0].toInt(), w = hw[1].toInt();
  if (h == TexH && w == TexW) return;
  TexH = h;
  TexW = w;
  show();
}

// The texture at the chosen size: the source stretched and reduced, or the
// blank texture resized.
void FormTsaku::show() {
  if (!source.isNull())
    texture = toTexture(source, TexW, TexH);
  else
    texture = texture.scaled(TexW, TexH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void FormTsaku::loadPicture() {
  LeadDlg& d = frame_.LEADDlg1;
  d.InitialDir = st_.TexConvSrcDir;
  d.FileName.clear();
  // Qt reads these; the platform's other formats are not offered.
  d.Filter = QStringLiteral("BMP & JPEG & PNG(*.bmp;*.jpg;*.jpeg;*.jff;*.jtf;*.png)|*.bmp;*.jpg;*.jpeg;*.jff;*.jtf;*.png|");
  d.FilterIndex = 0;
  d.DialogTitle = QStringLiteral("背景画像選択");
  d.Flags = 448;
  const QString title = QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み");
  try {
    d.ShowOpen();
  } catch (const VbError& e) {
    if (e.code() != LeadDlgCancel)
      ui_.msgBox(QStringLiteral("ｴﾗｰ: '%1' - %2.").arg(e.code()).arg(errMessage(e.code())), mb::OkOnly, title);
    return;
  }
  if (d.FileName.isEmpty()) return;
  st_.TexConvSrc = d.FileName;
  st_.TexConvSrcDir = PathDir(st_.TexConvSrc);
  // Opened once and decoded from those bytes: a FIFO put under the name is
  // refused, not waited on; a file past the bound is told as such, and a
  // picture whose pixels lie past its bytes as one that is no picture, before
  // anything scales what was never read.
  QImage picture;
  int16_t code = 0;
  try {
    picture = decodePicture(readFileBytes(st_.TexConvSrc, PictureMaxBytes));
    if (picture.isNull()) code = ImgFileFormat;
  } catch (const FileTooLong& e) {
    ui_.msgBox(fileTooLongText(e), mb::Exclamation + mb::OkOnly, title);
    return;
  } catch (const VbError&) {
    code = ImgFileMissing;
  }
  if (code) {
    ui_.msgBox(pictureLoadErrorText(hostPath(st_.TexConvSrc), code, decode_ ? decode_(code) : QString()), mb::OkOnly, title);
    return;
  }
  source = picture;
  show();
}

void FormTsaku::save() {
  // The name proposed from the source; without one nothing is offered.
  QString name = PathFile(st_.TexConvSrc);
  if (st_.TexConvSrc.isEmpty() || name.size() < 4) return;
  if (name.at(name.size() - 4) == u'.') name.chop(4);
  TexSaveName = name + QStringLiteral(".bmp");
  CommonDialog& d = frame_.CommonDialog1;
  d.CancelError = true;
  d.InitDir = st_.TexConvDstDir;
  d.DialogTitle = QStringLiteral("ﾌｧｲﾙの保存");
  d.FileName = TexSaveName;
  d.Filter = QStringLiteral("Windows BMP  (*.bmp)|*.bmp");
  try {
    d.ShowSave();
  } catch (const VbError&) {
    return;
  }
  TexSaveName = d.FileName;
  st_.TexConvDstDir = PathDir(TexSaveName);
  const QString title = QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの保存");
  const QByteArray bytes = textureBmp(texture);
  if (bytes.isEmpty()) {
    ui_.msgBox(QStringLiteral("ｴﾗｰ '%1, %2' が発生しました。").arg(ImgFileWrite).arg(decode_ ? decode_(ImgFileWrite) : QString()),
               mb::OkOnly, title);
    return;
  }
  // Through a temporary file: a failed save, or a save onto the source
  // picture itself, never loses what was there.
  try {
    writeFileAtomic(FollowedPath::chosen(TexSaveName), bytes);
  } catch (const VbError& e) {
    ui_.msgBox(QStringLiteral("ｴﾗｰ: '%1' - %2.").arg(e.code()).arg(errMessage(e.code())), mb::OkOnly, title);
  }
}

void FormTsaku::clear() {
  texture = QImage(TexW, TexH, QImage::Format_Indexed8);
  texture.setColorCount(1);
  texture.setColor(0, qRgb(255, 255, 255));
  texture.fill(0);
  source = QImage();
}

}  // namespace hx
