# The desktop under X11 or Wayland: an SDL2 window, fontconfig and FreeType
# text, libpng pictures (the art generator draws with the same libraries).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KITDEPS REQUIRED IMPORTED_TARGET sdl2 freetype2 fontconfig libpng)
set(KIT_LIBRARIES PkgConfig::KITDEPS)
# Text is drawn glyph by glyph over this platform's faces (src/kit/kit_glyphs.cpp).
set(KIT_GLYPH_TEXT ON)
# POSIX underneath: the player's files and the rest the desktop shares with the page.
set(KIT_PLATFORM_BASE posix)
