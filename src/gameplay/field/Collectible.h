#pragma once
// Something the ball collects on contact.

namespace gameplay {

class ICollectible {
public:
    virtual ~ICollectible() = default;
    virtual void Collect() = 0;
};

}  // namespace gameplay
