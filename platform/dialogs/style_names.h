// The header names of the styles a template may give, for dlgc.
#pragma once

#include <cstdint>
#include <string>

namespace platform::resources {

struct StyleName {
  const char* name;
  uint32_t value;
  const char* className;  // null: a window style; "DIALOG": a dialog's
  bool kind;              // the control's type (one per control)
  bool extended;          // a WS_EX_ style
};

// Null when the name is not a style of that class (or of every window).
const StyleName* styleByName(const std::string& className, const std::string& name);
// The control classes a template may use.
bool knownClass(const std::string& className);

}  // namespace platform::resources
