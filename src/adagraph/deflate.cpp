#include "adagraph/deflate.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace tolvek::adagraph {

namespace {

constexpr std::ptrdiff_t window_size = 32768;
constexpr std::ptrdiff_t min_match = 3;
constexpr std::ptrdiff_t max_match = 258;
constexpr int hash_bits = 15;
// A position's link to the previous one of the same hash is kept for one window: a search from
// p never goes further back than p - window_size, and p - window_size is the oldest entry not yet
// overwritten when p is searched (p itself is inserted after its search).
constexpr std::ptrdiff_t chain_mask = window_size - 1;
// Candidates tried per position: past this the gain on the kit's pictures is nil and the time
// grows on content with many short repeats.
constexpr int max_chain = 128;
// A match at least this long is taken at once, without looking for a longer one a byte later.
constexpr std::ptrdiff_t lazy_limit = 32;
// Symbols per block: large enough for the dynamic header to pay off, small enough for the codes
// to follow changes in the content.
constexpr std::size_t block_symbols = 32768;
constexpr std::size_t stored_limit = 65535;

constexpr int litlen_codes = 286;
constexpr int distance_codes = 30;
constexpr int end_of_block = 256;
constexpr int max_code_length = 15;
constexpr int max_length_code_length = 7;

constexpr std::array<std::uint16_t, 29> length_base = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distance_base = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distance_extra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths of the code-length code are sent.
constexpr std::array<std::uint8_t, 19> length_code_order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length 3..258 -> index of its length code (0..28).
constexpr std::array<std::uint8_t, max_match + 1> make_length_index() {
  std::array<std::uint8_t, max_match + 1> table{};
  std::size_t code = 0;
  for (std::size_t len = min_match; len <= max_match; ++len) {
    while (code + 1 < length_base.size() && length_base[code + 1] <= len) ++code;
    table[len] = static_cast<std::uint8_t>(code);
  }
  return table;
}
constexpr std::array<std::uint8_t, max_match + 1> length_index = make_length_index();

// Distance 1..32768 -> index of its distance code (0..29), in two parts as every code above 256
// spans a multiple of 128 distances: entries 0..255 for distance - 1 below 256, entries 256.. for
// (distance - 1) / 128.
constexpr std::array<std::uint8_t, 512> make_distance_index() {
  std::array<std::uint8_t, 512> table{};
  std::size_t code = 0;
  for (std::size_t d = 1; d <= window_size; ++d) {
    while (code + 1 < distance_base.size() && distance_base[code + 1] <= d) ++code;
    if (d <= 256)
      table[d - 1] = static_cast<std::uint8_t>(code);
    else
      table[256 + ((d - 1) >> 7)] = static_cast<std::uint8_t>(code);
  }
  return table;
}
constexpr std::array<std::uint8_t, 512> distance_index_table = make_distance_index();

int distance_index(std::uint32_t distance) {
  return distance <= 256 ? distance_index_table[distance - 1]
                         : distance_index_table[256 + ((distance - 1) >> 7)];
}

// A literal (distance 0) or a match.
struct symbol {
  std::uint16_t value;  // the literal byte, or the match's length
  std::uint16_t distance;
};

class bit_writer {
 public:
  // The low `count` bits of `bits`, first bit first; count at most 32.
  void put(std::uint32_t bits, int count) {
    accumulator_ |= static_cast<std::uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(accumulator_));
      accumulator_ >>= 8;
      filled_ -= 8;
    }
  }
  void align() {
    if (filled_ > 0) put(0, 8 - filled_);
  }
  void append(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  int pending_bits() const { return filled_; }
  std::vector<std::uint8_t> take() {
    align();
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t accumulator_ = 0;
  int filled_ = 0;
};

// The code lengths of a Huffman code over `freq` whose lengths are at most `limit`: symbols of
// frequency 0 get no code. At least two symbols get one, so that the code is complete (a lone
// code of length 1 is refused by some decoders). The limit is met by halving the frequencies
// until the tree is shallow enough, which costs little on real data and always ends: with equal
// frequencies the tree is balanced.
std::vector<std::uint8_t> code_lengths(std::vector<std::uint32_t> freq, int limit) {
  int used = static_cast<int>(std::count_if(freq.begin(), freq.end(), [](auto f) { return f; }));
  for (std::size_t s = 0; used < 2 && s < freq.size(); ++s)
    if (freq[s] == 0) {
      freq[s] = 1;
      ++used;
    }

  std::vector<std::uint8_t> lengths(freq.size(), 0);
  for (;;) {
    // Two queues: the leaves sorted by (frequency, symbol), and the inner nodes, made in
    // non-decreasing weight order. Ties go to the leaf, so the result is deterministic.
    std::vector<std::size_t> leaves;
    for (std::size_t s = 0; s < freq.size(); ++s)
      if (freq[s] != 0) leaves.push_back(s);
    std::stable_sort(leaves.begin(), leaves.end(),
                     [&](std::size_t a, std::size_t b) { return freq[a] < freq[b]; });
    const std::size_t n = leaves.size();
    // Nodes 0..n-1 are the leaves in sorted order, n.. the inner nodes.
    std::vector<std::uint64_t> weight(2 * n - 1);
    std::vector<std::size_t> parent(2 * n - 1, 0);
    for (std::size_t i = 0; i < n; ++i) weight[i] = freq[leaves[i]];
    std::size_t next_leaf = 0;
    std::size_t next_inner = n;
    auto take = [&](std::size_t made) {
      if (next_leaf < n && (next_inner == made || weight[next_leaf] <= weight[next_inner]))
        return next_leaf++;
      return next_inner++;
    };
    for (std::size_t made = n; made < 2 * n - 1; ++made) {
      const std::size_t a = take(made);
      const std::size_t b = take(made);
      weight[made] = weight[a] + weight[b];
      parent[a] = made;
      parent[b] = made;
    }
    // Parents come after their children, so one backward pass gives every depth.
    std::vector<int> depth(2 * n - 1, 0);
    int deepest = 0;
    for (std::size_t i = 2 * n - 1; i-- > 0;) {
      if (i != 2 * n - 2) depth[i] = depth[parent[i]] + 1;
      if (i < n) deepest = std::max(deepest, depth[i]);
    }
    if (deepest <= limit) {
      for (std::size_t i = 0; i < n; ++i) lengths[leaves[i]] = static_cast<std::uint8_t>(depth[i]);
      return lengths;
    }
    for (auto& f : freq) f = (f + 1) / 2;
  }
}

// The canonical codes of `lengths`, bit-reversed since deflate sends a code's first bit first.
std::vector<std::uint16_t> canonical_codes(const std::vector<std::uint8_t>& lengths) {
  std::array<std::uint16_t, max_code_length + 2> count{};
  for (auto l : lengths) ++count[l];
  count[0] = 0;
  std::array<std::uint16_t, max_code_length + 2> next{};
  std::uint32_t code = 0;
  for (int bits = 1; bits <= max_code_length; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = static_cast<std::uint16_t>(code);
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const int l = lengths[s];
    if (l == 0) continue;
    std::uint32_t c = next[l]++;
    std::uint32_t reversed = 0;
    for (int i = 0; i < l; ++i, c >>= 1) reversed = (reversed << 1) | (c & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

struct huffman {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint16_t> codes;
};

huffman make_code(std::vector<std::uint8_t> lengths) {
  std::vector<std::uint16_t> codes = canonical_codes(lengths);
  return {std::move(lengths), std::move(codes)};
}

const huffman& fixed_litlen() {
  static const huffman code = [] {
    std::vector<std::uint8_t> l(288);
    std::fill(l.begin(), l.begin() + 144, 8);
    std::fill(l.begin() + 144, l.begin() + 256, 9);
    std::fill(l.begin() + 256, l.begin() + 280, 7);
    std::fill(l.begin() + 280, l.end(), 8);
    return make_code(std::move(l));
  }();
  return code;
}

const huffman& fixed_distance() {
  static const huffman code = make_code(std::vector<std::uint8_t>(30, 5));
  return code;
}

// One step of the run-length form of the code lengths: a length (0..15) or a repeat code
// (16 previous, 17 and 18 zeros) with its extra bits.
struct length_step {
  std::uint8_t code;
  std::uint8_t extra;
};

constexpr std::array<int, 19> length_step_extra_bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 0, 2, 3, 7};

std::vector<length_step> run_lengths(const std::vector<std::uint8_t>& lengths) {
  std::vector<length_step> steps;
  for (std::size_t i = 0; i < lengths.size();) {
    const std::uint8_t l = lengths[i];
    std::size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == l) ++run;
    if (l == 0) {
      std::size_t left = run;
      while (left >= 11) {
        const std::size_t n = std::min<std::size_t>(left, 138);
        steps.push_back({18, static_cast<std::uint8_t>(n - 11)});
        left -= n;
      }
      if (left >= 3) {
        steps.push_back({17, static_cast<std::uint8_t>(left - 3)});
        left = 0;
      }
      for (; left > 0; --left) steps.push_back({0, 0});
    } else {
      steps.push_back({l, 0});
      std::size_t left = run - 1;
      while (left >= 3) {
        const std::size_t n = std::min<std::size_t>(left, 6);
        steps.push_back({16, static_cast<std::uint8_t>(n - 3)});
        left -= n;
      }
      for (; left > 0; --left) steps.push_back({l, 0});
    }
    i += run;
  }
  return steps;
}

class encoder {
 public:
  explicit encoder(std::span<const std::uint8_t> data)
      : data_(data),
        size_(static_cast<std::ptrdiff_t>(data.size())),
        head_(std::size_t{1} << hash_bits, -1),
        chain_(static_cast<std::size_t>(window_size), 0) {
    symbols_.reserve(block_symbols);
  }

  std::vector<std::uint8_t> run() {
    std::ptrdiff_t p = 0;
    match current = find(p);
    insert(p);
    while (p < size_) {
      if (current.length >= min_match) {
        if (current.length < lazy_limit && p + 1 < size_) {
          // A longer match one byte later is worth a literal.
          const match next = find(p + 1);
          if (next.length > current.length) {
            add_literal(data_[static_cast<std::size_t>(p)]);
            ++p;
            insert(p);
            current = next;
            continue;
          }
        }
        add_match(current);
        for (std::ptrdiff_t q = p + 1; q < p + current.length; ++q) insert(q);
        p += current.length;
      } else {
        add_literal(data_[static_cast<std::size_t>(p)]);
        ++p;
      }
      if (symbols_.size() >= block_symbols && p < size_) flush(p, false);
      if (p < size_) {
        current = find(p);
        insert(p);
      }
    }
    flush(p, true);
    return out_.take();
  }

 private:
  struct match {
    std::ptrdiff_t length = 0;
    std::ptrdiff_t distance = 0;
  };

  std::uint8_t at(std::ptrdiff_t p) const { return data_[static_cast<std::size_t>(p)]; }

  std::size_t hash(std::ptrdiff_t p) const {
    const std::uint32_t v =
        std::uint32_t{at(p)} | std::uint32_t{at(p + 1)} << 8 | std::uint32_t{at(p + 2)} << 16;
    return (v * 2654435761u) >> (32 - hash_bits);
  }

  // How many bytes from `from` equal those from p, at most `limit`; from < p and
  // p + limit <= size_. Eight bytes at a time: the long runs of a picture make this the inner
  // loop.
  std::ptrdiff_t common_length(std::ptrdiff_t from, std::ptrdiff_t p, std::ptrdiff_t limit) const {
    const std::uint8_t* a = data_.data() + from;
    const std::uint8_t* b = data_.data() + p;
    std::ptrdiff_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; n + 8 <= limit; n += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + std::countr_zero(x ^ y) / 8;
      }
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
  }

  void insert(std::ptrdiff_t p) {
    if (p + min_match > size_) return;
    const std::size_t h = hash(p);
    const std::ptrdiff_t previous = head_[h];
    chain_[static_cast<std::size_t>(p & chain_mask)] =
        previous >= 0 && p - previous <= window_size ? static_cast<std::uint16_t>(p - previous) : 0;
    head_[h] = p;
  }

  // The longest match for position p among the positions already inserted; the nearest one
  // when several are as long.
  match find(std::ptrdiff_t p) const {
    match best;
    const std::ptrdiff_t limit = std::min(max_match, size_ - p);
    if (limit < min_match) return best;
    std::ptrdiff_t candidate = head_[hash(p)];
    for (int tries = max_chain; candidate >= 0 && p - candidate <= window_size && tries > 0;
         --tries) {
      // Both indexes stay below p + limit <= size_, and candidate + best.length < p + limit.
      if (at(candidate + best.length) == at(p + best.length)) {
        const std::ptrdiff_t length = common_length(candidate, p, limit);
        if (length > best.length) {
          best = {length, p - candidate};
          if (length == limit) break;
        }
      }
      const std::uint16_t back = chain_[static_cast<std::size_t>(candidate & chain_mask)];
      if (back == 0) break;
      candidate -= back;
    }
    if (best.length < min_match) best = {};
    return best;
  }

  void add_literal(std::uint8_t byte) {
    symbols_.push_back({byte, 0});
    ++litlen_freq_[byte];
  }

  void add_match(const match& m) {
    symbols_.push_back(
        {static_cast<std::uint16_t>(m.length), static_cast<std::uint16_t>(m.distance)});
    ++litlen_freq_[257 + length_index[static_cast<std::size_t>(m.length)]];
    ++distance_freq_[static_cast<std::size_t>(
        distance_index(static_cast<std::uint32_t>(m.distance)))];
  }

  // Bits of the block's symbols under the given code lengths.
  std::uint64_t data_bits(const std::vector<std::uint8_t>& litlen,
                          const std::vector<std::uint8_t>& distance) const {
    std::uint64_t bits = 0;
    for (int s = 0; s < litlen_codes; ++s) {
      bits += std::uint64_t{litlen_freq_[s]} * litlen[static_cast<std::size_t>(s)];
      if (s > end_of_block) bits += std::uint64_t{litlen_freq_[s]} * length_extra[s - 257];
    }
    for (int d = 0; d < distance_codes; ++d)
      bits += std::uint64_t{distance_freq_[d]} *
              (distance[static_cast<std::size_t>(d)] + distance_extra[d]);
    return bits;
  }

  void write_symbols(const huffman& litlen, const huffman& distance) {
    for (const symbol& s : symbols_) {
      if (s.distance == 0) {
        out_.put(litlen.codes[s.value], litlen.lengths[s.value]);
        continue;
      }
      const std::size_t li = length_index[s.value];
      out_.put(litlen.codes[257 + li], litlen.lengths[257 + li]);
      out_.put(s.value - length_base[li], length_extra[li]);
      const auto di = static_cast<std::size_t>(distance_index(s.distance));
      out_.put(distance.codes[di], distance.lengths[di]);
      out_.put(s.distance - distance_base[di], distance_extra[di]);
    }
    out_.put(litlen.codes[end_of_block], litlen.lengths[end_of_block]);
  }

  // Writes the symbols gathered since the last block, which stand for the input from
  // block_start_ to end, as the smallest of the three kinds of block.
  void flush(std::ptrdiff_t end, bool last) {
    litlen_freq_[end_of_block] = 1;

    std::vector<std::uint32_t> litlen_freq(litlen_freq_.begin(), litlen_freq_.end());
    std::vector<std::uint32_t> distance_freq(distance_freq_.begin(), distance_freq_.end());
    const huffman litlen = make_code(code_lengths(litlen_freq, max_code_length));
    const huffman distance = make_code(code_lengths(distance_freq, max_code_length));
    std::size_t hlit = litlen_codes;
    while (hlit > 257 && litlen.lengths[hlit - 1] == 0) --hlit;
    std::size_t hdist = distance_codes;
    while (hdist > 1 && distance.lengths[hdist - 1] == 0) --hdist;
    std::vector<std::uint8_t> all(litlen.lengths.begin(),
                                  litlen.lengths.begin() + static_cast<std::ptrdiff_t>(hlit));
    all.insert(all.end(), distance.lengths.begin(),
               distance.lengths.begin() + static_cast<std::ptrdiff_t>(hdist));
    const std::vector<length_step> steps = run_lengths(all);
    std::vector<std::uint32_t> step_freq(19, 0);
    for (const length_step& s : steps) ++step_freq[s.code];
    const huffman steps_code = make_code(code_lengths(step_freq, max_length_code_length));
    std::size_t hclen = 19;
    while (hclen > 4 && steps_code.lengths[length_code_order[hclen - 1]] == 0) --hclen;

    std::uint64_t dynamic_bits = 3 + 5 + 5 + 4 + 3 * hclen;
    for (int c = 0; c < 19; ++c)
      dynamic_bits += std::uint64_t{step_freq[static_cast<std::size_t>(c)]} *
                      (steps_code.lengths[static_cast<std::size_t>(c)] + length_step_extra_bits[c]);
    dynamic_bits += data_bits(litlen.lengths, distance.lengths);
    const std::uint64_t fixed_bits =
        3 + data_bits(fixed_litlen().lengths, fixed_distance().lengths);

    const std::size_t raw_size = static_cast<std::size_t>(end - block_start_);
    const std::size_t pieces =
        std::max<std::size_t>(1, (raw_size + stored_limit - 1) / stored_limit);
    // The first piece's header, padding and lengths, then whole bytes.
    const std::uint64_t stored_bits = 3 + (8 - (out_.pending_bits() + 3) % 8) % 8 + 32 +
                                      (pieces - 1) * (8 + 32) + 8 * std::uint64_t{raw_size};

    if (stored_bits < dynamic_bits && stored_bits < fixed_bits) {
      write_stored(end, last);
    } else if (dynamic_bits < fixed_bits) {
      out_.put(last ? 1 : 0, 1);
      out_.put(2, 2);
      out_.put(static_cast<std::uint32_t>(hlit - 257), 5);
      out_.put(static_cast<std::uint32_t>(hdist - 1), 5);
      out_.put(static_cast<std::uint32_t>(hclen - 4), 4);
      for (std::size_t i = 0; i < hclen; ++i) out_.put(steps_code.lengths[length_code_order[i]], 3);
      for (const length_step& s : steps) {
        out_.put(steps_code.codes[s.code], steps_code.lengths[s.code]);
        out_.put(s.extra, length_step_extra_bits[s.code]);
      }
      write_symbols(litlen, distance);
    } else {
      out_.put(last ? 1 : 0, 1);
      out_.put(1, 2);
      write_symbols(fixed_litlen(), fixed_distance());
    }

    symbols_.clear();
    litlen_freq_.fill(0);
    distance_freq_.fill(0);
    block_start_ = end;
  }

  void write_stored(std::ptrdiff_t end, bool last) {
    std::ptrdiff_t at = block_start_;
    do {
      const std::size_t length = std::min(stored_limit, static_cast<std::size_t>(end - at));
      const bool final_piece = at + static_cast<std::ptrdiff_t>(length) >= end;
      out_.put(last && final_piece ? 1 : 0, 1);
      out_.put(0, 2);
      out_.align();
      out_.put(static_cast<std::uint32_t>(length), 16);
      out_.put(static_cast<std::uint32_t>(~length & 0xFFFF), 16);
      out_.append(data_.subspan(static_cast<std::size_t>(at), length));
      at += static_cast<std::ptrdiff_t>(length);
    } while (at < end);
  }

  std::span<const std::uint8_t> data_;
  std::ptrdiff_t size_;
  std::vector<std::ptrdiff_t> head_;
  // For each position of the window, how far back the previous position of the same hash is,
  // 0 when there is none within the window: 64 KiB, so that walking a chain stays in the cache.
  std::vector<std::uint16_t> chain_;
  std::vector<symbol> symbols_;
  std::array<std::uint32_t, litlen_codes> litlen_freq_{};
  std::array<std::uint32_t, distance_codes> distance_freq_{};
  std::ptrdiff_t block_start_ = 0;
  bit_writer out_;
};

}  // namespace

std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> data) {
  return encoder(data).run();
}

}  // namespace tolvek::adagraph
