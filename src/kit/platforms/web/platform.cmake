# The browser, built with Emscripten: the back buffer put on a <canvas>, the
# page's events, the browser's own glyphs and the game's fonts as web fonts,
# PNG files inflated in JavaScript, sleeps through Asyncify. No libraries to
# link: everything the kit needs from the browser is called from its files
# (the page adds Emscripten's own IDBFS for the player's files).
set(KIT_LIBRARIES "")
set(YISHEN_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
# POSIX underneath: the player's files and the rest the page shares with the desktop.
set(KIT_PLATFORM_BASE posix)
# The picture's bytes turned for the canvas four pixels at a time.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/window.cpp PROPERTIES COMPILE_OPTIONS -msimd128)
