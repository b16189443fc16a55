# A toolkit file that includes application data stops the configuration, naming the file; the
# shared bottom folder stays open to it.
set(root "${CMAKE_CURRENT_BINARY_DIR}/toolkit-include")
file(REMOVE_RECURSE "${root}")
file(WRITE "${root}/common/Colour.h" "#pragma once\n")
file(WRITE "${root}/settings/TextTable.h" "#pragma once\n")
file(WRITE "${root}/ui/Toolkit.h" "#include \"common/Colour.h\"\n#include \"settings/TextTable.h\"\n")
file(WRITE "${root}/platform/Hook.cpp" "#include \"common/Colour.h\"\n")
include("${CHECK_LAYERS}")
varlo_check_toolkit("${root}" "platform;ui" "settings;macros;device")
