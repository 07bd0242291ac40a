#pragma once

#include <string>

#include "platform/engine/RegionalFormat.h"

// Numbers and dates in a regional format, by BCP 47 tag ("pt-BR" gives 72,5; "en-US" 72.5).
// Time stamps are seconds since 1970 read on the local clock, so they are shown as they are,
// with no time zone applied. A tag that names no language with known formats falls back to
// pt-BR.
//
//   FormatoRegional formato(engine.locale());
//   formato.umaDecimal(72.46);                     // "72,5"
//   formato.dataHora(engine.clock().localNow());   // "05/03/2026 14:07"
class FormatoRegional {
 public:
  explicit FormatoRegional(
      std::string tag, const engine::RegionalFormat& regional = engine::RegionalFormat::system());

  // One decimal, halves away from zero, no grouping.
  std::string umaDecimal(double valor) const;
  // The shortest form with at most two decimals, no grouping; the value is rounded already.
  std::string ateDuasDecimais(double valor) const;
  // Exactly two decimals, halves away from zero ("0,92").
  std::string duasDecimais(double valor) const;
  // The shortest form that reads back as the same double, with the regional decimal sign.
  std::string curto(double valor) const;
  // "dd/MM/yyyy HH:mm" and "dd/MM/yyyy".
  std::string dataHora(double segundosLocais) const;
  std::string data(double segundosLocais) const;
  // Day and month in the region's order, two digits each ("05/03" under pt-BR, "03/05" en-US).
  // The pattern is looked up once, so that a long history labels quickly.
  class DiaMes {
   public:
    explicit DiaMes(const FormatoRegional& formato);
    std::string operator()(int dia, int mes) const;

   private:
    std::string padrao_;
  };

  const std::string& tag() const { return tag_; }

  // Whether the tag names a language whose formats are known (else they are pt-BR's).
  static bool conhecido(const std::string& tag);

  // The float's shortest decimal form as a double (72.45f gives 72.45, not 72.4499969...), so that
  // a value is rounded as it reads.
  static double comoDecimal(float valor);

 private:
  std::string tag_;
  const engine::RegionalFormat& regional_;
  // The tag whose formats are used: tag_, or pt-BR when tag_ is not known.
  std::string usado_;
};
