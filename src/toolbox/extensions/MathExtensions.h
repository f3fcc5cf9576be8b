#pragma once
// Small arithmetic helpers.

namespace Norra::Toolbox::Extensions {

class MathExtensions {
public:
    // The remainder of a / mod with the sign of `a` (-7 mod 3 is -1); mod 0 gives `a`, mod -1 gives 0.
    static int Mod(int a, int mod) {
        if (mod == 0) return a;
        if (mod == -1) return 0;
        return a % mod;
    }
    // `number` floored (or ceiled) to `afterDot` decimals, in single precision.
    static float Round(float number, bool isFloor, int afterDot);
    static float RoundNumber(float number, bool isFloor, int afterDot) { return Round(number, isFloor, afterDot); }
    // `percentage` percent of `value`.
    static float Percent(int value, float percentage) { return percentage / 100.0f * static_cast<float>(value); }
    static float Percent(float value, float percentage) { return percentage / 100.0f * value; }
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
using MathExtensions = Norra::Toolbox::Extensions::MathExtensions;
}  // namespace zub::toolbox::Extension
