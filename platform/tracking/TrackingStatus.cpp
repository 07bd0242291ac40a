#include "platform/tracking/TrackingStatus.h"

#include <array>
#include <utility>

namespace tracking {

namespace {

constexpr std::array<std::pair<TrackingStatus, std::string_view>, 5> kStatusNames{{
    {TrackingStatus::NO_POSE, "NO_POSE"},
    {TrackingStatus::LIMITED, "LIMITED"},
    {TrackingStatus::DETECTED, "DETECTED"},
    {TrackingStatus::TRACKED, "TRACKED"},
    {TrackingStatus::EXTENDED_TRACKED, "EXTENDED_TRACKED"},
}};

constexpr std::array<std::pair<TrackingStatusInfo, std::string_view>, 9> kInfoNames{{
    {TrackingStatusInfo::NORMAL, "NORMAL"},
    {TrackingStatusInfo::UNKNOWN, "UNKNOWN"},
    {TrackingStatusInfo::INITIALIZING, "INITIALIZING"},
    {TrackingStatusInfo::RELOCALIZING, "RELOCALIZING"},
    {TrackingStatusInfo::EXCESSIVE_MOTION, "EXCESSIVE_MOTION"},
    {TrackingStatusInfo::INSUFFICIENT_FEATURES, "INSUFFICIENT_FEATURES"},
    {TrackingStatusInfo::INSUFFICIENT_LIGHT, "INSUFFICIENT_LIGHT"},
    {TrackingStatusInfo::NO_DETECTION_RECOMMENDING_GUIDANCE, "NO_DETECTION_RECOMMENDING_GUIDANCE"},
    {TrackingStatusInfo::WRONG_SCALE, "WRONG_SCALE"},
}};

template <class Table, class Value>
std::string_view nameIn(const Table& table, Value value) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  return {};
}

template <class Value, class Table>
std::optional<Value> valueIn(const Table& table, std::string_view name) {
  for (const auto& [entry, entryName] : table) {
    if (entryName == name) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::string_view toString(TrackingStatus status) {
  return nameIn(kStatusNames, status);
}

std::string_view toString(TrackingStatusInfo info) {
  return nameIn(kInfoNames, info);
}

std::optional<TrackingStatus> parseTrackingStatus(std::string_view name) {
  return valueIn<TrackingStatus>(kStatusNames, name);
}

std::optional<TrackingStatusInfo> parseTrackingStatusInfo(std::string_view name) {
  return valueIn<TrackingStatusInfo>(kInfoNames, name);
}

}  // namespace tracking
