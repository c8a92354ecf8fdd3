/*
 * Decodes a raw deflate stream into literal and match tokens, then writes the same tokens back in
 * new blocks with new Huffman codes. Each pass of reblockDeflate() takes one window of tokens from
 * TokenReader, lets BlockChooser cut it into ranges using prefix histograms, and has planBlock()
 * and writeBlock() encode each range. The reader keeps its position inside a block between
 * windows, and one BitWriter collects the output of them all. Since the matches are not altered,
 * distances may still reach back across the new block boundaries. An empty result means that the
 * caller should keep the old stream.
 */
#include "engine/DeflateReblock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zipdll ZIPDLL_HIDDEN {

namespace {

// The fixed code also assigns lengths to literal symbols 286 and 287, which is why some arrays
// below have two more places than kLitLenSymbols.
constexpr int kLitLenSymbols = 286, kDistSymbols = 30, kCodeLenSymbols = 19;
constexpr int kMaxBits = 15, kMaxCodeLenBits = 7;
constexpr int kEndOfBlock = 256;

// Indexed by symbol - 257. Symbol 266 has index 9, base 13 and one extra bit, so it stands for
// length 13 or 14.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the header stores the code-length code's own lengths. Those at the end are
// the likeliest to be zero, and planBlock() leaves trailing zeros out.
constexpr uint8_t kCodeLenOrder[kCodeLenSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

/// A literal (symbol < 256) or a match: its length symbol, distance symbol
/// and the values of their extra bits, as they go into the stream.
struct Token {
  // Also tells the kind of token: above 256 it is a match. For a literal the other fields are zero
  // and are neither counted nor written.
  uint16_t symbol;
  uint8_t lengthExtra;
  uint8_t distSymbol;
  uint16_t distExtra;
};

// ---- reading -------------------------------------------------------------

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : start_(data), next_(data), end_(data + size) {}
  // Needs n well below 57, since the buffer is filled by whole bytes; the callers here ask for at
  // most 16 bits. The bits stay in the buffer until drop() removes them.
  uint32_t peek(int n) {
    if (count_ < n && end_ - next_ >= 8) {
      // Whole bytes at once while eight are left. The bits above count_
      // are always the stream's own next bits, so filling them twice is harmless.
      uint64_t word = 0;
      for (int i = 7; i >= 0; --i) word = (word << 8) | next_[i];
      buffer_ |= word << count_;
      // Counts only the whole bytes that fit above count_. With 5 bits held, (63 - 5) >> 3 gives 7
      // bytes, so count_ becomes 61 and next_ moves by 7.
      int bytes = (63 - count_) >> 3;
      next_ += bytes;
      count_ += bytes * 8;
    }
    while (count_ < n) {
      // Past the end zero bits are supplied and next_ still advances, which lets overran() notice.
      // Bits that were only peeked do no harm, because overran() subtracts count_; a short last
      // code may thus be looked up with a wide peek.
      uint64_t byte = next_ < end_ ? *next_ : 0;
      ++next_;
      buffer_ |= byte << count_;
      count_ += 8;
    }
    return uint32_t(buffer_ & ((uint64_t(1) << n) - 1));
  }
  void drop(int n) {
    buffer_ >>= n;
    count_ -= n;
  }
  uint32_t bits(int n) {
    if (n == 0) return 0;
    uint32_t value = peek(n);
    drop(n);
    return value;
  }
  // The buffer is filled by whole bytes, so count_ & 7 is what remains of the byte being read.
  void alignToByte() { drop(count_ & 7); }
  /// Whether the reader went past the end of the data.
  bool overran() const { return uint64_t(next_ - start_) * 8 - uint64_t(count_) > uint64_t(end_ - start_) * 8; }

 private:
  const uint8_t *start_, *next_, *end_;
  uint64_t buffer_ = 0;
  // Bits accounted for in buffer_, with the next one at bit 0. After a wide fill the buffer may
  // hold further valid bits above this count.
  int count_ = 0;
};

// Huffman codes are defined from their top bit down while the stream is packed from the low bit
// up. Code 110 of length 3 becomes 011.
uint32_t reverseBits(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
  return reversed;
}

/// Canonical codes of `lengths`, bit-reversed for the LSB-first stream.
void canonicalCodes(const uint8_t* lengths, int n, uint16_t* codes) {
  int count[kMaxBits + 1] = {};
  for (int i = 0; i < n; ++i) ++count[lengths[i]];
  // Unused symbols must not move the first code of length 1.
  count[0] = 0;
  uint32_t next[kMaxBits + 2] = {};
  uint32_t code = 0;
  // The first code of each length follows the last one of the length before, with a zero appended.
  // Lengths {2, 1, 3, 3} give first codes 0, 10 and 110, and so the codes 10, 0, 110 and 111.
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    code = (code + uint32_t(count[bits - 1])) << 1;
    next[bits] = code;
  }
  for (int i = 0; i < n; ++i)
    if (lengths[i]) codes[i] = uint16_t(reverseBits(next[lengths[i]]++, lengths[i]));
}

