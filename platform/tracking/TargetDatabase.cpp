/*
 * Reads the target list, checks each entry and loads its picture as grey pixels. The database is
 * built in a local variable, so the first bad entry ends the load with an error and no half-filled
 * database gets out.
 */
#include "platform/tracking/TargetDatabase.h"

#include <nlohmann/json.hpp>

#include "platform/camera/PictureFile.h"

namespace tracking {

engine::Result<TargetDatabase> TargetDatabase::load(const engine::Resources& resources,
                                                    std::string_view listPath) {
  const std::string where = std::string(listPath) + ".json";
  auto file = resources.locate(listPath, {".json"});
  if (!file) return engine::Error{"image targets: list not found: " + where};
  ENGINE_TRY_ASSIGN(const std::string text, engine::readWholeFile(*file));
  // With exceptions turned off, malformed text comes back as a discarded value, tested next.
  auto list = nlohmann::json::parse(text, nullptr, false);
  if (list.is_discarded() || !list.contains("targets") || !list["targets"].is_array())
    return engine::Error{"image targets: " + where + " is not a target list"};
  TargetDatabase database;
  for (const auto& entry : list["targets"]) {
    // A missing key yields null, which fails the type test like a wrong type does. The object test
    // must come first, since value() throws on anything else, and the width is read only once it
    // is known to be a number.
    if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string() ||
        !entry.value("image", nlohmann::json()).is_string() ||
        !entry.value("width", nlohmann::json()).is_number() || entry["width"].get<double>() <= 0)
      return engine::Error{"image targets: an entry of " + where +
                           " lacks a name, an image or a positive width"};
    const std::string image = entry["image"].get<std::string>();
    auto picture = resources.locate(image, {".png", ".jpg"});
    // A picture that was not found becomes an error result too, so one branch below reports both
    // cases.
    auto grey = picture ? camera::readPicture(*picture, camera::PictureColours::Grey)
                        : engine::Result<cv::Mat>(engine::Error{});
    if (!grey)
      return engine::Error{"image targets: missing or unreadable picture " + image + " for " +
                           entry["name"].get<std::string>()};
    database.add({entry["name"].get<std::string>(), *grey, entry["width"].get<double>()});
  }
  return database;
}

// Targets stay in place, so their indices remain valid; only the pixel references are dropped.
void TargetDatabase::forgetImages() {
  for (auto& target : targets_)
    target.image.release();
}

}  // namespace tracking
