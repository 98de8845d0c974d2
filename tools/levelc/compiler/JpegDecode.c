#include "JpegDecode.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>

struct LevelcJpeg {
    struct jpeg_decompress_struct cinfo;
    struct jpeg_error_mgr errors;
    struct jpeg_progress_mgr progress;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int maxScans;
    int created;
};

static void fail(j_common_ptr cinfo) {
    LevelcJpeg* j = (LevelcJpeg*)cinfo->client_data;
    (*cinfo->err->format_message)(cinfo, j->message);
    longjmp(j->jump, 1);
}

/* Warnings (corrupt data the decoder works round) are not printed. */
static void quiet(j_common_ptr cinfo, int level) {
    (void)cinfo;
    (void)level;
}

/* Progressive JPEGs are decoded scan by scan: a hostile one can hold
   thousands of scans, each a pass over the whole image. */
static void watchScans(j_common_ptr cinfo) {
    LevelcJpeg* j = (LevelcJpeg*)cinfo->client_data;
    if (((j_decompress_ptr)cinfo)->input_scan_number > j->maxScans) {
        snprintf(j->message, sizeof j->message, "more than %d scans", j->maxScans);
        longjmp(j->jump, 1);
    }
}

static void release(LevelcJpeg* j) {
    if (j->created) jpeg_destroy_decompress(&j->cinfo);
    j->created = 0;
}

LevelcJpeg* levelcJpegOpen(const unsigned char* data, size_t size, int maxScans) {
    LevelcJpeg* j = (LevelcJpeg*)calloc(1, sizeof(LevelcJpeg));
    if (!j) return NULL;
    j->maxScans = maxScans;
    j->cinfo.err = jpeg_std_error(&j->errors);
    j->errors.error_exit = fail;
    j->errors.emit_message = quiet;
    j->progress.progress_monitor = watchScans;
    j->cinfo.client_data = j;
    if (setjmp(j->jump)) {
        release(j);
        return j;
    }
    jpeg_create_decompress(&j->cinfo);
    j->created = 1;
    j->cinfo.client_data = j;
    j->cinfo.progress = &j->progress;
    jpeg_mem_src(&j->cinfo, data, (unsigned long)size);
    return j;
}

int levelcJpegHeader(LevelcJpeg* j, unsigned* width, unsigned* height) {
    if (!j->created) return 0;
    if (setjmp(j->jump)) {
        release(j);
        return 0;
    }
    jpeg_read_header(&j->cinfo, TRUE);
    *width = j->cinfo.image_width;
    *height = j->cinfo.image_height;
    return 1;
}

int levelcJpegStart(LevelcJpeg* j, unsigned* width, unsigned* height) {
    if (!j->created) return 0;
    if (setjmp(j->jump)) {
        release(j);
        return 0;
    }
    j->cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&j->cinfo);
    *width = j->cinfo.output_width;
    *height = j->cinfo.output_height;
    return 1;
}

int levelcJpegPixels(LevelcJpeg* j, unsigned char* pixels, size_t rowBytes) {
    if (!j->created) return 0;
    if (setjmp(j->jump)) {
        release(j);
        return 0;
    }
    while (j->cinfo.output_scanline < j->cinfo.output_height) {
        JSAMPROW row = pixels + (size_t)j->cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&j->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&j->cinfo);
    release(j);
    return 1;
}

const char* levelcJpegMessage(const LevelcJpeg* j) {
    return j->message[0] ? j->message : "cannot decode";
}

void levelcJpegClose(LevelcJpeg* j) {
    if (!j) return;
    release(j);
    free(j);
}
