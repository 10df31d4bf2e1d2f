// Our Layer II encoder. Per frame: filterbank, scale factors, masking model, scale-factor
// selection, greedy allocation, quantisation and the bit stream.
#include "engine/codecs/mpegenc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/codecs/mpegtables.h"

namespace tk {

using namespace tk::mpeg;

namespace {

    constexpr int kHistory = 512;
    constexpr int kGranules = 36; // 3 parts x 12
    constexpr int kPointsPerBand = 6;
    // How far below a masker its own mask lies, on top of 0.275 dB per bark.
    constexpr double kMaskerOffsetDb = 10.0;

    // Frequency-dependent data of the masking model for one subband.
    struct BandInfo
    {
        double bark = 0; // critical-band rate
        double quietDb = 0; // threshold in quiet on our level scale
    };

    double barkOf(double hz)
    {
        return 13.0 * std::atan(0.00076 * hz) + 3.5 * std::atan((hz / 7500.0) * (hz / 7500.0));
    }

    // Threshold in quiet in dB for a full-scale sine at 96 dB.
    double quietDbSpl(double hz)
    {
        const double f = std::max(hz, 20.0) / 1000.0;
        return 3.64 * std::pow(f, -0.8) - 6.5 * std::exp(-0.6 * (f - 3.3) * (f - 3.3))
            + 0.001 * f * f * f * f;
    }

    // The spreading of a masker of level x (dB) at a distance dz (bark, upward positive).
    double spreadDb(double dz, double x)
    {
        if (dz < -3.0 || dz >= 8.0)
            return -1000.0;
        if (dz < -1.0)
            return 17.0 * dz - 0.4 * x + 11.0;
        if (dz < 0.0)
            return (0.4 * x + 6.0) * dz;
        if (dz < 1.0)
            return -17.0 * dz;
        return -(dz - 1.0) * (17.0 - 0.15 * x) - 17.0;
    }

    int sampleRateOfIndex(int index)
    {
        static const int rates[6] = { 44100, 48000, 32000, 22050, 24000, 16000 };
        return rates[index];
    }

    // Scale-factor selection information by the classes of the two index differences (1..5 each).
    constexpr int kScfsiOfClasses[5][5] = {
        { 0, 3, 3, 3, 0 },
        { 1, 2, 2, 2, 1 },
        { 2, 2, 2, 2, 1 },
        { 2, 2, 2, 2, 0 },
        { 0, 3, 3, 3, 0 },
    };
    constexpr int kScfCount[4] = { 3, 2, 1, 2 };

    int differenceClass(int d)
    {
        if (d <= -3)
            return 0;
        if (d < 0)
            return 1;
        if (d == 0)
            return 2;
        if (d < 3)
            return 3;
        return 4;
    }

} // namespace

struct MPegEncoder::Work
{
    int16_t hist[2][kHistory + kFrameSamples] = {};
    int32_t sb[2][kGranules][32] = {};
    int scf[2][3][32] = {};
    int scfsi[2][32] = {};
    int smr[2][32] = {}; // centibels
    int alloc[2][32] = {};
    BandInfo band[32];
    BandInfo points[32][kPointsPerBand];
    std::vector<unsigned char> frame;
    std::vector<unsigned char> pending;
    int bitPos = 0;

    void put(unsigned value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if ((value >> i) & 1u)
                frame[size_t(bitPos >> 3)] |= static_cast<unsigned char>(0x80u >> (bitPos & 7));
            ++bitPos;
        }
    }
};

MPegEncoder::MPegEncoder() = default;

MPegEncoder::~MPegEncoder()
{
    // A destroyed encoder delivers nothing: its output may already be gone.
    pfmpegSend = nullptr;
    MPegExit();
}

int MPegEncoder::lastAllocation(int ch, int sb) const
{
    if (!w || ch < 0 || ch > 1 || sb < 0 || sb > 31)
        return -1;
    return w->alloc[ch][sb];
}

int MPegEncoder::lastScaleIndex(int ch, int part, int sb) const
{
    if (!w || ch < 0 || ch > 1 || part < 0 || part > 2 || sb < 0 || sb > 31)
        return -1;
    return w->scf[ch][part][sb];
}

