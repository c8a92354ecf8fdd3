// Choosing a deflate stream's blocks anew.
//
// libdeflate's near-optimal parser finds good matches, but it ends a block
// only where its statistics say the data has changed, and on slowly
// drifting telemetry (noisy counts whose high bytes wander) it keeps one
// Huffman code for hundreds of kilobytes. Re-encoding the same literals and
// matches in blocks chosen by their real cost (every candidate block's codes
// built and its header counted) lets the codes follow the drift; the parse,
// and so the history across block boundaries, stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineCommon.h"

namespace zipdll ZIPDLL_HIDDEN {

/// Re-encodes the raw deflate stream `deflated` of `originalSize` bytes with
/// newly chosen blocks and codes. Answers the new stream when it is smaller,
/// an empty vector when it is not (or the stream is not one it can read).
/// The caller checks the result against the original data.
std::vector<char> reblockDeflate(const char* deflated, size_t size, size_t originalSize);

}  // namespace zipdll
