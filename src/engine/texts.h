#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The languages the game's texts come in. Chinese is the one it shipped with: every other
// language falls back to it.
enum class Language { Chinese, English };

// "zh" or "en"; nullopt for anything else.
std::optional<Language> ParseLanguage(std::string_view name);
// The code that names the language's table file and the --lang value: "zh" or "en".
const char* LanguageCode(Language language);
// The language of a locale as the C library picks its messages: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. Chinese for a value starting with "zh",
// English for any other value and when none is set.
Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same, read from this process's environment.
Language SystemLanguage();

// The player's texts by stable id, one table per language (`<folder>/<code>.json`, a JSON
// object of id to text). The tables are read at the first look-up. A text that the chosen
// language lacks is shown in Chinese, with a warning once per id; a table that cannot be read
// is said once, and the game goes on in Chinese. Any thread may look up.
class Texts {
public:
    Texts(std::filesystem::path folder, Language language);

    Language language() const { return language_; }
    // The text of `id`, or the id itself when no table has it.
    std::string Get(std::string_view id) const;
    // The text of `id` with each "{name}" replaced by its value. Values are not searched again.
    std::string Format(std::string_view id,
                       std::initializer_list<std::pair<std::string_view, std::string>> values) const;
    // Whether the chosen language's table has `id` of its own.
    bool Has(std::string_view id) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    void LoadLocked() const;
    bool ReadTable(Language language, Table& table) const;

    std::filesystem::path folder_;
    Language language_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Table chinese_;
    mutable Table chosen_; // empty for Chinese, which reads chinese_
    mutable bool chosenBroken_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

} // namespace engine