/// A table decoder: the next maxBits bits index symbol and length.
class HuffmanDecoder {
 public:
  // Refuses over-subscribed lengths but accepts incomplete ones; the table entries that no code
  // reaches stay 0, and decode() reports them as -1.
  bool build(const uint8_t* lengths, int n) {
    int count[kMaxBits + 1] = {};
    maxBits_ = 0;
    for (int i = 0; i < n; ++i) {
      ++count[lengths[i]];
      maxBits_ = std::max(maxBits_, int(lengths[i]));
    }
    // Codes still free at each length: the number doubles with each bit and loses those in use.
    // Three codes of length 1 would give 2 - 3 = -1.
    int left = 1;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      left = (left << 1) - count[bits];
      if (left < 0) return false;  // over-subscribed
    }
    table_.assign(size_t(1) << maxBits_, 0);
    uint16_t codes[kLitLenSymbols + 2];
    canonicalCodes(lengths, n, codes);
    for (int symbol = 0; symbol < n; ++symbol) {
      int length = lengths[symbol];
      if (!length) continue;
      // The reversed code fills the low `length` bits of the index, and every value of the bits
      // above must lead to the same symbol. With maxBits_ 3, code 0 of length 1 fills entries 0,
      // 2, 4 and 6.
      for (size_t k = codes[symbol]; k < table_.size(); k += size_t(1) << length)
        table_[k] = uint16_t((symbol << 4) | length);
    }
    return true;
  }
  /// The next symbol, or -1 for bits that are no code.
  int decode(BitReader& in) const {
    // No symbol has a code. That is acceptable for the distances of a block without matches, and
    // an error only once one is asked for.
    if (maxBits_ == 0) return -1;
    uint16_t entry = table_[in.peek(maxBits_)];
    if (!(entry & 15)) return -1;
    in.drop(entry & 15);
    return entry >> 4;
  }

 private:
  std::vector<uint16_t> table_;
  int maxBits_ = 0;
};

/// Reads a deflate stream as tokens, a window at a time.
class TokenReader {
 public:
  TokenReader(const uint8_t* data, size_t size) : in_(data, size) {}

