// The game's title. The cover shows it whole; the title stage draws its
// first six characters one glyph at a time.
#pragma once

constexpr const char16_t* GameTitleText = u"疫病之上有医神";
constexpr const char* GameTitleLatin = "YISHEN";
