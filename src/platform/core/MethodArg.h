#pragma once
#include <string>
#include <variant>

namespace eng {

class Object;

// The optional argument of a method called by name (delayed calls, animation
// events, interface bindings).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

}  // namespace eng
