// Finding the program image at the tail of the executable and indexing its
// blocks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tailrun {

// Reads the image appended to the file at path: the last four bytes give its
// length L, the L bytes before them are the image. Returns false when L is 0
// (no image). A length that does not fit the file is a damaged image.
bool ReadImageFromFile(const std::string& path, std::vector<uint8_t>& image);

// Walks the blocks of the image in rt.code: skips the subroutine blocks,
// fills the resource table, reads the data block header and leaves the
// position at the first byte of the main block.
void IndexProgramImage();

// The image from the file, indexed into the runtime state. Returns whether
// an image was found.
bool LoadProgramImage(const std::string& path);

}  // namespace tailrun