int MPegEncoder::MPegInit(Output output, int sampleRateIndex, int bitRateArg, int mode)
{
    MPegExit();
    if (sampleRateIndex < 0 || sampleRateIndex > 5 || bitRateArg < 0 || bitRateArg > 13 || mode < 0
        || mode > 2)
        return -1;
    w.reset(new (std::nothrow) Work);
    if (!w)
        return -1;
    pfmpegSend = std::move(output);
    m_sampleRate = sampleRateOfIndex(sampleRateIndex);
    m_version = sampleRateIndex <= 2 ? 1 : 0;
    m_rateIndex = sampleRateIndex % 3;
    m_bitRateIndex = bitRateArg + 1;
    const int kbps = m_version ? kBitRateMpeg1[1][m_bitRateIndex] : kBitRateLsf[m_bitRateIndex];
    m_bitRate = kbps * 1000;
    m_headerMode = mode == 0 ? 3 : (mode == 1 ? 0 : 2);
    m_channels = mode == 0 ? 1 : 2;
    framesize = kbps * 2880 / (m_sampleRate / 50);

    const int perChannel = kbps / m_channels;
    if (!m_version) {
        m_table = 4;
    } else {
        const int khz = m_sampleRate == 44100 ? 44 : m_sampleRate / 1000;
        if ((khz == 48 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80))
            m_table = 0;
        else if (khz == 48 || perChannel < 96)
            m_table = (perChannel <= 48 && khz != 32) ? 2 : 3;
        else
            m_table = 1;
    }
    m_sblimit = kAllocTables[m_table].sblimit;

    // Masking-model data per subband: bark of the centre, lowest threshold in quiet over the band.
    const double quietShift = perChannel >= 96 ? -12.0 : 0.0;
    for (int sb = 0; sb < 32; ++sb) {
        const double lo = sb * m_sampleRate / 64.0;
        const double hi = (sb + 1) * m_sampleRate / 64.0;
        w->band[sb].bark = barkOf((lo + hi) / 2.0);
        for (int point = 0; point < kPointsPerBand; ++point) {
            const double hz = lo + (hi - lo) * (point + 0.5) / kPointsPerBand;
            w->points[sb][point].bark = barkOf(hz);
            // Our level scale puts a full-scale sine at about 80 dB where the curve assumes 96.
            w->points[sb][point].quietDb = quietDbSpl(hz) - 16.0 + quietShift;
        }
    }
    w->frame.assign(size_t(framesize), 0);
    w->pending.assign(size_t(framesize), 0);
    m_pending = false;
    bMPisinit = 1;
    return 0;
}

void MPegEncoder::deliverPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    mpegSendBuf = w->pending.data();
    mpegSendNRB = framesize;
    if (pfmpegSend)
        pfmpegSend(mpegSendBuf, mpegSendNRB);
    mpegSendBuf = nullptr;
}

void MPegEncoder::MPegExit()
{
    if (bMPisinit)
        deliverPending();
    bMPisinit = 0;
    w.reset();
    pfmpegSend = nullptr;
}

void MPegEncoder::analyse(int ch)
{
    int16_t *buf = w->hist[ch];
    std::memcpy(buf + kHistory, mpegCVinBuffers[ch], sizeof(int16_t) * kFrameSamples);
    for (int g = 0; g < kGranules; ++g) {
        const int16_t *newest = buf + kHistory + 32 * g + 31; // X[i] = newest[-i]
        int32_t p[64];
        for (int i = 0; i < 64; ++i) {
            int64_t sum = 0;
            for (int j = 0; j < 8; ++j)
                sum += int32_t(enwindowi[i + 64 * j]) * int32_t(newest[-(i + 64 * j)]);
            p[i] = static_cast<int32_t>(sum);
        }
        int32_t v[32];
        v[0] = p[16] >> 12;
        for (int i = 1; i <= 16; ++i)
            v[i] = (p[16 + i] + p[16 - i]) >> 12;
        for (int i = 17; i < 32; ++i)
            v[i] = (p[16 + i] - p[80 - i]) >> 12;
        for (int k = 0; k < 16; ++k) {
            int64_t even = 0;
            int64_t odd = 0;
            for (int i = 0; i < 32; i += 2)
                even += (int64_t(filteri[k][i]) * v[i]) >> 4;
            for (int i = 1; i < 32; i += 2)
                odd += (int64_t(filteri[k][i]) * v[i]) >> 4;
            w->sb[ch][g][k] = static_cast<int32_t>((even + odd) >> 7);
            w->sb[ch][g][31 - k] = static_cast<int32_t>((even - odd) >> 7);
        }
    }
    std::memmove(buf, buf + kFrameSamples, sizeof(int16_t) * kHistory);
}

void MPegEncoder::scaleFactors(int ch)
{
    for (int part = 0; part < 3; ++part)
        for (int sb = 0; sb < 32; ++sb) {
            if (sb >= m_sblimit) {
                w->scf[ch][part][sb] = 63;
                continue;
            }
            int64_t peak = 0;
            for (int g = 0; g < 12; ++g)
                peak = std::max<int64_t>(peak, std::llabs(int64_t(w->sb[ch][part * 12 + g][sb])));
            int index = 0;
            for (int j = 63; j >= 0; --j)
                if (scalefactori[j] >= peak) {
                    index = j;
                    break;
                }
            w->scf[ch][part][sb] = index;
        }
}