  /// Appends up to `most` tokens; false on a damaged stream.
  bool read(std::vector<Token>& out, size_t most) {
    // `most` limits the whole size of `out`, not the number added by this call. When it is reached
    // inside a block, state_ and storedLeft_ let the next call go on from there.
    while (out.size() < most && !finished_) {
      if (state_ == State::BlockStart && !startBlock()) return false;
      if (state_ == State::Stored) {
        while (storedLeft_ > 0 && out.size() < most) {
          // Stored bytes become plain literals, so the new stream can give them Huffman codes like
          // all the others.
          out.push_back(Token{uint16_t(in_.bits(8)), 0, 0, 0});
          --storedLeft_;
          ++produced_;
        }
        // Also ends a stored block of length 0, for which the loop above does nothing.
        if (storedLeft_ == 0) endBlock();
        continue;
      }
      if (state_ == State::Coded) {
        while (out.size() < most) {
          int symbol = literals_.decode(in_);
          // Rejects 286 and 287, which the fixed code can produce but which have no entry in the
          // length tables.
          if (symbol < 0 || symbol > 285) return false;
          if (symbol < kEndOfBlock) {
            out.push_back(Token{uint16_t(symbol), 0, 0, 0});
            ++produced_;
            continue;
          }
          if (symbol == kEndOfBlock) {
            endBlock();
            break;
          }
          int lengthIndex = symbol - 257;
          uint32_t lengthExtra = in_.bits(kLengthExtra[lengthIndex]);
          int distSymbol = distances_.decode(in_);
          if (distSymbol < 0 || distSymbol >= kDistSymbols) return false;
          uint32_t distExtra = in_.bits(kDistExtra[distSymbol]);
          // A match may not reach back before the start of the output. produced_ runs over the
          // whole stream, so reaching into an earlier block or window is allowed.
          if (kDistBase[distSymbol] + distExtra > produced_) return false;
          out.push_back(Token{uint16_t(symbol), uint8_t(lengthExtra), uint8_t(distSymbol), uint16_t(distExtra)});
          produced_ += kLengthBase[lengthIndex] + lengthExtra;
        }
      }
      if (in_.overran()) return false;
    }
    return !in_.overran();
  }
  bool finished() const { return finished_; }
  uint64_t produced() const { return produced_; }

 private:
  enum class State { BlockStart, Stored, Coded };

  bool startBlock() {
    // Only noted here; endBlock() turns it into finished_ once the block's data has been read.
    last_ = in_.bits(1) != 0;
    int type = int(in_.bits(2));
    if (type == 0) {
      in_.alignToByte();
      uint32_t length = in_.bits(16), inverse = in_.bits(16);
      // The length is followed by its complement, and a mismatch means a damaged stream.
      if (length != (~inverse & 0xFFFF)) return false;
      storedLeft_ = length;
      state_ = State::Stored;
      return true;
    }
    // Room for the largest counts the header can express: 257 + 31 literal lengths and 1 + 31
    // distance lengths, 320 in all.
    uint8_t lengths[kLitLenSymbols + 2 + 32] = {};
    if (type == 1) {
      for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
      uint8_t dist[32];
      std::fill(std::begin(dist), std::end(dist), 5);
      if (!literals_.build(lengths, 288) || !distances_.build(dist, 32)) return false;
      state_ = State::Coded;
      return true;
    }
    if (type != 2) return false;
    // The three counts lie in the stream in this order, so the reads must keep it.
    int literalCount = int(in_.bits(5)) + 257, distCount = int(in_.bits(5)) + 1, codeLenCount = int(in_.bits(4)) + 4;
    uint8_t codeLenLengths[kCodeLenSymbols] = {};
    // Lengths the header leaves out stay 0, which means unused.
    for (int i = 0; i < codeLenCount; ++i) codeLenLengths[kCodeLenOrder[i]] = uint8_t(in_.bits(3));
    HuffmanDecoder codeLens;
    if (!codeLens.build(codeLenLengths, kCodeLenSymbols)) return false;
    int total = literalCount + distCount;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them; only running past `total` is an error.
    for (int i = 0; i < total;) {
      int symbol = codeLens.decode(in_);
      if (symbol < 0) return false;
      if (symbol < 16) {
        lengths[i++] = uint8_t(symbol);
        continue;
      }
      int repeat = symbol == 16 ? 3 + int(in_.bits(2)) : symbol == 17 ? 3 + int(in_.bits(3)) : 11 + int(in_.bits(7));
      // Symbol 16 repeats the length before it, so it cannot come first.
      if ((symbol == 16 && i == 0) || i + repeat > total) return false;
      uint8_t value = symbol == 16 ? lengths[i - 1] : 0;
      for (int k = 0; k < repeat; ++k) lengths[i++] = value;
      if (in_.overran()) return false;
    }
    // Without a code for the end of block the block could never be closed.
    if (!lengths[kEndOfBlock]) return false;
    if (!literals_.build(lengths, literalCount) || !distances_.build(lengths + literalCount, distCount)) return false;
    state_ = State::Coded;
    return true;
  }

  void endBlock() {
    state_ = State::BlockStart;
    if (last_) finished_ = true;
  }

