// Division by a divisor that stays the same over many dividends, by one multiplication: the
// signal path divides per sample (level envelopes, the Layer II model) and a hardware divide
// there costs more than the rest of the loop.
#pragma once

#include <cstdint>

namespace tk {

// n / d, exact for every n with n x d < 2^64. With m = floor((2^64 - 1) / d) + 1, which is
// 2^64 / d + e with 0 <= e <= 1, (n x m) / 2^64 exceeds n / d by n e / 2^64 < 1 / d, less
// than the fraction of n / d can still miss a whole one by. d = 1 wraps m to 0 and is n.
class ExactDivisor
{
public:
    explicit ExactDivisor(uint64_t d)
        : m_magic(UINT64_MAX / (d ? d : 1) + 1)
    { }
    uint64_t divide(uint64_t n) const
    {
        __extension__ using Wide = unsigned __int128;
        return m_magic ? static_cast<uint64_t>((static_cast<Wide>(n) * m_magic) >> 64) : n;
    }

private:
    uint64_t m_magic;
};

} // namespace tk
