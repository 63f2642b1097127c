// The compiled catalogues (GNU .mo, made by msgfmt from po/ and linked in as
// bytes) read once into tables, UTF-8 and UTF-16 side by side.
#include "kit_lang.h"

#include "kit.h"
#include "platform.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

// The catalogues built in, from the build's generated source.
struct KitCatalogue {
    const char *code;
    const unsigned char *bytes;
    size_t size;
};
extern const KitCatalogue KitCatalogues[];
extern const int KitCatalogueCount;

namespace {

const char *const Original = "zh_CN";

struct Table {
    std::unordered_map<std::string, std::string> utf8;
    std::unordered_map<std::u16string, std::u16string> utf16;
};

uint32_t Word32(const KitCatalogue &c, size_t at) {
    if (at + 4 > c.size) return 0;
    uint32_t v;
    std::memcpy(&v, c.bytes + at, 4);
    return v;
}

// Every translated entry but the header; an entry left untranslated is not in the table.
Table Read(const KitCatalogue &c) {
    Table t;
    if (Word32(c, 0) != 0x950412de) return t;
    uint32_t count = Word32(c, 8), originals = Word32(c, 12), translations = Word32(c, 16);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t ol = Word32(c, originals + 8 * i), oo = Word32(c, originals + 8 * i + 4);
        uint32_t tl = Word32(c, translations + 8 * i), to = Word32(c, translations + 8 * i + 4);
        if (ol == 0 || tl == 0 || oo + ol > c.size || to + tl > c.size) continue;
        std::string from((const char *)c.bytes + oo, ol), into((const char *)c.bytes + to, tl);
        t.utf16.emplace(KitUtf8ToUtf16(from.c_str()), KitUtf8ToUtf16(into.c_str()));
        t.utf8.emplace(std::move(from), std::move(into));
    }
    return t;
}

struct Languages {
    std::string current = Original;
    const Table *table = nullptr; // null for the original
    std::unordered_map<std::string, Table> read;
};

Languages &Chosen() {
    static Languages l;
    return l;
}

const KitCatalogue *Named(const std::string &code) {
    for (int i = 0; i < KitCatalogueCount; ++i)
        if (code == KitCatalogues[i].code) return &KitCatalogues[i];
    return nullptr;
}

// The pseudo-language that shows what a screen does with longer words: each of
// English's bracketed and 40 % longer, its leading spaces, line breaks and
// figures (%d) kept, so a word cut off or not from a catalogue stands out.
std::u16string Pseudo(const std::u16string &word) {
    size_t first = word.find_first_not_of(u" \n");
    size_t last = word.find_last_not_of(u" \n");
    if (first == std::u16string::npos) return word;
    std::u16string core = word.substr(first, last - first + 1);
    return word.substr(0, first) + u"[" + core + std::u16string((core.size() * 2 + 4) / 5, u'~') + u"]" +
           word.substr(last + 1);
}

const char *const PseudoCode = "qps";
const char *const PseudoFrom = "en";

Table PseudoTable(const Table &from) {
    Table t;
    for (const auto &[original, into] : from.utf16) {
        std::u16string p = Pseudo(into);
        t.utf8.emplace(KitUtf16ToUtf8(original.c_str()), KitUtf16ToUtf8(p.c_str()));
        t.utf16.emplace(original, std::move(p));
    }
    return t;
}

} // namespace

std::vector<std::string> KitLanguages() {
    std::vector<std::string> codes{Original};
    for (int i = 0; i < KitCatalogueCount; ++i)
        if (std::strcmp(KitCatalogues[i].code, Original) != 0) codes.push_back(KitCatalogues[i].code);
    if (Named(PseudoFrom)) codes.push_back(PseudoCode);
    return codes;
}

static bool ChooseLanguage(const std::string &code) {
    Languages &l = Chosen();
    if (code == Original) {
        l.current = code;
        l.table = nullptr;
        return true;
    }
    if (code == PseudoCode && Named(PseudoFrom)) {
        auto found = l.read.find(code);
        if (found == l.read.end()) found = l.read.emplace(code, PseudoTable(Read(*Named(PseudoFrom)))).first;
        l.current = code;
        l.table = &found->second;
        return true;
    }
    const KitCatalogue *c = Named(code);
    if (!c) return false;
    auto found = l.read.find(code);
    if (found == l.read.end()) found = l.read.emplace(code, Read(*c)).first;
    l.current = code;
    l.table = &found->second;
    return true;
}

bool KitSetLanguage(const std::string &code) {
    if (!ChooseLanguage(code)) return false;
    kit_platform::ShowLanguage(code.c_str());
    return true;
}

const std::string &KitLanguage() { return Chosen().current; }

bool KitTranslated() { return Chosen().current != Original; }

std::string KitLanguageForLocale(const std::string &locale) {
    // "en_US.UTF-8@euro" -> "en_US"; "en-GB" -> "en_GB".
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    for (char &ch : name)
        if (ch == '-') ch = '_';
    if (name.empty() || name == "C" || name == "POSIX") return "";
    for (const std::string &code : KitLanguages())
        if (code == name) return code;
    std::string language = name.substr(0, name.find('_'));
    for (const std::string &code : KitLanguages())
        if (code == language || code.substr(0, code.find('_')) == language) return code;
    return "";
}

std::string KitSystemLanguage() { return KitLanguageForLocale(kit_platform::SystemLocale()); }

const char16_t *KitWords(const char16_t *original) {
    const Table *t = Chosen().table;
    if (!t || !original) return original;
    auto found = t->utf16.find(original);
    return found == t->utf16.end() ? original : found->second.c_str();
}

const char *KitWords(const char *original) {
    const Table *t = Chosen().table;
    if (!t || !original) return original;
    auto found = t->utf8.find(original);
    return found == t->utf8.end() ? original : found->second.c_str();
}

bool KitInCatalogue(const char16_t *shown) {
    // Every translation of the catalogue in force (zh_CN: its words) in one
    // string, so a part of a word drawn alone (a speaker's name) is found too.
    static std::unordered_map<std::string, std::u16string> joined;
    Languages &l = Chosen();
    auto found = joined.find(l.current);
    if (found == joined.end()) {
        const Table *t = l.table;
        Table original;
        if (!t) {
            if (const KitCatalogue *c = Named(Original)) original = Read(*c);
            t = &original;
        }
        std::u16string all;
        for (const auto &[from, into] : t->utf16)
            all += into + u'\n';
        found = joined.emplace(l.current, std::move(all)).first;
    }
    return *shown && found->second.find(shown) != std::u16string::npos;
}

void (*KitTextDrawn)(const char16_t *, const char16_t *, int, int, int, int) = nullptr;