  BitReader in_;
  State state_ = State::BlockStart;
  bool last_ = false, finished_ = false;
  uint32_t storedLeft_ = 0;
  // Bytes the tokens read so far stand for, over the whole stream. It bounds the match distances
  // and is compared with the original size at the end.
  uint64_t produced_ = 0;
  HuffmanDecoder literals_, distances_;
};

// ---- codes and costs ------------------------------------------------------

struct Histogram {
  std::array<uint32_t, kLitLenSymbols> literals{};
  std::array<uint32_t, kDistSymbols> distances{};

  void add(const Token& t) {
    ++literals[t.symbol];
    // Literals carry distance symbol 0 as a filler, which must not be counted.
    if (t.symbol > kEndOfBlock) ++distances[t.distSymbol];
  }
  void addAll(const Histogram& h) {
    for (int i = 0; i < kLitLenSymbols; ++i) literals[size_t(i)] += h.literals[size_t(i)];
    for (int i = 0; i < kDistSymbols; ++i) distances[size_t(i)] += h.distances[size_t(i)];
  }
  // `a` must include everything counted in `b`, as prefix histograms do; otherwise the unsigned
  // counts would wrap.
  static Histogram difference(const Histogram& a, const Histogram& b) {
    Histogram d;
    for (int i = 0; i < kLitLenSymbols; ++i) d.literals[size_t(i)] = a.literals[size_t(i)] - b.literals[size_t(i)];
    for (int i = 0; i < kDistSymbols; ++i) d.distances[size_t(i)] = a.distances[size_t(i)] - b.distances[size_t(i)];
    return d;
  }
};

/// Huffman code lengths of at most `limit` bits for `freq`. At least two
/// symbols get a code, as every inflater accepts (some refuse a lone code).
void codeLengths(const uint32_t* freq, int n, int limit, uint8_t* lengths) {
  std::fill(lengths, lengths + n, 0);
  // Sorted by frequency, then symbol: one integer key each sorts fastest.
  uint64_t leaves[kLitLenSymbols];
  int used = 0;
  for (int i = 0; i < n; ++i)
    if (freq[i]) leaves[used++] = (uint64_t(freq[i]) << 9) | uint64_t(i);
  // Pads with unused symbols of weight 1. A block with no matches thus gives distance symbols 0
  // and 1 a code of one bit each.
  for (int i = 0; used < 2 && i < n; ++i)
    if (!freq[i]) leaves[used++] = (uint64_t(1) << 9) | uint64_t(i);
  std::sort(leaves, leaves + used);
  // Two queues: the sorted leaves and the internal nodes, made in order.
  uint64_t weight[2 * kLitLenSymbols];
  int parent[2 * kLitLenSymbols];
  for (int i = 0; i < used; ++i) weight[i] = leaves[i] >> 9;
  int nextLeaf = 0, nextNode = used;
  // Takes the lighter of the two queue heads. Internal nodes are made in order of rising weight,
  // so the heads are always the smallest left. On a tie the leaf goes first, which keeps the tree
  // shallow.
  auto smallest = [&](int node) {
    if (nextLeaf < used && (nextNode >= node || weight[nextLeaf] <= weight[nextNode])) return nextLeaf++;
    return nextNode++;
  };
  // Leaves take indexes 0 to used - 1, and the used - 1 internal nodes follow, with the root last.
  for (int node = used; node < 2 * used - 1; ++node) {
    int a = smallest(node), b = smallest(node);
    weight[node] = weight[a] + weight[b];
    parent[a] = parent[b] = node;
  }
  int depth[2 * kLitLenSymbols];
  depth[2 * used - 2] = 0;
  int count[64] = {};
  // A parent has a higher index than its children, so going downwards its depth is known before
  // theirs.
  for (int node = 2 * used - 3; node >= 0; --node) depth[node] = depth[parent[node]] + 1;
  for (int i = 0; i < used; ++i) ++count[std::min(depth[i], 63)];
  // Lengths past the limit: fold them in and restore the Kraft sum by
  // lengthening the deepest shorter codes.
  for (int bits = limit + 1; bits < 64; ++bits) {
    count[limit] += count[bits];
    count[bits] = 0;
  }
  uint64_t total = 0;
  // The Kraft sum in units of the longest code: a code of length `bits` takes 2^(limit - bits)
  // units out of 2^limit.
  for (int bits = 1; bits <= limit; ++bits) total += uint64_t(count[bits]) << (limit - bits);
  // Each turn removes one code of the longest length and replaces a shorter one by two codes a bit
  // longer. The number of codes stays the same and the sum falls by one unit. With limit 3, depths
  // 1, 2, 3, 4, 4 fold to 1, 2, 3, 3, 3 with sum 9, and one turn gives 1, 3, 3, 3, 3 with sum 8.
  while (total > (uint64_t(1) << limit)) {
    --count[limit];
    for (int bits = limit - 1; bits > 0; --bits)
      if (count[bits]) {
        --count[bits];
        count[bits + 1] += 2;
        break;
      }
    --total;
  }
  // The rarest symbols take the longest codes.
  int leaf = 0;
  // The leaves are sorted by rising frequency, so handing out the longest lengths first gives them
  // to the rarest; the low 9 bits of a key are the symbol.
  for (int bits = limit; bits >= 1; --bits)
    for (int k = 0; k < count[bits]; ++k) lengths[leaves[leaf++] & 511] = uint8_t(bits);
}

