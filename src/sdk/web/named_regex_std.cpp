// Named groups over std::regex, where PCRE2 is not built: each "(?<name>" becomes a plain group
// whose number is remembered, and with kDotAll every "." outside a class matches newlines too.
// std::regex works on bytes: a UTF-8 character is never a space to it, so \S+ still takes
// Chinese words whole.
#include <regex>
#include <stdexcept>

#include "sdk/named_regex.h"

namespace {

std::string Translate(std::string_view pattern, bool dotAll, std::vector<std::string>& names) {
    std::string out;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern.substr(i, 2);
            ++i;
        } else if (inClass) {
            out += c;
            if (c == ']') inClass = false;
        } else if (c == '[') {
            out += c;
            inClass = true;
        } else if (c == '(' && pattern.substr(i, 3) == "(?<" && i + 3 < pattern.size() &&
                   pattern[i + 3] != '=' && pattern[i + 3] != '!') {
            const std::size_t end = pattern.find('>', i);
            if (end == std::string_view::npos)
                throw std::runtime_error("bad pattern: unterminated group name");
            names.emplace_back(pattern.substr(i + 3, end - i - 3));
            out += '(';
            i = end;
        } else if (c == '(' && pattern.substr(i, 2) != "(?") {
            names.emplace_back(); // an unnamed group still takes a number
            out += c;
        } else if (c == '.' && dotAll) {
            out += "[\\s\\S]";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

NamedRegex::NamedRegex(std::string_view pattern, std::uint32_t options) {
    try {
        code_ = new std::regex(Translate(pattern, (options & kDotAll) != 0, names_), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        throw std::runtime_error(std::string("bad pattern: ") + e.what());
    }
}

NamedRegex::~NamedRegex() {
    delete static_cast<std::regex*>(code_);
}

std::optional<std::map<std::string, std::string>>
NamedRegex::Match(std::string_view subject, const std::vector<std::string>& groups) const {
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_search(subject.begin(), subject.end(), m, *static_cast<const std::regex*>(code_)))
        return std::nullopt;
    std::map<std::string, std::string> found;
    for (const std::string& name : groups) {
        std::string text;
        for (std::size_t n = 0; n < names_.size(); ++n)
            if (names_[n] == name && m[n + 1].matched) text = m[n + 1].str();
        found[name] = std::move(text);
    }
    return found;
}
