// The game's title. The cover shows it whole; the title stage draws its
// first six characters one glyph at a time.
#pragma once

constexpr const char16_t *GameTitleText = u"疫病之上有医神";
constexpr const char *GameTitleLatin = "YISHEN";

// The English pictures' words (image/title/en): the title's translation, whole
// and in the cover's two rows, the cover's line under it and the start button.
constexpr const char *GameTitleEnglish = "Above the Plague, the God of Medicine";
constexpr const char *GameTitleEnglishRows[2] = {"ABOVE THE PLAGUE,", "THE GOD OF MEDICINE"};
constexpr const char *GameTaglineEnglish = "— a scalpel against the gods' plague —";
constexpr const char *StartButtonEnglish = "Operate";
