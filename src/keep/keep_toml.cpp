/*
 * Turns a TOML table into text and proves the text by parsing it again. KeepTomlText has Write
 * walk the tree of tables, while TomlKeyText and TomlValueText supply each name and value. Nothing
 * is kept between calls, and a reason comes back as text, empty when all went well.
 */
#include "keep_toml.h"

#include <sstream>

namespace {

std::string Formatted(const toml::node &node, toml::format_flags flags) {
    std::ostringstream out;
    node.visit([&](const auto &n) { out << toml::toml_formatter{n, flags}; });
    return out.str();
}

// A table's keys and values, then its tables under [PATH.NAME] and its lists of tables under [[PATH.NAME]].
void Write(const toml::table &table, const std::string &path, std::string *out) {
    auto sub = [&](const toml::key &name) {
        return (path.empty() ? "" : path + ".") + TomlKeyText(name.str());
    };
    // Plain values go first: after a [header] line a key would belong to that header's table, not
    // to this one.
    for (auto &&[name, value] : table)
        if (!value.is_table() && !value.is_array_of_tables())
            *out += TomlKeyText(name.str()) + " = " + TomlValueText(value) + "\n";
    for (auto &&[name, value] : table) {
        if (const toml::table *t = value.as_table()) {
            *out += "\n[" + sub(name) + "]\n";
            Write(*t, sub(name), out);
        } else if (value.is_array_of_tables()) {
            for (const toml::node &element : *value.as_array()) {
                *out += "\n[[" + sub(name) + "]]\n";
                Write(*element.as_table(), sub(name), out);
            }
        }
    }
}

} // namespace

// The formatter leaves a name with a line break or a tab bare, so what it writes
// is read back first; where it differs, the name goes as an escaped basic string.
std::string TomlKeyText(std::string_view name) {
    // The formatter only writes names as part of a table, so a table of one entry is written and
    // its tail cut off: speed gives "speed = true", then "speed".
    toml::table one;
    one.insert(name, true);
    std::ostringstream out;
    out << toml::toml_formatter{one};
    std::string text = out.str();
    const std::string tail = " = true";
    if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
        text.resize(text.size() - tail.size());
        toml::parse_result back = toml::parse(text + " = true\n");
        if (back && back.table().size() == 1 && back.table().begin()->first.str() == name) return text;
    }
    // Literal strings are left out of the flags because escapes do not work inside them.
    return Formatted(toml::value<std::string>(std::string(name)), toml::format_flags::allow_unicode_strings);
}

std::string TomlValueText(const toml::node &node) {
    if (const toml::table *t = node.as_table()) {
        std::string text = "{";
        // A size above 1 means something already follows the brace, so a comma is due. One entry
        // gives "{ a = 1 }", none gives "{}".
        for (auto &&[name, value] : *t)
            text += std::string(text.size() > 1 ? ", " : " ") + TomlKeyText(name.str()) + " = " +
                    TomlValueText(value);
        return text + (text.size() > 1 ? " }" : "}");
    }
    if (const toml::array *a = node.as_array()) {
        std::string text = "[";
        for (const toml::node &element : *a)
            text += std::string(text.size() > 1 ? ", " : " ") + TomlValueText(element);
        return text + (text.size() > 1 ? " ]" : "]");
    }
    return Formatted(node, toml::toml_formatter::default_flags & ~toml::format_flags::indentation);
}

std::string KeepTomlText(const toml::table &doc, size_t limit, std::string *text) {
    text->clear();
    Write(doc, "", text);
    // The limit counts bytes and is tested before the costlier parse. On either failure text still
    // holds what was written, so the returned reason must be looked at first.
    if (text->size() > limit) return "it would be too large to read back";
    toml::parse_result back = toml::parse(*text);
    if (!back || back.table() != doc) return "it would not read back as it is";
    return "";
}
