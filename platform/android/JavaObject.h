#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Result.h"

namespace android {

class JavaObject;
using JavaHandle = std::shared_ptr<JavaObject>;
using JavaArgument = std::variant<std::string, JavaHandle>;

// A handle to a Java object reached through the bridge to Android. Every call may fail; a
// call that returns Java's null gives an empty handle. Handles are released with dispose().
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual engine::Result<JavaHandle> call(std::string_view method,
                                          const std::vector<JavaArgument>& arguments) = 0;
  virtual engine::Result<JavaHandle> getStatic(std::string_view field) = 0;
  virtual void dispose() = 0;
};

}  // namespace android
