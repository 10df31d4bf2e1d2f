// Sample-rate converter for interleaved 32-bit engine audio: a polyphase windowed-sinc filter
// stepping by the exact ratio of the two rates, with a fixed-output ("Uni") and a
// consume-what-is-given ("Down") flavour.
#pragma once

// What the filter does, with "the band" meaning half the lower of the two rates: flat within
// 0.004 dB up to 0.84 of the band, -0.66 dB at 0.9, half amplitude at 0.96; about 100 dB of
// rejection from 1.16 of the band on. Unity gain at DC (a constant stays exactly that constant).
// The output lags the newest input frame it read by 24 periods of the lower rate (0.5 ms at
// 48 kHz). Samples are full scale at 2^31; the filter sums in double precision, within 2^-12
// of an output step of the exact sum at worst, so it rounds as the exact sum nearly always.

// Rates the converter takes, in Hz (any whole number in the range, both directions).
constexpr int kSrcMinRate = 8000;
constexpr int kSrcMaxRate = 192000;
constexpr int kSrcMaxChannels = 8;
// Input frames a Down call holds back: it produces only while the frames consumed so far plus
// this many stay below its input (more when the filter reads further ahead).
constexpr int kSrcDownTail = 30;
// Largest output magnitude: (2^26 - 1) x 32, just below full scale, for both signs.
constexpr int kSrcOutputLimit = 2147483616;

// Most filter taps per output frame (48 periods of the lower rate at the largest rate ratio, 24).
constexpr int kSrcMaxTaps = 48 * (kSrcMaxRate / kSrcMinRate);
// Capacities of the instance's arrays, in ints. kSrcStagingSamples holds frames x channels, so
// 2048 frames of 8 channels.
constexpr int kSrcCoefCapacity = 32768;
constexpr int kSrcWindowCapacity = 2 * kSrcMaxTaps * kSrcMaxChannels;
constexpr int kSrcStagingSamples = 16384;
// The filter's buffer of input converted to doubles, in samples (frames x channels).
constexpr int kSrcRunSamples = 16384;
// Output frames the filter computes side by side, and the room for their coefficient groups.
constexpr int kSrcGroupFrames = 4;
constexpr int kSrcGroupCapacity = 36864;

// One converter. A plain record owned by its user (about 940 KB: keep it off small stacks);
// nothing inside allocates. Every field is set by InitSRCUni or InitSRCDown; a record that was
// never prepared, or whose preparation failed, converts nothing (see the functions).
// One thread at a time uses an instance; different instances are independent.
struct srcconvinst
{
    // Fractional input position in steps of 1 / phaseSteps input frames, 0 <= phase < phaseSteps.
    int phase;
    int inRate; // Hz
    int outRate; // Hz
    // The ratio inRate : outRate in lowest terms is phaseAdvance : phaseSteps; each output frame
    // advances the position by phaseAdvance / phaseSteps input frames, so no drift builds up.
    int phaseSteps;
    int phaseAdvance;
    // Filter taps per output frame. The window of one output frame is the input frames x - (taps
    // - ahead) to x + ahead - 1, x being the current input frame; the frames before x are kept
    // in window[] between calls, so the caller only ever supplies x onwards. ahead is 16
    // converting up and 16 x inRate / outRate rounded up converting down (18 from 48000 to
    // 44100, 24 to 32000, 96 to 8000); taps is about three times that.
    int taps;
    int ahead;
    // coefficients[] holds rows of `taps` ints scaled so that each row sums to 2^28 (unity gain
    // at DC). With exactRows, row p serves phase p; otherwise rows - 1 equal steps span one input
    // frame and a phase between two rows blends them.
    int rows;
    int exactRows;
    // Channel count of the frames held in window[] (0: none held yet, the past counts as silence).
    int windowChannels;
    int coefficients[kSrcCoefCapacity];
    // The same rows as doubles, which the filter multiplies with (every coefficient and sample
    // is exact in a double).
    double coefficientsD[kSrcCoefCapacity];
    // With exact rows, when they fit: for each phase p, the rows of the kSrcGroupFrames output
    // frames that start from phase p, laid side by side over groupSpan input frames (each row
    // shifted by the input frames its output lies past the first, zeros around it): entry
    // (p x groupSpan + j) x kSrcGroupFrames + l weights input frame x - (taps - ahead) + j for
    // output l. groupSpan is 0 when there are no groups.
    int groupSpan;
    double groupD[kSrcGroupCapacity];
    // Converting down by a whole ratio (one row) whose taps are symmetric about tap foldCentre
    // (the last tap 0): the filter adds the two input values a coefficient weights before the
    // product. 0 otherwise.
    int foldCentre;
    // Scratch of the conversion calls (nothing is kept in it between calls).
    double runD[kSrcRunSamples];
    int window[kSrcWindowCapacity];
    // Where a caller may accumulate the interleaved input frames not yet consumed; the converter
    // never touches these two fields.
    int staging[kSrcStagingSamples];
    int staged; // frames in staging
};

