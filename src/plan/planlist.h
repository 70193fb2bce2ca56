// The plan selection dialog FormFile as logic: the plan list of a data folder,
// twelve rows to a page, choosing, starting a new plan and deleting a plan
// with its file set. The Qt dialog (plan/ui/planfiledialog.h) shows this model.
#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "base/safewrite.h"
#include "base/uiport.h"
#include "plan/fileset.h"
#include "plan/planscope.h"
#include "platform/mainframe.h"

namespace hx {

// One used entry of a plan index, as the list shows it.
struct PlanIndexEntry {
  QString name;   // 6 characters with their blanks
  int floors = 0;
  int module = 0;
  QString date;   // YYMMDD
  QString parts;  // 23 flags "0" / "1"
};

// The used entries of the index of a folder (stored form, ending in "\"), in
// file order. Reads only: nothing is created or deleted. False for a missing
// index or one shorter than a record; one the file layer refuses (no
// regular file, too long) raises its refusal.
bool readPlanIndex(const QString& folder, std::vector<PlanIndexEntry>& out);


struct PlanRow {
  QString no, name, floors, module, date, mark1, mark2, mark3;
};

class PlanFileForm {
 public:
  PlanFileForm(PlanDialogScope& st, MainFrame& frame, UiPort& ui) : st_(st), frame_(frame), ui_(ui) {}

  QString Text1;                  // folder of the list, stored form
  QString Label18;                // number of plans
  std::array<PlanRow, 12> rows;
  QString listFolder;             // where the folder list starts
  // How long a deletion waits for a save of another process in the folder.
  std::chrono::milliseconds lockWait = PlanFolderWait;

  void load();
  // The folder chosen (in the folder box, or from the folder list): listed,
  // after the folder's restore.
  void setFolder(const QString& stored);
  // A key typed in the folder box: the path is not chosen yet, and nothing
  // is read until it is (the list is empty meanwhile).
  void typeFolder(const QString& stored);
  bool folderTyped() const { return typed_; }
  void IdxRead();
  void clickRow(int i);
  // The row the list shows picked, the only one 選択 and 削除 act on. A
  // folder chosen or typed in leaves none: a row picked in the list before
  // would name a plan the user never saw.
  std::optional<int> selectedRow() const { return pick_; }
  int pageStart() const;

  // Buttons; those that close the dialog return true (and have run its closing).
  bool select();
  void next();
  void prev();
  bool newPlan();  // the caller then shows the basic settings dialog
  bool cancel();
  void remove();
  void unload();

 private:
  void PlanList();
  void readList();  // the page of the index, without the folder's restore
  // The list of the folder typed in; a page turn shows another page of the
  // folder already made whole, and tells nothing again.
  void showFolder(bool restore);
  void clearRows();
  QString folder() const;
  // The picked row's plan; without one the user is told to pick it, and null.
  const PlanRow* pickedPlan();
  std::optional<int> pick_;
  // The notes the folder's restore left alone, as the list was last made.
  std::vector<RestoredSet> left_;
  bool typed_ = false;  // the folder box was typed in since a folder was chosen
  PlanDialogScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
};

// The date of an index entry as the list shows it: "2003/12/31".
QString planListDate(const QString& yymmdd);

}  // namespace hx
