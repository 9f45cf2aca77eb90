#ifndef TW_LAUNCHER_TEXT_H
#define TW_LAUNCHER_TEXT_H

/* Pure text and path helpers of the launcher: no I/O, no allocation. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { TW_LAUNCHER_PATH_MAX = 1024 };

/* Writes the JSON string body of `text` (without the surrounding quotes) into
   `out`. Well-formed UTF-8 is kept; any other byte becomes \u00XX, so the
   result is valid JSON whatever bytes a path holds. Returns the length the
   full result needs, like snprintf; the result is complete only when that is
   below `outSize`. */
size_t twJsonEscape (const char* text, char* out, size_t outSize);

/* Formats the launcher's one-line error reply, line feed included.
   Returns the length needed, like snprintf. */
size_t twFormatErrorLine (const char* code, const char* message, char* out, size_t outSize);

/* Joins `head` and `tail` into `out`. Returns 0 on success and -1 when the
   result would not fit: a cut-off path must never be used. */
int twJoinPath (const char* head, const char* tail, char* out, size_t outSize);

/* The folder two levels above `executablePath` (Contents, when the launcher
   sits in Contents/Helpers). Returns 0 on success, -1 when it does not fit. */
int twContentsFolder (const char* executablePath, char* out, size_t outSize);

#ifdef __cplusplus
}
#endif

#endif
