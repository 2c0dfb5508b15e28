/*
 * Animates values over time. Each factory captures the start value at the call, wraps the change
 * in an apply function and returns a Tween that shares its state with running_. Advance adds the
 * clock step to each live state, eases the progress, applies it and fires the completion callback
 * at the end. Killing a single tween marks it done, and its entry stays listed until the sweep
 * that closes Advance.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/scene_object.h"
#include "engine/time.h"

namespace engine {

// Only the input is clamped. OutBack passes its goal and comes back: at t = 0.5, u is -0.5 and the
// result is 1 - 0.338 + 0.425, about 1.09.
float Evaluate(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutCubic: {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1.0f;
        float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

Tween& Tween::OnComplete(Callback c) {
    if (s_) s_->onComplete = std::move(c);
    return *this;
}

Tween& Tween::BindTo(const Object* owner) {
    if (s_) {
        // Kept apart from the ref, which reads as null both when no owner was set and when the
        // owner is gone.
        s_->owned = true;
        s_->owner = Ref<Object>(const_cast<Object*>(owner));
    }
    return *this;
}

Tween& Tween::SetEase(Ease e) {
    if (s_) s_->ease = e;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (s_) s_->realTime = realTime;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!s_ || s_->done) return;
    // Set before the callbacks run, so that a Kill of the same tween from inside them returns at
    // once.
    s_->done = true;
    if (complete) {
        if (!s_->hasTarget || s_->target) s_->apply(1.0f);
        s_->onComplete();
    }
}

void Tween::Pause() {
    if (s_) s_->paused = true;
}

void Tween::Play() {
    if (s_) s_->paused = false;
}

Tween Tweens::Add(std::shared_ptr<TweenState> s) {
    running_.push_back(s);
    return Tween(std::move(s));
}

Tween Tweens::Move(Transform* t, const glm::vec3& to, float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->hasTarget = true;
    s->target = Ref<Object>(t);
    const glm::vec3 from = t->position();
    Ref<Transform> ref(t);
    s->apply = [ref, from, to](float k) {
        if (Transform* tr = ref.get()) tr->SetPosition(from + (to - from) * k);
    };
    return Add(std::move(s));
}

Tween Tweens::LocalMove(Transform* t, const glm::vec3& to, float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->hasTarget = true;
    s->target = Ref<Object>(t);
    const glm::vec3 from = t->localPosition();
    Ref<Transform> ref(t);
    s->apply = [ref, from, to](float k) {
        if (Transform* tr = ref.get()) tr->SetLocalPosition(from + (to - from) * k);
    };
    return Add(std::move(s));
}

Tween Tweens::Rotate(Transform* t, const glm::vec3& eulerTo, float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->hasTarget = true;
    s->target = Ref<Object>(t);
    const glm::quat from = t->rotation();
    const glm::quat to = Transform::FromEuler(eulerTo);
    Ref<Transform> ref(t);
    // slerp takes the shorter arc, so a three-quarter turn plays as a quarter turn the other way.
    s->apply = [ref, from, to](float k) {
        if (Transform* tr = ref.get()) tr->SetRotation(glm::slerp(from, to, k));
    };
    return Add(std::move(s));
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->apply = [from, to, f = std::move(onValue)](float k) {
        if (f) f(from + (to - from) * k);
    };
    return Add(std::move(s));
}

int Tweens::Kill(const Object* target, bool complete) {
    int n = 0;
    for (auto& s : running_) {
        if (!s->done && s->hasTarget && s->target.get() == target) {
            Tween(s).Kill(complete);
            ++n;
        }
    }
    return n;
}

void Tweens::KillAll() {
    // Handles may outlive the list, so each state is marked done, or IsActive would stay true. No
    // completion callback runs.
    for (auto& s : running_)
        s->done = true;
    running_.clear();
}

void Tweens::Advance(double scaledDelta, double realDelta) {
    // Tweens started by a completion callback begin in the next frame.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> s = running_[i];
        if (s->done || s->paused) continue;
        if ((s->hasTarget && !s->target) || (s->owned && !s->owner)) {
            s->done = true; // the animated object or the tween's owner is gone
            continue;
        }
        s->elapsed += s->realTime ? realDelta : scaledDelta;
        const double left = static_cast<double>(s->duration) - s->elapsed;
        // A duration of 0.3f is about 0.300000012, so 18 steps of 1/60 s leave about 1.2e-8,
        // within the slack, and the tween ends there instead of a frame later. A zero duration
        // ends on its first step and never reaches the division.
        const bool end = TimeUp(left);
        const float k = end ? 1.0f : static_cast<float>(s->elapsed / static_cast<double>(s->duration));
        s->apply(Evaluate(s->ease, k));
        if (end) {
            s->done = true;
            s->onComplete();
        }
    }
    std::erase_if(running_, [](const std::shared_ptr<TweenState>& s) { return s->done; });
}

// Killed tweens wait in running_ for the next sweep, so its size could count too many.
std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const auto& s) { return !s->done; }));
}

} // namespace engine
