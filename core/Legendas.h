#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Result.h"

// The captions of one folder of speech clips: for each clip, its sentences with the seconds
// into the clip at which each is said. Text form: one "clip<TAB>start<TAB>end<TAB>sentence" line
// per sentence.
class Legendas {
 public:
  // `origem` names the text in error messages.
  static engine::Result<Legendas> parse(std::string_view texto, std::string_view origem);

  // The sentence of clip `clip` being said `segundos` into it; empty between and after them.
  std::string_view at(std::string_view clip, double segundos) const;
  bool has(std::string_view clip) const { return frases_.find(clip) != frases_.end(); }

 private:
  struct Frase {
    double inicio;
    double fim;
    std::string texto;
  };
  std::map<std::string, std::vector<Frase>, std::less<>> frases_;
};
