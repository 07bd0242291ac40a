#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"

// The "Exportar" button of the diary and of the settings screen: writes every stored measurement
// as CSV and as a clinical record into the data folder and says where, in Portuguese; where the
// platform hands files to the person (engine::FileSharing), both go to them too.
class ExportaMedidas : public engine::ComponentOf<ExportaMedidas> {
 public:
  static constexpr std::string_view kTypeName = "ExportaMedidas";

  engine::Label* msgExportacao = nullptr;

  void btExportar();

  void dump(engine::Json& out) const override;

 private:
  std::string ultimaPasta_;
};