/// One dynamic block's codes, its header's code-length sequence and its size.
struct BlockCode {
  uint8_t literalLengths[kLitLenSymbols];
  uint8_t distLengths[kDistSymbols];
  uint8_t codeLenLengths[kCodeLenSymbols];
  // Counts left after trailing zero lengths are cut. The header stores them less 257, 1 and 4,
  // which are also their smallest values.
  int literalCount = 0, distCount = 0, codeLenCount = 0;
  std::vector<std::pair<uint8_t, uint8_t>> lengthRuns;  // code-length symbol and its extra bits
  uint64_t bits = 0;
};

void planBlock(const Histogram& histogram, BlockCode& code) {
  Histogram h = histogram;
  // Each block ends with this symbol exactly once, and the reader never passes it on as a token.
  h.literals[kEndOfBlock] = 1;
  codeLengths(h.literals.data(), kLitLenSymbols, kMaxBits, code.literalLengths);
  codeLengths(h.distances.data(), kDistSymbols, kMaxBits, code.distLengths);
  code.literalCount = kLitLenSymbols;
  while (code.literalCount > 257 && !code.literalLengths[code.literalCount - 1]) --code.literalCount;
  code.distCount = kDistSymbols;
  while (code.distCount > 1 && !code.distLengths[code.distCount - 1]) --code.distCount;

  uint8_t all[kLitLenSymbols + kDistSymbols];
  // The two sets of lengths are joined so that a run can continue from the literals into the
  // distances, as the format allows.
  std::memcpy(all, code.literalLengths, size_t(code.literalCount));
  std::memcpy(all + code.literalCount, code.distLengths, size_t(code.distCount));
  const int total = code.literalCount + code.distCount;
  code.lengthRuns.clear();
  for (int i = 0; i < total;) {
    uint8_t value = all[i];
    int run = 1;
    while (i + run < total && all[i + run] == value) ++run;
    i += run;
    if (value == 0) {
      // Long runs of zeros take symbol 18, which covers 11 to 138 of them. A run of 140 gives one
      // such symbol for 138, and the last two zeros are written singly below.
      while (run >= 11) {
        int r = std::min(run, 138);
        code.lengthRuns.emplace_back(18, uint8_t(r - 11));
        run -= r;
      }
      if (run >= 3) {
        code.lengthRuns.emplace_back(17, uint8_t(run - 3));
        run = 0;
      }
    } else {
      // A nonzero length is written once before symbol 16 can repeat it 3 to 6 times. A run of 9
      // becomes the value, a repeat of 6 and two single values.
      code.lengthRuns.emplace_back(value, 0);
      --run;
      while (run >= 3) {
        int r = std::min(run, 6);
        code.lengthRuns.emplace_back(16, uint8_t(r - 3));
        run -= r;
      }
    }
    for (; run > 0; --run) code.lengthRuns.emplace_back(value, 0);
  }
  uint32_t runFreq[kCodeLenSymbols] = {};
  for (const auto& run : code.lengthRuns) ++runFreq[run.first];
  // The header gives each of these lengths three bits, so none may exceed 7.
  codeLengths(runFreq, kCodeLenSymbols, kMaxCodeLenBits, code.codeLenLengths);
  code.codeLenCount = kCodeLenSymbols;
  while (code.codeLenCount > 4 && !code.codeLenLengths[kCodeLenOrder[code.codeLenCount - 1]]) --code.codeLenCount;

  uint64_t bits = 3 + 5 + 5 + 4 + 3 * uint64_t(code.codeLenCount);
  for (int s = 0; s < kCodeLenSymbols; ++s)
    bits += uint64_t(runFreq[s]) * (code.codeLenLengths[s] + (s == 16 ? 2 : s == 17 ? 3 : s == 18 ? 7 : 0));
  for (int s = 0; s < kLitLenSymbols; ++s)
    bits += uint64_t(h.literals[size_t(s)]) * (code.literalLengths[s] + (s > kEndOfBlock ? kLengthExtra[s - 257] : 0));
  for (int s = 0; s < kDistSymbols; ++s)
    bits += uint64_t(h.distances[size_t(s)]) * (code.distLengths[s] + kDistExtra[s]);
  code.bits = bits;
}

