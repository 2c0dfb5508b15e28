#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A PCRE2 pattern with named groups (std::regex has none). UTF-8 with Unicode classes, so \s and
// \S treat Chinese text and its spaces as the SDK's reporter expects. Safe to share between threads.
class NamedRegex {
public:
    // PCRE2's own value of the option that lets "." match a newline too.
    static constexpr std::uint32_t kDotAll = 0x00000020u;
    // Extra PCRE2 compile options, e.g. kDotAll; throws std::runtime_error on a bad pattern.
    NamedRegex(std::string_view pattern, std::uint32_t options);
    ~NamedRegex();
    NamedRegex(const NamedRegex&) = delete;
    NamedRegex& operator=(const NamedRegex&) = delete;

    // The texts of the named groups when the pattern matches; an unset group reads as "".
    std::optional<std::map<std::string, std::string>> Match(std::string_view subject,
                                                            const std::vector<std::string>& groups) const;

private:
    void* code_ = nullptr;           // pcre2_code_8 (std::regex where PCRE2 is not built)
    std::vector<std::string> names_; // the groups in order, where std::regex does the matching
};
