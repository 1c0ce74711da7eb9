// The level of the PDF files' stream compression.
//
// Qt's PDF engine compresses every stream it writes (the pages' drawing, fonts, images) with zlib at the
// library's default level and has no setting for it. A printed page of many traces holds a few hundred
// kilobytes of coordinates; at the default level compressing them took about two thirds of a print to PDF,
// at the fastest level the file is about a seventh larger and the print two to three times faster.
//
// zlib is a shared library, so the program's own deflateInit_ is the one Qt's engine calls: a stream that
// asks for the default level starts at the fastest. Any other level, and every caller of deflateInit2_
// (the image writers), gets what it asks for.
#include <zlib.h>

extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize)
{
    const int fastest = level == Z_DEFAULT_COMPRESSION ? Z_BEST_SPEED : level;
    return deflateInit2_(stream, fastest, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}
