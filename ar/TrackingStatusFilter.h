#pragma once

#include <string_view>

#include "platform/tracking/TrackingStatus.h"

// Which tracking statuses count as "shown" for a tracking handler. Not tracked never does.
enum class TrackingStatusFilter {
  Tracked = 0,                          // detected, tracked
  Tracked_ExtendedTracked = 1,          // and extended tracked
  Tracked_ExtendedTracked_Limited = 2,  // and limited
};

bool shouldBeRendered(TrackingStatusFilter filter, tracking::TrackingStatus status);
std::string_view toString(TrackingStatusFilter filter);
