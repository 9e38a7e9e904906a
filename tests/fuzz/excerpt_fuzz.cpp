// An excerpt of any body at any length is the body's beginning followed only
// by end tags, and the page after it stays outside every element it opened.

#include "tests/support/excerptcheck.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    // The length is taken within the body's reach, so that most runs cut it.
    const int length = int((data[0] | data[1] << 8) % (body.size() + 3));
    const std::string fault = excerptcheck::fault(body, length);
    if (!fault.empty()) {
        std::fprintf(stderr, "excerpt at %d: %s\n", length, fault.c_str());
        std::abort();
    }
    return 0;
}
