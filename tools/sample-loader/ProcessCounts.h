#pragma once

// What a soak run watches of the process that hosts the loader, taken from
// inside it: live GDI and USER objects (the leak tests' probe of the handle
// tables, since Wine's GetGuiResources answers 0), kernel handles, threads
// and private bytes.

#include <string>

namespace SampleLoader {

// "gdi=N user=N handles=N threads=N private=N"
std::string ProcessCounts();

// Appends the line to the file; "" writes nothing.
void AppendProcessCounts(const std::wstring& path);

}  // namespace SampleLoader
