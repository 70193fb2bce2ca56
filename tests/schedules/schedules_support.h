// What the CSV and print tests share: a scripted dialog backend, a reader
// of CSV files through an independent parser, a decimal-comma locale and
// the poppler tools on a PDF.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <clocale>
#include <optional>
#include <vector>

#include "platform/filedialogs.h"
#include "support/run_tool.h"

namespace hx::test {

struct ScriptedDialogs : DialogBackend {
  std::optional<QString> save;            // host path, none: cancelled
  std::optional<PrinterChoice> printer;   // none: cancelled
  std::vector<FileDialogRequest> asked;
  std::optional<QString> fileDialog(const FileDialogRequest& req) override {
    asked.push_back(req);
    return save;
  }
  std::optional<uint32_t> colorDialog(uint32_t, bool) override { return std::nullopt; }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return printer; }
};

// The cells of a CSV file in code page 932, read by Python's csv module.
inline std::vector<QStringList> readCsv(const QString& hostPath) {
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
      "    print(json.dumps(list(csv.reader(f))))\n");
  const QString out = runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, hostPath});
  std::vector<QStringList> rows;
  for (const QJsonValue& r : QJsonDocument::fromJson(out.toUtf8()).array()) {
    QStringList cells;
    for (const QJsonValue& c : r.toArray()) cells << c.toString();
    rows.push_back(cells);
  }
  return rows;
}

// The text of a PDF file (pages first to last), read by poppler's pdftotext
// in its layout mode. The fonts map some characters to Kangxi radicals of
// the same look (巾 to ⼱): the text comes compatibility-normalised.
inline QString pdfText(const QString& hostPath, int first, int last) {
  return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                                               QString::number(last), QStringLiteral("-layout"), hostPath,
                                               QStringLiteral("-")})
      .normalized(QString::NormalizationForm_KC);
}
inline QString nfkc(const QString& s) { return s.normalized(QString::NormalizationForm_KC); }

// The process under a decimal-comma locale while it lives, the C locale
// afterwards. The locale is made in a folder of its own when the system
// has none.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
      runTool(QStringLiteral("localedef"),
              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
               dir_.filePath(QStringLiteral("de_DE.UTF-8"))});
      qputenv("LOCPATH", QFile::encodeName(dir_.path()));
      std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    const std::lconv* c = std::localeconv();
    active_ = c && c->decimal_point && c->decimal_point[0] == ',';
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_ALL, "C");
    qunsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  QTemporaryDir dir_;
  bool active_ = false;
};

}  // namespace hx::test
