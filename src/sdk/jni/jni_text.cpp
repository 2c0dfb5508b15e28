/*
 * Converts text between UTF-8 in C++ and UTF-16 in Java. It goes through NewString and
 * GetStringRegion, because JNI's UTF functions use a modified UTF-8 that encodes NUL and
 * characters above U+FFFF differently. Malformed input does not fail the conversion: the bad piece
 * becomes U+FFFD and decoding goes on.
 */
#include "sdk/jni/jni_text.h"

#include <vector>

namespace jni_text {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::u16string ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input, since no byte yields more than one UTF-16 unit.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char b = *p;
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        bool ok = extra >= 0 && end - p > extra;
        for (int i = 1; ok && i <= extra; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // The leading ok also keeps an extra of -1 from indexing the table. C0 80 decodes to 0,
        // below the least value 0x80 for two bytes, so it is refused.
        ok = ok && c >= kLeast[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!ok) {
            out += static_cast<char16_t>(kReplacement);
            // Skips one byte only, so a valid character right after a broken lead byte survives.
            ++p;
            continue;
        }
        p += extra + 1;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The inverse of the split above: D83D DE00 gives U+1F600 again, and ++i consumes the
            // second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement; // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

jstring ToJava(JNIEnv* env, const std::string& utf8) {
    const std::u16string s = ToUtf16(utf8);
    jstring out = env->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
    // Checked here; a failure stays pending for the caller, which sees a null string.
    return env->ExceptionCheck() ? nullptr : out;
}

std::string FromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    // The length counts UTF-16 units, not characters, which is what GetStringRegion expects.
    std::u16string out(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
    if (env->ExceptionCheck()) return {};
    return ToUtf8(out);
}

} // namespace jni_text
