// Division by multiplication must give exactly what the hardware divide gives wherever its
// callers use it: every dividend with n x d < 2^64, for divisors from 1 (which wraps the
// multiplier) to 2^31 - 1 (the level meters' largest) and 2^24 (the Layer II model's).
#include <QtTest>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/codecs/exactdivide.h"

class TstExactDivide : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheHardwareDivide_data()
    {
        QTest::addColumn<quint64>("d");
        for (quint64 d : { 1ULL, 2ULL, 3ULL, 5ULL, 7ULL, 10ULL, 481ULL, 1000ULL, 14401ULL, 48001ULL,
                 65535ULL, 65536ULL, (1ULL << 24) - 1, 1ULL << 24, 16000001ULL, (1ULL << 31) - 1 })
            QTest::newRow(qPrintable(QString::number(d))) << d;
    }

    void matchesTheHardwareDivide()
    {
        QFETCH(quint64, d);
        const tk::ExactDivisor divisor(d);
        const uint64_t top = UINT64_MAX / d; // the largest n with n x d below 2^64
        std::vector<uint64_t> n = { 0, 1, 2, top, top - 1, top / 2, (1ULL << 31) - 1 };
        // Around multiples of d, where a quotient that is one too small or too large shows.
        for (uint64_t k : { 1ULL, 2ULL, 3ULL, 1000ULL, 1ULL << 20, top / d / 2, top / d })
            for (int64_t off : { -1, 0, 1 })
                n.push_back(k * d + uint64_t(off));
        std::mt19937_64 random(d);
        std::uniform_int_distribution<uint64_t> any(0, top), small(0, (uint64_t(1) << 31) - 1);
        for (int i = 0; i < 200000; ++i)
            n.push_back(any(random));
        for (int i = 0; i < 20000; ++i) // small dividends, as the level meters mostly see
            n.push_back(small(random));
        for (uint64_t x : n) {
            if (x > top)
                continue;
            if (divisor.divide(x) != x / d)
                QFAIL(qPrintable(QStringLiteral("%1 / %2: %3, not %4")
                                     .arg(x)
                                     .arg(d)
                                     .arg(divisor.divide(x))
                                     .arg(x / d)));
        }
    }
};

QTEST_APPLESS_MAIN(TstExactDivide)
#include "tst_exactdivide.moc"