// A masking model on the subband signal: each subband is a masker at its mean power (no lower
// than 6 dB under its peak, for short bursts), spread over the critical-band scale; the masks
// and the threshold in quiet add as powers.
void MPegEncoder::psychoModel(int ch)
{
    double level[32];
    for (int sb = 0; sb < m_sblimit; ++sb) {
        const int idx = std::min({ w->scf[ch][0][sb], w->scf[ch][1][sb], w->scf[ch][2][sb] });
        // The mean power of the band, as the level of a sine (dB re one 16-bit step, minus 10
        // like the scale-factor levels).
        double energy = 0;
        for (int g = 0; g < kGranules; ++g) {
            const double s = w->sb[ch][g][sb] / 256.0; // 2^23 -> 2^15 full scale
            energy += s * s;
        }
        const double meanDb = 10.0 * std::log10(2.0 * energy / kGranules + 1e-3) - 10.0;
        level[sb] = std::max(meanDb, multiplei[idx] / 100.0 - 6.0);
    }
    // The mask of a subband is the lowest of the thresholds at points spread over its width.
    for (int sb = 0; sb < m_sblimit; ++sb) {
        double threshold = 1e9;
        for (int point = 0; point < kPointsPerBand; ++point) {
            const BandInfo &at = w->points[sb][point];
            double power = std::pow(10.0, at.quietDb / 10.0);
            for (int j = 0; j < m_sblimit; ++j) {
                const double dz = at.bark - w->band[j].bark;
                const double t
                    = level[j] - 0.275 * w->band[j].bark - kMaskerOffsetDb + spreadDb(dz, level[j]);
                if (t > -200.0)
                    power += std::pow(10.0, t / 10.0);
            }
            threshold = std::min(threshold, 10.0 * std::log10(power));
        }
        const double sig = std::max(
            multiplei[std::min({ w->scf[ch][0][sb], w->scf[ch][1][sb], w->scf[ch][2][sb] })]
                / 100.0,
            level[sb]);
        w->smr[ch][sb] = static_cast<int>(std::lround((sig - threshold) * 100.0));
    }
    for (int sb = m_sblimit; sb < 32; ++sb)
        w->smr[ch][sb] = 0;
}

void MPegEncoder::selectScfsi(int ch)
{
    for (int sb = 0; sb < m_sblimit; ++sb) {
        int i0 = w->scf[ch][0][sb];
        int i1 = w->scf[ch][1][sb];
        int i2 = w->scf[ch][2][sb];
        const int sel = kScfsiOfClasses[differenceClass(i0 - i1)][differenceClass(i1 - i2)];
        // Shared scale factors take the largest of those they replace, so no sample overflows.
        switch (sel) {
        case 1:
            i0 = i1 = std::min(i0, i1);
            break;
        case 2:
            i0 = i1 = i2 = std::min({ i0, i1, i2 });
            break;
        case 3:
            i1 = i2 = std::min(i1, i2);
            break;
        default:
            break;
        }
        w->scf[ch][0][sb] = i0;
        w->scf[ch][1][sb] = i1;
        w->scf[ch][2][sb] = i2;
        w->scfsi[ch][sb] = sel;
    }
}

void MPegEncoder::allocate()
{
    const AllocTable &t = kAllocTables[m_table];
    int available = framesize * 8 - 32;
    for (int sb = 0; sb < m_sblimit; ++sb)
        available -= t.nbal[sb] * m_channels;
    int mnr[2][32];
    bool open[2][32];
    for (int ch = 0; ch < 2; ++ch)
        for (int sb = 0; sb < 32; ++sb) {
            w->alloc[ch][sb] = 0;
            open[ch][sb] = ch < m_channels && sb < m_sblimit;
            mnr[ch][sb] = -w->smr[ch][sb];
        }
    int used = 0;
    for (;;) {
        int best = 999999;
        int bc = -1;
        int bs = -1;
        for (int ch = 0; ch < m_channels; ++ch)
            for (int sb = 0; sb < m_sblimit; ++sb)
                if (open[ch][sb] && mnr[ch][sb] < best) {
                    best = mnr[ch][sb];
                    bc = ch;
                    bs = sb;
                }
        if (bc < 0)
            break;
        const int oldIndex = w->alloc[bc][bs];
        const QuantClass &oldC = kQuantClasses[t.cls[bs][oldIndex]];
        const QuantClass &newC = kQuantClasses[t.cls[bs][oldIndex + 1]];
        int cost = newC.bitsPerCode * (newC.grouped ? 12 : 36)
            - oldC.bitsPerCode * (oldC.grouped ? 12 : 36);
        if (oldIndex == 0)
            cost += 2 + 6 * kScfCount[w->scfsi[bc][bs]];
        if (used + cost > available) {
            open[bc][bs] = false;
            continue;
        }
        used += cost;
        w->alloc[bc][bs] = oldIndex + 1;
        mnr[bc][bs] = newC.snrCb - w->smr[bc][bs];
        if (w->alloc[bc][bs] >= (1 << t.nbal[bs]) - 1)
            open[bc][bs] = false;
    }
    m_usedBits = framesize * 8 - available + used;
}

