// File-name cleaning for names built from user or remote text (recordings, exports, uploads).
#pragma once

#include <QString>

// Cleans name in place so that it can be joined to a folder as one file name that stays in that
// folder:
// - white space is simplified (both ends trimmed, inner runs become one blank);
// - backslash, < > : " / | ? * and % ` ' are removed (after the white-space step, so a removed
//   character between two blanks leaves both blanks);
// - control characters (U+0000 to U+001F, U+007F to U+009F) are removed;
// - leading dots and blanks, and trailing dots and blanks, are removed, so the name is never
//   "." or "..", never hidden, and valid on file systems that drop trailing dots;
// - a device name reserved on Windows (CON, PRN, AUX, NUL, COM0-9, LPT0-9, alone or before a dot,
//   in any case) gets a leading "_";
// - the name is cut to at most 200 bytes of UTF-8, never inside a character, so a suffix such as
//   "_Backup_240131_140509.wav" still fits the usual 255-byte limit.
// Returns false when nothing usable is left (the name is then empty); the caller must not use an
// empty name as a file name.
bool sanitizeFileName(QString &name);
