// The basic settings dialog FormKihon as logic: what its boxes show, their key
// filters, the checks when a box is left, and 決定 / 中止. The Qt dialog
// (plan/ui/kihondialog.h) shows this model and forwards its events.
#pragma once

#include <QChar>
#include <QString>
#include <array>

#include "base/uiport.h"
#include "plan/planscope.h"
#include "platform/mainframe.h"

namespace hx {

class KihonForm {
 public:
  KihonForm(PlanDialogScope& st, MainFrame& frame, UiPort& ui) : st_(st), frame_(frame), ui_(ui) {}

  // The controls, with their texts before loading fills them.
  QString Text1;                      // plan name
  QString Text2 = QStringLiteral("1820");  // module
  QString Text3 = QStringLiteral("105");   // wall thickness
  QString Text4 = QStringLiteral("500");   // foundation height
  std::array<QString, 5> Text5 = {QStringLiteral("3000"), QStringLiteral("6000"), QStringLiteral("9000"),
                                  QStringLiteral("12000"), QStringLiteral("15000")};
  QString Text6;                      // data folder
  int comboIndex = -1;                // number of floors - 1
  std::array<bool, 5> rowEnabled = {true, true, true, true, true};
  bool dirVisible = false;            // the folder list
  QString listFolder;                 // where the folder list starts (stored form)

  // Fills and repairs, in the dialog's order; repairs go into the shared
  // settings at once.
  void load();
  // The prompt of a control getting the focus: "Text1".."Text4", "Text5",
  // "Combo1", "Command1" (row i for Text5).
  void prompt(const QString& control, int row = 0);

  // Key filters: the character to insert, or a null character to drop it.
  static QChar filterNameKey(QChar c);
  static QChar filterNumberKey(QChar c);
  // The name box after leaving it (cut to 6, cleaned when it differs from PlanName).
  void leaveName();
  // Number boxes; false when the value was refused (beep; the box shows the
  // stored value again and the caller puts the focus back).
  bool leaveModule();
  bool leaveWall();
  bool leaveFoundation();
  bool leaveBeam(int row);
  void leaveFloors(int index);
  // The folder box: a new folder hides the list, a click toggles it.
  void setFolder(const QString& stored);
  void toggleFolderList() { dirVisible = !dirVisible; }

  // 決定: true when the dialog closes (and has run its closing).
  bool commit();
  // 中止, and the closing that both buttons end with.
  void cancel() { close(); }
  void close();

  bool closed() const { return closed_; }

 private:
  void showBeams();
  void enableRows();
  PlanDialogScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  bool closed_ = false;
};

}  // namespace hx
