#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/engine/Result.h"

namespace tracking {

// The printed images the recogniser looks for: a list file ("Alvos/targets.json") naming each
// target, its picture by resource path and its printed width in metres.
//
//   {"targets": [{"name": "Capalivro", "image": "Alvos/Capalivro", "width": 0.148}]}
class TargetDatabase {
 public:
  struct Target {
    std::string name;
    cv::Mat image;  // 8-bit grey, as printed
    double widthMetres = 0;
  };

  static constexpr std::string_view kDefaultPath = "Alvos/targets";

  // Fails, naming the file, on an unreadable or malformed list or a missing picture.
  static engine::Result<TargetDatabase> load(const engine::Resources& resources,
                                             std::string_view listPath = kDefaultPath);

  void add(Target target) { targets_.push_back(std::move(target)); }
  // Keeps the names and widths: a recogniser built from the pictures holds smaller copies of its
  // own, and the printed ones are most of the database's memory.
  void forgetImages();
  const std::vector<Target>& targets() const { return targets_; }

 private:
  std::vector<Target> targets_;
};

}  // namespace tracking
