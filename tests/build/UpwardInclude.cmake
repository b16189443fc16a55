# A toolkit file that includes a main-window header stops the configuration, naming the file.
set(root "${CMAKE_CURRENT_BINARY_DIR}/upward-include")
file(REMOVE_RECURSE "${root}")
file(WRITE "${root}/settings/Core.h" "#pragma once\n")
file(WRITE "${root}/ui/Toolkit.h" "#include \"settings/Core.h\"\n#include \"mainwindow/Window.h\"\n")
file(WRITE "${root}/mainwindow/Window.h" "#include \"ui/Toolkit.h\"\n")
include("${CHECK_LAYERS}")
varlo_check_layers("${root}" settings ui mainwindow)
