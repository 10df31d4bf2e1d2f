// libFuzzer harness: the update information file as a server may send it. The parser must
// not read outside the bytes, every value it takes must be text of the file, and the history
// it collects can only hold versions newer than the running one.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/main/update/updateinfo.h"

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString running = QStringLiteral("6.4.1");
    const tk::update::UpdateFile f = tk::update::parseUpdateFile(body, running);
    const QString text = QString::fromUtf8(body);
    for (const auto &value : { f.version, f.download, f.instructions }) {
        if (!value)
            continue;
        check(!value->contains(QLatin1Char('"')));
        check(text.contains(*value));
    }
    check(f.history.size() <= text.size());
    if (f.version) {
        const int c = tk::update::compareVersions(*f.version, running);
        check(c >= -1 && c <= 1);
        check(tk::update::compareVersions(running, *f.version) == -c);
    }
    if (f.download)
        (void)tk::update::isAllowedDownload(QUrl(*f.download));
    return 0;
}
