// Reading a picture from a path without trusting what the path names: only a
// regular file (or a link to one) is opened, never a directory, FIFO, socket or
// device, so nothing blocks and nothing endless is read; at most `maxBytes` are
// read. Errors are CompileError with the path in the message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Budget.h"

namespace levelc {

std::vector<unsigned char> readPictureFile(const std::string& path,
                                           std::size_t maxBytes = kMaxPictureBytes);

}  // namespace levelc
