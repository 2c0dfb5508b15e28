#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/native_library.h"

// A native entry point that the SDK library lacks (or a library that is not there at all).
class NotSupportedException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Fn>
class NativeEntry;

// One entry point of an SDK library, resolved by name on its first call and cached. A missing
// entry is not cached, so the next call looks again; a new loader generation drops the cache.
// Constant-initialised, so it stays usable while the process exits.
template <class R, class... A>
class NativeEntry<R (*)(A...)> {
public:
    using Fn = R (*)(A...);
    constexpr NativeEntry(const char* library, const char* name) : library_(library), name_(name) {}
    NativeEntry(const NativeEntry&) = delete;
    NativeEntry& operator=(const NativeEntry&) = delete;

    const char* name() const { return name_; }

    // The address; throws NotSupportedException when it cannot be found.
    Fn Resolve() const {
        const std::uint64_t generation = NativeLibrary::Generation();
        {
            std::lock_guard lock(mutex_);
            if (address_ && generation_ == generation) return address_;
        }
        void* found = NativeLibrary::Symbol(library_, name_);
        if (!found)
            throw NotSupportedException(std::string("Unable to find method for p/invoke: '") + name_ + "'");
        // dlsym hands out object pointers; POSIX guarantees they convert to function pointers.
        Fn fn = reinterpret_cast<Fn>(found);
        std::lock_guard lock(mutex_);
        address_ = fn;
        generation_ = generation;
        return fn;
    }

    R operator()(A... args) const { return Resolve()(args...); }

private:
    const char* library_;
    const char* name_;
    mutable std::mutex mutex_;
    mutable Fn address_ = nullptr;
    mutable std::uint64_t generation_ = 0;
};

namespace sdk_binding {

// A NUL-terminated UTF-8 copy of a string argument, alive for the call; no string is nullptr.
class CString {
public:
    explicit CString(const std::string& s) : copy_(s) {}
    explicit CString(const char* s) {
        if (s) copy_ = std::string(s);
    }
    explicit CString(const std::optional<std::string>& s) : copy_(s) {}
    const char* get() const { return copy_ ? copy_->c_str() : nullptr; }

private:
    std::optional<std::string> copy_;
};

inline std::int32_t ToNative(bool b) {
    return b ? 1 : 0;
}
inline bool FromNative(std::int32_t b) {
    return b != 0;
}

// Calls `fill(buffer, size)` with a zeroed buffer of `size` bytes and reads it up to the first NUL.
template <class F>
std::string ReadString(std::int32_t size, F&& fill) {
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    fill(buffer.data(), size);
    std::size_t n = 0;
    while (n < buffer.size() && buffer[n] != '\0')
        ++n;
    return std::string(buffer.data(), n);
}

} // namespace sdk_binding
