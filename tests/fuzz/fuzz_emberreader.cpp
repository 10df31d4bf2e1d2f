// libFuzzer harness: the Ember+ reader behind each consumer (S101 de-framing, reassembly, BER
// and Glow), over arbitrary bytes as a consumer may send them, and the Glow decoder over
// arbitrary payloads.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "manager/service/ember/glow.h"
#include "manager/service/ember/s101.h"

using namespace tk::ember;

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

struct Counts
{
    int parameters = 0;
    int commands = 0;
};

void attach(GlowReader &r, Counts &c, QList<GlowContents> *kept, QList<quint32> *fields,
    QList<GlowPath> *paths)
{
    r.onParameter
        = [&c, kept, fields, paths](const GlowContents &p, quint32 f, const GlowPath &at) {
              for (const int n : at)
                  check(n >= 0);
              ++c.parameters;
              if (kept) {
                  *kept << p;
                  *fields << f;
                  *paths << at;
              }
          };
    r.onCommand = [&c](const GlowCommand &, const GlowPath &at) {
        for (const int n : at)
            check(n >= 0);
        ++c.commands;
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // As a stream, in two chunkings: the callbacks are the same.
    Counts whole;
    Counts split;
    {
        GlowReader r;
        attach(r, whole, nullptr, nullptr, nullptr);
        r.readBytes(bytes.constData(), bytes.size());
    }
    {
        GlowReader r;
        attach(r, split, nullptr, nullptr, nullptr);
        const qsizetype half = bytes.size() / 2;
        r.readBytes(bytes.constData(), half);
        r.readBytes(bytes.constData() + half, bytes.size() - half);
    }
    check(whole.parameters == split.parameters && whole.commands == split.commands);

    // As a Glow payload: every parameter read is written back and read again the same.
    Counts direct;
    QList<GlowContents> kept;
    QList<quint32> fields;
    QList<GlowPath> paths;
    GlowReader r;
    attach(r, direct, &kept, &fields, &paths);
    r.decodeGlow(bytes);
    for (int i = 0; i < kept.size(); ++i) {
        // Empty contents are written as none.
        if (fields.at(i) == 0)
            continue;
        const QByteArray again
            = glowRoot({ glowQualifiedParameter(kept.at(i), fields.at(i), paths.at(i)) });
        Counts c;
        QList<GlowContents> back;
        QList<quint32> backFields;
        QList<GlowPath> backPaths;
        GlowReader r2;
        attach(r2, c, &back, &backFields, &backPaths);
        check(r2.decodeGlow(again));
        check(back.size() == 1 && backPaths.at(0) == paths.at(i));
        check(back.at(0).identifier == kept.at(i).identifier);
        // A real read from the wire is written back as a real; NaN never equals itself.
        if (kept.at(i).value.type != ValueType::Real)
            check(back.at(0).value == kept.at(i).value);
    }
    return 0;
}
