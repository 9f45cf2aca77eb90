#include "LauncherText.h"

#include <libgen.h>
#include <stdio.h>
#include <string.h>

static void putChar (char* out, size_t outSize, size_t at, char c)
{
    if (at + 1 < outSize)
        out[at] = c;
}

static int inRange (unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

/* Length of the well-formed UTF-8 sequence at `p` (overlong forms, surrogates
   and code points past U+10FFFF are not), or 0. Stops at the terminating NUL,
   which is never a continuation byte. */
static size_t utf8SequenceLength (const unsigned char* p)
{
    const unsigned char c = p[0];

    if (c >= 0xc2 && c <= 0xdf)
        return inRange (p[1], 0x80, 0xbf) ? 2 : 0;

    if (c >= 0xe0 && c <= 0xef)
    {
        const unsigned char low = c == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = c == 0xed ? 0x9f : 0xbf;
        return inRange (p[1], low, high) && inRange (p[2], 0x80, 0xbf) ? 3 : 0;
    }

    if (c >= 0xf0 && c <= 0xf4)
    {
        const unsigned char low = c == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xf4 ? 0x8f : 0xbf;
        return inRange (p[1], low, high) && inRange (p[2], 0x80, 0xbf)
                   && inRange (p[3], 0x80, 0xbf) ? 4 : 0;
    }

    return 0;
}

static void putByteEscape (char* out, size_t outSize, size_t* n, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    const char seq[6] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 15] };

    for (size_t i = 0; i < sizeof seq; ++i)
        putChar (out, outSize, (*n)++, seq[i]);
}

size_t twJsonEscape (const char* text, char* out, size_t outSize)
{
    size_t n = 0;

    for (const unsigned char* p = (const unsigned char*) text; *p != 0; ++p)
    {
        const unsigned char c = *p;
        char pair = 0;

        if (c >= 0x80)
        {
            /* Paths are bytes, and a folder named in Latin-1 or another
               single-byte code is not UTF-8: the processor would refuse the
               whole line. A byte outside a well-formed sequence is written as
               the code point of the same number, which shows a Latin-1 name
               as it was meant and keeps every byte recoverable. */
            const size_t length = utf8SequenceLength (p);

            if (length == 0)
            {
                putByteEscape (out, outSize, &n, c);
            }
            else
            {
                for (size_t i = 0; i < length; ++i)
                    putChar (out, outSize, n++, (char) p[i]);
                p += length - 1;
            }
            continue;
        }

        switch (c)
        {
            case '"':  pair = '"';  break;
            case '\\': pair = '\\'; break;
            case '\b': pair = 'b';  break;
            case '\f': pair = 'f';  break;
            case '\n': pair = 'n';  break;
            case '\r': pair = 'r';  break;
            case '\t': pair = 't';  break;
            default: break;
        }

        if (pair != 0)
        {
            putChar (out, outSize, n++, '\\');
            putChar (out, outSize, n++, pair);
        }
        else if (c < 0x20 || c == 0x7f)
        {
            putByteEscape (out, outSize, &n, c);
        }
        else
        {
            putChar (out, outSize, n++, (char) c);
        }
    }

    if (outSize > 0)
        out[n < outSize ? n : outSize - 1] = 0;

    return n;
}

size_t twFormatErrorLine (const char* code, const char* message, char* out, size_t outSize)
{
    static const char head[] = "{\"status\":\"error\",\"code\":\"";
    static const char middle[] = "\",\"stage\":\"launcher\",\"message\":\"";
    static const char tail[] = "\"}\n";

    size_t n = 0;
    const char* parts[5] = { head, code, middle, message, tail };

    for (int i = 0; i < 5; ++i)
    {
        char* at = n < outSize ? out + n : NULL;
        const size_t room = n < outSize ? outSize - n : 0;

        if (i == 1 || i == 3)
        {
            n += twJsonEscape (parts[i], at, room);
        }
        else
        {
            const size_t len = strlen (parts[i]);
            if (room > 0)
                snprintf (at, room, "%s", parts[i]);
            n += len;
        }
    }

    return n;
}

int twJoinPath (const char* head, const char* tail, char* out, size_t outSize)
{
    const int n = snprintf (out, outSize, "%s%s", head, tail);
    return (n < 0 || (size_t) n >= outSize) ? -1 : 0;
}

int twContentsFolder (const char* executablePath, char* out, size_t outSize)
{
    char first[TW_LAUNCHER_PATH_MAX];
    char second[TW_LAUNCHER_PATH_MAX];

    /* dirname may write into its argument, so each step works on its own copy. */
    if (twJoinPath (executablePath, "", first, sizeof first) != 0)
        return -1;

    if (twJoinPath (dirname (first), "", second, sizeof second) != 0)
        return -1;

    return twJoinPath (dirname (second), "", out, outSize);
}
