#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a stored entry says as numbers: the value (or the systolic and diastolic values of a
// blood pressure) and the local moment it was made. Entries are read whatever regional format
// wrote them, since a file outlives a change of the device's locale.
//
//   auto valor = LeituraMedida::valor(LeituraMedida::Tipo::Pressao, "120/80");  // 120 and 80
//   auto quando = LeituraMedida::momento("05/03/2026 14:07");            // 2026-03-05 14:07
class LeituraMedida {
 public:
  enum class Tipo { Pressao, Batimentos, Glicose, Peso, Agua, Cafe };
  // How a kind writes its value: "72", "72,5" (a comma or a dot) or a pair, "120/80".
  enum class Escrita { Inteiro, Decimal, Par };

  struct Valor {
    double primeiro = 0;
    // The diastolic value of a blood pressure; the systolic one is the first.
    std::optional<double> segundo;
  };

  struct Momento {
    int ano = 0;
    int mes = 0;
    int dia = 0;
    int hora = 0;
    int minuto = 0;
    bool temHora = false;
  };

  // Nothing when the text is not a value of that kind ("/80" is no blood pressure).
  static std::optional<Valor> valor(Tipo tipo, std::string_view medida);
  // "dd/MM/yyyy HH:mm" or "dd/MM/yyyy"; nothing for anything else or an impossible date.
  static std::optional<Momento> momento(std::string_view datahora);
  // Seconds since 1970 of the moment read on the local clock (no time zone applied).
  static double segundosLocais(const Momento& momento);
  static Momento deSegundosLocais(double segundosLocais);
};
