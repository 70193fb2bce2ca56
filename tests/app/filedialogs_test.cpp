#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "base/vb.h"
#include "platform/filedialogs.h"

using namespace hx;

namespace {

class ScriptedDialogs : public DialogBackend {
 public:
  std::deque<std::optional<QString>> files;
  std::vector<FileDialogRequest> requests;
  std::optional<uint32_t> colour;
  uint32_t colourGiven = 0;
  std::optional<PrinterChoice> printer;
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

int16_t failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace

TEST(CommonDialog, SaveReturnsTheStoredPathAndKeepsSettingsForTheNextCaller) {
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
  // A later caller that sets only the name finds the title and folder kept.
  d.FileName = QStringLiteral("ABC3D.dxf");
  be.files = {std::nullopt};
  EXPECT_EQ(failureOf([&] { d.ShowSave(); }), CdlCancel);
  EXPECT_EQ(be.requests[1].title, QStringLiteral("ＣＳＶファイル出力"));
  EXPECT_EQ(be.requests[1].initDir, QStringLiteral("/data/plans/"));
  EXPECT_EQ(d.FileName, QStringLiteral("ABC3D.dxf"));
}

TEST(CommonDialog, CancelIsAFailureOnlyWithCancelError) {
  ScriptedDialogs be;
  CommonDialog d;
  d.setBackend(&be);
  be.files = {std::nullopt};
  EXPECT_EQ(failureOf([&] { d.ShowOpen(); }), 0);
  d.Color = 0x00FF8040;  // &HBBGGRR
  EXPECT_EQ(failureOf([&] { d.ShowColor(); }), 0);
  EXPECT_EQ(be.colourGiven, 0x4080FFu);
  EXPECT_EQ(d.Color, 0x00FF8040);  // a cancel gives the colour back unchanged
  d.CancelError = true;
  EXPECT_EQ(failureOf([&] { d.ShowColor(); }), CdlCancel);
  EXPECT_EQ(failureOf([&] { d.ShowPrinter(); }), CdlCancel);
  be.colour = 0x102030;
  d.ShowColor();
  EXPECT_EQ(d.Color, 0x302010);
  d.Flags = 64;
  be.printer = PrinterChoice{QStringLiteral("PDF"), 3, 2};
  d.ShowPrinter();
  EXPECT_TRUE(be.setupForm);
  EXPECT_EQ(d.Copies, 3);
  EXPECT_EQ(d.Orientation, 2);
}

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
  EXPECT_EQ(be.requests[1].filters, QStringList{QStringLiteral("Windows BMP(*.bmp) (*.bmp *.BMP)")});
}

TEST(DialogFilter, PairsBecomeWindowSystemFilters) {
  EXPECT_EQ(splitDialogFilter(QStringLiteral("BMP & JPEG(*.bmp;*.jpg)|*.bmp;*.jpg|Windows Metafile(*.wmf)|*.wmf|")),
            (QStringList{QStringLiteral("BMP & JPEG(*.bmp;*.jpg) (*.bmp *.BMP *.jpg *.JPG)"),
                         QStringLiteral("Windows Metafile(*.wmf) (*.wmf *.WMF)")}));
  EXPECT_EQ(splitDialogFilter(QStringLiteral(".X File|*.X")), QStringList{QStringLiteral(".X File (*.X *.x)")});
  EXPECT_TRUE(splitDialogFilter(QString()).isEmpty());
}
