# A text looked up by a bare number stops the configuration, naming the line; a named one passes.
set(root "${CMAKE_CURRENT_BINARY_DIR}/numbered-text")
file(REMOVE_RECURSE "${root}")
file(WRITE "${root}/mainwindow/Page.cpp"
     "QString a = Text(texts::Attention)\nQString b = w_.Text(401)\nauto c = texts[texts::New]\n")
include("${CHECK_NAMED_TEXTS}")
varlo_check_named_texts("${root}" mainwindow)
