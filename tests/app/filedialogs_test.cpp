/*
 * Tests the file, colour and printer dialogs, the image-file dialog and the filter splitter
 * against a scripted backend that stands in for the window system. Each test queues the backend's
 * answers, calls the dialog, then checks both the request the backend saw and what the dialog
 * object holds afterwards. Paths cross the backend with forward slashes and come back to callers
 * with backslashes. A null answer is a cancel.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "base/vb.h"
#include "platform/filedialogs.h"

using namespace hx;

namespace {

// Answers each dialog from values the test sets beforehand and records what it was asked, so a
// test can check both directions of the exchange.
class ScriptedDialogs : public DialogBackend {
 public:
  // Every test queues one answer per file dialog it opens, because fileDialog takes the front of
  // this queue without checking that one is there.
  std::deque<std::optional<QString>> files;
  // Kept in call order, so requests[1] is the second dialog opened in a test.
  std::vector<FileDialogRequest> requests;
  std::optional<uint32_t> colour;
  // The colour the dialog object passed down, which shows its byte order after conversion.
  uint32_t colourGiven = 0;
  std::optional<PrinterChoice> printer;
  // Holds the second argument of the last printerDialog call.
  bool setupForm = false;
  std::optional<QString> fileDialog(const FileDialogRequest& req) override {
    requests.push_back(req);
    auto r = files.front();
    files.pop_front();
    return r;
  }
  std::optional<uint32_t> colorDialog(uint32_t rgb, bool) override {
    colourGiven = rgb;
    return colour;
  }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool setup) override {
    setupForm = setup;
    return printer;
  }
};

// Returns the code of the VbError that f throws, or 0 when f returns normally; any other exception
// passes through.
int16_t failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace

// Traced: InitDir "\data\plans\" reaches the backend as "/data/plans/", and the answer
// "/out/x/ABCTG.csv" comes back as "\out\x\ABCTG.csv".
TEST(CommonDialog, SaveReturnsTheStoredPathAndKeepsTheFolderForTheNextCaller) {
  ScriptedDialogs be;
  CommonDialog d;
  d.setBackend(&be);
  d.CancelError = true;
  d.InitDir = QStringLiteral("\\data\\plans\\");
  d.DialogTitle = QStringLiteral("ＣＳＶファイル出力");
  d.Filter = QStringLiteral("ＣＳＶファイル  (*.csv)|*.csv");
  d.FileName = QStringLiteral("\\data\\plans\\ABCTG.csv");
  be.files = {QStringLiteral("/out/x/ABCTG.csv")};
  d.ShowSave();
  EXPECT_EQ(d.FileName, QStringLiteral("\\out\\x\\ABCTG.csv"));
  ASSERT_EQ(be.requests.size(), 1u);
  EXPECT_EQ(be.requests[0].kind, FileDialogRequest::Save);
  EXPECT_EQ(be.requests[0].initDir, QStringLiteral("/data/plans/"));
  EXPECT_EQ(be.requests[0].fileName, QStringLiteral("/data/plans/ABCTG.csv"));
  EXPECT_EQ(be.requests[0].title, QStringLiteral("ＣＳＶファイル出力"));
  // A later caller that sets only the name finds the folder kept, but the
  // title was the CSV output's alone.
  d.FileName = QStringLiteral("ABC3D.dxf");
  // With CancelError set, this cancel throws CdlCancel and leaves FileName as the caller set it.
  be.files = {std::nullopt};
  EXPECT_EQ(failureOf([&] { d.ShowSave(); }), CdlCancel);
  EXPECT_EQ(be.requests[1].title, QStringLiteral("名前を付けて保存"));
  EXPECT_EQ(be.requests[1].initDir, QStringLiteral("/data/plans/"));
  EXPECT_EQ(d.FileName, QStringLiteral("ABC3D.dxf"));
}

TEST(CommonDialog, CancelIsAFailureOnlyWithCancelError) {
  ScriptedDialogs be;
  CommonDialog d;
  d.setBackend(&be);
  be.files = {std::nullopt};
  EXPECT_EQ(failureOf([&] { d.ShowOpen(); }), 0);
  // Red 0x40, green 0x80, blue 0xFF, so the backend is handed 0x4080FF.
  d.Color = 0x00FF8040;  // &HBBGGRR
  EXPECT_EQ(failureOf([&] { d.ShowColor(); }), 0);
  EXPECT_EQ(be.colourGiven, 0x4080FFu);
  EXPECT_EQ(d.Color, 0x00FF8040);  // a cancel gives the colour back unchanged
  d.CancelError = true;
  EXPECT_EQ(failureOf([&] { d.ShowColor(); }), CdlCancel);
  EXPECT_EQ(failureOf([&] { d.ShowPrinter(); }), CdlCancel);
  // Converted back the same way, 0x102030 becomes 0x302010.
  be.colour = 0x102030;
  d.ShowColor();
  EXPECT_EQ(d.Color, 0x302010);
  d.Flags = 64;
  // The four values come back as PrinterName, Copies, Orientation and PrinterFile, in that order.
  be.printer = PrinterChoice{QString(), 3, 2, QStringLiteral("/out/list.pdf")};
  d.ShowPrinter();
  EXPECT_TRUE(be.setupForm);
  EXPECT_EQ(d.Copies, 3);
  EXPECT_EQ(d.Orientation, 2);
  EXPECT_EQ(d.PrinterFile, QStringLiteral("/out/list.pdf"));
  be.printer = PrinterChoice{QStringLiteral("P2"), 1, 1, QString()};
  d.ShowPrinter();
  EXPECT_EQ(d.PrinterName, QStringLiteral("P2"));
  EXPECT_TRUE(d.PrinterFile.isEmpty());
}

// A title serves the dialog it was set for, shown or cancelled; a dialog
// whose caller set none shows the window system's own.
TEST(CommonDialog, EveryFileDialogShowsItsOwnTitle) {
  ScriptedDialogs be;
  CommonDialog d;
  LeadDlg lead;
  d.setBackend(&be);
  lead.setBackend(&be);
  d.CancelError = true;
  // The order of the steps matters: each title set must not carry over to the dialog in the step
  // after it, whether that step was shown or cancelled.
  const struct Step {
    enum { Save, Open, LeadOpen } dialog;
    const char16_t* set;  // nullptr: the caller sets no title
    bool cancel;
    const char16_t* shown;
  } steps[] = {
      {Step::Save, u"ＣＳＶファイル出力", false, u"ＣＳＶファイル出力"},
      {Step::Save, nullptr, false, u"名前を付けて保存"},
      {Step::Save, u"ﾌｧｲﾙの保存", true, u"ﾌｧｲﾙの保存"},
      {Step::Open, nullptr, false, u"開く"},
      {Step::Save, u"ＣＳＶファイル出力", false, u"ＣＳＶファイル出力"},
      {Step::Open, nullptr, true, u"開く"},
      {Step::LeadOpen, u"テクスチャ画像選択", false, u"テクスチャ画像選択"},
      {Step::LeadOpen, nullptr, true, u"開く"},
      {Step::LeadOpen, u"取込図面ﾌｧｲﾙ選択", true, u"取込図面ﾌｧｲﾙ選択"},
      {Step::LeadOpen, nullptr, false, u"開く"},
  };
  // Each step queues one answer and must add exactly one request.
  for (const Step& s : steps) {
    be.files = {s.cancel ? std::nullopt : std::optional<QString>(QStringLiteral("/out/a.bin"))};
    const QString title = s.set ? QString::fromUtf16(s.set) : QString();
    const size_t asked = be.requests.size();
    if (s.dialog == Step::LeadOpen) {
      if (s.set) lead.DialogTitle = title;
      failureOf([&] { lead.ShowOpen(); });
    } else {
      if (s.set) d.DialogTitle = title;
      failureOf([&] { s.dialog == Step::Save ? d.ShowSave() : d.ShowOpen(); });
    }
    ASSERT_EQ(be.requests.size(), asked + 1);
    EXPECT_EQ(be.requests.back().title, QString::fromUtf16(s.shown)) << asked;
  }
}

// With no printer a print asks for its PDF file in a save dialog of its own;
// the dialog's other settings are its callers' again afterwards.
TEST(CommonDialog, APrintWithoutPrinterAsksForItsPdfFile) {
  // The first answer has no extension and comes back with ".pdf" added; the second answer cancels.
  ScriptedDialogs be;
  CommonDialog d;
  d.setBackend(&be);
  be.files = {QStringLiteral("/out/plan"), std::nullopt};
  EXPECT_EQ(askPrintPdfFile(d, QStringLiteral("\\data\\ABC.pdf")), QStringLiteral("/out/plan.pdf"));
  ASSERT_EQ(be.requests.size(), 1u);
  EXPECT_EQ(be.requests[0].kind, FileDialogRequest::Save);
  EXPECT_EQ(be.requests[0].title, QStringLiteral("PDFファイルに印刷"));
  EXPECT_EQ(be.requests[0].fileName, QStringLiteral("/data/ABC.pdf"));
  EXPECT_EQ(be.requests[0].filters, QStringList{QStringLiteral("PDFファイル (*.pdf *.PDF)")});
  EXPECT_TRUE(d.DefaultExt.isEmpty());
  // Cancelled: no file, no failure.
  EXPECT_TRUE(askPrintPdfFile(d, QStringLiteral("ABC.pdf")).isEmpty());
  EXPECT_EQ(printerErrorText(), QStringLiteral("ｴﾗｰ: '482' - プリンタを使えません."));
}

// Nothing sets CancelError here, yet the cancel still throws LeadDlgCancel.
TEST(LeadDlg, CancelIsFailure20150AndTheChoiceIsKept) {
  ScriptedDialogs be;
  LeadDlg d;
  d.setBackend(&be);
  d.InitialDir = QStringLiteral("\\pics\\");
  d.Filter = QStringLiteral("Windows BMP(*.bmp)|*.bmp|");
  d.DialogTitle = QStringLiteral("テクスチャ画像選択");
  be.files = {std::nullopt, QStringLiteral("/pics/a.bmp")};
  EXPECT_EQ(failureOf([&] { d.ShowOpen(); }), LeadDlgCancel);
  d.ShowOpen();
  EXPECT_EQ(d.FileName, QStringLiteral("\\pics\\a.bmp"));
  // The filter's trailing "|" adds no empty entry.
  EXPECT_EQ(be.requests[1].filters, QStringList{QStringLiteral("Windows BMP (*.bmp *.BMP)")});
}

// Each filter shows its patterns once, both cases of them, whether its
// caption named them or not.
TEST(DialogFilter, PairsBecomeWindowSystemFilters) {
  // These cases cover a doubled space in a caption collapsing to one, a pattern in capitals
  // gaining its lower-case form, and an empty filter giving no entries.
  const struct {
    const char16_t* filter;
    QStringList shown;
  } cases[] = {
      {u"BMP & JPEG(*.bmp;*.jpg)|*.bmp;*.jpg|Windows Metafile(*.wmf)|*.wmf|",
       {QStringLiteral("BMP & JPEG (*.bmp *.BMP *.jpg *.JPG)"), QStringLiteral("Windows Metafile (*.wmf *.WMF)")}},
      {u"BMPファイル (*.bmp)|*.bmp|", {QStringLiteral("BMPファイル (*.bmp *.BMP)")}},
      {u"ＣＳＶファイル  (*.csv)|*.csv", {QStringLiteral("ＣＳＶファイル (*.csv *.CSV)")}},
      {u".X File|*.X", {QStringLiteral(".X File (*.X *.x)")}},
      {u"Plan (A)|*.m1", {QStringLiteral("Plan (A) (*.m1 *.M1)")}},  // a caption's own words stay
      {u"", {}},
  };
  // The filter text is printed with any failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(splitDialogFilter(QString::fromUtf16(c.filter)), c.shown) << QString::fromUtf16(c.filter).toStdString();
}
