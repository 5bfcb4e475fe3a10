// The floating-point result that every build computes with its own code; compiled into the
// start-up code and into each runtime under that runtime's namespace.
#include <cmath>

namespace ZUV_RT {

double FloatCheckValue(double x) { return sqrt((x / 1.5432534434) * (x / 32.432423423)); }

}  // namespace ZUV_RT
