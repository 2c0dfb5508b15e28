#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/callback.h"
#include "engine/object.h"

namespace engine {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float Evaluate(Ease e, float t);

struct TweenState {
    float duration = 0.0f;
    double elapsed = 0.0; // summed in double so that a tween ends in the frame its time is up
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool paused = false;
    bool done = false;
    bool hasTarget = false;
    Ref<Object> target;
    bool owned = false; // ends, without completing, once `owner` is gone
    Ref<Object> owner;
    std::function<void(float)> apply; // eased progress 0..1
    Callback onComplete;
};

// A handle on a running tween; copies refer to the same tween.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    Tween& OnComplete(Callback c);
    // Ties the tween to an object's life: once it is gone the tween stops and never completes.
    Tween& BindTo(const Object* owner);
    Tween& SetEase(Ease e);
    // Counts real time instead of scaled game time.
    Tween& SetUpdate(bool realTime);
    void Kill(bool complete = false);
    void Pause();
    void Play();
    bool IsActive() const { return s_ && !s_->done; }
    bool IsPlaying() const { return IsActive() && !s_->paused; }

private:
    std::shared_ptr<TweenState> s_;
};

// Runs every tween once per frame after the routines.
class Tweens {
public:
    // World position of t to `to`.
    Tween Move(Transform* t, const glm::vec3& to, float duration);
    Tween LocalMove(Transform* t, const glm::vec3& to, float duration);
    Tween Rotate(Transform* t, const glm::vec3& eulerTo, float duration);
    Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    // Kills the tweens that animate this object.
    int Kill(const Object* target, bool complete = false);
    void KillAll();

    void Advance(double scaledDelta, double realDelta);
    std::size_t activeCount() const;

private:
    Tween Add(std::shared_ptr<TweenState> s);
    std::vector<std::shared_ptr<TweenState>> running_;
};

} // namespace engine
