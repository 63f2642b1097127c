# Native Windows: a GDI window and GDI text, pictures through the Windows
# Imaging Component; the runtimes linked in, so the executables need no DLLs.
set(KIT_LIBRARIES gdi32 user32 ole32 windowscodecs winmm)
add_link_options(-static -static-libgcc -static-libstdc++)
# Text is drawn glyph by glyph over this platform's faces (src/kit/kit_glyphs.cpp).
set(KIT_GLYPH_TEXT ON)
