#include "ar/TrackingStatusFilter.h"

bool shouldBeRendered(TrackingStatusFilter filter, tracking::TrackingStatus status) {
  using tracking::TrackingStatus;
  switch (status) {
    case TrackingStatus::DETECTED:
    case TrackingStatus::TRACKED:
      return true;
    case TrackingStatus::EXTENDED_TRACKED:
      return filter != TrackingStatusFilter::Tracked;
    case TrackingStatus::LIMITED:
      return filter == TrackingStatusFilter::Tracked_ExtendedTracked_Limited;
    case TrackingStatus::NO_POSE:
      return false;
  }
  return false;
}

std::string_view toString(TrackingStatusFilter filter) {
  switch (filter) {
    case TrackingStatusFilter::Tracked:
      return "Tracked";
    case TrackingStatusFilter::Tracked_ExtendedTracked:
      return "Tracked_ExtendedTracked";
    case TrackingStatusFilter::Tracked_ExtendedTracked_Limited:
      return "Tracked_ExtendedTracked_Limited";
  }
  return {};
}