// Prepare an instance for the Uni functions (fixed output count). Rates outside kSrcMinRate to
// kSrcMaxRate (or a null inst) return -1 and leave an instance that converts nothing; otherwise
// 0, with the position at 0, the past silent and staged = 0. Traces "changing SRC" (level 3)
// for an output rate of 32000 or less, "copying original SRC" above, or "SRC rates not
// supported: <in> to <out>" on failure. Not for the audio thread: it traces, and builds up to
// 32768 coefficients (up to about 1 ms).
int InitSRCUni(srcconvinst *inst, int inRate, int outRate);

// Uni conversion: writes exactly outFrames output frames to out and returns the input frames
// consumed; the caller drops those and presents the rest again, followed by new input, on the
// next call. in must hold srcUniInputFrames(inst, outFrames) frames, which is the consumed count
// plus the look-ahead. outFrames of 0 or less, a null out, a bad channel count, or a count
// whose input or output would not fit an int: nothing is written, 0 is returned. An instance that
// converts nothing, or a null in, writes outFrames frames of silence and returns 0. The phase and
// the window stay in inst. DoSRCUni is mono, DoSRCUnis interleaved stereo, DoSRCUniMChn 1 to
// kSrcMaxChannels interleaved channels. in and out must not overlap. Audio thread safe: no
// allocation, locks or logging.
int DoSRCUni(int *in, int *out, int outFrames, srcconvinst *inst);
int DoSRCUnis(int *in, int *out, int outFrames, srcconvinst *inst);
int DoSRCUniMChn(int *in, int *out, int outFrames, srcconvinst *inst, int channels);

// Prepare an instance for the Down functions: the same filter, results and cost as InitSRCUni,
// without the trace line and leaving staged as it is, so the receive path may call it when a
// stream starts. Every instance holds its own coefficients; preparing one never changes another.
int InitSRCDown(srcconvinst *inst, int inRate, int outRate);

// Down conversion: produces output frames one by one while the frames consumed so far plus the
// tail stay below inFrames, the tail being kSrcDownTail frames (ahead - 1 when the filter reads
// further ahead), stores the frames produced into *outFrames and returns the frames consumed;
// the caller moves the unconsumed frames to the front for the next call. With inFrames at or
// below the tail nothing is produced or consumed. out must hold srcDownOutputFrames(inst,
// inFrames) frames; nothing is read past in[inFrames * channels - 1]. A null outFrames returns
// 0; an instance that converts nothing, a null in or out, or a bad channel count stores 0 and
// returns 0. DoSRCDownr is mono, DoSRCDownrs stereo, DoSRCDownrMchn 1 to kSrcMaxChannels
// channels. in and out must not overlap. Audio thread safe.
int DoSRCDownr(int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst);
int DoSRCDownrs(int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst);
int DoSRCDownrMchn(
    int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst, int channels);

// Input frames the next Uni call for outFrames frames reads (0 for outFrames of 0 or less), or
// -1 for an instance that converts nothing or a count whose input would not fit an int.
int srcUniInputFrames(const srcconvinst *inst, int outFrames);
// Output frames the next Down call with inFrames input frames produces, or -1 for an instance
// that converts nothing or a count that would not fit an int.
int srcDownOutputFrames(const srcconvinst *inst, int inFrames);

// Runs the baseline build of the filter (two doubles per vector, what every processor has) even
// where the processor has AVX2 and FMA, for every instance (for tests, which compare the two, and
// the bench). Safe to call from any thread; a conversion already under way finishes as it began.
void srcPreferBaseline(bool on);
