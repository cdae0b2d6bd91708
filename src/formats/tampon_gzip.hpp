// A file compressed with gzip, read as the bytes it holds: a stream buffer that inflates another
// one as it is read, one block at a time, so that the file is never held whole. A file of
// several gzip members (files compressed one by one and put end to end) reads as their contents
// end to end, as gzip -d gives them.
//
// It can go back to any position it gave, as a file on the disk can: forward by inflating on,
// back by inflating again from the file's start. A compressed file that stops before its end,
// or whose data or check sums are damaged, raises erreur_gzip when the read reaches the fault.
#pragma once

#include <memory>
#include <stdexcept>
#include <streambuf>

namespace tolvek {

class erreur_gzip : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether `source` starts with the two bytes that open every gzip file. Reads them from the
// start of `source`, which is left at an unknown position; false, reading nothing, when
// `source` cannot go back to its start.
bool commence_par_gzip(std::streambuf& source);

class tampon_gzip : public std::streambuf {
 public:
  // `source` must outlive the buffer, and be read by it alone while it is in use.
  explicit tampon_gzip(std::streambuf& source);
  ~tampon_gzip() override;
  tampon_gzip(const tampon_gzip&) = delete;
  tampon_gzip& operator=(const tampon_gzip&) = delete;

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* destination, std::streamsize nombre) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode quoi) override;
  pos_type seekoff(off_type decalage, std::ios_base::seekdir depuis,
                   std::ios_base::openmode quoi) override;

 private:
  struct flux;
  // Back to the file's start.
  void recommence();
  // Inflates the next block into the buffer; false at the end of the data.
  bool remplit();
  void inflate_bloc();

  std::streambuf& source_;
  std::unique_ptr<flux> flux_;
};

}  // namespace tolvek