// ---- writing --------------------------------------------------------------

class BitWriter {
 public:
  /// `expected`: bytes the stream is likely to take, reserved at once.
  explicit BitWriter(size_t expected) { out_.reserve(expected); }
  /// Appends the low `n` (at most 16) bits of `value`; whole 32-bit words
  /// go out at once, which keeps the per-token work to a shift and an add.
  void put(uint32_t value, int n) {
    // The value is ORed in without a mask, so it must have no bits above `n`. Fewer than 32 bits
    // are waiting at this point, so 16 more always fit.
    buffer_ |= uint64_t(value) << count_;
    count_ += n;
    if (count_ >= 32) {
      // The low byte goes first whatever the byte order of the host.
      const char word[4] = {char(buffer_), char(buffer_ >> 8), char(buffer_ >> 16), char(buffer_ >> 24)};
      out_.insert(out_.end(), word, word + 4);
      buffer_ >>= 32;
      count_ -= 32;
    }
  }
  // Pads the last byte with zero bits: 13 waiting bits become two bytes. The buffer is moved out,
  // so nothing may be written afterwards.
  std::vector<char> finish() {
    for (; count_ > 0; count_ -= 8, buffer_ >>= 8) out_.push_back(char(buffer_ & 0xFF));
    count_ = 0;
    return std::move(out_);
  }
  /// Whole bytes written so far.
  size_t size() const { return out_.size() + size_t(count_ / 8); }

