// Fuzz harness: Base64 text of any kind into output buffers of any size must stay in bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/engineutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the output size, so small buffers meet long texts.
    const size_t outSize = data[0];
    const std::vector<char> text(data + 1, data + size);
    std::vector<char> input(text);
    input.push_back('\0');

    constexpr size_t kGuard = 32;
    std::vector<char> out(outSize + kGuard, 'G');
    const int n = base64_decode(input.data(), out.data(), outSize);
    for (size_t i = outSize; i < out.size(); ++i)
        if (out[i] != 'G')
            std::abort();
    if (n < -1 || (n >= 0 && static_cast<size_t>(n) + 1 > outSize))
        std::abort();
    if (n >= 0 && out[static_cast<size_t>(n)] != '\0')
        std::abort();
    // Never more than three bytes for four characters.
    if (n > 0 && static_cast<size_t>(n) > (std::strlen(input.data()) / 4) * 3)
        std::abort();
    return 0;
}
