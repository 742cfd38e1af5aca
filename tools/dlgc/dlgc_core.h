// The dialog sources (data/dialogs/*.json, icon PNGs) turned into the
// program's resources, with every refusal named by file, template and
// control.
#pragma once

#include <string>
#include <vector>

#include "dialogs/resources.h"

namespace dlgc {

struct Source {
  std::string file;  // its name, for the messages
  std::string text;  // JSON, or the PNG's bytes for an icon
};

// Adds the sources to the set; false with the first refusal in *error.
// A source whose name ends in ".png" is an icon: "icon-NNNN-role.png".
bool compile(const std::vector<Source>& sources, platform::resources::Set* out, std::string* error);

// A C++ source that gives the platform the file's bytes when the program
// starts (platform::resources::addBuiltin): its own templates, built in.
std::string builtinSource(const std::string& bytes);

// The pixel size of a template, through its font's dialog units.
void templatePixels(const platform::resources::Dialog& d, int* width, int* height);

}  // namespace dlgc
