// Small helpers shared by the engine: bounded string copy, CRC-32, sleep, byte swaps, Base64.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies src with its NUL into a field of size bytes and returns true. A null src empties dst
// and also returns true. A text that does not fit with its NUL empties dst too (it is never
// truncated) and returns false, so the caller can fail the operation that needed the field;
// nothing about the text is traced, as fields like these hold passwords. A null dst or a size
// of 0 writes nothing and returns false.
bool SafeStrCopy(char *dst, const char *src, size_t size);

// CRC-32 as zlib, PNG and Ethernet use it (reflected, polynomial 0xEDB88320). The table is a
// compile-time constant, so every thread may use these at any time without set-up.
// The table entry n (the remainder of the byte n); n is taken modulo 256.
uint32_t crc_table_entry(unsigned n);
// Continues the register over len bytes (the register is not inverted between calls; only its
// low 32 bits count); a len of 0 or less, or a null buf, returns it unchanged.
unsigned long update_crc(unsigned long crc, const unsigned char *buf, int len);
// The CRC-32 of a buffer (register 0xFFFFFFFF, result inverted).
uint32_t crc(const unsigned char *buf, int len);
// The CRC-32 stored into out[0..3] most significant byte first; returns the 32-bit word whose
// bytes in memory are those four bytes.
uint32_t crc_nbo(unsigned char *out, const unsigned char *buf, int len);

// Sleeps ms milliseconds (a negative ms counts as 0) on the calling thread; 0 after a full wait,
// -1 when a signal handler ran on this thread and ended the wait early (the rest is not slept).
int mysleep(int ms);

// The four bytes in reverse order.
unsigned int xchg32(unsigned int v);
// The low 16 bits with their two bytes swapped; the upper bits are 0.
unsigned int xchg16(unsigned int v);

// Decodes plain Base64 text (no line breaks; any character outside the alphabet, "=" included,
// counts as padding; one to three characters after the last group of four are ignored) into
// out, which holds outSize bytes, and writes a NUL after the bytes. Returns the number of bytes
// produced, or -1 when they and the NUL would not fit, in which case out is emptied (when
// outSize is at least 1). Never writes past out[outSize - 1]. A null in counts as an empty text;
// a null out as a buffer of 0 bytes.
int base64_decode(const char *in, char *out, size_t outSize);
