#pragma once
// An STL export dialog for the tests: records what the export command hands over instead
// of showing a window.
#include "stl/stl_export.h"

namespace quillon::test {

class TRecordingSTLDialog : public ISTLExportDialog {
 public:
  void setMultiLang(const TMultiLang *multiLang, const QString &langId) override {
    MultiLang = multiLang;
    LangID = langId;
  }
  void SetupForExport(const TSTLExportInput &input) override { Input = input; }
  void ShowModal() override { ++Shown; }

  const TMultiLang *MultiLang = nullptr;
  QString LangID;
  TSTLExportInput Input;
  int Shown = 0;
};

}  // namespace quillon::test
