/* JPEG decoding by libjpeg-turbo, in C: libjpeg reports errors by longjmp,
   which must not cross C++ code (and the browser build's setjmp cannot share a
   function with C++ exceptions). Raster.cpp checks, allocates and throws
   between these steps. */
#ifndef LEVELC_JPEG_DECODE_H
#define LEVELC_JPEG_DECODE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LevelcJpeg LevelcJpeg;

/* A decoder for `size` bytes at `data`, which must outlive it; null when out
   of memory. At most `maxScans` scans of a progressive JPEG are read. */
LevelcJpeg* levelcJpegOpen(const unsigned char* data, size_t size, int maxScans);
/* Reads the header: 1, or 0 on an error (see levelcJpegMessage). */
int levelcJpegHeader(LevelcJpeg* j, unsigned* width, unsigned* height);
/* Starts decoding to RGBA: 1, or 0 on an error. */
int levelcJpegStart(LevelcJpeg* j, unsigned* width, unsigned* height);
/* Decodes every row into `pixels` (rows `rowBytes` apart): 1, or 0 on an error. */
int levelcJpegPixels(LevelcJpeg* j, unsigned char* pixels, size_t rowBytes);
/* The last error, in English. */
const char* levelcJpegMessage(const LevelcJpeg* j);
void levelcJpegClose(LevelcJpeg* j);

#ifdef __cplusplus
}
#endif

#endif
