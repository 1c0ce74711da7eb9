// Writes the bundled recording: make_demo_sample samples/demo.MEM
#include "support/demo_recording.h"

#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when the recording cannot be written and 0 once it
// is.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    if (!quon::test::WriteFile(argv[1], quon::test::BuildDemoRecording())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
