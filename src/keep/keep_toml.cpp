#include "keep_toml.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// toml++'s formatter writes a key holding a line break, a tab or a single quote
// bare, which no reader takes back: such keys go through it as stand-ins and are
// written quoted here.
bool NeedsOurQuotes(const std::string& key) { return key.find_first_of("\n\t'") != std::string::npos; }

std::string Quoted(const std::string& key) {
    std::string out = "\"";
    for (unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

struct StandIns {
    std::string prefix;
    std::vector<std::string> keys; // stand-in n is prefix + n
};

void Replace(toml::node& node, StandIns* s);

void ReplaceIn(toml::table& t, StandIns* s) {
    std::vector<std::string> odd;
    for (auto&& [key, value] : t) {
        Replace(value, s);
        if (NeedsOurQuotes(std::string(key.str()))) odd.emplace_back(key.str());
    }
    for (const std::string& key : odd) {
        std::string standIn = s->prefix + std::to_string(s->keys.size());
        s->keys.push_back(key);
        toml::node_view<toml::node> value = t[key];
        t.insert(standIn, std::move(*value.node()));
        t.erase(key);
    }
}

void Replace(toml::node& node, StandIns* s) {
    if (toml::table* t = node.as_table()) ReplaceIn(*t, s);
    if (toml::array* a = node.as_array())
        for (toml::node& element : *a)
            Replace(element, s);
}

std::string Format(const toml::table& doc) {
    std::ostringstream out;
    // Unindented: a deep array is not written many times its size.
    out << toml::toml_formatter{doc, toml::toml_formatter::default_flags & ~toml::format_flags::indentation};
    return out.str();
}

} // namespace

std::string KeepTomlText(const toml::table& doc, size_t limit, std::string* text) {
    toml::table copy = doc;
    // A prefix for the stand-ins that nothing in the file holds.
    StandIns standIns{"yishen-key-", {}};
    std::string plain = Format(doc);
    while (plain.find(standIns.prefix) != std::string::npos)
        standIns.prefix = "x" + standIns.prefix;
    ReplaceIn(copy, &standIns);
    *text = Format(copy);
    // Longest first, so stand-in 1 is not found inside stand-in 12.
    for (size_t n = standIns.keys.size(); n-- > 0;) {
        std::string standIn = standIns.prefix + std::to_string(n), quoted = Quoted(standIns.keys[n]);
        for (size_t at = text->find(standIn); at != std::string::npos; at = text->find(standIn, at + quoted.size()))
            text->replace(at, standIn.size(), quoted);
    }
    *text += "\n";
    if (text->size() > limit) return "it would be too large to read back";
    toml::parse_result back = toml::parse(*text);
    if (!back || back.table() != doc) return "it would not read back as it is";
    return "";
}
