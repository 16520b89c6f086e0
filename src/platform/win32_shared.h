// Helpers shared by the Windows implementation files of the platform seam.
#pragma once
#include <string>

namespace tailrun::platform {

// The application's title: the executable's name without folder and
// extension.
std::string ApplicationTitle();

}  // namespace tailrun::platform
