// dosexe: turns a program linked by dos.ld (an ELF file of two loadable parts, the code and the
// data, each with offsets from 0) into a small-model DOS .EXE: a header of two paragraphs, the
// code, and the data on the next paragraph. The loader starts the program at the ELF entry point
// with SS at the data segment; the header asks for the whole 64 KiB data segment (the data, the
// zero-initialised data, the heap and the stack) and no more.
//
//   dosexe PROGRAM.elf PROGRAM.EXE
//
// It runs on the build machine, and writes the sizes of the two segments on standard output.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSegment = 0x10000;
constexpr std::uint32_t kParagraph = 16;
constexpr std::uint32_t kHeaderSize = 2 * kParagraph;
constexpr std::uint16_t kStackPointer = 0xFFF0;  // __stack_top of dos.ld

std::uint32_t get(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size())
    throw std::runtime_error("truncated ELF file");
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

void put16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<unsigned char>(value);
  out[at + 1] = static_cast<unsigned char>(value >> 8);
}

struct Part {
  std::uint32_t offset, address, file_size, memory_size;
};

int convert(const char* elf_path, const char* exe_path) {
  std::ifstream in(elf_path, std::ios::binary);
  std::vector<unsigned char> elf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  if (!in.eof() && !in) throw std::runtime_error(std::string("cannot read ") + elf_path);
  if (elf.size() < 52 ||
      std::memcmp(elf.data(),
                  "\x7f"
                  "ELF\x01\x01",
                  6) != 0 ||
      get(elf, 18, 2) != 3) {
    throw std::runtime_error(std::string(elf_path) + ": not a 32-bit x86 ELF file");
  }
  const std::uint32_t entry = get(elf, 24, 4);
  const std::uint32_t phoff = get(elf, 28, 4);
  const std::uint32_t phentsize = get(elf, 42, 2);
  const std::uint32_t phnum = get(elf, 44, 2);
  std::vector<Part> parts;
  for (std::uint32_t i = 0; i < phnum; ++i) {
    const std::size_t at = phoff + i * phentsize;
    if (get(elf, at, 4) != 1) continue;  // PT_LOAD
    parts.push_back(
        {get(elf, at + 4, 4), get(elf, at + 12, 4), get(elf, at + 16, 4), get(elf, at + 20, 4)});
  }
  if (parts.size() != 2)
    throw std::runtime_error(std::string(elf_path) + ": not two loadable parts");
  const Part& code = parts[0];
  const Part& data = parts[1];
  if (code.address != 0 || code.file_size > kSegment || data.memory_size > kSegment ||
      data.address % kParagraph != 0 || data.address < code.file_size) {
    throw std::runtime_error(std::string(elf_path) +
                             ": parts that do not make a small-model program");
  }
  if (code.offset + code.file_size > elf.size() || data.offset + data.file_size > elf.size()) {
    throw std::runtime_error(std::string(elf_path) + ": truncated ELF file");
  }

  const std::uint32_t image = data.address + data.file_size;
  const std::uint32_t file_size = kHeaderSize + image;
  const std::uint32_t extra = (kSegment - data.file_size + kParagraph - 1) / kParagraph;
  std::vector<unsigned char> exe(file_size, 0);
  put16(exe, 0, 0x5A4D);                      // "MZ"
  put16(exe, 2, file_size % 512);             // bytes in the last page
  put16(exe, 4, (file_size + 511) / 512);     // pages
  put16(exe, 6, 0);                           // relocations
  put16(exe, 8, kHeaderSize / kParagraph);    // header paragraphs
  put16(exe, 10, extra);                      // least memory after the image
  put16(exe, 12, extra);                      // most memory after the image
  put16(exe, 14, data.address / kParagraph);  // SS
  put16(exe, 16, kStackPointer);              // SP
  put16(exe, 20, entry);                      // IP
  put16(exe, 22, 0);                          // CS
  put16(exe, 24, 0x1C);                       // the (empty) relocation table
  std::memcpy(exe.data() + kHeaderSize, elf.data() + code.offset, code.file_size);
  std::memcpy(exe.data() + kHeaderSize + data.address, elf.data() + data.offset, data.file_size);

  std::ofstream out(exe_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
  out.close();
  if (!out) throw std::runtime_error(std::string("cannot write ") + exe_path);
  std::cout << exe_path << ": code " << code.file_size << " bytes, data " << data.file_size << " + "
            << data.memory_size - data.file_size << " zeroed of " << kSegment << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dosexe PROGRAM.elf PROGRAM.EXE\n";
    return 2;
  }
  try {
    return convert(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "dosexe: " << e.what() << "\n";
    return 1;
  }
}
