/*
 * Looks up display texts by id in JSON tables, with Chinese as the fallback and the id itself as
 * the last resort. Get and Has take mutex_ and then call LoadLocked, which reads the tables on
 * first use. Format builds on Get and fills in placeholders after the lock is released. Problems
 * are logged and never stop a look-up.
 */
#include "engine/texts.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/file_io.h"
#include "engine/log.h"

namespace engine {

std::optional<Language> ParseLanguage(std::string_view name) {
    if (name == "zh") return Language::Chinese;
    if (name == "en") return Language::English;
    return std::nullopt;
}

const char* LanguageCode(Language language) {
    return language == Language::Chinese ? "zh" : "en";
}

Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first non-empty value decides alone: LC_ALL=en_US with LANG=zh_CN gives English, while
    // an empty LC_ALL passes the choice on to LC_MESSAGES.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value)
            return std::string_view(value).starts_with("zh") ? Language::Chinese : Language::English;
    return Language::English;
}

Language SystemLanguage() {
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Texts::Texts(std::filesystem::path folder, Language language)
    : folder_(std::move(folder)), language_(language) {}

// Returns false only when the whole table is unusable. An entry that is not a string is skipped
// with a warning, and the table still counts as read.
bool Texts::ReadTable(Language language, Table& table) const {
    const std::filesystem::path file = folder_ / (std::string(LanguageCode(language)) + ".json");
    const std::string after = language == Language::Chinese ? "; texts show their ids instead"
                                                            : "; the game shows its Chinese texts instead";
    std::string text, why;
    if (!ReadFile(file, text, &why)) {
        log().Error("texts: " + file.string() + " cannot be read (" + why + ")" + after);
        return false;
    }
    // The false argument turns exceptions off, so bad JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        log().Error("texts: " + file.string() + " is not JSON" + after);
        return false;
    }
    if (!j.is_object()) {
        log().Error("texts: " + file.string() + " is not a JSON object of id to text" + after);
        return false;
    }
    for (const auto& [id, value] : j.items()) {
        if (value.is_string())
            table.emplace(id, value.get<std::string>());
        else
            log().Warning("texts: \"" + id + "\" in " + file.string() + " is not a text and is left out");
    }
    return true;
}

// The caller must hold mutex_, since this fills the mutable tables.
void Texts::LoadLocked() const {
    if (loaded_) return;
    // Set before reading, so a broken file is reported once and not read again at each look-up.
    loaded_ = true;
    ReadTable(Language::Chinese, chinese_);
    if (language_ != Language::Chinese) chosenBroken_ = !ReadTable(language_, chosen_);
}

std::string Texts::Get(std::string_view id) const {
    std::lock_guard lock(mutex_);
    LoadLocked();
    if (language_ != Language::Chinese) {
        if (auto it = chosen_.find(id); it != chosen_.end()) return it->second;
    }
    auto it = chinese_.find(id);
    // warned_ limits the log to one line per id, however often the text is drawn.
    if (warned_.find(id) == warned_.end()) {
        if (it == chinese_.end()) {
            warned_.emplace(id);
            log().Warning("texts: no table has \"" + std::string(id) + "\"; the id is shown");
        } else if (language_ != Language::Chinese && !chosenBroken_) {
            warned_.emplace(id);
            log().Warning("texts: " + std::string(LanguageCode(language_)) + ".json has no \"" +
                          std::string(id) + "\"; it is shown in Chinese");
        }
    }
    return it == chinese_.end() ? std::string(id) : it->second;
}

std::string Texts::Format(std::string_view id,
                          std::initializer_list<std::pair<std::string_view, std::string>> values) const {
    const std::string pattern = Get(id);
    std::string out;
    out.reserve(pattern.size());
    // Scans the pattern, never the output, so braces inside an inserted value stay as they are.
    // With n = 3, "Level {n} of {m}" becomes "Level 3 of {m}": an unknown name is left in place.
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern[at] == '{') {
            const std::size_t close = pattern.find('}', at + 1);
            if (close != std::string::npos) {
                const std::string_view name = std::string_view(pattern).substr(at + 1, close - at - 1);
                bool replaced = false;
                for (const auto& [key, value] : values)
                    if (key == name) {
                        out += value;
                        replaced = true;
                        break;
                    }
                if (replaced) {
                    at = close + 1;
                    continue;
                }
            }
        }
        // Only one character is copied before scanning resumes, so a stray brace does not hide a
        // placeholder: "{{n}" with n = 3 gives "{3".
        out += pattern[at++];
    }
    return out;
}

bool Texts::Has(std::string_view id) const {
    std::lock_guard lock(mutex_);
    LoadLocked();
    // No fallback here: an id found only in the Chinese table gives false in English, although Get
    // returns a text for it.
    const Table& table = language_ == Language::Chinese ? chinese_ : chosen_;
    return table.find(id) != table.end();
}

} // namespace engine
