// A small, strict inflater for the tests, written apart from the encoder so that it can judge
// it: stored, fixed and dynamic blocks, decoded bit by bit from canonical codes. Anything a
// decoder may refuse (an over-subscribed or incomplete code, a distance before the start, a
// stored length that does not match its complement, a code that deflate reserves, reading past
// the end, bytes after the last block) raises std::runtime_error. It also tells which kinds of
// block it met and the lengths and distances of the matches, so that a test can check that the
// encoder did compress, not just that it round-trips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvek::essai {

struct inflated {
  std::vector<std::uint8_t> bytes;
  std::vector<int> blocks;  // the kind of each block: 0 stored, 1 fixed, 2 dynamic
  std::set<int> lengths;    // of the matches
  std::set<int> distances;

  std::size_t count(int kind) const {
    std::size_t n = 0;
    for (int b : blocks) n += b == kind ? 1 : 0;
    return n;
  }
};

namespace detail {

class bits {
 public:
  explicit bits(std::span<const std::uint8_t> in) : in_(in) {}

  int bit() {
    if (at_ >= in_.size()) throw std::runtime_error("inflate: past the end of the stream");
    const int b = (in_[at_] >> used_) & 1;
    if (++used_ == 8) {
      used_ = 0;
      ++at_;
    }
    return b;
  }
  // `n` bits, first bit lowest.
  int take(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v |= bit() << i;
    return v;
  }
  void skip_to_byte() {
    if (used_ != 0) {
      used_ = 0;
      ++at_;
    }
  }
  std::uint8_t byte() {
    if (used_ != 0) throw std::runtime_error("inflate: unaligned byte read");
    if (at_ >= in_.size()) throw std::runtime_error("inflate: past the end of the stream");
    return in_[at_++];
  }
  std::size_t position() const { return at_ + (used_ != 0 ? 1 : 0); }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  int used_ = 0;
};

// A canonical code: how many codes of each length, and the symbols in code order.
class code {
 public:
  explicit code(const std::vector<int>& lengths) {
    for (int l : lengths) {
      if (l < 0 || l > 15) throw std::runtime_error("inflate: code length out of range");
      ++count_[static_cast<std::size_t>(l)];
    }
    count_[0] = 0;
    int used = 0;
    for (int n : count_) used += n;
    int left = 1;
    for (int l = 1; l <= 15; ++l) {
      left = 2 * left - count_[static_cast<std::size_t>(l)];
      if (left < 0) throw std::runtime_error("inflate: over-subscribed code");
    }
    // Deflate allows one incomplete code only: a single code of length 1.
    if (left > 0 && !(used == 1 && count_[1] == 1))
      throw std::runtime_error("inflate: incomplete code");
    std::array<int, 16> offset{};
    for (int l = 1; l < 15; ++l)
      offset[static_cast<std::size_t>(l + 1)] =
          offset[static_cast<std::size_t>(l)] + count_[static_cast<std::size_t>(l)];
    symbols_.resize(static_cast<std::size_t>(used));
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] != 0)
        symbols_[static_cast<std::size_t>(offset[static_cast<std::size_t>(lengths[s])]++)] =
            static_cast<int>(s);
    empty_ = used == 0;
  }

  int decode(bits& in) const {
    if (empty_) throw std::runtime_error("inflate: a code with no symbol is used");
    int code = 0;
    int first = 0;
    int index = 0;
    for (int l = 1; l <= 15; ++l) {
      code |= in.bit();
      const int n = count_[static_cast<std::size_t>(l)];
      if (code - first < n) return symbols_[static_cast<std::size_t>(index + code - first)];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    throw std::runtime_error("inflate: bit sequence that is no code");
  }

 private:
  std::array<int, 16> count_{};
  std::vector<int> symbols_;
  bool empty_ = false;
};

inline void decode_symbols(bits& in, const code& litlen, const code& distance, inflated& out) {
  static constexpr std::array<int, 29> length_base = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<int, 29> length_bits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr std::array<int, 30> distance_base = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr std::array<int, 30> distance_bits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  for (;;) {
    const int s = litlen.decode(in);
    if (s < 256) {
      out.bytes.push_back(static_cast<std::uint8_t>(s));
      continue;
    }
    if (s == 256) return;
    if (s > 285) throw std::runtime_error("inflate: reserved length code");
    const auto li = static_cast<std::size_t>(s - 257);
    const int length = length_base[li] + in.take(length_bits[li]);
    const int ds = distance.decode(in);
    if (ds > 29) throw std::runtime_error("inflate: reserved distance code");
    const auto di = static_cast<std::size_t>(ds);
    const int dist = distance_base[di] + in.take(distance_bits[di]);
    if (static_cast<std::size_t>(dist) > out.bytes.size())
      throw std::runtime_error("inflate: distance before the start");
    out.lengths.insert(length);
    out.distances.insert(dist);
    const std::size_t from = out.bytes.size() - static_cast<std::size_t>(dist);
    for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i)
      out.bytes.push_back(out.bytes[from + i]);
  }
}

}  // namespace detail

