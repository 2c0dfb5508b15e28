/*
 * Compiles a pattern once with PCRE2 and searches subjects with it, returning the text of the
 * groups asked for. The compiled pattern sits in code_ from construction until the destructor
 * frees it, and Match only reads it. Each Match call makes its own match data, so concurrent calls
 * share nothing that they write.
 */
#include "sdk/named_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <memory>
#include <pcre2.h>
#include <stdexcept>

// The header spells this number out without including pcre2.h; a mismatch stops the build here.
static_assert(NamedRegex::kDotAll == PCRE2_DOTALL);

NamedRegex::NamedRegex(std::string_view pattern, std::uint32_t options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      options | PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!code_) {
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(error, text, sizeof text);
        throw std::runtime_error("bad pattern at " + std::to_string(offset) + ": " +
                                 reinterpret_cast<const char*>(text));
    }
}

NamedRegex::~NamedRegex() {
    pcre2_code_free(static_cast<pcre2_code*>(code_));
}

std::optional<std::map<std::string, std::string>>
NamedRegex::Match(std::string_view subject, const std::vector<std::string>& groups) const {
    auto* code = static_cast<pcre2_code*>(code_);
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
        pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);
    if (!data) return std::nullopt;
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                               data.get(), nullptr);
    // Negative covers errors as well as plain no match.
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    std::map<std::string, std::string> found;
    for (const std::string& name : groups) {
        const int n = pcre2_substring_number_from_name(code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
        std::string text;
        // rc is one more than the highest group that was set. For (?<a>x)(?<b>y)? on "x" it is 2,
        // so group 2 is not read and b stays "". An unknown name gives a negative n and also reads
        // as "".
        if (n > 0 && n < rc && ovector[2 * n] != PCRE2_UNSET)
            text = std::string(subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]));
        found[name] = std::move(text);
    }
    return found;
}
