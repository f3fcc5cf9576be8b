#include "rewards/RandomStringGenerator.h"

#include <array>
#include <chrono>
#include <random>

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Clock.h"

namespace rewards {

namespace {
// One generator for the process, seeded from the system's random source so that two devices
// started in the same second do not draw the same ids.
std::mt19937& Random() {
    static std::mt19937 random = [] {
        std::array<std::uint32_t, 8> seed{};
        crypto::FillRandom({reinterpret_cast<std::uint8_t*>(seed.data()), sizeof seed});
        std::seed_seq sequence(seed.begin(), seed.end());
        return std::mt19937(sequence);
    }();
    return random;
}
}  // namespace

std::string RandomStringGenerator::GenerateWithTimestamp() {
    std::uniform_int_distribution<int> index(0, static_cast<int>(Chars.size()) - 1);
    std::string id;
    for (int i = 0; i < CharLength; ++i) id += Chars[static_cast<size_t>(index(Random()))];
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(engine::Clock::Current().UtcNow().time_since_epoch());
    return id + std::to_string(seconds.count());
}

}  // namespace rewards