 private:
  std::vector<char> out_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

// `code` must have been planned from the histogram of exactly these tokens. A symbol missing from
// it has length 0 and no code assigned in the arrays below.
void writeBlock(BitWriter& out, const BlockCode& code, const Token* tokens, size_t n, bool last) {
  out.put(last ? 1 : 0, 1);
  out.put(2, 2);
  out.put(uint32_t(code.literalCount - 257), 5);
  out.put(uint32_t(code.distCount - 1), 5);
  out.put(uint32_t(code.codeLenCount - 4), 4);
  for (int i = 0; i < code.codeLenCount; ++i) out.put(code.codeLenLengths[kCodeLenOrder[i]], 3);
  uint16_t codeLenCodes[kCodeLenSymbols], literalCodes[kLitLenSymbols], distCodes[kDistSymbols];
  canonicalCodes(code.codeLenLengths, kCodeLenSymbols, codeLenCodes);
  canonicalCodes(code.literalLengths, kLitLenSymbols, literalCodes);
  canonicalCodes(code.distLengths, kDistSymbols, distCodes);
  for (const auto& [symbol, extra] : code.lengthRuns) {
    out.put(codeLenCodes[symbol], code.codeLenLengths[symbol]);
    // The extra bits match the runs planBlock() made: two for symbol 16, three for 17 and seven
    // for 18.
    if (symbol >= 16) out.put(extra, symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
  }
  for (size_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    out.put(literalCodes[t.symbol], code.literalLengths[t.symbol]);
    if (t.symbol <= kEndOfBlock) continue;
    out.put(t.lengthExtra, kLengthExtra[t.symbol - 257]);
    out.put(distCodes[t.distSymbol], code.distLengths[t.distSymbol]);
    out.put(t.distExtra, kDistExtra[t.distSymbol]);
  }
  out.put(literalCodes[kEndOfBlock], code.literalLengths[kEndOfBlock]);
}

// ---- choosing the blocks --------------------------------------------------

/// Block boundaries fall between units of this many tokens: finer ones
/// rarely pay for another header.
constexpr size_t kUnitTokens = 2048;
/// Tokens planned at once: bounds the memory whatever the file's size.
constexpr size_t kWindowTokens = size_t(1) << 20;
/// Places tried at first when splitting a range.
constexpr size_t kCoarseCandidates = 8;

// Searches for cheap block boundaries within one window. It keeps a reference to the tokens, so
// they must outlive it and stay unchanged.
class BlockChooser {
 public:
  explicit BlockChooser(const std::vector<Token>& tokens) : tokens_(tokens) {
    // Rounds up, so the last unit may be short: 5000 tokens make 3 units, the last with 904
    // tokens, and tokenAt(3) is held to 5000.
    size_t units = (tokens.size() + kUnitTokens - 1) / kUnitTokens;
    prefix_.resize(units + 1);
    for (size_t u = 0; u < units; ++u) {
      // prefix_[u] counts all tokens before unit u, so the histogram of any range is a single
      // subtraction however long the range is.
      prefix_[u + 1] = prefix_[u];
      for (size_t i = u * kUnitTokens; i < std::min(tokens.size(), (u + 1) * kUnitTokens); ++i) prefix_[u + 1].add(tokens[i]);
    }
  }

  /// Unit boundaries of the chosen blocks, from 0 to the unit count.
  std::vector<size_t> choose() {
    // Starts with 0, and split() then appends the end of each block in rising order, so
    // neighbouring entries delimit one block.
    std::vector<size_t> cuts{0};
    split(0, prefix_.size() - 1, cost(0, prefix_.size() - 1), cuts);
    return cuts;
  }

  size_t tokenAt(size_t unit) const { return std::min(tokens_.size(), unit * kUnitTokens); }
  Histogram histogram(size_t from, size_t to) const { return Histogram::difference(prefix_[to], prefix_[from]); }

 private:
  /// A block's size in bits estimated from its symbols' entropy and a
  /// header of a few bits per symbol used: close to planBlock's exact count
  /// at a tenth of the work, which the search needs many times.
  uint64_t cost(size_t from, size_t to) const {
    const Histogram &a = prefix_[to], &b = prefix_[from];
    double bits = kHeaderBits;
    // The end of block has frequency 1 and adds 1 * log2(1) = 0 to `sum`, so counting it in the
    // total is enough.
    uint32_t total = 1;  // the end of block
    double sum = 0;
    for (size_t s = 0; s < kLitLenSymbols; ++s) {
      uint32_t f = a.literals[s] - b.literals[s];
      if (!f) continue;
      total += f;
      sum += fLog2f(f);
      bits += kBitsPerCode + double(f) * (s > kEndOfBlock ? kLengthExtra[s - 257] : 0);
    }
    bits += fLog2f(total) - sum;
    total = 0;
    sum = 0;
    for (size_t s = 0; s < kDistSymbols; ++s) {
      uint32_t f = a.distances[s] - b.distances[s];
      if (!f) continue;
      total += f;
      sum += fLog2f(f);
      bits += kBitsPerCode + double(f) * kDistExtra[s];
    }
    // Total * log2(total) less the sum of f * log2(f) is the entropy in bits. Two symbols used 4
    // times each give 8 * 3 - 16 = 8, one bit per use. Without matches both terms are 0.
    bits += fLog2f(total) - sum;
    return uint64_t(bits);
  }
  static constexpr double kHeaderBits = 80, kBitsPerCode = 2.5;

  static double fLog2f(uint32_t f) {
    // Built on the first call and shared from then on; entry 0 is 0, so an empty count costs
    // nothing. Larger counts are computed directly.
    static const std::vector<float> table = [] {
      std::vector<float> t(size_t(1) << 16, 0.0f);
      for (size_t i = 1; i < t.size(); ++i) t[i] = float(double(i) * std::log2(double(i)));
      return t;
    }();
    return f < table.size() ? table[f] : double(f) * std::log2(double(f));
  }

  /// Splits [from, to) at its best boundary while that makes it smaller:
  /// a coarse look over the range, then the units around the best place.
  void split(size_t from, size_t to, uint64_t whole, std::vector<size_t>& cuts) {
    // Position 0 means that no cut was found, as a real cut lies at least one unit after `from`.
    // Starting from the cost of the uncut range admits only cuts that make it smaller.
    Split best{0, whole, 0, 0};
    // A range of 100 units gives step 12 and tries 12, 24 and so on up to 96.
    size_t step = std::max<size_t>(1, (to - from) / kCoarseCandidates);
    for (size_t at = from + step; at < to; at += step) consider(from, at, to, best);
    // With step 1 every boundary has already been tried.
    if (best.at && step > 1) {
      // Kept apart because consider() may move best.at while the loop runs. For centre 36 and step
      // 12 the loop covers 25 to 47.
      size_t centre = best.at;
      for (size_t at = std::max(from + 1, centre - step + 1); at < std::min(to, centre + step); ++at)
        if (at != centre) consider(from, at, to, best);
    }
    if (!best.at) {
      cuts.push_back(to);
      return;
    }
    // The left part goes first so that cuts stay in rising order. Both parts are shorter than the
    // range, which ends the recursion, and their known costs save computing them again.
    split(from, best.at, best.left, cuts);
    split(best.at, to, best.right, cuts);
  }

  struct Split {
    size_t at;
    uint64_t total, left, right;
  };
  void consider(size_t from, size_t at, size_t to, Split& best) {
    uint64_t left = cost(from, at);
    // The right part cannot cost less than nothing, so its cost need not be computed.
    if (left >= best.total) return;
    uint64_t right = cost(at, to);
    // Strictly less, so a tie keeps the uncut range or the boundary found earlier.
    if (left + right < best.total) best = Split{at, left + right, left, right};
  }

  const std::vector<Token>& tokens_;
  std::vector<Histogram> prefix_;
};

}  // namespace

std::vector<char> reblockDeflate(const char* deflated, size_t size, size_t originalSize) {
  TokenReader reader(reinterpret_cast<const uint8_t*>(deflated), size);
  BitWriter out(size);
  std::vector<Token> tokens;
  // A token stands for at least one byte, so a small file needs no more places than its size.
  tokens.reserve(std::min(kWindowTokens, originalSize + 1));
  BlockCode code;
  while (!reader.finished()) {
    tokens.clear();
    if (!reader.read(tokens, kWindowTokens)) return {};
    if (tokens.empty()) {
      if (!reader.finished()) return {};
      // The window ended just before the last block's end: close the stream with an empty block.
      planBlock(Histogram{}, code);
      writeBlock(out, code, nullptr, 0, true);
      break;
    }
    BlockChooser chooser(tokens);
    std::vector<size_t> cuts = chooser.choose();
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      planBlock(chooser.histogram(cuts[i], cuts[i + 1]), code);
      size_t from = chooser.tokenAt(cuts[i]), to = chooser.tokenAt(cuts[i + 1]);
      // Only the final range of the final window closes the stream. With cuts {0, 3, 7} that is i
      // = 1, provided the reader has finished.
      writeBlock(out, code, tokens.data() + from, to - from, reader.finished() && i + 2 == cuts.size());
    }
    // The output only grows, so once it is as long as the input stream the remaining windows
    // cannot help.
    if (out.size() >= size) return {};
  }
  // The tokens must stand for exactly the expected number of bytes, or the stream does not belong
  // to this file.
  if (reader.produced() != originalSize) return {};
  std::vector<char> result = out.finish();
  if (result.size() >= size) return {};
  return result;
}

}  // namespace zipdll
