#pragma once
// What the fuzz targets share: a scratch folder of their own for the files a reader takes by path, and an
// abort that tells libFuzzer an oracle failed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quon::fuzz {

// A folder made once per process under $TMPDIR (or /tmp), "quonfuzz" where that name is free; its files are
// overwritten input by input. The process changes into it on first use and the folder is named "." from then
// on: give the fuzzer absolute paths for its corpus and artifacts.
const std::string& ScratchFolder();
// `name` in the scratch folder, holding `bytes`.
std::string WriteScratch(const std::string& name, std::span<const std::uint8_t> bytes);
// The whole file; empty when it cannot be read.
std::string ReadScratch(const std::string& path);
void RemoveScratch(const std::string& path);

// What stands between the files of an input that holds several (a batch, a join, a settings file and its
// recording); the dictionaries of those targets hold it.
inline constexpr std::string_view kNextFile = "\n--next-file--\n";
// The input cut at each kNextFile into at most `most` files, the last taking the rest.
std::vector<std::span<const std::uint8_t>> SplitFiles(std::span<const std::uint8_t> bytes, std::size_t most);

}  // namespace quon::fuzz

// An oracle's failure: reported and turned into a crash, so that the input is kept.
#define QUON_FUZZ_CHECK(cond)                                                                     \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);        \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)
