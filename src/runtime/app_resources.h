// Resources the runtime's executable carries and the binder sets for each
// application (`tailasm bind --icon FILE.ico --version-info KEY=VALUE`).
// Window code loads the application's icon by this number:
//   LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(kAppIconId))
// and falls back to the system's application icon when it is missing.
#pragma once

namespace tailrun {

// The application's group icon (RT_GROUP_ICON); its images are RT_ICON 1..n.
inline constexpr int kAppIconId = 1;
// The version resource (RT_VERSION), read by GetFileVersionInfo.
inline constexpr int kAppVersionId = 1;
// The application manifest (RT_MANIFEST, type 24): comctl32 version 6
// styles and awareness of the screen's DPI setting. Kept by the binder.
inline constexpr int kAppManifestId = 1;

}  // namespace tailrun
