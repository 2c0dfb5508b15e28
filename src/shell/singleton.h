#pragma once

#include <memory>
#include <mutex>

#include "engine/statics.h"

// Base of the few managers that are made on first use from any thread. The lock makes two
// threads asking at once get the same instance, and Init run once.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T& Instance() {
        std::lock_guard lock(sysLock_);
        if (!instance_) {
            instance_ = std::make_unique<T>();
            engine::statics::OnReset([] {
                std::lock_guard l(sysLock_);
                instance_.reset();
            });
            instance_->Init();
        }
        return *instance_;
    }
    static bool Exists() {
        std::lock_guard lock(sysLock_);
        return static_cast<bool>(instance_);
    }
    void Dispose() { UnInit(); }

    virtual void Init() {}
    virtual void UnInit() {}

private:
    static inline std::unique_ptr<T> instance_;
    static inline std::recursive_mutex sysLock_;
};
