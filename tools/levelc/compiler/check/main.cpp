// Compiles each picture named on the command line and prints what came out:
// the browser build's check that the compiler reads, cuts and refuses there as
// it does on the desktop.
#include <cstdio>

#include "Picture.h"

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const levelc::PictureBytes file = levelc::readPicture(argv[i]);
        if (file.error) {
            std::printf("%s: refused (%s)\n", file.error->detail.c_str(),
                        levelc::errorKindName(file.error->kind));
            continue;
        }
        const levelc::PictureResult r =
            levelc::compilePicture(file.bytes, argv[i], levelc::PictureOptions{});
        if (r.ok())
            std::printf("%s: %d records, %d pieces, %zu bytes of level\n", argv[i], r.stats.records,
                        r.stats.pieces, r.json.size());
        else
            std::printf("%s (%s)\n", r.error->detail.c_str(), levelc::errorKindName(r.error->kind));
        failed += r.ok() ? 0 : 1;
    }
    return failed;
}
