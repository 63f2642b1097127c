// The TOML files the game keeps, written through toml++'s formatter with what
// it gets wrong put right, and checked by reading them back before they go out.
#pragma once

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <string>
#include <string_view>

// A key name as TOML writes it: bare where it can be, quoted where it must be.
std::string TomlKeyText(std::string_view name);
// One value on one line: tables inline, so a value stays inside its section, and
// arrays unindented, so that deep nesting stays as small as it was read.
std::string TomlValueText(const toml::node &node);
// doc as TOML text that reads back as doc and is at most limit bytes long:
// "" and the text, or why it cannot be (the file is then better left as it is).
std::string KeepTomlText(const toml::table &doc, size_t limit, std::string *text);
