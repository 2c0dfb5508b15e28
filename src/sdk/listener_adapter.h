#pragma once

#include <functional>
#include <string>

#include "sdk/boundary/java_object.h"

// The rewarded-video listener handed to the Java SDK: its "CallBack"(text) reaches `callback`.
class ListenerAdapter : public JavaProxy {
public:
    using StringCallback = std::function<void(const std::string&)>;
    explicit ListenerAdapter(StringCallback callback);

    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override;

    StringCallback callback;
};
