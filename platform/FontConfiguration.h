// The desktop's font configuration (fontconfig) loaded ahead of the first text: Qt loads it when
// the window measures its first caption, on the way to the first frame, and it takes several
// milliseconds. Any thread, also before the application exists; fontconfig loads it once.
#pragma once

namespace varlo {

void LoadFontConfiguration();

} // namespace varlo
