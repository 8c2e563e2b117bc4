#pragma once
// Byte-level unsynchronisation on buffers, shared by the frame and the stream routines of
// ID3v2Frames.h, and the guard that keeps sizes read from a file from driving allocations.

#include "platform/Stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends Source with unsynchronisation applied to Dest (an FF before 00, before E0..FF or at the
// end gets a 00 after it); true when a byte was inserted.
bool AppendUnsynced(const uint8_t* Source, std::size_t Count, std::vector<uint8_t>& Dest);
// Undoes unsynchronisation in place (every 00 right after an FF goes); returns the new length.
std::size_t RemoveUnsyncInPlace(uint8_t* Bytes, std::size_t Count);
// Throws EReadError unless Stream still holds Count bytes. Small counts are left to the checked
// read itself, which saves asking a file for its size once per frame.
void EnsureAvailable(TStream& Stream, int64_t Count);