namespace {

    unsigned quantise(int32_t s, int32_t t, const QuantClass &c)
    {
        int64_t u = t > 256 ? (int64_t(s) * 128) / ((t >> 8) + 1) : (int64_t(s) * 32768) / t;
        u = std::clamp<int64_t>(u, -32768, 32767);
        const int64_t v = ((u * c.a + 16384) >> 15) + c.b;
        int64_t code = v < 0 ? (v + 32768) >> c.shift : ((v >> c.shift) | c.topBit);
        // The largest sample of a band can land one step past the top code: keep it in range.
        return static_cast<unsigned>(std::clamp<int64_t>(code, 0, c.steps - 1));
    }

} // namespace

void MPegEncoder::writeFrame()
{
    const AllocTable &t = kAllocTables[m_table];
    std::fill(w->frame.begin(), w->frame.end(), 0);
    w->bitPos = 0;
    w->put(0xFFF, 12);
    w->put(unsigned(m_version), 1);
    w->put(2, 2); // layer II
    w->put(1, 1); // no CRC
    w->put(unsigned(m_bitRateIndex), 4);
    w->put(unsigned(m_rateIndex), 2);
    w->put(0, 1); // padding
    w->put(0, 1); // private
    w->put(unsigned(m_headerMode), 2);
    w->put(0, 2); // mode extension
    w->put(0, 4); // copyright, original, emphasis
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch)
            w->put(unsigned(w->alloc[ch][sb]), t.nbal[sb]);
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch)
            if (w->alloc[ch][sb])
                w->put(unsigned(w->scfsi[ch][sb]), 2);
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch) {
            if (!w->alloc[ch][sb])
                continue;
            const int i0 = w->scf[ch][0][sb];
            const int i1 = w->scf[ch][1][sb];
            const int i2 = w->scf[ch][2][sb];
            switch (w->scfsi[ch][sb]) {
            case 0:
                w->put(unsigned(i0), 6);
                w->put(unsigned(i1), 6);
                w->put(unsigned(i2), 6);
                break;
            case 1:
                w->put(unsigned(i0), 6);
                w->put(unsigned(i2), 6);
                break;
            case 2:
                w->put(unsigned(i0), 6);
                break;
            default:
                w->put(unsigned(i0), 6);
                w->put(unsigned(i1), 6);
                break;
            }
        }
    for (int part = 0; part < 3; ++part)
        for (int triple = 0; triple < 4; ++triple) {
            const int g0 = part * 12 + triple * 3;
            for (int sb = 0; sb < m_sblimit; ++sb)
                for (int ch = 0; ch < m_channels; ++ch) {
                    const int a = w->alloc[ch][sb];
                    if (!a)
                        continue;
                    const QuantClass &c = kQuantClasses[t.cls[sb][a]];
                    const int32_t sf = scalefactori[w->scf[ch][part][sb]];
                    unsigned q[3];
                    for (int i = 0; i < 3; ++i)
                        q[i] = quantise(w->sb[ch][g0 + i][sb], sf, c);
                    if (c.grouped) {
                        const unsigned n = unsigned(c.steps);
                        w->put(q[0] + n * (q[1] + n * q[2]), c.bitsPerCode);
                    } else {
                        for (unsigned code : q)
                            w->put(code, c.bitsPerCode);
                    }
                }
        }
}

void MPegEncoder::MPegConvert()
{
    if (!bMPisinit)
        return;
    for (int ch = 0; ch < m_channels; ++ch) {
        analyse(ch);
        scaleFactors(ch);
        psychoModel(ch);
        selectScfsi(ch);
    }
    allocate();
    writeFrame();
    // The previous frame leaves now; this one waits for the next call or MPegExit.
    deliverPending();
    w->pending.swap(w->frame);
    m_pending = true;
}

} // namespace tk
