#pragma once

#include <string_view>

#include "ar/TrackableHandler.h"

class ManagerLinks;
class ManagerLinkQuiz;
class ManagerHPV;
class ManagerCustons;

// The tracking handler of the book targets: shows and hides the content under its target and
// tells the dispatchers that are set (name, found) on every real find and loss.
class TrackableHandleCuston : public TrackableHandler<TrackableHandleCuston> {
 public:
  static constexpr std::string_view kTypeName = "TrackableHandleCuston";

  ManagerLinks* mglinks = nullptr;
  ManagerLinkQuiz* mglinksQuiz = nullptr;
  ManagerHPV* mglinksDoencas = nullptr;
  ManagerCustons* mglinksCustons = nullptr;

  void OnTrackableStateChanged() override;

 protected:
  void foundStep() override;
  void lostStep() override;
};