// A raw deflate stream, which must end with its last block's byte.
inline inflated inflate(std::span<const std::uint8_t> stream) {
  detail::bits in(stream);
  inflated out;
  for (bool last = false; !last;) {
    last = in.bit() != 0;
    const int kind = in.take(2);
    out.blocks.push_back(kind);
    if (kind == 0) {
      in.skip_to_byte();
      const int length = in.byte() | in.byte() << 8;
      const int complement = in.byte() | in.byte() << 8;
      if ((length ^ 0xFFFF) != complement)
        throw std::runtime_error("inflate: stored length and complement differ");
      for (int i = 0; i < length; ++i) out.bytes.push_back(in.byte());
    } else if (kind == 1) {
      std::vector<int> lengths(288, 8);
      for (int s = 144; s < 256; ++s) lengths[static_cast<std::size_t>(s)] = 9;
      for (int s = 256; s < 280; ++s) lengths[static_cast<std::size_t>(s)] = 7;
      // 32 distance codes of 5 bits, the last two reserved.
      detail::decode_symbols(in, detail::code(lengths), detail::code(std::vector<int>(32, 5)), out);
    } else if (kind == 2) {
      const int hlit = in.take(5) + 257;
      const int hdist = in.take(5) + 1;
      const int hclen = in.take(4) + 4;
      if (hlit > 286 || hdist > 30) throw std::runtime_error("inflate: too many codes");
      static constexpr std::array<int, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
      std::vector<int> cl(19, 0);
      for (int i = 0; i < hclen; ++i)
        cl[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = in.take(3);
      const detail::code length_code(cl);
      std::vector<int> lengths;
      while (lengths.size() < static_cast<std::size_t>(hlit + hdist)) {
        const int s = length_code.decode(in);
        if (s < 16) {
          lengths.push_back(s);
        } else if (s == 16) {
          if (lengths.empty()) throw std::runtime_error("inflate: repeat with no length before");
          const int previous = lengths.back();
          for (int n = 3 + in.take(2); n > 0; --n) lengths.push_back(previous);
        } else {
          for (int n = s == 17 ? 3 + in.take(3) : 11 + in.take(7); n > 0; --n) lengths.push_back(0);
        }
      }
      if (lengths.size() != static_cast<std::size_t>(hlit + hdist))
        throw std::runtime_error("inflate: code lengths run past their count");
      if (lengths[256] == 0) throw std::runtime_error("inflate: no end-of-block code");
      const std::vector<int> litlen(lengths.begin(), lengths.begin() + hlit);
      const std::vector<int> distance(lengths.begin() + hlit, lengths.end());
      detail::decode_symbols(in, detail::code(litlen), detail::code(distance), out);
    } else {
      throw std::runtime_error("inflate: reserved block kind");
    }
  }
  if (in.position() != stream.size())
    throw std::runtime_error("inflate: " + std::to_string(stream.size() - in.position()) +
                             " bytes after the last block");
  return out;
}

// A zlib stream: checks its header (deflate, 32 KiB window, no dictionary) and its Adler-32.
inline inflated inflate_zlib(std::span<const std::uint8_t> stream) {
  if (stream.size() < 6) throw std::runtime_error("zlib: too short");
  if ((stream[0] & 0x0F) != 8 || (stream[0] >> 4) > 7)
    throw std::runtime_error("zlib: not deflate with a window of at most 32 KiB");
  if ((stream[0] * 256 + stream[1]) % 31 != 0) throw std::runtime_error("zlib: bad header check");
  if ((stream[1] & 0x20) != 0) throw std::runtime_error("zlib: preset dictionary");
  inflated out = inflate(stream.subspan(2, stream.size() - 6));
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t v : out.bytes) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  const std::size_t t = stream.size() - 4;
  const std::uint32_t trailer = std::uint32_t{stream[t]} << 24 |
                                std::uint32_t{stream[t + 1]} << 16 |
                                std::uint32_t{stream[t + 2]} << 8 | stream[t + 3];
  if (trailer != ((b << 16) | a)) throw std::runtime_error("zlib: Adler-32 differs");
  return out;
}

}  // namespace tolvek::essai
